#pragma once
// Hand-made PNG files for the decoder's tests: chunks with correct CRCs, zlib
// streams of stored blocks or of fixed and dynamic Huffman codes written bit
// by bit, so that every field can be set to a wrong value on purpose.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pictures/png_decoder.h"

namespace pngtest {

typedef std::vector<uint8_t> Bytes;

inline void Append(Bytes& to, const Bytes& more) {
  to.insert(to.end(), more.begin(), more.end());
}

inline void AppendBig32(Bytes& to, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
}

inline uint32_t Crc32(const uint8_t* bytes, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// One chunk: length, type, data, CRC (correct unless `damageCrc`).
inline Bytes Chunk(const std::string& type, const Bytes& data, bool damageCrc = false) {
  Bytes chunk;
  AppendBig32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  Append(chunk, data);
  const uint32_t crc = Crc32(chunk.data() + 4, chunk.size() - 4);
  AppendBig32(chunk, damageCrc ? ~crc : crc);
  return chunk;
}

inline Bytes HeaderData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, uint8_t interlace = 0,
                        uint8_t compression = 0, uint8_t filter = 0) {
  Bytes data;
  AppendBig32(data, width);
  AppendBig32(data, height);
  data.push_back(bitDepth);
  data.push_back(colorType);
  data.push_back(compression);
  data.push_back(filter);
  data.push_back(interlace);
  return data;
}

inline Bytes Signature() {
  return Bytes(kPngSignature, kPngSignature + kPngSignatureSize);
}

// Signature followed by the given chunks.
inline Bytes File(std::initializer_list<Bytes> chunks) {
  Bytes file = Signature();
  for (const Bytes& chunk : chunks) Append(file, chunk);
  return file;
}

inline uint32_t Adler32(const Bytes& data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// A zlib stream holding `raw` in stored blocks of at most `blockSize` bytes.
inline Bytes ZlibStored(const Bytes& raw, size_t blockSize = 65535) {
  Bytes stream = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t count = raw.size() - at < blockSize ? raw.size() - at : blockSize;
    const bool final = at + count == raw.size();
    stream.push_back(final ? 1 : 0);
    stream.push_back(static_cast<uint8_t>(count));
    stream.push_back(static_cast<uint8_t>(count >> 8));
    stream.push_back(static_cast<uint8_t>(~count));
    stream.push_back(static_cast<uint8_t>(~count >> 8));
    stream.insert(stream.end(), raw.begin() + at, raw.begin() + at + count);
    at += count;
  } while (at < raw.size());
  AppendBig32(stream, Adler32(raw));
  return stream;
}

// DEFLATE bits, least significant first; Huffman codes most significant first.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // The fixed literal/length code of a symbol.
  void FixedSymbol(uint32_t symbol) {
    if (symbol < 144) {
      Code(0x30 + symbol, 8);
    } else if (symbol < 256) {
      Code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
      Code(symbol - 256, 7);
    } else {
      Code(0xC0 + symbol - 280, 8);
    }
  }
  // A match with the fixed codes: length 3-258, distance 1-32768.
  void FixedMatch(uint32_t length, uint32_t distance) {
    static const uint16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int l = 28;
    while (lengthBase[l] > length) --l;
    FixedSymbol(257 + l);
    Bits(length - lengthBase[l], lengthExtra[l]);
    int d = 29;
    while (DistanceBase(d) > distance) --d;
    Code(d, 5);
    Bits(distance - DistanceBase(d), DistanceExtra(d));
  }
  static uint32_t DistanceBase(int symbol) {
    static const uint16_t base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    return base[symbol];
  }
  static int DistanceExtra(int symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }
  // Pads to a whole byte and gives the bytes.
  Bytes Finish() {
    if (bitCount_ != 0) {
      bytes_.push_back(current_);
      current_ = 0;
      bitCount_ = 0;
    }
    return bytes_;
  }

 private:
  void Bit(uint32_t bit) {
    current_ |= static_cast<uint8_t>(bit << bitCount_);
    if (++bitCount_ == 8) {
      bytes_.push_back(current_);
      current_ = 0;
      bitCount_ = 0;
    }
  }
  Bytes bytes_;
  uint8_t current_ = 0;
  int bitCount_ = 0;
};

// Canonical codes of a list of code lengths, as DEFLATE assigns them.
inline std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  int counts[16] = {};
  for (int length : lengths) ++counts[length];
  counts[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + counts[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<uint32_t> codes(lengths.size());
  for (size_t i = 0; i < lengths.size(); ++i) {
    if (lengths[i] != 0) codes[i] = next[lengths[i]]++;
  }
  return codes;
}

// The header of a dynamic block (final bit included) whose code-length code
// gives every one of its 19 symbols 5 bits, followed by `lengthSymbols`: the
// code-length symbols (0-18) and their extra bits, as pairs {symbol, extra}.
inline void DynamicHeader(BitWriter& bits, bool final, int hlit, int hdist,
                          const std::vector<std::pair<int, int>>& lengthSymbols) {
  bits.Bits(final ? 1 : 0, 1);
  bits.Bits(2, 2);
  bits.Bits(hlit - 257, 5);
  bits.Bits(hdist - 1, 5);
  bits.Bits(19 - 4, 4);
  for (int i = 0; i < 19; ++i) bits.Bits(5, 3);
  static const int extraBits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
  for (const auto& symbol : lengthSymbols) {
    bits.Code(symbol.first, 5);  // 19 symbols of 5 bits: symbol s has code s
    bits.Bits(symbol.second, extraBits[symbol.first]);
  }
}

// Code-length symbols that spell out `lengths` one by one.
inline std::vector<std::pair<int, int>> Plain(const std::vector<int>& lengths) {
  std::vector<std::pair<int, int>> symbols;
  for (int length : lengths) symbols.push_back({length, 0});
  return symbols;
}

// A zlib stream around DEFLATE block bytes, with a correct Adler-32 of `raw`.
inline Bytes Zlib(const Bytes& deflate, const Bytes& raw) {
  Bytes stream = {0x78, 0x9C};
  Append(stream, deflate);
  AppendBig32(stream, Adler32(raw));
  return stream;
}

// A complete file: IHDR, an optional PLTE, the stream in one IDAT, IEND.
inline Bytes Image(const Bytes& header, const Bytes& stream, const Bytes& palette = Bytes()) {
  Bytes file = Signature();
  Append(file, Chunk("IHDR", header));
  if (!palette.empty()) Append(file, Chunk("PLTE", palette));
  Append(file, Chunk("IDAT", stream));
  Append(file, Chunk("IEND", Bytes()));
  return file;
}

// A decoder over its own copy of `bytes`, loaded or not.
struct Loaded {
  Bytes file;
  PngDecoder decoder;
  bool loaded;
  explicit Loaded(const Bytes& bytes) : file(bytes) {
    PngDecoderInit(&decoder);
    loaded = PngLoadBytes(&decoder, file.data(), static_cast<uint32_t>(file.size())) == 1;
  }
  ~Loaded() { PngDecoderCleanup(&decoder); }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
};

// The bitmap of a decodable file in `format`; empty when any step fails.
inline Bytes Bitmap(const Bytes& file, PngOutputFormat format = kPngDefaultFormat, PngBitmapLayout* layout = nullptr) {
  Loaded image(file);
  PngBitmapLayout own;
  PngBitmapLayout* out = layout != nullptr ? layout : &own;
  if (!image.loaded || !PngDecode(&image.decoder) || !PngDescribeBitmap(&image.decoder, format, out)) return Bytes();
  Bytes pixels(size_t(out->stride) * image.decoder.height, 0xEE);
  if (!PngConvertRows(&image.decoder, pixels.data(), format)) return Bytes();
  return pixels;
}

}  // namespace pngtest
