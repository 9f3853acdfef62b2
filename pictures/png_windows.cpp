// The Windows edge of the PNG decoder: resources and bitmaps.
#include "pictures/png_windows.h"

#include <cstring>

#include "pictures/png_container.h"

// Brings a PNG resource from a module into the decoder and turns decoded rows into GDI bitmaps.
// Loading needs an empty decoder with no source, and creating a bitmap needs the decoded stage,
// while the bitmap header can be built at any stage but empty. Both bitmap paths take their layout
// from PngDescribeBitmap and share FillBitmapInfo, which copies the colour table as raw bytes and
// so relies on this size check.
static_assert(sizeof(PngColorEntry) == sizeof(RGBQUAD), "colour entries are laid out as RGBQUAD");

namespace {

// Header and colour table of `layout`.
void FillBitmapInfo(const PngDecoder* decoder, const PngBitmapLayout& layout, BITMAPINFO* info) {
  BITMAPINFOHEADER& header = info->bmiHeader;
  std::memset(&header, 0, sizeof(header));
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = static_cast<LONG>(decoder->width);
  header.biHeight = -static_cast<LONG>(decoder->height);  // top-down rows
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(layout.bitCount);
  header.biCompression = BI_RGB;
  // Zero tells GDI that the table has its full 2^biBitCount entries; a 2-bit grey picture, widened
  // to 4 bits, gives 4 here instead of 16.
  header.biClrUsed = layout.colorsUsed;
  // The whole table is copied whatever the bit count, so `info` needs room well beyond the single
  // colour that BITMAPINFO declares.
  std::memcpy(info->bmiColors, layout.colors, sizeof(layout.colors));
}

}  // namespace

int PngLoadResource(PngDecoder* decoder, HMODULE module, const char* name) {
  if (decoder->stage != kPngStageEmpty || decoder->sourceKind != kPngSourceNone) {
    return PngFail(decoder, kPngErrorAlreadyLoaded);
  }
  decoder->errorCode = kPngOk;
  HRSRC resource = FindResourceA(module, name, RT_RCDATA);
  if (resource == nullptr) return PngFail(decoder, kPngErrorNoResource);
  HGLOBAL loaded = LoadResource(module, resource);
  if (loaded == nullptr) return PngFail(decoder, kPngErrorBadResource);
  const uint8_t* data = static_cast<const uint8_t*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, resource);
  if (size == 0 || data == nullptr) return PngFail(decoder, kPngErrorBadResource);
  return PngLoadBytes(decoder, data, size);  // the resource stays in the module: borrowed, never freed
}

// Returns the word of the default format, or 0 on failure; an empty decoder gives 0 without
// recording an error.
PngOutputFormat PngBuildBitmapInfo(PngDecoder* decoder, BITMAPINFO* info) {
  PngBitmapLayout layout;
  if (decoder->stage == kPngStageEmpty || !PngDescribeBitmap(decoder, kPngDefaultFormat, &layout)) return 0;
  FillBitmapInfo(decoder, layout, info);
  return layout.format;
}

HBITMAP PngCreateBitmap(PngDecoder* decoder, HWND window, PngOutputFormat format, bool asDeviceBitmap) {
  // 1. Stage and format.
  if (decoder->stage != kPngStageDecoded) {
    PngFail(decoder, kPngErrorWrongStage);
    return nullptr;
  }
  PngBitmapLayout layout;
  if (!PngDescribeBitmap(decoder, format, &layout)) return nullptr;
  PngBitmapInfo info;
  FillBitmapInfo(decoder, layout, reinterpret_cast<BITMAPINFO*>(&info));
  BITMAPINFO* header = reinterpret_cast<BITMAPINFO*>(&info);

  // 2. Pixels: a section's own, or a heap buffer for a device bitmap.
  HDC context = GetDC(window);
  HBITMAP bitmap = nullptr;
  uint8_t* pixels = nullptr;
  uint8_t* buffer = nullptr;
  // The stride includes padding: 5 pixels of 24 bits take 15 bytes, padded to 16, so 3 rows need
  // 48.
  const uint64_t pixelBytes = uint64_t(layout.stride) * decoder->height;
  if (!asDeviceBitmap) {
    void* bits = nullptr;
    // GDI owns the section's pixels, and DeleteObject frees them with the bitmap.
    bitmap = CreateDIBSection(context, header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) PngFail(decoder, kPngErrorBitmapRefused);
    pixels = static_cast<uint8_t*>(bits);
  } else {
    buffer = static_cast<uint8_t*>(PngAllocate(static_cast<uint32_t>(pixelBytes)));
    if (buffer == nullptr) PngFail(decoder, kPngErrorNoMemory);
    pixels = buffer;
  }

  // 3. Rows, then the device bitmap made from them.
  bool ok = pixels != nullptr && PngConvertRows(decoder, pixels, layout.format);
  if (ok && asDeviceBitmap) {
    // CBM_INIT copies the pixels into the new bitmap, so the buffer can be released afterwards.
    bitmap = CreateDIBitmap(context, &header->bmiHeader, CBM_INIT, pixels, header, DIB_RGB_COLORS);
    if (bitmap == nullptr) {
      PngFail(decoder, kPngErrorBitmapRefused);
      ok = false;
    }
  }

  // 4. One exit: release the context and the buffer on every path.
  PngRelease(buffer);
  ReleaseDC(window, context);
  // A section exists before its rows are converted, so a failed conversion must delete it here.
  if (!ok && bitmap != nullptr) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}
