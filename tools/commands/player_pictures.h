#pragma once
// Pictures as the player decodes and shows them, for quiz-builder's checks.
#include <windows.h>

#include "tools/builder/picture_probe.h"

// The width and height of a decoded bitmap into `info`, which then deletes it;
// false for a null bitmap or one Windows cannot describe.
bool BitmapSize(HBITMAP bitmap, PictureInfo& info);

// The size the player shows a picture at, fitted into the picture box: the
// PNG route fits twice.
SIZE ShownSize(const PictureInfo& info);
