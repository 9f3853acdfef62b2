// Inflating the zlib stream held in a PNG's IDAT chunks into the raw image.
//
// Order of the file: the byte source over the IDAT chunks, the bit buffer,
// the Huffman tables, the three block types, then the entry points.
//
// Decoding is table-driven: each lookup of the low bits of the bit buffer
// gives a literal, a length, an end of block, a pointer into a second-level
// table, or "no code". The tables are built from the canonical code the
// lengths define, exactly as a bit-by-bit canonical decoder reads it: codes
// that a too-full set of lengths pushes out of range are never found, and bit
// strings that match no code fail when they are met.
//
// Past the end of the stream the bit buffer is fed zero bytes and counts
// them; consuming any of those bits means the stream ended too early.
#include <cstddef>
#include <cstring>

#include "pictures/png_container.h"
#include "pictures/png_decoder.h"

namespace {

constexpr uint32_t kLitLenSymbols = 288;   // 0-255 literals, 256 end, 257-285 lengths, 286-287 unused
constexpr uint32_t kDistanceSymbols = 32;  // 0-29 distances, 30-31 unused
constexpr uint32_t kCodeLengthSymbols = 19;
constexpr uint32_t kMaxCodeLengths = kLitLenSymbols + kDistanceSymbols;
constexpr uint32_t kMaxCodeBits = 15;
constexpr uint32_t kMaxCodeLengthBits = 7;
constexpr uint32_t kFixedLitLenBits = 9;
constexpr uint32_t kFixedDistanceBits = 5;
constexpr uint32_t kMaxLengthExtraBits = 5;
constexpr uint32_t kMaxDistanceExtraBits = 13;

// The bit buffer is the machine's word: 64 bits on x86-64, 32 bits on 32-bit
// x86, where a 64-bit value would take two registers and every shift of it
// three instructions.
#if UINTPTR_MAX > 0xFFFFFFFFu
#define PNG_WIDE_BIT_BUFFER 1
typedef uint64_t BitWord;
#else
#define PNG_WIDE_BIT_BUFFER 0
typedef uint32_t BitWord;
#endif
constexpr uint32_t kWordBytes = sizeof(BitWord);
constexpr uint32_t kWordBits = 8 * kWordBytes;
// A refill leaves at least this many bits in the buffer (whole bytes only, so
// 56 to 63 in 64 bits, 24 to 31 in 32 bits).
constexpr uint32_t kRefilledBits = kWordBits - 8;
// Bits of a length code with its extra bits, and of a distance code with its.
constexpr uint32_t kLengthBits = kMaxCodeBits + kMaxLengthExtraBits;
constexpr uint32_t kDistanceBits = kMaxCodeBits + kMaxDistanceExtraBits;
// A 64-bit refill holds three codes, or a whole match; a 32-bit one holds a
// length code and its extra bits, so a match refills again before its
// distance, and splits a long distance's code from its extra bits.
constexpr bool kWideBuffer = kRefilledBits >= 3 * kMaxCodeBits && kRefilledBits >= kLengthBits + kDistanceBits;
static_assert(kRefilledBits >= kLengthBits, "a refill holds a length code and its extra bits");
static_assert(kRefilledBits >= 16, "a refill holds the widest field read with GetBits");

// First-level table sizes, and room for the worst case of second-level
// tables: one per symbol longer than the first level, each of the largest size.
constexpr uint32_t kLitLenTableBits = 10;
constexpr uint32_t kDistanceTableBits = 8;
constexpr uint32_t kCodeLengthTableBits = kMaxCodeLengthBits;
constexpr uint32_t kLitLenTableSize =
    (1u << kLitLenTableBits) + kLitLenSymbols * (1u << (kMaxCodeBits - kLitLenTableBits));
constexpr uint32_t kDistanceTableSize =
    (1u << kDistanceTableBits) + kDistanceSymbols * (1u << (kMaxCodeBits - kDistanceTableBits));
constexpr uint32_t kCodeLengthTableSize = 1u << kCodeLengthTableBits;

// A table entry, laid out so that the hot loop tests a kind with one
// instruction and reads a field with one shift:
//   bits 0-4    the bits to consume, the code's and its extra bits' together
//               (at most 15 + 13); bit 5 stays clear, so the entry itself is a
//               shift count for both word sizes. For a second-level pointer:
//               that table's bits.
//   bit 6       a second-level pointer
//   bit 7       no symbol to emit: the end of the block (value 1) or no code (value 0)
//   bits 8-12   the code's own bits (bit 12 and bit 13 stay clear); for a
//               whole value, all the bits to consume
//   bit 14      a length or distance whose value is whole: its extra bits were
//               part of the lookup
//   bit 15      a literal (or a code length symbol)
//   bits 17-31  the value: base length or distance, code length symbol, or
//               second-level table start.
// A literal entry holds one or two literals instead, the second when its code
// follows the first within the lookup's bits (photographs are mostly
// literals of 4 to 7 bits, so most lookups give two):
//   bits 0-4    the bits of both codes
//   bits 8-9    how many literals: 1 or 2
//   bits 16-31  the literals, the first in bits 16-23; stored as one 16-bit
//               word, of which the output keeps as many bytes as there are.
// A match is an entry with none of the three kind bits. One shift consumes a
// code and its extra bits; their value is read from the bits as they were
// before it.
constexpr uint32_t kSubtableFlag = 1u << 6;
constexpr uint32_t kWholeFlag = 1u << 14;
constexpr uint32_t kExceptionFlag = 1u << 7;
constexpr uint32_t kLiteralFlag = 1u << 15;
constexpr uint32_t kMaxLiteralsPerEntry = 2;
constexpr uint32_t kPairedShareDivisor = 16;  // literals are joined where at least 1 lookup in this many gives two
constexpr uint32_t kNoCodeEntry = kExceptionFlag;
constexpr uint32_t kEndOfBlockEntry = kExceptionFlag | (1u << 17);

constexpr uint32_t MakeEntry(uint32_t value, uint32_t flags, uint32_t extraBits) {
  return (value << 17) | flags | extraBits;
}
// The entry of a code of `length` bits (a literal's keeps its count in bits 8-9).
constexpr uint32_t WithCodeLength(uint32_t entry, uint32_t length) {
  return (entry & kLiteralFlag) != 0 ? entry + length : entry + (length << 8) + length;
}
inline uint32_t EntryBits(uint32_t entry) {
  return entry & 0x1F;
}
inline uint32_t EntryCodeBits(uint32_t entry) {
  return (entry >> 8) & 0x1F;
}
inline uint32_t EntryExtra(uint32_t entry) {
  return EntryBits(entry) - EntryCodeBits(entry);
}
inline bool IsLiteral(uint32_t entry) {
  return (entry & kLiteralFlag) != 0;
}
inline bool IsMatch(uint32_t entry) {
  return (entry & (kLiteralFlag | kSubtableFlag | kExceptionFlag)) == 0;
}
inline bool IsWhole(uint32_t entry) {
  return (entry & kWholeFlag) != 0;
}
inline bool IsSubtable(uint32_t entry) {
  return (entry & kSubtableFlag) != 0;
}
// The end of the block, or no code (also a length or distance symbol no stream may use).
inline bool IsException(uint32_t entry) {
  return (entry & kExceptionFlag) != 0;
}
inline uint32_t EntryValue(uint32_t entry) {
  return entry >> 17;
}
constexpr uint32_t MakeLiteralEntry(uint32_t byte) {
  return (byte << 16) | (1u << 8) | kLiteralFlag;
}
// A literal entry's literals, and how many of them the output keeps.
inline uint32_t EntryLiterals(uint32_t entry) {
  return entry >> 16;
}
inline uint32_t EntryLiteralCount(uint32_t entry) {
  return ((entry >> 8) & 0xFF) - (kLiteralFlag >> 8);  // bits 8-15: the count and the literal flag
}
inline bool IsEndOfBlock(uint32_t entry) {
  return IsException(entry) && EntryValue(entry) == 1;
}
inline BitWord LowBits(uint32_t count) {
  return (BitWord(1) << count) - 1;
}

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum Alphabet { kAlphabetLitLen, kAlphabetDistance, kAlphabetCodeLength };

uint32_t SymbolEntry(Alphabet alphabet, uint32_t symbol) {
  switch (alphabet) {
    case kAlphabetLitLen:
      if (symbol < 256) return MakeLiteralEntry(symbol);
      if (symbol == 256) return kEndOfBlockEntry;
      if (symbol <= 285) return MakeEntry(kLengthBase[symbol - 257], 0, kLengthExtra[symbol - 257]);
      return kNoCodeEntry;
    case kAlphabetDistance:
      if (symbol < 30) return MakeEntry(kDistanceBase[symbol], 0, kDistanceExtra[symbol]);
      return kNoCodeEntry;
    default: return MakeEntry(symbol, kLiteralFlag, 0);
  }
}

// The inflater's whole state: the fixed working area of one PngInflate call.
struct Inflater {
  // Byte source over the IDAT chunks.
  const PngDecoder* decoder;
  uint64_t chunkOffset;  // offset of the current IDAT chunk in the PNG data
  uint32_t chunkLength;  // its declared data length
  const uint8_t* next;   // next unread data byte of the current chunk
  uint32_t left;         // data bytes left in it (never past the end of the PNG data)
  bool started;
  bool exhausted;
  // Bit buffer: bitCount bits, least significant first; the top `overrun`
  // bytes of them are zeros added after the stream ended.
  BitWord bitBuffer;
  uint32_t bitCount;
  uint32_t overrun;
  // Output: rawData.
  uint8_t* outStart;
  uint8_t* out;
  uint8_t* outEnd;
  // Tables.
  bool fixedTablesBuilt;
  bool longLiteralRuns;  // the current block's length codes are long: literals come in long runs
  bool pairedLiterals;   // the literal/length table has entries of two literals
  uint8_t lengths[kMaxCodeLengths];
  uint16_t counts[kMaxCodeBits + 1];
  uint32_t tables[kLitLenTableSize + kDistanceTableSize];  // literal/length table, then distance table
  uint32_t codeLengthTable[kCodeLengthTableSize];
};

// ---- Byte source ----

// Makes bytes available in the current chunk, stepping over chunks as needed:
// zero-length IDAT chunks are passed, and the first chunk that is not IDAT (or
// whose header does not fit in the data) ends the stream for good.
bool AdvanceIdat(Inflater* s) {
  const PngDecoder* decoder = s->decoder;
  while (s->left == 0) {
    if (s->exhausted) return false;
    uint64_t offset = 0;
    if (!s->started) {
      offset = uint64_t(decoder->firstIdat - decoder->sourceData);
      s->started = true;
    } else {
      offset = s->chunkOffset + kPngChunkOverhead + s->chunkLength;
    }
    if (offset + 8 > decoder->sourceSize) {
      s->exhausted = true;
      return false;
    }
    const uint8_t* chunk = decoder->sourceData + offset;
    if (chunk[4] != 'I' || chunk[5] != 'D' || chunk[6] != 'A' || (chunk[7] | 0x20) != 't') {
      s->exhausted = true;
      return false;
    }
    s->chunkOffset = offset;
    s->chunkLength = PngReadBig32(chunk);
    const uint64_t available = decoder->sourceSize - offset - 8;
    s->left = s->chunkLength < available ? s->chunkLength : static_cast<uint32_t>(available);
    s->next = chunk + 8;
  }
  return true;
}

// The next byte of the compressed stream; false once it has ended.
bool NextIdatByte(Inflater* s, uint8_t* byte) {
  if (s->left == 0 && !AdvanceIdat(s)) return false;
  *byte = *s->next++;
  --s->left;
  return true;
}

// ---- Bit buffer ----

inline BitWord LoadLittleWord(const uint8_t* bytes) {
  BitWord value;
  std::memcpy(&value, bytes, sizeof(value));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  value = kWordBytes == 8 ? BitWord(__builtin_bswap64(value)) : BitWord(__builtin_bswap32(uint32_t(value)));
#endif
  return value;
}

// Fills the bit buffer to at least kRefilledBits bits byte by byte, across chunk ends,
// with zeros once the stream has ended. Fails when bits past the end have
// already been consumed.
bool SlowRefill(Inflater* s) {
  if (s->overrun * 8 > s->bitCount) return false;
  while (s->bitCount < kRefilledBits) {
    uint8_t byte = 0;
    if (NextIdatByte(s, &byte)) {
      s->bitBuffer |= BitWord(byte) << s->bitCount;
    } else {
      ++s->overrun;
    }
    s->bitCount += 8;
  }
  return true;
}

// Fills the bit buffer to at least kRefilledBits bits: a whole word at once
// while the current chunk has one. The bits loaded above the new count are the
// next bytes of the chunk, which the following refill puts there again.
inline bool Refill(Inflater* s) {
  if (s->left >= kWordBytes) {
    s->bitBuffer |= LoadLittleWord(s->next) << s->bitCount;
    const uint32_t taken = (kWordBits - 1 - s->bitCount) >> 3;
    s->next += taken;
    s->left -= taken;
    s->bitCount |= kRefilledBits;
    return true;
  }
  return SlowRefill(s);
}

// The same for the block decoder's own copy of the buffer, from a chunk that
// has a whole word at `next`.
inline void RefillFromWord(BitWord& buffer, uint32_t& count, const uint8_t*& next) {
  buffer |= LoadLittleWord(next) << count;
  next += (kWordBits - 1 - count) >> 3;
  count |= kRefilledBits;
}

// Takes `count` bits (at most 16), least significant first.
bool GetBits(Inflater* s, uint32_t count, uint32_t* value) {
  if (s->bitCount < count && !Refill(s)) return false;
  *value = static_cast<uint32_t>(s->bitBuffer & LowBits(count));
  s->bitBuffer >>= count;
  s->bitCount -= count;
  return true;
}

// Whether every bit consumed so far was part of the stream.
bool NoBitsPastEnd(const Inflater* s) {
  return s->overrun * 8 <= s->bitCount;
}

// ---- Huffman tables ----

uint32_t ReverseBits(uint32_t code, uint32_t length) {
  uint32_t reversed = 0;
  for (uint32_t i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return reversed;
}

// Builds the decoding table of the canonical code given by `lengths` (one per
// symbol, 0 for none): first codes per length as in DEFLATE, symbols of a
// length in symbol order. Codes of tableBits bits or fewer fill the first
// level; longer ones go to second-level tables sized for the longest code
// under their prefix. Entries no code reaches stay "no code".
void BuildHuffmanTable(uint32_t* table, uint32_t tableBits, const uint8_t* lengths, uint16_t* counts,
                       uint32_t symbolCount, uint32_t maxLength, Alphabet alphabet) {
  for (uint32_t length = 0; length <= kMaxCodeBits; ++length) counts[length] = 0;
  for (uint32_t symbol = 0; symbol < symbolCount; ++symbol) ++counts[lengths[symbol]];
  counts[0] = 0;

  // Symbols in code order: by length, then by symbol.
  uint16_t offsets[kMaxCodeBits + 2];
  uint16_t sorted[kLitLenSymbols];
  offsets[1] = 0;
  for (uint32_t length = 1; length <= kMaxCodeBits; ++length) offsets[length + 1] = offsets[length] + counts[length];
  for (uint32_t symbol = 0; symbol < symbolCount; ++symbol) {
    if (lengths[symbol] != 0) sorted[offsets[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
  }

  const uint32_t mainSize = 1u << tableBits;
  const uint32_t mainMask = mainSize - 1;
  for (uint32_t i = 0; i < mainSize; ++i) table[i] = kNoCodeEntry;

  // First pass: the longest code under each first-level prefix.
  uint8_t longestUnder[1u << kLitLenTableBits];
  if (maxLength > tableBits) {
    std::memset(longestUnder, 0, mainSize);
    uint32_t code = 0;
    for (uint32_t length = 1; length <= maxLength; ++length, code <<= 1) {
      for (uint32_t i = 0; i < counts[length]; ++i, ++code) {
        if (code >= (1u << length)) goto measured;
        if (length > tableBits) longestUnder[ReverseBits(code, length) & mainMask] = static_cast<uint8_t>(length);
      }
    }
  }
measured:

  // Second pass: fill the entries.
  uint32_t code = 0;
  uint32_t position = 0;
  uint32_t nextSubtable = mainSize;
  for (uint32_t length = 1; length <= maxLength; ++length, code <<= 1) {
    for (uint32_t i = 0; i < counts[length]; ++i, ++code, ++position) {
      if (code >= (1u << length)) return;  // this and every longer code are out of range
      const uint32_t entry = SymbolEntry(alphabet, sorted[position]);
      const uint32_t reversed = ReverseBits(code, length);
      if (length <= tableBits) {
        const uint32_t extra = EntryBits(entry);
        if (IsMatch(entry) && length + extra <= tableBits) {
          // A length or distance whose extra bits fit the first level too:
          // each entry holds its whole value.
          for (uint32_t at = reversed; at < mainSize; at += 1u << length) {
            const uint32_t value = EntryValue(entry) + ((at >> length) & ((1u << extra) - 1));
            table[at] = WithCodeLength(MakeEntry(value, kWholeFlag, 0), length + extra);
          }
          continue;
        }
        const uint32_t coded = entry == kNoCodeEntry ? entry : WithCodeLength(entry, length);
        for (uint32_t at = reversed; at < mainSize; at += 1u << length) table[at] = coded;
        continue;
      }
      const uint32_t prefix = reversed & mainMask;
      if (!IsSubtable(table[prefix])) {
        const uint32_t subBits = longestUnder[prefix] - tableBits;
        table[prefix] = MakeEntry(nextSubtable, kSubtableFlag, subBits);
        for (uint32_t j = 0; j < (1u << subBits); ++j) table[nextSubtable + j] = kNoCodeEntry;
        nextSubtable += 1u << subBits;
      }
      const uint32_t start = EntryValue(table[prefix]);
      const uint32_t subSize = 1u << EntryBits(table[prefix]);
      const uint32_t subLength = length - tableBits;
      for (uint32_t at = reversed >> tableBits; at < subSize; at += 1u << subLength) {
        table[start + at] = entry == kNoCodeEntry ? entry : WithCodeLength(entry, subLength);
      }
    }
  }
}

// Joins literals in the first level of a literal/length table: where the
// lookup's bits hold a literal's code and, after it, a whole second literal's
// code, the entry gives both. Goes from the top down, so that the entry of the
// bits after the first code (a lower index) is still a single literal's.
void PairLiterals(uint32_t* table, uint32_t tableBits) {
  for (uint32_t at = (1u << tableBits); at-- > 0;) {
    const uint32_t first = table[at];
    if (!IsLiteral(first)) continue;
    const uint32_t firstBits = EntryBits(first);
    const uint32_t second = table[at >> firstBits];
    if (!IsLiteral(second) || firstBits + EntryBits(second) > tableBits) continue;
    table[at] = (first & 0x00FF0000u) | (EntryLiterals(second) << 24) | (2u << 8) | kLiteralFlag |
                (firstBits + EntryBits(second));
  }
}

// Looks the next code up (the buffer holds enough bits for it); a
// second-level pointer's bits are consumed on the way.
inline uint32_t LookUp(const uint32_t* table, uint32_t tableBits, BitWord& buffer, uint32_t& count) {
  const uint32_t entry = table[buffer & LowBits(tableBits)];
  if (!IsSubtable(entry)) return entry;
  buffer >>= tableBits;
  count -= tableBits;
  return table[EntryValue(entry) + (buffer & LowBits(EntryBits(entry)))];
}

// Consumes an entry's code and extra bits (the buffer holds them all).
inline void Consume(uint32_t entry, BitWord& buffer, uint32_t& count) {
  buffer >>= entry & (kWordBits - 1);  // the whole entry: the shift instruction drops its upper bits
  count -= EntryBits(entry);
}

// A length or distance: the base plus the extra bits, read from `before`, the
// buffer as it was before Consume: the entry's bits of it, less the code's.
inline uint32_t MatchValue(uint32_t entry, BitWord before) {
  return EntryValue(entry) + static_cast<uint32_t>((before & LowBits(EntryBits(entry))) >> EntryCodeBits(entry));
}

// Looks up and consumes a code without extra bits.
inline uint32_t DecodeSymbol(const uint32_t* table, uint32_t tableBits, BitWord& buffer, uint32_t& count) {
  const uint32_t entry = LookUp(table, tableBits, buffer, count);
  Consume(entry, buffer, count);
  return entry;
}

void BuildFixedTables(Inflater* s) {
  uint8_t* lengths = s->lengths;
  for (uint32_t symbol = 0; symbol < kLitLenSymbols; ++symbol) {
    lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
  }
  BuildHuffmanTable(s->tables, kLitLenTableBits, lengths, s->counts, kLitLenSymbols, kFixedLitLenBits, kAlphabetLitLen);
  for (uint32_t symbol = 0; symbol < kDistanceSymbols; ++symbol) lengths[symbol] = kFixedDistanceBits;
  BuildHuffmanTable(s->tables + kLitLenTableSize, kDistanceTableBits, lengths, s->counts, kDistanceSymbols,
                    kFixedDistanceBits, kAlphabetDistance);
  s->fixedTablesBuilt = true;
  s->longLiteralRuns = false;
  s->pairedLiterals = false;  // literal codes of 8 and 9 bits: two never fit one lookup
}

// Whether literals come in long runs between matches, from the code lengths
// of the length symbols: a code of n bits stands for about one symbol in 2^n,
// so the sum of 2^-n over them is about the share of matches among symbols.
// Below one in 16, the block is mostly long runs of literals, as grainy
// photographs give.
bool HasLongLiteralRuns(const uint8_t* lengthCodeLengths, uint32_t count) {
  uint32_t share = 0;  // in units of 2^-15
  for (uint32_t i = 0; i < count; ++i) {
    if (lengthCodeLengths[i] != 0) share += 1u << (kMaxCodeBits - lengthCodeLengths[i]);
  }
  return share < (1u << kMaxCodeBits) / 16;
}

// Whether joining literals pays, from the literals' code lengths: the share
// of lookups that would give two literals is the sum of 2^-(a+b) over the
// pairs of codes of a and b bits that fit the first level together. Where it
// is small (palette pictures, whose literal codes are long), the 32-bit loop
// writes single bytes instead, so that the output pointer does not wait for
// each entry's count of literals.
bool LiteralPairsPay(const uint8_t* literalCodeLengths) {
  uint32_t perLength[kLitLenTableBits] = {};
  for (uint32_t symbol = 0; symbol < 256; ++symbol) {
    const uint32_t length = literalCodeLengths[symbol];
    if (length != 0 && length < kLitLenTableBits) ++perLength[length];
  }
  uint32_t share = 0;  // in units of 2^-(2 * kLitLenTableBits)
  for (uint32_t first = 1; first < kLitLenTableBits; ++first) {
    uint32_t seconds = 0;
    for (uint32_t second = 1; first + second <= kLitLenTableBits; ++second) {
      seconds += perLength[second] << (kLitLenTableBits - second);
    }
    share += (perLength[first] << (kLitLenTableBits - first)) * seconds;
  }
  return share >= (1u << (2 * kLitLenTableBits)) / kPairedShareDivisor;
}

// Reads a dynamic block's code lengths and builds its two tables.
bool ReadDynamicTables(Inflater* s) {
  uint32_t hlit = 0, hdist = 0, hclen = 0;
  if (!GetBits(s, 5, &hlit) || !GetBits(s, 5, &hdist) || !GetBits(s, 4, &hclen)) return false;
  const uint32_t litLenCount = hlit + 257;
  const uint32_t total = litLenCount + hdist + 1;

  uint8_t codeLengthLengths[kCodeLengthSymbols] = {};
  for (uint32_t i = 0; i < hclen + 4; ++i) {
    uint32_t length = 0;
    if (!GetBits(s, 3, &length)) return false;
    codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(length);
  }
  BuildHuffmanTable(s->codeLengthTable, kCodeLengthTableBits, codeLengthLengths, s->counts, kCodeLengthSymbols,
                    kMaxCodeLengthBits, kAlphabetCodeLength);

  uint8_t* lengths = s->lengths;
  uint32_t filled = 0;
  while (filled < total) {
    if (!Refill(s)) return false;
    const uint32_t entry = DecodeSymbol(s->codeLengthTable, kCodeLengthTableBits, s->bitBuffer, s->bitCount);
    if (IsException(entry)) return false;
    const uint32_t symbol = EntryValue(entry);
    if (symbol < 16) {
      lengths[filled++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint32_t repeat = 0, extra = 0;
    uint8_t value = 0;
    if (symbol == 16) {
      if (!GetBits(s, 2, &extra)) return false;
      value = filled > 0 ? lengths[filled - 1] : 0;
      repeat = 3 + extra;
    } else if (symbol == 17) {
      if (!GetBits(s, 3, &extra)) return false;
      repeat = 3 + extra;
    } else {
      if (!GetBits(s, 7, &extra)) return false;
      repeat = 11 + extra;
    }
    if (repeat > total - filled) return false;
    std::memset(lengths + filled, value, repeat);
    filled += repeat;
  }
  BuildHuffmanTable(s->tables, kLitLenTableBits, lengths, s->counts, litLenCount, kMaxCodeBits, kAlphabetLitLen);
  s->pairedLiterals = kWideBuffer || LiteralPairsPay(lengths);  // the 64-bit loop gains from pairs anyway
  if (s->pairedLiterals) PairLiterals(s->tables, kLitLenTableBits);
  BuildHuffmanTable(s->tables + kLitLenTableSize, kDistanceTableBits, lengths + litLenCount, s->counts, hdist + 1,
                    kMaxCodeBits, kAlphabetDistance);
  s->fixedTablesBuilt = false;
  s->longLiteralRuns = HasLongLiteralRuns(lengths + 257, litLenCount - 257);
  return true;
}

// ---- Blocks ----

// A stored block: LEN bytes copied as they are, from the bit buffer's whole
// bytes first, then straight from the chunks.
bool CopyStoredBlock(Inflater* s) {
  const uint32_t partial = s->bitCount & 7;
  s->bitBuffer >>= partial;
  s->bitCount -= partial;
  uint32_t length = 0, complement = 0;
  if (!GetBits(s, 16, &length) || !GetBits(s, 16, &complement)) return false;
  if ((length ^ 0xFFFF) != complement) return false;
  if (length > uint32_t(s->outEnd - s->out)) return false;
  if (!NoBitsPastEnd(s)) return false;

  uint32_t buffered = (s->bitCount - s->overrun * 8) / 8;
  while (length > 0 && buffered > 0) {
    *s->out++ = static_cast<uint8_t>(s->bitBuffer);
    s->bitBuffer >>= 8;
    s->bitCount -= 8;
    --buffered;
    --length;
  }
  if (length == 0) return true;
  if (s->overrun != 0) return false;  // the stream ended inside the block
  // The buffer is empty now; drop the bytes a wide refill put above its
  // count, which the copy below takes from the chunks itself.
  s->bitBuffer = 0;
  while (length > 0) {
    if (s->left == 0 && !AdvanceIdat(s)) return false;
    const uint32_t take = length < s->left ? length : s->left;
    std::memcpy(s->out, s->next, take);
    s->out += take;
    s->next += take;
    s->left -= take;
    length -= take;
  }
  return true;
}

inline uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

inline void StoreWord(uint8_t* bytes, uint64_t word) {
  std::memcpy(bytes, &word, sizeof(word));
}

// Room the word copies below may write past a match's end.
constexpr uint32_t kCopySlack = 32;

// Copies a match of `length` bytes from `distance` back, with kCopySlack
// bytes of room after it: whole words are moved, and each word stored may
// spill past the match's end into bytes that are written later anyway.
// Overlapping matches repeat data. The caller has checked the distance.
inline void CopyMatchWords(uint8_t* out, uint32_t distance, uint32_t length) {
  const uint8_t* from = out - distance;
  uint8_t* const end = out + length;
  if (distance >= 16) {
    // Most matches are short: two blocks cover them without a loop.
    std::memcpy(out, from, 16);
    std::memcpy(out + 16, from + 16, 16);
    for (out += 32, from += 32; out < end; out += 16, from += 16) std::memcpy(out, from, 16);
  } else if (distance >= 8) {
    do {
      StoreWord(out, LoadWord(from));
      out += 8;
      from += 8;
    } while (out < end);
  } else if (distance == 1) {
    const uint64_t repeated = 0x0101010101010101ull * *from;
    do {
      StoreWord(out, repeated);
      StoreWord(out + 8, repeated);
      out += 16;
    } while (out < end);
  } else {
    // Each word read holds `distance` good bytes, and each step keeps them.
    do {
      StoreWord(out, LoadWord(from));
      out += distance;
      from += distance;
    } while (out < end);
  }
}

// The same near the end of the output, byte by byte there; the caller has
// checked both the distance and the length against the buffer.
inline void CopyMatch(uint8_t* out, uint32_t distance, uint32_t length, const uint8_t* outEnd) {
  if (uint32_t(outEnd - out) - length >= kCopySlack) {
    CopyMatchWords(out, distance, length);
    return;
  }
  const uint8_t* from = out - distance;
  for (uint8_t* const end = out + length; out < end;) *out++ = *from++;
}

constexpr uint32_t kMaxMatchLength = 258;
// Bytes one step of the fast loop may read from the chunk (at most three
// refills, and one more before the first step) and write to the output (two
// literal entries and a match with its slack).
constexpr uint32_t kFastInputRoom = 4 * kWordBytes;
constexpr uint32_t kFastOutputRoom = 2 * kMaxLiteralsPerEntry + kMaxMatchLength + kCopySlack;

// Writes a literal entry's literals where the fast loop has room: both bytes
// always, the output going on past as many as the entry holds.
inline uint8_t* PutLiterals(uint8_t* out, uint32_t entry) {
  const uint16_t literals = static_cast<uint16_t>(EntryLiterals(entry));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  out[0] = static_cast<uint8_t>(literals);
  out[1] = static_cast<uint8_t>(literals >> 8);
#else
  std::memcpy(out, &literals, 2);
#endif
  return out + EntryLiteralCount(entry);
}
// The same where the table may have no entries of two literals: then one byte.
template <bool paired>
inline uint8_t* PutLiteralsOf(uint8_t* out, uint32_t entry) {
  if (!paired) {
    *out = static_cast<uint8_t>(EntryLiterals(entry));
    return out + 1;
  }
  return PutLiterals(out, entry);
}

// A distance entry's code and extra bits, when the buffer holds them all:
// consumed, and the distance given.
inline uint32_t TakeDistance(uint32_t entry, BitWord& buffer, uint32_t& count) {
  if (IsWhole(entry)) {
    Consume(entry, buffer, count);
    return EntryValue(entry);
  }
  const BitWord before = buffer;
  Consume(entry, buffer, count);
  return MatchValue(entry, before);
}

// Whether the buffer holds a distance entry's code and extra bits. A 64-bit
// buffer always does after a refill; a 32-bit one may hold only the code,
// which is then taken alone (TakeDistanceCode), and the extra bits after a
// refill (TakeDistanceExtra).
inline bool HoldsDistance(uint32_t entry, uint32_t count) {
  return kWideBuffer || count >= EntryBits(entry);  // a whole value's bits fit the first level
}
inline void TakeDistanceCode(uint32_t entry, BitWord& buffer, uint32_t& count) {
  buffer >>= EntryCodeBits(entry);
  count -= EntryCodeBits(entry);
}
inline uint32_t TakeDistanceExtra(uint32_t entry, BitWord& buffer, uint32_t& count) {
  const uint32_t distance = EntryValue(entry) + static_cast<uint32_t>(buffer & LowBits(EntryExtra(entry)));
  buffer >>= EntryExtra(entry);
  count -= EntryExtra(entry);
  return distance;
}

// The hot state of a block's decoding.
struct BlockState {
  BitWord buffer;
  uint32_t count;
  const uint8_t* next;
  uint8_t* out;
};

enum FastResult { kFastOutOfRoom, kFastEndOfBlock, kFastDamaged };

// Each word size has its own fast loop.
#if PNG_WIDE_BIT_BUFFER
static_assert(kWideBuffer, "a 64-bit refill holds three codes or a whole match");

// The fast loop for a 64-bit buffer: decodes symbols while a whole step has
// room in the chunk (next <= nextLimit) and in the output (out <= outLimit),
// so that a step neither checks a refill nor a write. A refill holds up to
// three literals, or a literal and a whole match.
FastResult DecodeFastSteps(const uint32_t* tables, const uint8_t* outStart, const uint8_t* nextLimit,
                           const uint8_t* outLimit, bool, bool, BlockState& state) {
  BitWord buffer = state.buffer;
  uint32_t count = state.count;
  const uint8_t* next = state.next;
  uint8_t* out = state.out;
  FastResult result = kFastOutOfRoom;
  do {
    RefillFromWord(buffer, count, next);
    uint32_t entry = LookUp(tables, kLitLenTableBits, buffer, count);
    BitWord before = buffer;
    Consume(entry, buffer, count);
    if (IsLiteral(entry)) {
      out = PutLiterals(out, entry);
      // A second literal entry fits in the bits left, which is most of a photo's stream.
      entry = LookUp(tables, kLitLenTableBits, buffer, count);
      before = buffer;
      Consume(entry, buffer, count);
      if (IsLiteral(entry)) {
        out = PutLiterals(out, entry);
        // Two literal entries took at most 30 of the 56 bits: a third code and
        // its extra bits always fit.
        entry = LookUp(tables, kLitLenTableBits, buffer, count);
        before = buffer;
        Consume(entry, buffer, count);
        if (IsLiteral(entry)) {
          out = PutLiterals(out, entry);
          continue;
        }
      }
      if (count < kDistanceBits) RefillFromWord(buffer, count, next);
    }
    if (IsException(entry)) {
      // The end of the block, or no code, or an unused length symbol.
      result = IsEndOfBlock(entry) ? kFastEndOfBlock : kFastDamaged;
      break;
    }
    const uint32_t length = __builtin_expect(IsWhole(entry), 1) ? EntryValue(entry) : MatchValue(entry, before);
    entry = LookUp(tables + kLitLenTableSize, kDistanceTableBits, buffer, count);
    if (IsException(entry)) {  // no code, or distance 30 or 31
      result = kFastDamaged;
      break;
    }
    const uint32_t distance = TakeDistance(entry, buffer, count);
    if (distance > uint32_t(out - outStart)) {
      result = kFastDamaged;
      break;
    }
    CopyMatchWords(out, distance, length);
    out += length;
  } while (next <= nextLimit && out <= outLimit);
  state = BlockState{buffer, count, next, out};
  return result;
}

#else
static_assert(!kWideBuffer, "a 32-bit refill holds one code with its extra bits");

// The second level of a first-level entry that points to one; the buffer
// holds the whole code.
inline uint32_t SecondLevel(const uint32_t* table, uint32_t tableBits, uint32_t entry, BitWord& buffer,
                            uint32_t& count) {
  buffer >>= tableBits;
  count -= tableBits;
  return table[EntryValue(entry) + (buffer & LowBits(EntryBits(entry)))];
}

// The 32-bit loops keep the count loosely: its low 5 bits are the count, and
// a consumed entry is subtracted whole (its bits above the count's are only
// carried along), which saves a mask, and on 32-bit x86 the register it
// needs. A refill then advances by the bytes the low bits lack.
inline void ConsumeLoosely(uint32_t entry, BitWord& buffer, uint32_t& count) {
  buffer >>= entry & (kWordBits - 1);
  count -= entry;
}
inline void RefillLoosely(BitWord& buffer, uint32_t& count, const uint8_t*& next) {
  buffer |= LoadLittleWord(next) << (count & (kWordBits - 1));
  next += (kWordBytes - 1) - ((count >> 3) & (kWordBytes - 1));
  count |= kRefilledBits;
}
// The fast loop's consume and refill: loose where the literal loop is called
// (it hands its count back loosely), exact elsewhere, where matches are many
// and an exact count refills in fewer instructions than a loose one.
template <bool loose>
inline void ConsumeIn(uint32_t entry, BitWord& buffer, uint32_t& count) {
  if (loose) {
    ConsumeLoosely(entry, buffer, count);
  } else {
    Consume(entry, buffer, count);
  }
}
template <bool loose>
inline void RefillIn(BitWord& buffer, uint32_t& count, const uint8_t*& next) {
  if (loose) {
    RefillLoosely(buffer, count, next);
  } else {
    RefillFromWord(buffer, count, next);
  }
}

// Decodes literals from `entry` on, the state refilled, while the fast loop
// has room; gives the first entry that is not a literal, or a literal when
// the room ended. A function of its own, so that on 32-bit x86 the buffer,
// its count, the input and the output stay in registers: this loop is most
// of a photograph's stream.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
uint32_t
DecodeLiterals(const uint32_t* tables, uint32_t entry, const uint8_t* nextLimit, const uint8_t* outLimit,
               BlockState& state) {
  BitWord buffer = state.buffer;
  uint32_t count = state.count;
  const uint8_t* next = state.next;
  uint8_t* out = state.out;
  // One test of the room: each step writes at least one byte and takes at
  // most two from the chunk (a code of up to 15 bits from at least 24).
  const uint32_t inputSteps = uint32_t(nextLimit - next) / 2;
  const uint8_t* const stop = out + (inputSteps < uint32_t(outLimit - out) ? inputSteps : uint32_t(outLimit - out));
  do {
    ConsumeLoosely(entry, buffer, count);
    out = PutLiterals(out, entry);
    entry = tables[buffer & LowBits(kLitLenTableBits)];
    RefillLoosely(buffer, count, next);
  } while (IsLiteral(entry) && out <= stop);
  state = BlockState{buffer, count, next, out};  // the count still loose, as the caller keeps it
  return entry;
}

// The fast loop for a 32-bit buffer, same contract as the 64-bit one. A
// refill holds one code with its extra bits, so each step is a literal, or a
// length, a refill and a distance. What keeps it close to the 64-bit loop:
// the bits a refill loads above the count are the stream's next bits, so the
// next table entry is looked up from them (a refill's 32 bits hold any
// first-level index after one length code with its extra bits) while the
// refill runs beside the lookup instead of before it. Kept out of line, with
// only the state it needs, so that on 32-bit x86 that state has registers.
// Compiled twice: for blocks of long literal runs with the call to the
// literal loop and its loose count; for the others without the call (its
// test would be a stack load and a branch on every literal) and with an
// exact count, which takes fewer instructions per match.
template <bool longLiteralRuns, bool paired>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
FastResult
DecodeFastStepsOf(const uint32_t* tables, const uint8_t* outStart, const uint8_t* nextLimit, const uint8_t* outLimit,
                  BlockState& state) {
  const uint32_t* const distanceTable = tables + kLitLenTableSize;
  BitWord buffer = state.buffer;
  uint32_t count = state.count;
  const uint8_t* next = state.next;
  uint8_t* out = state.out;
  FastResult result = kFastOutOfRoom;
  static_assert(kWordBits - kLengthBits >= kDistanceTableBits, "a distance index follows a length in one refill");
  static_assert(kWordBits - kMaxCodeBits >= kLitLenTableBits, "a literal/length index follows a literal");

  // Each step starts refilled, with the first-level entry of the next code.
  RefillIn<longLiteralRuns>(buffer, count, next);
  uint32_t entry = tables[buffer & LowBits(kLitLenTableBits)];
  do {
    if (IsSubtable(entry)) entry = SecondLevel(tables, kLitLenTableBits, entry, buffer, count);
    BitWord before = buffer;
    ConsumeIn<longLiteralRuns>(entry, buffer, count);
    if (IsLiteral(entry)) {
      // One here, and in a block of long runs the rest of the run in its own
      // loop; where runs between matches are short, the call would cost more
      // than it saves.
      out = PutLiteralsOf<paired>(out, entry);
      entry = tables[buffer & LowBits(kLitLenTableBits)];
      RefillIn<longLiteralRuns>(buffer, count, next);
      if (longLiteralRuns && IsLiteral(entry) && next <= nextLimit && out <= outLimit) {
        state = BlockState{buffer, count, next, out};
        entry = DecodeLiterals(tables, entry, nextLimit, outLimit, state);
        buffer = state.buffer;
        count = state.count;
        next = state.next;
        out = state.out;
      }
      continue;  // the room is tested again
    }
    if (IsException(entry)) {
      // The end of the block, or no code, or an unused length symbol.
      result = IsEndOfBlock(entry) ? kFastEndOfBlock : kFastDamaged;
      break;
    }
    const uint32_t length = __builtin_expect(IsWhole(entry), 1) ? EntryValue(entry) : MatchValue(entry, before);
    entry = distanceTable[buffer & LowBits(kDistanceTableBits)];
    RefillIn<longLiteralRuns>(buffer, count, next);
    if (IsSubtable(entry)) entry = SecondLevel(distanceTable, kDistanceTableBits, entry, buffer, count);
    if (IsException(entry)) {  // no code, or distance 30 or 31
      result = kFastDamaged;
      break;
    }
    uint32_t distance = 0;
    if (HoldsDistance(entry, longLiteralRuns ? count & (kWordBits - 1) : count)) {
      distance = TakeDistance(entry, buffer, count);
    } else {
      TakeDistanceCode(entry, buffer, count);
      RefillIn<longLiteralRuns>(buffer, count, next);
      distance = TakeDistanceExtra(entry, buffer, count);
    }
    if (distance > uint32_t(out - outStart)) {
      result = kFastDamaged;
      break;
    }
    RefillIn<longLiteralRuns>(buffer, count, next);
    entry = tables[buffer & LowBits(kLitLenTableBits)];
    CopyMatchWords(out, distance, length);
    out += length;
  } while (next <= nextLimit && out <= outLimit);
  state = BlockState{buffer, count & (kWordBits - 1), next, out};
  return result;
}
// A block of long runs takes the loop that writes entries of two literals
// whether its table has them or not: its literals are mostly in the literal
// loop, which writes them so.
inline FastResult DecodeFastSteps(const uint32_t* tables, const uint8_t* outStart, const uint8_t* nextLimit,
                                  const uint8_t* outLimit, bool longLiteralRuns, bool pairedLiterals,
                                  BlockState& state) {
  if (longLiteralRuns) return DecodeFastStepsOf<true, true>(tables, outStart, nextLimit, outLimit, state);
  return pairedLiterals ? DecodeFastStepsOf<false, true>(tables, outStart, nextLimit, outLimit, state)
                        : DecodeFastStepsOf<false, false>(tables, outStart, nextLimit, outLimit, state);
}
#endif

// Decodes the symbols of one Huffman-coded block: the fast loop far from the
// end of the chunk and of the output, and near them careful steps that check
// every byte they read and write. The hot state lives in locals and goes back
// to the record around the slow refill.
bool DecodeHuffmanBlock(Inflater* s) {
  const uint32_t* const litLenTable = s->tables;
  const uint32_t* const distanceTable = s->tables + kLitLenTableSize;
  uint8_t* const outStart = s->outStart;
  uint8_t* const outEnd = s->outEnd;
  BlockState state = {s->bitBuffer, s->bitCount, s->next, s->out};
  const uint8_t* chunkEnd = s->next + s->left;

  // At least kRefilledBits bits: a whole word at once while the chunk has
  // one, else byte by byte through the record, across a chunk's end and past
  // the stream's.
  auto refill = [&]() -> bool {
    if (chunkEnd - state.next >= static_cast<ptrdiff_t>(kWordBytes)) {
      RefillFromWord(state.buffer, state.count, state.next);
      return true;
    }
    s->bitBuffer = state.buffer;
    s->bitCount = state.count;
    s->next = state.next;
    s->left = static_cast<uint32_t>(chunkEnd - state.next);
    if (!SlowRefill(s)) return false;
    state.buffer = s->bitBuffer;
    state.count = s->bitCount;
    state.next = s->next;
    chunkEnd = s->next + s->left;
    return true;
  };

  for (;;) {
    // 1. The fast loop, when a whole step has room.
    if (chunkEnd - state.next >= static_cast<ptrdiff_t>(kFastInputRoom) &&
        uint32_t(outEnd - state.out) >= kFastOutputRoom) {
      const FastResult result = DecodeFastSteps(s->tables, outStart, chunkEnd - kFastInputRoom,
                                                outEnd - kFastOutputRoom, s->longLiteralRuns, s->pairedLiterals, state);
      if (result == kFastDamaged) return false;
      if (result == kFastEndOfBlock) break;
    }

    // 2. One careful step.
    BitWord& buffer = state.buffer;
    uint32_t& count = state.count;
    uint8_t*& out = state.out;
    if (!refill()) return false;
    uint32_t entry = LookUp(litLenTable, kLitLenTableBits, buffer, count);
    BitWord before = buffer;
    Consume(entry, buffer, count);
    if (IsLiteral(entry)) {
      const uint32_t literals = EntryLiteralCount(entry);
      if (uint32_t(outEnd - out) < literals) return false;
      out[0] = static_cast<uint8_t>(EntryLiterals(entry));
      if (literals == 2) out[1] = static_cast<uint8_t>(EntryLiterals(entry) >> 8);
      out += literals;
      continue;
    }
    if (IsException(entry)) {
      if (IsEndOfBlock(entry)) break;
      return false;
    }
    const uint32_t length = MatchValue(entry, before);
    if (!kWideBuffer && !refill()) return false;
    entry = LookUp(distanceTable, kDistanceTableBits, buffer, count);
    if (IsException(entry)) return false;
    uint32_t distance = 0;
    if (HoldsDistance(entry, count)) {
      distance = TakeDistance(entry, buffer, count);
    } else {
      TakeDistanceCode(entry, buffer, count);
      if (!refill()) return false;
      distance = TakeDistanceExtra(entry, buffer, count);
    }
    if (distance > uint32_t(out - outStart) || length > uint32_t(outEnd - out)) return false;
    CopyMatch(out, distance, length, outEnd);
    out += length;
  }

  s->bitBuffer = state.buffer;
  s->bitCount = state.count;
  s->next = state.next;
  s->left = static_cast<uint32_t>(chunkEnd - state.next);
  s->out = state.out;
  return true;
}

}  // namespace

int PngInflate(PngDecoder* decoder) {
  decoder->errorCode = kPngErrorDamaged;
  if (decoder->firstIdat == nullptr || decoder->rawData == nullptr) return 0;

  Inflater s;  // the working area: no heap, and only the fields below need a start value
  s.decoder = decoder;
  s.chunkOffset = 0;
  s.chunkLength = 0;
  s.next = nullptr;
  s.left = 0;
  s.started = false;
  s.exhausted = false;
  s.bitBuffer = 0;
  s.bitCount = 0;
  s.overrun = 0;
  s.outStart = decoder->rawData;
  s.out = decoder->rawData;
  s.outEnd = decoder->rawData + decoder->rawSize;
  s.fixedTablesBuilt = false;
  s.longLiteralRuns = false;
  s.pairedLiterals = false;

  // zlib header: deflate, a window of at most 32 KiB, no preset dictionary.
  // The check value is not verified.
  uint32_t method = 0, flags = 0;
  if (!GetBits(&s, 8, &method) || !GetBits(&s, 8, &flags)) return 0;
  if ((method & 0x0F) != 8 || (method >> 4) > 7 || (flags & 0x20) != 0) return 0;

  for (;;) {
    uint32_t final = 0, type = 0;
    if (!GetBits(&s, 1, &final) || !GetBits(&s, 2, &type)) return 0;
    bool ok = false;
    if (type == 0) {
      ok = CopyStoredBlock(&s);
    } else if (type == 1) {
      if (!s.fixedTablesBuilt) BuildFixedTables(&s);
      ok = DecodeHuffmanBlock(&s);
    } else if (type == 2) {
      ok = ReadDynamicTables(&s) && DecodeHuffmanBlock(&s);
    }
    if (!ok) return 0;
    if (final) break;
  }
  // The final block must have been read from the stream's own bits. The
  // Adler-32 trailer after it is not compared, so it is not read either.
  if (!NoBitsPastEnd(&s)) return 0;
  // A stream that gives fewer bytes than the image needs is damaged too.
  if (s.out != s.outEnd) return 0;
  decoder->errorCode = kPngOk;
  return 1;
}

int PngDecode(PngDecoder* decoder) {
  if (decoder->stage != kPngStageParsed) {
    decoder->errorCode = kPngErrorWrongStage;
    return 0;
  }
  // Nothing to inflate, or an indexed image with no colour to show: damaged.
  if (decoder->firstIdat == nullptr || (decoder->colorType == 3 && decoder->paletteCount == 0)) {
    decoder->errorCode = kPngErrorDamaged;
    return 0;
  }
  // A picture above the size limit is refused before any buffer is asked for.
  if (PngRawSize64(decoder) > kPngMaxDecodedBytes || PngLargestBitmapSize(decoder) > kPngMaxDecodedBytes) {
    decoder->errorCode = kPngErrorUnsupported;
    return 0;
  }
  decoder->rawSize = PngRawSize(decoder);
  decoder->rawData = static_cast<uint8_t*>(PngAllocate(decoder->rawSize));
  if (decoder->rawData == nullptr) {
    decoder->rawSize = 0;
    decoder->errorCode = kPngErrorNoMemory;
    return 0;
  }
  if (!PngInflate(decoder)) {
    PngRelease(decoder->rawData);
    decoder->rawData = nullptr;
    decoder->rawSize = 0;
    return 0;
  }
  decoder->stage = kPngStageDecoded;
  return 1;
}
