#pragma once
// The Windows edge of the PNG decoder: the PNG bytes from an RCDATA resource,
// and Windows bitmaps from a decoded image.
#include <windows.h>

#include "pictures/png_decoder.h"

// Takes the PNG bytes of the RCDATA resource `name` of `module` (null: the
// running executable) and parses them; stage becomes 1. 0x1002 when the
// record already holds an image, 0x3001 no such resource, 0x3002 not
// loadable or empty; the parse's codes otherwise.
int PngLoadResource(PngDecoder* decoder, HMODULE module, const char* name);

// Fills `info` (header and room for 256 colours) for the image's default
// format and returns that format word; 0 for a record without a valid image.
PngOutputFormat PngBuildBitmapInfo(PngDecoder* decoder, BITMAPINFO* info);

// A top-down bitmap of the decoded image in `format` (kPngDefaultFormat or a
// format word of the image), made with the device context of `window` (null:
// the screen): a DIB section, or with asDeviceBitmap a device bitmap made from
// the converted pixels. The caller owns it. Null on failure: 0x2003 not
// decoded, 0x2002 format refused, 0x2006 Windows refused, 0x1001 no memory;
// a damaged row filter leaves errorCode as it was.
HBITMAP PngCreateBitmap(PngDecoder* decoder, HWND window, PngOutputFormat format, bool asDeviceBitmap);

// BITMAPINFO with room for a full colour table.
struct PngBitmapInfo {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[kPngMaxPaletteEntries];
};
