/*
 * Turns a picture resource into a bitmap sized for a box, through one of two decoders.
 * LoadPictureResource looks the resource up and passes its bytes to DecodeWithPictureService; when
 * the lookup or load gives nothing, it takes the PNG route in LoadPngPicture instead. Both routes
 * end in FitBitmap, which replaces the decoded bitmap with a scaled copy of the size FittedSize
 * computes. Bitmap ownership moves along this chain, so a null result simply passes through to the
 * caller.
 */
#include "pictures/picture_loader.h"

#include <ole2.h>
#include <olectl.h>

#include <cstring>

#include "pictures/png_decoder.h"
#include "pictures/png_windows.h"

namespace {

const char kMemoryError[] = "erreur m\xE9moire";
const char kMemoryCaption[] = "information";
const char kPngDecodeError[] = "Error: couldn't decode PNG resource";
const char kPngBitmapError[] = "Error: couldn't create bitmap";
const char kPngCaption[] = "APPNAME";

// Copies the picture object's bitmap so that it outlives the object.
HBITMAP CopyPictureBitmap(IPicture* picture) {
  // The handle still belongs to the picture object, so the copy has to be made before the caller
  // releases that object. Width and height of 0 make CopyImage keep the original size. A failed
  // get_Handle leaves copy null and brings up the same message as a failed copy.
  OLE_HANDLE handle = 0;
  HBITMAP copy = nullptr;
  if (SUCCEEDED(picture->get_Handle(&handle))) {
    copy =
        static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0));
  }
  if (copy == nullptr) MessageBoxA(nullptr, kMemoryError, kMemoryCaption, MB_ICONINFORMATION);
  return copy;
}

}  // namespace

HBITMAP LoadPictureResource(HMODULE module, LPCSTR name, LPCSTR type, int maxWidth, int maxHeight) {
  HRSRC resource = FindResourceA(module, name, type);
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  HBITMAP picture = nullptr;
  // The choice rests on whether the resource loads, not on whether it decodes: data that the
  // picture service rejects gives null without a try at the PNG.
  if (loaded != nullptr) {
    picture = DecodeWithPictureService(LockResource(loaded), SizeofResource(module, resource));
  } else {
    picture = LoadPngPicture(module, name, type, maxWidth, maxHeight);
  }
  return FitBitmap(picture, maxWidth, maxHeight);
}

HBITMAP DecodeWithPictureService(const void* data, DWORD size) {
  HBITMAP copy = nullptr;
  const HRESULT com = CoInitialize(nullptr);
  HGLOBAL block = (data != nullptr && size > 0) ? GlobalAlloc(GMEM_FIXED, size) : nullptr;
  if (block != nullptr) {
    std::memcpy(block, data, size);  // a fixed block's handle is its address
    IStream* stream = nullptr;
    if (SUCCEEDED(CreateStreamOnHGlobal(block, FALSE, &stream)) && stream != nullptr) {
      IPicture* picture = nullptr;
      if (SUCCEEDED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                   reinterpret_cast<void**>(&picture))) &&
          picture != nullptr) {
        copy = CopyPictureBitmap(picture);
        picture->Release();
      }
      // The stream was created with FALSE, so releasing it leaves the block allocated; it goes
      // first because it reads from that block.
      stream->Release();
    }
    GlobalFree(block);  // the stream never owned it
  }
  // CoInitialize also succeeds when COM is already running on this thread, and each success needs
  // its own CoUninitialize; a failed call must not be balanced.
  if (SUCCEEDED(com)) CoUninitialize();
  return copy;
}

HBITMAP LoadPngPicture(HMODULE module, LPCSTR name, LPCSTR, int maxWidth, int maxHeight) {
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  if (!PngLoadResource(&decoder, module, name)) {
    PngDecoderCleanup(&decoder);  // releases whatever a failed load may have left
    return nullptr;
  }
  HBITMAP bitmap = nullptr;
  const char* failure = nullptr;
  if (!PngDecode(&decoder)) {
    failure = kPngDecodeError;
  } else {
    bitmap = PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, false);
    if (bitmap == nullptr) failure = kPngBitmapError;
  }
  // The bitmap is not part of the decoder record, so it survives this cleanup.
  PngDecoderCleanup(&decoder);
  if (failure != nullptr) {
    MessageBoxA(nullptr, failure, kPngCaption, MB_ICONERROR);
    return nullptr;
  }
  return FitBitmap(bitmap, maxWidth, maxHeight);
}

SIZE FittedSize(int width, int height, int maxWidth, int maxHeight) {
  const double byHeight = static_cast<double>(maxHeight) / height;
  const double byWidth = static_cast<double>(maxWidth) / width;
  // The smaller quotient keeps both sides inside the box: 1000 x 333 into 500 x 500 gives about
  // 1.5 and 0.5, so the factor is 0.5 and the result 500 x 166, with 166.5 truncated. Width and
  // height must not be zero, which FitBitmap checks first.
  const double factor = byHeight < byWidth ? byHeight : byWidth;
  SIZE fitted;
  fitted.cx = static_cast<LONG>(width * factor);
  fitted.cy = static_cast<LONG>(height * factor);
  return fitted;
}

HBITMAP FitBitmap(HBITMAP bitmap, int maxWidth, int maxHeight) {
  if (bitmap == nullptr) return nullptr;
  BITMAP description = {};
  if (GetObjectA(bitmap, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
      description.bmHeight <= 0) {
    DeleteObject(bitmap);
    return nullptr;
  }
  const int width = description.bmWidth;
  const int height = description.bmHeight;
  const SIZE fitted = FittedSize(width, height, maxWidth, maxHeight);

  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  // Made from the screen's context, because a new memory context holds a monochrome bitmap and
  // would yield a monochrome result.
  HBITMAP result = CreateCompatibleBitmap(screen, fitted.cx, fitted.cy);
  HGDIOBJ sourceBefore = SelectObject(source, bitmap);
  HGDIOBJ targetBefore = SelectObject(target, result);
  SetStretchBltMode(target, HALFTONE);
  SetBrushOrgEx(target, 0, 0, nullptr);  // HALFTONE wants the brush origin reset
  StretchBlt(target, 0, 0, fitted.cx, fitted.cy, source, 0, 0, width, height, SRCCOPY);
  // Both bitmaps must leave their contexts before the source is deleted and the result handed out,
  // since GDI does not delete a selected bitmap.
  SelectObject(source, sourceBefore);
  SelectObject(target, targetBefore);
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
  return result;
}
