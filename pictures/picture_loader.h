#pragma once
// A question's picture: a resource of the executable turned into a
// screen-compatible bitmap fitted into a box, keeping its proportions.
#include <windows.h>

// The picture `name` of `type` in `module` (null: the running executable),
// decoded by the system's picture service; when there is no such resource, the
// PNG of the same name under RCDATA. Fitted into maxWidth x maxHeight; null
// when neither decodes. The caller owns the bitmap.
HBITMAP LoadPictureResource(HMODULE module, LPCSTR name, LPCSTR type, int maxWidth, int maxHeight);

// Decodes a picture file held in memory (JPEG, GIF, BMP, ...) with the COM
// picture service; an unscaled copy of its bitmap, or null.
HBITMAP DecodeWithPictureService(const void* data, DWORD size);

// The PNG route: the RCDATA resource `name` decoded by the system's own PNG
// decoder and fitted into the box; `type` is not used. Null, and a message
// when the PNG is damaged, on failure.
HBITMAP LoadPngPicture(HMODULE module, LPCSTR name, LPCSTR type, int maxWidth, int maxHeight);

// A new screen-compatible bitmap holding `bitmap` scaled (up or down) until one
// side meets the box. Consumes `bitmap`: it is deleted. Null gives null.
HBITMAP FitBitmap(HBITMAP bitmap, int maxWidth, int maxHeight);

// The fitted size of a width x height picture: the smaller of the two
// quotients as the factor, in double precision, each side truncated.
SIZE FittedSize(int width, int height, int maxWidth, int maxHeight);
