// The LZW codec: the bit writer and reader, the dictionary, then the two
// operations. Each operation keeps its working state in a record of its own,
// on its stack, which every step is given; the record's buffers are allocated
// at the operation's start and released at its end. The module holds no
// state, so operations may run on several threads at once.
//
// Every dictionary string is a run of bytes that the operation already holds
// and never changes while it runs: an entry made by the encoder is a part of
// its input (w and the byte after it), an entry made by the decoder is the
// place in the output where w was written followed by the first byte of the
// next string, which is always written right after w. So the dictionary keeps
// a pointer and a length per code and copies no string; the single bytes point
// into a fixed table.
#include "quiz/lzw.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr unsigned kDictionarySize = LZW_MAX_CODE + 1;  // codes 0 to LZW_MAX_CODE
constexpr unsigned kByteValues = 256;                   // codes 0-255: the single bytes
constexpr unsigned kHashBits = 13;
constexpr unsigned kHashBuckets = 1u << kHashBits;  // the encoder's lookup table: twice the dictionary
constexpr uint32_t kHashSeed = 2166136261u;         // FNV-1a offset basis
constexpr uint32_t kHashPrime = 16777619u;          // FNV-1a prime
constexpr int kNoCode = -1;
constexpr size_t kChunk = 16;  // the decoder moves strings up to this long as one block

static_assert(LZW_MAX_INPUT <= UINT16_MAX, "the input cursor is 16-bit");
static_assert(LZW_MAX_ENCODED <= UINT16_MAX, "the staging fill position is 16-bit");
static_assert(LZW_MAX_STRING <= UINT16_MAX, "string lengths are 16-bit");
static_assert(kDictionarySize <= INT16_MAX, "codes are kept in 16-bit lists");

// The strings of the codes 0-255.
struct SingleBytes {
  unsigned char bytes[kByteValues];
  constexpr SingleBytes() : bytes() {
    for (unsigned i = 0; i < kByteValues; ++i) bytes[i] = static_cast<unsigned char>(i);
  }
};
constexpr SingleBytes kSingleBytes;

// A dictionary string: bytes the operation holds, and their number.
struct LzwString {
  const unsigned char* bytes;
  uint16_t length;
};

// The working state of one operation, owned by the operation's entry point.
struct CodecState {
  bool encoding;
  bool hashLookup;  // encoding: find strings through the hash table, not by scanning lengthIndex

  LzwString* dictionary;  // kDictionarySize slots; 256-258 are never entries
  uint16_t nextFree;

  // Encoding: for each string length below LZW_MAX_STRING, the codes of the
  // current generation in the order they were added (a list of
  // kDictionarySize codes created on first use), and their count.
  uint16_t** lengthIndex;
  uint16_t* lengthCount;

  // Encoding: a hash of every entry's bytes, chained by bucket, on top of lengthIndex.
  uint32_t* entryHash;  // kDictionarySize
  int16_t* bucketHead;  // kHashBuckets
  int16_t* bucketNext;  // kDictionarySize

  // Encoding: the bit writer's pending bits and the staging buffer.
  unsigned char accumulator;  // up to 7 pending bits, in the high-order positions
  unsigned pendingCount;
  unsigned char* staging;  // LZW_MAX_ENCODED bytes
  uint16_t stagingFill;

  const unsigned char* input;
  uint16_t inputLength;

  unsigned char* output;  // handed to the caller, never freed here
  size_t outputFill;
};

// A state for one operation: nothing allocated yet.
CodecState NewState(bool encoding, bool hashLookup, const unsigned char* input, size_t inputLength) {
  CodecState state{};
  state.encoding = encoding;
  state.hashLookup = hashLookup;
  state.input = input;
  state.inputLength = static_cast<uint16_t>(inputLength);
  return state;
}

// ---- Bit writer (encoding) -------------------------------------------------

// Appends one byte to the stream in the staging buffer. Refuses a byte beyond
// LZW_MAX_ENCODED: the output buffer holds no more. (The staging buffer is as
// large as the output buffer, so it is only emptied when the stream ends.)
int EmitByte(CodecState& state, unsigned char byte) {
  if (state.outputFill + state.stagingFill >= LZW_MAX_ENCODED) return LZW_ERR_ENCODED_TOO_LONG;
  state.staging[state.stagingFill++] = byte;
  return LZW_OK;
}

// Appends the width low-order bits of value, most significant first. The
// value must be below 2 to the power of width.
inline int PutCode(CodecState& state, uint32_t value, unsigned width) {
  if (width > LZW_MAX_WIDTH) return LZW_ERR_WIDTH;
  uint64_t bits = value;
  if (state.pendingCount + width < 8) {
    state.accumulator |= static_cast<unsigned char>(bits << (8 - state.pendingCount - width));
    state.pendingCount += width;
    return LZW_OK;
  }
  unsigned remaining = width - (8 - state.pendingCount);  // bits of value left once the accumulator is full
  int result = EmitByte(state, static_cast<unsigned char>(state.accumulator | (bits >> remaining)));
  while (result == LZW_OK && remaining >= 8) {
    remaining -= 8;
    result = EmitByte(state, static_cast<unsigned char>(bits >> remaining));
  }
  if (result != LZW_OK) return result;  // refused: 8 bits or more may be left, and no accumulator can take them
  state.accumulator = static_cast<unsigned char>(bits << (8 - remaining));
  state.pendingCount = remaining;
  return result;
}

// Writes a code with the current width, preceded by one LZW_WIDEN for every
// bit it lacks.
int PutCodeWidening(CodecState& state, uint32_t code, unsigned* width) {
  while ((static_cast<uint64_t>(code) >> *width) != 0) {
    int result = PutCode(state, LZW_WIDEN, *width);
    if (result != LZW_OK) return result;
    ++*width;
  }
  return PutCode(state, code, *width);
}

// Ends the stream: the pending bits as one last byte, then the staging
// buffer's content into the output buffer.
int FlushStream(CodecState& state) {
  int result = LZW_OK;
  if (state.pendingCount > 0) {
    result = EmitByte(state, state.accumulator);
    state.accumulator = 0;
    state.pendingCount = 0;
  }
  std::memcpy(state.output + state.outputFill, state.staging, state.stagingFill);
  state.outputFill += state.stagingFill;
  state.stagingFill = 0;
  return result;
}

// ---- Bit reader (decoding) -------------------------------------------------

// The bit reader's position in the input, a record of its own so that the
// decoding loop keeps it in registers. It takes whole bytes into a 64-bit
// buffer ahead of need, so one test per code usually suffices; what it reads
// is what a byte-at-a-time reader would.
struct BitReader {
  const unsigned char* input;
  uint16_t inputLength;
  uint16_t inputCursor;
  uint64_t pending;       // the next pendingCount bits of the stream, in its low-order positions
  unsigned pendingCount;  // 0 to 64
};

// Reads a code of width bits (9 to LZW_MAX_WIDTH), most significant bit
// first, the mirror of PutCode. Returns false when the input ends first.
inline bool GetCode(BitReader& reader, unsigned width, uint32_t* code) {
  if (reader.pendingCount < width) {
    while (reader.pendingCount <= 56 && reader.inputCursor < reader.inputLength) {
      reader.pending = (reader.pending << 8) | reader.input[reader.inputCursor++];
      reader.pendingCount += 8;
    }
    if (reader.pendingCount < width) return false;
  }
  reader.pendingCount -= width;
  *code = static_cast<uint32_t>((reader.pending >> reader.pendingCount) & ((uint64_t{1} << width) - 1));
  return true;
}

// ---- Dictionary --------------------------------------------------------------

uint32_t HashStep(uint32_t hash, unsigned char byte) {
  return (hash ^ byte) * kHashPrime;
}

uint32_t HashBytes(const unsigned char* bytes, size_t length) {
  uint32_t hash = kHashSeed;
  for (size_t i = 0; i < length; ++i) hash = HashStep(hash, bytes[i]);
  return hash;
}

unsigned BucketOf(uint32_t hash) {
  return (hash * 2654435761u) >> (32 - kHashBits);
}

void ClearHashTable(CodecState& state) {
  for (unsigned i = 0; i < kHashBuckets; ++i) state.bucketHead[i] = static_cast<int16_t>(kNoCode);
}

// The 256 single bytes, the next free code at LZW_FIRST_FREE; for encoding an
// empty lengthIndex and hash table.
int InitDictionary(CodecState& state) {
  state.dictionary = static_cast<LzwString*>(std::malloc(kDictionarySize * sizeof(LzwString)));
  if (state.dictionary == nullptr) return LZW_ERR_MEMORY;
  for (unsigned byte = 0; byte < kByteValues; ++byte) state.dictionary[byte] = LzwString{&kSingleBytes.bytes[byte], 1};
  state.nextFree = LZW_FIRST_FREE;
  if (!state.encoding) return LZW_OK;

  state.lengthIndex = static_cast<uint16_t**>(std::calloc(LZW_MAX_STRING, sizeof(uint16_t*)));
  state.lengthCount = static_cast<uint16_t*>(std::calloc(LZW_MAX_STRING, sizeof(uint16_t)));
  state.entryHash = static_cast<uint32_t*>(std::malloc(kDictionarySize * sizeof(uint32_t)));
  state.bucketHead = static_cast<int16_t*>(std::malloc(kHashBuckets * sizeof(int16_t)));
  state.bucketNext = static_cast<int16_t*>(std::malloc(kDictionarySize * sizeof(int16_t)));
  if (state.lengthIndex == nullptr || state.lengthCount == nullptr || state.entryHash == nullptr ||
      state.bucketHead == nullptr || state.bucketNext == nullptr) {
    return LZW_ERR_MEMORY;
  }
  ClearHashTable(state);
  return LZW_OK;
}

// A new generation after LZW_CLEAR: the next free code back at
// LZW_FIRST_FREE, the encoder's index of the last generation emptied.
void ClearDictionary(CodecState& state) {
  state.nextFree = LZW_FIRST_FREE;
  if (!state.encoding) return;
  for (size_t length = 0; length < LZW_MAX_STRING; ++length) {
    std::free(state.lengthIndex[length]);
    state.lengthIndex[length] = nullptr;
    state.lengthCount[length] = 0;
  }
  ClearHashTable(state);
}

// Gives the next free code to the string bytes[0 .. length), in place of what
// its slot held in an earlier generation; the encoder also files it in
// lengthIndex and the hash table. Refuses a code above LZW_MAX_CODE, and a
// string of LZW_MAX_STRING bytes or more, which lengthIndex has no list for.
// (No input reaches that length: a string of length L is made only after its
// prefixes of lengths 1 to L - 1 were each matched on input, or written to
// output, of their own, which takes L(L - 1)/2 bytes, far more than
// LZW_MAX_INPUT or LZW_MAX_DECODED.)
inline int AddEntry(CodecState& state, const unsigned char* bytes, size_t length) {
  if (state.nextFree > LZW_MAX_CODE) return LZW_ERR_TOO_MANY_CODES;
  if (length >= LZW_MAX_STRING) return LZW_ERR_STREAM;
  uint16_t code = state.nextFree;
  state.dictionary[code] = LzwString{bytes, static_cast<uint16_t>(length)};
  if (state.encoding) {
    uint16_t*& list = state.lengthIndex[length];
    if (list == nullptr) {
      list = static_cast<uint16_t*>(std::malloc(kDictionarySize * sizeof(uint16_t)));
      if (list == nullptr) return LZW_ERR_MEMORY;
    }
    list[state.lengthCount[length]++] = code;
    uint32_t hash = HashBytes(bytes, length);
    unsigned bucket = BucketOf(hash);
    state.entryHash[code] = hash;
    state.bucketNext[code] = state.bucketHead[bucket];
    state.bucketHead[bucket] = static_cast<int16_t>(code);
  }
  ++state.nextFree;
  return LZW_OK;
}

// The code of the current generation whose string equals bytes[0 .. length),
// by scanning the strings of that length in the order they were added;
// kNoCode if there is none.
int FindInLengthIndex(const CodecState& state, const unsigned char* bytes, size_t length) {
  if (length >= LZW_MAX_STRING) return kNoCode;
  const uint16_t* list = state.lengthIndex[length];
  for (uint16_t i = 0; i < state.lengthCount[length]; ++i) {
    if (std::memcmp(state.dictionary[list[i]].bytes, bytes, length) == 0) return list[i];
  }
  return kNoCode;
}

// The same answer through the hash table: a generation never holds a string
// twice, so its one match is the first match of FindInLengthIndex.
int FindByHash(const CodecState& state, const unsigned char* bytes, size_t length, uint32_t hash) {
  for (int code = state.bucketHead[BucketOf(hash)]; code != kNoCode; code = state.bucketNext[code]) {
    const LzwString& entry = state.dictionary[code];
    if (state.entryHash[code] == hash && entry.length == length && std::memcmp(entry.bytes, bytes, length) == 0) {
      return code;
    }
  }
  return kNoCode;
}

// The code of w: its byte when it is one byte long, else its entry.
int CodeOfString(const CodecState& state, const unsigned char* bytes, size_t length) {
  if (length == 1) return bytes[0];
  return FindInLengthIndex(state, bytes, length);
}

void ReleaseCodecState(CodecState& state) {
  std::free(state.dictionary);
  if (state.lengthIndex != nullptr) {
    for (size_t length = 0; length < LZW_MAX_STRING; ++length) std::free(state.lengthIndex[length]);
    std::free(state.lengthIndex);
  }
  std::free(state.lengthCount);
  std::free(state.entryHash);
  std::free(state.bucketHead);
  std::free(state.bucketNext);
  std::free(state.staging);
}

// ---- Decoding ----------------------------------------------------------------

// Appends the string w to output[*fill ..], or refuses it past
// LZW_MAX_DECODED. A string longer than one byte lies in the output itself,
// before the place it goes to. It may be the entry made from the previous
// string, whose last byte is the first byte written here: copied forwards,
// byte by byte, that byte is in place before it is read. Other short strings
// are moved as one chunk where the output has room for it; the bytes after
// the string are written again by the strings that follow.
inline int AppendString(unsigned char* output, size_t* fill, LzwString w) {
  if (w.length > LZW_MAX_DECODED - *fill) return LZW_ERR_DECODED_TOO_LONG;
  unsigned char* to = output + *fill;
  *fill += w.length;
  if (w.length == 1) {
    *to = *w.bytes;
    return LZW_OK;
  }
  size_t behind = static_cast<size_t>(to - w.bytes);
  if (behind < w.length) {
    for (uint16_t i = 0; i < w.length; ++i) to[i] = w.bytes[i];
  } else if (w.length <= kChunk && static_cast<size_t>(output + LZW_MAX_DECODED - to) >= kChunk) {
    std::memmove(to, w.bytes, kChunk);
  } else {
    std::memcpy(to, w.bytes, w.length);
  }
  return LZW_OK;
}

// Reads the codes after the first one, whose string is w, into the output.
// Every code but the special ones makes an entry; the output runs one string
// behind the codes read.
int DecodeCodes(CodecState& state, BitReader& reader, LzwString w) {
  unsigned char* const output = state.output;
  size_t fill = 0;
  unsigned width = LZW_START_WIDTH;
  int result;
  for (;;) {
    uint32_t code;
    if (width > LZW_MAX_WIDTH || !GetCode(reader, width, &code)) {
      result = LZW_ERR_STREAM;
      break;
    }
    if (code == LZW_END) {
      result = AppendString(output, &fill, w);
      break;
    }
    if (code == LZW_CLEAR) {
      ClearDictionary(state);
      width = LZW_START_WIDTH;
      continue;
    }
    if (code == LZW_WIDEN) {
      ++width;
      continue;
    }
    if (code > state.nextFree) {
      result = LZW_ERR_STREAM;
      break;
    }
    // The new entry is w followed by the first byte of the code's string (of
    // w itself when the code is the one being defined now): the place where w
    // goes, one byte longer.
    result = AddEntry(state, output + fill, w.length + 1u);
    if (result == LZW_OK) result = AppendString(output, &fill, w);
    if (result != LZW_OK) break;
    w = state.dictionary[code];
  }
  state.outputFill = fill;
  return result;
}

int Decode(CodecState& state, unsigned char** outputBuffer, size_t* outputLength) {
  if (InitDictionary(state) != LZW_OK) {
    ReleaseCodecState(state);
    return LZW_ERR_MEMORY;
  }
  state.output = static_cast<unsigned char*>(std::malloc(LZW_MAX_DECODED));
  if (state.output == nullptr) {
    ShowNotice(LZW_MEMORY_TEXT, LZW_MEMORY_CAPTION);
    ReleaseCodecState(state);
    return LZW_ERR_MEMORY;
  }

  int result;
  uint32_t first;
  BitReader reader{state.input, state.inputLength, 0, 0, 0};
  if (!GetCode(reader, LZW_START_WIDTH, &first)) {
    result = LZW_ERR_NO_INPUT;
  } else {
    result = DecodeCodes(state, reader, state.dictionary[first & 0xFF]);  // its low 8 bits
  }

  *outputBuffer = state.output;
  *outputLength = state.outputFill + 2;
  ReleaseCodecState(state);
  return result;
}

// ---- Encoding ----------------------------------------------------------------

// After code LZW_MAX_CODE has been given out: LZW_CLEAR, and a new generation
// in which that same string becomes LZW_FIRST_FREE (the decoder makes it from
// its w when it reads the next code).
int StartNewGeneration(CodecState& state, unsigned* width) {
  int result = PutCode(state, LZW_CLEAR, *width);
  if (result != LZW_OK) return result;
  LzwString again = state.dictionary[LZW_MAX_CODE];
  ClearDictionary(state);
  *width = LZW_START_WIDTH;
  return AddEntry(state, again.bytes, again.length);
}

// Packs the input. w is always the part input[start .. i) of the input, and
// so is the candidate w followed by the next byte.
int EncodeBytes(CodecState& state) {
  const unsigned char* input = state.input;
  size_t start = 0;
  size_t length = 1;
  int code = input[0];  // the code of w
  uint32_t hash = HashStep(kHashSeed, input[0]);
  unsigned width = LZW_START_WIDTH;
  for (size_t i = 1; i < state.inputLength; ++i) {
    unsigned char byte = input[i];
    // a. Is w followed by the byte a known string?
    uint32_t candidateHash = HashStep(hash, byte);
    int found = state.hashLookup ? FindByHash(state, input + start, length + 1, candidateHash)
                                 : FindInLengthIndex(state, input + start, length + 1);
    if (found != kNoCode) {
      ++length;
      code = found;
      hash = candidateHash;
      continue;
    }
    // b. It becomes an entry; c, d. w's code goes out.
    if (!state.hashLookup) code = CodeOfString(state, input + start, length);
    int result = AddEntry(state, input + start, length + 1);
    if (result == LZW_OK) result = PutCodeWidening(state, static_cast<uint32_t>(code), &width);
    if (result != LZW_OK) return result;
    // e. w starts again at the byte; f. a full dictionary starts a new generation.
    start = i;
    length = 1;
    code = byte;
    hash = HashStep(kHashSeed, byte);
    if (state.nextFree == kDictionarySize) {
      result = StartNewGeneration(state, &width);
      if (result != LZW_OK) return result;
    }
  }
  if (!state.hashLookup) code = CodeOfString(state, input + start, length);
  int result = PutCodeWidening(state, static_cast<uint32_t>(code), &width);
  if (result == LZW_OK) result = PutCode(state, LZW_END, width);
  return result;
}

int Encode(bool hashLookup, const unsigned char* input, size_t inputLength, unsigned char** outputBuffer,
           size_t* outputLength) {
  if (inputLength > LZW_MAX_INPUT) return LZW_ERR_INPUT_TOO_LONG;
  unsigned char* output = static_cast<unsigned char*>(std::malloc(LZW_MAX_ENCODED));
  if (output == nullptr) {
    ShowNotice(LZW_MEMORY_TEXT, LZW_MEMORY_CAPTION);
    return LZW_ERR_MEMORY;
  }
  CodecState state = NewState(true, hashLookup, input, inputLength);
  state.output = output;
  state.staging = static_cast<unsigned char*>(std::malloc(LZW_MAX_ENCODED));
  if (state.staging == nullptr || InitDictionary(state) != LZW_OK) {
    ReleaseCodecState(state);
    std::free(output);  // never handed over
    return LZW_ERR_MEMORY;
  }

  int result = inputLength == 0 ? LZW_ERR_NO_INPUT : EncodeBytes(state);
  int flushed = FlushStream(state);
  if (result == LZW_OK) result = flushed;

  *outputBuffer = state.output;
  *outputLength = state.outputFill + 1;
  ReleaseCodecState(state);
  return result;
}

}  // namespace

int LzwDecode(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer, size_t* outputLength) {
  if (inputLength > LZW_MAX_INPUT) return LZW_ERR_INPUT_TOO_LONG;
  CodecState state = NewState(false, false, input, inputLength);
  return Decode(state, outputBuffer, outputLength);
}

int LzwEncode(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer, size_t* outputLength) {
  return Encode(true, input, inputLength, outputBuffer, outputLength);
}

int LzwEncodeByLengthIndex(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer,
                           size_t* outputLength) {
  return Encode(false, input, inputLength, outputBuffer, outputLength);
}
