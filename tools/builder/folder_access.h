#pragma once
// How the folder loader reaches the files of a quiz folder and decodes its
// pictures. Each program links one implementation: folder_access_native.cpp
// (the C library's files and the header probe, for the tests and fuzz
// targets, in every tree) or tools/commands/folder_access_windows.cpp (wide
// Windows paths and the player's own decoders, for quiz-builder.exe).
// Portable: no windows.h.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/picture_probe.h"

// Reads the whole file at `path` (UTF-8) into `bytes`; false when it cannot be
// opened or read.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes);

// Decodes a picture as the player will, filling its kind and size; false with
// a French reason when it cannot.
bool DecodeForPlayer(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why);
