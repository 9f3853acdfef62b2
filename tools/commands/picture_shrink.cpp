/*
 * Re-encodes a picture held in memory as a JPEG through the Windows Imaging Component.
 * ShrinkPicture links a chain of sources: the decoded frame, its turned and filled copy when an
 * adjustment is asked for, a scaler when the size changes, then a 24-bit converter, from which the
 * encoder pulls the pixels at the end. The adjustment comes before the fitting, so the box applies
 * to the sides of the turned picture. StoredOtherwise decides from the sizes and the adjustment
 * alone, without decoding.
 */
#include "tools/commands/picture_shrink.h"

#include <windows.h>
// wincodec.h needs windows.h first.
#include <wincodec.h>

#include "common/quiz_format.h"

namespace {

// The JPEG quality of a shrunk picture: photographs keep no visible loss at
// the size the player shows them.
constexpr float kJpegQuality = 0.9f;

// The pixels a picture may be turned or filled at: 4 bytes each, as a 10000 x 6700 photo.
constexpr unsigned long long kMaxAdjustedBytes = 256ull << 20;

// Accepts null and leaves null behind, so one cleanup sequence serves whichever step failed.
template <typename T>
void Release(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// The largest size of the same proportions inside the box, never below 1; a
// picture inside the box keeps its size.
void FitInto(UINT width, UINT height, int maxWidth, int maxHeight, UINT* fittedWidth, UINT* fittedHeight) {
  if (width <= static_cast<UINT>(maxWidth) && height <= static_cast<UINT>(maxHeight)) {
    *fittedWidth = width;
    *fittedHeight = height;
    return;
  }
  // Cross-multiplied, these compare maxWidth / width with maxHeight / height without fractions; 64
  // bits hold products that 32 would overflow.
  const unsigned long long byWidth = static_cast<unsigned long long>(maxWidth) * height;
  const unsigned long long byHeight = static_cast<unsigned long long>(maxHeight) * width;
  // For 3024 x 4032 in 640 x 480, byWidth is 2580480 and byHeight 1451520, so the height is the
  // limit: the width becomes (1451520 + 2016) / 4032 = 360. Adding half the divisor rounds to the
  // nearest pixel.
  if (byWidth <= byHeight) {  // the width reaches the box first
    *fittedWidth = static_cast<UINT>(maxWidth);
    *fittedHeight = static_cast<UINT>((byWidth + width / 2) / width);
  } else {
    *fittedHeight = static_cast<UINT>(maxHeight);
    *fittedWidth = static_cast<UINT>((byHeight + height / 2) / height);
  }
  // A very long strip can round to nothing: 10000 x 5 in 640 x 480 gives (3200 + 5000) / 10000 =
  // 0, raised to 1.
  if (*fittedWidth == 0) *fittedWidth = 1;
  if (*fittedHeight == 0) *fittedHeight = 1;
}

// The bytes written into a memory stream.
bool StreamBytes(IStream* stream, std::vector<unsigned char>& bytes) {
  HGLOBAL memory = nullptr;
  STATSTG status = {};
  // The length comes from Stat because the memory block may be larger than what was written. The
  // handle still belongs to the stream and is not freed here.
  if (FAILED(GetHGlobalFromStream(stream, &memory)) || FAILED(stream->Stat(&status, STATFLAG_NONAME))) return false;
  const void* data = GlobalLock(memory);
  if (data == nullptr) return false;
  const unsigned char* first = static_cast<const unsigned char*>(data);
  bytes.assign(first, first + status.cbSize.QuadPart);
  GlobalUnlock(memory);
  return true;
}

// The decoded frame's pixels turned and filled as `adjustment` says, as a
// bitmap in memory; false when they cannot be read or are too many.
bool AdjustPixels(IWICImagingFactory* factory, IWICBitmapSource* frame, const PictureAdjustment& adjustment,
                  IWICBitmap** adjusted) {
  IWICFormatConverter* straight = nullptr;
  UINT width = 0, height = 0;
  // The size is checked before the buffer is allocated. The limit also keeps the byte count within
  // the UINT that CopyPixels takes.
  bool ok = SUCCEEDED(frame->GetSize(&width, &height)) && 4ull * width * height <= kMaxAdjustedBytes &&
            SUCCEEDED(factory->CreateFormatConverter(&straight)) &&
            SUCCEEDED(straight->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                           WICBitmapPaletteTypeCustom));
  std::vector<uint8_t> pixels, oriented;
  if (ok) {
    pixels.resize(4ull * width * height);
    ok = SUCCEEDED(straight->CopyPixels(nullptr, 4 * width, static_cast<UINT>(pixels.size()), pixels.data()));
  }
  int orientedWidth = static_cast<int>(width), orientedHeight = static_cast<int>(height);
  if (ok && adjustment.fill) FillTransparentPixels(pixels, adjustment.red, adjustment.green, adjustment.blue);
  if (ok && adjustment.orientation != kOrientationUpright) {
    // The turned pixels arrive in a second buffer along with their new sides; the swap lets the
    // bitmap below be made from `pixels` whether or not there was a turn.
    OrientPixels(pixels, orientedWidth, orientedHeight, adjustment.orientation, oriented, &orientedWidth,
                 &orientedHeight);
    pixels.swap(oriented);
  }
  // The bitmap takes its own copy of the pixels, so the local buffers may go when this returns.
  // Rows are packed, 4 bytes a pixel without padding.
  ok = ok && SUCCEEDED(factory->CreateBitmapFromMemory(orientedWidth, orientedHeight, GUID_WICPixelFormat32bppBGRA,
                                                       4 * orientedWidth, static_cast<UINT>(pixels.size()),
                                                       pixels.data(), adjusted));
  Release(straight);
  return ok;
}

}  // namespace

bool StoredOtherwise(const std::vector<unsigned char>& picture, int width, int height,
                     const PictureAdjustment& adjustment) {
  // A picture without bytes is left alone whatever its stated size, and one of exactly the
  // authored size is not too large.
  return !picture.empty() &&
         (width > kAuthoredPictureWidth || height > kAuthoredPictureHeight || NeedsAdjusting(adjustment));
}

bool ShrinkPicture(const std::vector<unsigned char>& original, int maxWidth, int maxHeight,
                   const PictureAdjustment& adjustment, std::vector<unsigned char>& jpeg, int* width, int* height,
                   std::string& why) {
  // This also succeeds when the thread already has COM in this mode, and must then still be
  // balanced below. It fails when the thread uses another mode; the work goes on under that one.
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICStream* input = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmap* adjusted = nullptr;
  // Borrowed and so not released below: a release here would drop a reference that `frame` or
  // `adjusted` still holds.
  IWICBitmapSource* source = nullptr;  // the frame, or its adjusted pixels
  IWICBitmapScaler* scaler = nullptr;
  IWICFormatConverter* converter = nullptr;
  IStream* output = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* target = nullptr;
  IPropertyBag2* options = nullptr;
  UINT sourceWidth = 0, sourceHeight = 0, fittedWidth = 0, fittedHeight = 0;
  // Each condition of the chain below performs its step and is reached only if those before it
  // succeeded, so the first failure sets `why` and goes straight to the releases.
  bool ok = false;
  // 1. Decode.
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory)))) {
    why = "le composant d'images de Windows manque";
  } else if (FAILED(factory->CreateStream(&input)) ||
             FAILED(input->InitializeFromMemory(const_cast<BYTE*>(original.data()),
                                                static_cast<DWORD>(original.size()))) ||
             FAILED(factory->CreateDecoderFromStream(input, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
             FAILED(decoder->GetFrame(0, &frame))) {
    why = "le composant d'images de Windows ne la lit pas";
  } else if (NeedsAdjusting(adjustment) && !AdjustPixels(factory, frame, adjustment, &adjusted)) {
    why = "le composant d'images de Windows ne la tourne pas";
  } else if (source = adjusted != nullptr ? static_cast<IWICBitmapSource*>(adjusted) : frame,
             FAILED(source->GetSize(&sourceWidth, &sourceHeight)) || sourceWidth == 0 || sourceHeight == 0) {
    why = "le composant d'images de Windows ne la lit pas";
  } else {
    // 2. Fit and convert to the 24-bit pixels a JPEG holds.
    FitInto(sourceWidth, sourceHeight, maxWidth, maxHeight, &fittedWidth, &fittedHeight);
    const bool scaled = fittedWidth != sourceWidth || fittedHeight != sourceHeight;
    // A variable, because SetPixelFormat writes back the format the encoder really accepts; the
    // encoding goes on only if that is still the converter's.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if ((scaled && (FAILED(factory->CreateBitmapScaler(&scaler)) ||
                    FAILED(scaler->Initialize(source, fittedWidth, fittedHeight, WICBitmapInterpolationModeFant)))) ||
        FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(scaled ? static_cast<IWICBitmapSource*>(scaler) : source,
                                     GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
      why = "le composant d'images de Windows ne la met pas à l'échelle";
    } else if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &output)) ||
               FAILED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, &encoder)) ||
               FAILED(encoder->Initialize(output, WICBitmapEncoderNoCache)) ||
               FAILED(encoder->CreateNewFrame(&target, &options))) {
      why = "le composant d'images de Windows n'écrit pas de JPEG";
    } else {
      // 3. Encode.
      PROPBAG2 quality = {};
      quality.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
      VARIANT value;
      VariantInit(&value);
      value.vt = VT_R4;
      value.fltVal = kJpegQuality;
      // The options must be written before the frame's Initialize reads them. The result is not
      // checked, as quality is no condition for a valid JPEG.
      if (options != nullptr) options->Write(1, &quality, &value);
      // The order matters: size and format before the pixels, the frame's commit before the
      // encoder's, and the stream read only once both have finished the file. `jpeg` is therefore
      // untouched if an earlier step fails.
      ok = SUCCEEDED(target->Initialize(options)) && SUCCEEDED(target->SetSize(fittedWidth, fittedHeight)) &&
           SUCCEEDED(target->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
           SUCCEEDED(target->WriteSource(converter, nullptr)) && SUCCEEDED(target->Commit()) &&
           SUCCEEDED(encoder->Commit()) && StreamBytes(output, jpeg);
      if (!ok) why = "le composant d'images de Windows n'écrit pas de JPEG";
    }
  }
  // Users go before what they read from or write to, and all of them before COM is closed for this
  // thread.
  Release(options);
  Release(target);
  Release(encoder);
  Release(output);
  Release(converter);
  Release(scaler);
  Release(adjusted);
  Release(frame);
  Release(decoder);
  Release(input);
  Release(factory);
  if (SUCCEEDED(initialised)) CoUninitialize();
  if (ok) {
    *width = static_cast<int>(fittedWidth);
    *height = static_cast<int>(fittedHeight);
  }
  return ok;
}
