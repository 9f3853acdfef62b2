/*
 * Measures decoded bitmaps and works out display sizes, without drawing.
 */
#include "tools/commands/player_pictures.h"

#include "common/quiz_format.h"
#include "pictures/picture_loader.h"

bool BitmapSize(HBITMAP bitmap, PictureInfo& info) {
  BITMAP description = {};
  bool ok = bitmap != nullptr && GetObjectA(bitmap, sizeof description, &description) != 0;
  if (ok) {
    info.width = description.bmWidth;
    info.height = description.bmHeight;
  }
  // Done on failure too: the caller must not use the handle afterwards.
  if (bitmap != nullptr) DeleteObject(bitmap);
  return ok;
}

SIZE ShownSize(const PictureInfo& info) {
  SIZE shown = FittedSize(info.width, info.height, kPictureBoxWidth, kPictureBoxHeight);
  // Starts from the first fit's result, not the picture's own size.
  if (info.kind == kPicturePng) shown = FittedSize(shown.cx, shown.cy, kPictureBoxWidth, kPictureBoxHeight);
  return shown;
}
