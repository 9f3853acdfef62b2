// The LZW codec: the bit writer and reader, the dictionary, then the two
// operations. All working state lives in one module-wide record that each
// operation sets up at its start and releases at its end.
#include "quiz/lzw.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/notify.h"

namespace {

constexpr unsigned kDictionarySize = LZW_MAX_CODE + 1;  // codes 0 to LZW_MAX_CODE
constexpr unsigned kByteValues = 256;                   // codes 0-255: the single bytes
constexpr unsigned kHashBuckets = 8192;                 // the encoder's lookup table: twice the dictionary
constexpr uint32_t kHashSeed = 2166136261u;             // FNV-1a offset basis
constexpr uint32_t kHashPrime = 16777619u;              // FNV-1a prime
constexpr int16_t kNoCode = -1;

static_assert(LZW_MAX_INPUT <= UINT16_MAX, "the input cursor is 16-bit");
static_assert(LZW_MAX_ENCODED <= UINT16_MAX, "the staging fill position is 16-bit");
static_assert(LZW_MAX_STRING <= UINT16_MAX, "string lengths and capacities are 16-bit");
static_assert(kDictionarySize <= INT16_MAX, "codes are kept in 16-bit lists");
// A string of length L becomes an entry only after its prefixes of lengths 1
// to L - 1 have each been matched on a part of the input of their own, so an
// encoder's strings stay far below a work string's capacity.
static_assert(LZW_MAX_INPUT < (LZW_MAX_STRING - 1) * LZW_MAX_STRING / 2, "an input cannot build a too long string");

// A byte string with a 16-bit capacity and length; a dictionary slot owns its bytes.
struct LzwString {
  unsigned char* bytes;
  uint16_t capacity;
  uint16_t length;
};

// The working state of one operation.
struct CodecState {
  bool encoding;
  bool hashLookup;  // encoding: find strings through the hash table, not by scanning lengthIndex

  LzwString* dictionary;  // kDictionarySize slots; 256-258 stay empty
  uint16_t nextFree;

  // Encoding: for each string length, the codes of the current generation in
  // the order they were added (a list of kDictionarySize codes created on
  // first use) and their count.
  uint16_t** lengthIndex;
  uint16_t* lengthCount;

  // Encoding: a hash of every entry's bytes, chained by bucket, on top of lengthIndex.
  uint32_t* entryHash;  // kDictionarySize
  int16_t* bucketHead;  // kHashBuckets
  int16_t* bucketNext;  // kDictionarySize

  LzwString current;    // the string being matched (w)
  LzwString candidate;  // w followed by one more byte

  unsigned char accumulator;  // up to 7 pending bits, in the high-order positions
  unsigned pendingCount;

  const unsigned char* input;
  uint16_t inputLength;
  uint16_t inputCursor;

  unsigned char* staging;  // encoding: LZW_MAX_ENCODED bytes
  uint16_t stagingFill;

  unsigned char* output;  // handed to the caller, never freed here
  size_t outputFill;
};

CodecState state;

void ResetState(bool encoding, bool hashLookup, const unsigned char* input, size_t inputLength) {
  state = CodecState{};
  state.encoding = encoding;
  state.hashLookup = hashLookup;
  state.input = input;
  state.inputLength = static_cast<uint16_t>(inputLength);
}

// ---- Bit writer (encoding) -------------------------------------------------

// Appends one byte to the stream in the staging buffer. Refuses a byte beyond
// LZW_MAX_ENCODED: the output buffer holds no more. (The staging buffer is as
// large as the output buffer, so it is only ever emptied when the stream ends.)
int EmitByte(unsigned char byte) {
  if (state.outputFill + state.stagingFill >= LZW_MAX_ENCODED) return LZW_ERR_ENCODED_TOO_LONG;
  state.staging[state.stagingFill++] = byte;
  return LZW_OK;
}

// Appends the width low-order bits of value, most significant first. The
// value must be below 2 to the power of width.
int PutCode(uint32_t value, unsigned width) {
  if (width > LZW_MAX_WIDTH) return LZW_ERR_WIDTH;
  uint64_t bits = value;
  if (state.pendingCount + width < 8) {
    state.accumulator |= static_cast<unsigned char>(bits << (8 - state.pendingCount - width));
    state.pendingCount += width;
    return LZW_OK;
  }
  unsigned remaining = width - (8 - state.pendingCount);  // bits of value left after the accumulator is full
  int result = EmitByte(static_cast<unsigned char>(state.accumulator | (bits >> remaining)));
  while (result == LZW_OK && remaining >= 8) {
    remaining -= 8;
    result = EmitByte(static_cast<unsigned char>(bits >> remaining));
  }
  state.accumulator = static_cast<unsigned char>(bits << (8 - remaining));
  state.pendingCount = remaining;
  return result;
}

// Writes a code with the current width, preceded by one LZW_WIDEN for every
// bit it lacks.
int PutCodeWidening(uint32_t code, unsigned* width) {
  while ((static_cast<uint64_t>(code) >> *width) != 0) {
    int result = PutCode(LZW_WIDEN, *width);
    if (result != LZW_OK) return result;
    ++*width;
  }
  return PutCode(code, *width);
}

// Ends the stream: the pending bits as one last byte, then the staging
// buffer's content into the output buffer.
int FlushStream() {
  int result = LZW_OK;
  if (state.pendingCount > 0) {
    result = EmitByte(state.accumulator);
    state.accumulator = 0;
    state.pendingCount = 0;
  }
  std::memcpy(state.output + state.outputFill, state.staging, state.stagingFill);
  state.outputFill += state.stagingFill;
  state.stagingFill = 0;
  return result;
}

// ---- Bit reader (decoding) -------------------------------------------------

// Reads a code of width bits, the mirror of PutCode. Returns false when the
// input ends first.
bool GetCode(unsigned width, uint32_t* code) {
  uint64_t value = state.accumulator >> (8 - state.pendingCount);
  unsigned have = state.pendingCount;
  while (width - have >= 8) {
    if (state.inputCursor == state.inputLength) return false;
    value = (value << 8) | state.input[state.inputCursor++];
    have += 8;
  }
  unsigned missing = width - have;
  if (missing == 0) {
    state.accumulator = 0;
    state.pendingCount = 0;
  } else {
    if (state.inputCursor == state.inputLength) return false;
    unsigned char byte = state.input[state.inputCursor++];
    value = (value << missing) | (byte >> (8 - missing));
    state.accumulator = static_cast<unsigned char>(byte << missing);
    state.pendingCount = 8 - missing;
  }
  *code = static_cast<uint32_t>(value);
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
  return (hash * 2654435761u) >> 19;
}  // top 13 bits: kHashBuckets
static_assert(kHashBuckets == 1u << 13, "BucketOf gives 13 bits");

void ClearHashTable() {
  for (unsigned i = 0; i < kHashBuckets; ++i) state.bucketHead[i] = kNoCode;
}

bool AllocateString(LzwString* string, size_t capacity) {
  string->bytes = static_cast<unsigned char*>(std::malloc(capacity));
  if (string->bytes == nullptr) return false;
  string->capacity = static_cast<uint16_t>(capacity);
  string->length = 0;
  return true;
}

// The 256 single bytes, an empty rest, the next free code at LZW_FIRST_FREE;
// for encoding an empty lengthIndex and hash table.
int InitDictionary() {
  state.dictionary = static_cast<LzwString*>(std::calloc(kDictionarySize, sizeof(LzwString)));
  if (state.dictionary == nullptr) return LZW_ERR_MEMORY;
  for (unsigned byte = 0; byte < kByteValues; ++byte) {
    if (!AllocateString(&state.dictionary[byte], 1)) return LZW_ERR_MEMORY;
    state.dictionary[byte].bytes[0] = static_cast<unsigned char>(byte);
    state.dictionary[byte].length = 1;
  }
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
  ClearHashTable();
  return LZW_OK;
}

// Forgets the encoder's view of the current generation (after LZW_CLEAR).
void ClearLengthIndex() {
  for (size_t length = 0; length < LZW_MAX_STRING; ++length) {
    std::free(state.lengthIndex[length]);
    state.lengthIndex[length] = nullptr;
    state.lengthCount[length] = 0;
  }
  ClearHashTable();
}

// Gives the next free code to a heap copy of string, replacing what its slot
// held from an earlier generation. Refuses a code above LZW_MAX_CODE and a
// string longer than a work string.
int AddEntry(const LzwString& string) {
  if (state.nextFree > LZW_MAX_CODE) return LZW_ERR_TOO_MANY_CODES;
  if (string.length >= LZW_MAX_STRING) return LZW_ERR_STREAM;
  uint16_t code = state.nextFree;
  LzwString* slot = &state.dictionary[code];
  std::free(slot->bytes);
  slot->bytes = nullptr;
  if (!AllocateString(slot, string.length)) return LZW_ERR_MEMORY;
  std::memcpy(slot->bytes, string.bytes, string.length);
  slot->length = string.length;

  if (state.encoding) {
    uint16_t*& list = state.lengthIndex[string.length];
    if (list == nullptr) {
      list = static_cast<uint16_t*>(std::malloc(kDictionarySize * sizeof(uint16_t)));
      if (list == nullptr) return LZW_ERR_MEMORY;
    }
    list[state.lengthCount[string.length]++] = code;
    uint32_t hash = HashBytes(string.bytes, string.length);
    unsigned bucket = BucketOf(hash);
    state.entryHash[code] = hash;
    state.bucketNext[code] = state.bucketHead[bucket];
    state.bucketHead[bucket] = static_cast<int16_t>(code);
  }
  ++state.nextFree;
  return LZW_OK;
}

// The code of the current generation whose string equals bytes, by scanning
// the strings of that length in the order they were added; kNoCode if none.
int FindInLengthIndex(const unsigned char* bytes, uint16_t length) {
  const uint16_t* list = state.lengthIndex[length];
  for (uint16_t i = 0; i < state.lengthCount[length]; ++i) {
    if (std::memcmp(state.dictionary[list[i]].bytes, bytes, length) == 0) return list[i];
  }
  return kNoCode;
}

// The same answer through the hash table: a generation holds no string twice,
// so the one match is the first match of FindInLengthIndex.
int FindByHash(const unsigned char* bytes, uint16_t length, uint32_t hash) {
  for (int code = state.bucketHead[BucketOf(hash)]; code != kNoCode; code = state.bucketNext[code]) {
    const LzwString& entry = state.dictionary[code];
    if (state.entryHash[code] == hash && entry.length == length && std::memcmp(entry.bytes, bytes, length) == 0) {
      return code;
    }
  }
  return kNoCode;
}

int CodeOfString(const LzwString& string) {
  if (string.length == 1) return string.bytes[0];
  return FindInLengthIndex(string.bytes, string.length);
}

void ReleaseCodecState() {
  if (state.dictionary != nullptr) {
    for (unsigned code = 0; code < kDictionarySize; ++code) std::free(state.dictionary[code].bytes);
    std::free(state.dictionary);
  }
  if (state.lengthIndex != nullptr) {
    for (size_t length = 0; length < LZW_MAX_STRING; ++length) std::free(state.lengthIndex[length]);
    std::free(state.lengthIndex);
  }
  std::free(state.lengthCount);
  std::free(state.entryHash);
  std::free(state.bucketHead);
  std::free(state.bucketNext);
  std::free(state.current.bytes);
  std::free(state.candidate.bytes);
  std::free(state.staging);
  state = CodecState{};
}

bool AllocateWorkStrings() {
  return AllocateString(&state.current, LZW_MAX_STRING) && AllocateString(&state.candidate, LZW_MAX_STRING);
}

void CopyString(LzwString* to, const LzwString& from) {
  std::memcpy(to->bytes, from.bytes, from.length);
  to->length = from.length;
}

// ---- Decoding ----------------------------------------------------------------

// Appends a whole string to the output, or refuses it past LZW_MAX_DECODED.
int AppendOutput(const LzwString& string) {
  if (string.length > LZW_MAX_DECODED - state.outputFill) return LZW_ERR_DECODED_TOO_LONG;
  std::memcpy(state.output + state.outputFill, string.bytes, string.length);
  state.outputFill += string.length;
  return LZW_OK;
}

// Reads the codes after the first one. Every code but the special ones adds
// an entry; the output runs one string behind the codes read.
int DecodeCodes() {
  unsigned width = LZW_START_WIDTH;
  for (;;) {
    if (width > LZW_MAX_WIDTH) return LZW_ERR_STREAM;
    uint32_t code;
    if (!GetCode(width, &code)) return LZW_ERR_STREAM;
    if (code == LZW_END) return AppendOutput(state.current);
    if (code == LZW_CLEAR) {
      state.nextFree = LZW_FIRST_FREE;
      width = LZW_START_WIDTH;
      continue;
    }
    if (code == LZW_WIDEN) {
      ++width;
      continue;
    }
    if (code > state.nextFree) return LZW_ERR_STREAM;
    if (state.current.length >= LZW_MAX_STRING) return LZW_ERR_STREAM;

    // The new entry: w and the first byte of the code's string (of w itself
    // when the code is the one being defined now).
    const LzwString& known = code == state.nextFree ? state.current : state.dictionary[code];
    CopyString(&state.candidate, state.current);
    state.candidate.bytes[state.candidate.length++] = known.bytes[0];
    int result = AddEntry(state.candidate);
    if (result == LZW_OK) result = AppendOutput(state.current);
    if (result != LZW_OK) return result;
    CopyString(&state.current, state.dictionary[code]);
  }
}

int Decode(unsigned char** outputBuffer, size_t* outputLength) {
  if (InitDictionary() != LZW_OK || !AllocateWorkStrings()) {
    ReleaseCodecState();
    return LZW_ERR_MEMORY;
  }
  state.output = static_cast<unsigned char*>(std::malloc(LZW_MAX_DECODED));
  if (state.output == nullptr) {
    ShowNotice(LZW_MEMORY_TEXT, LZW_MEMORY_CAPTION);
    ReleaseCodecState();
    return LZW_ERR_MEMORY;
  }

  int result;
  uint32_t first;
  if (!GetCode(LZW_START_WIDTH, &first)) {
    result = LZW_ERR_NO_INPUT;
  } else {
    state.current.bytes[0] = static_cast<unsigned char>(first);  // the low 8 bits
    state.current.length = 1;
    result = DecodeCodes();
  }

  *outputBuffer = state.output;
  *outputLength = state.outputFill + 2;
  ReleaseCodecState();
  return result;
}

// ---- Encoding ----------------------------------------------------------------

// After code LZW_MAX_CODE has been given out: LZW_CLEAR, a new generation in
// which the candidate just added becomes LZW_FIRST_FREE again (the decoder
// builds the same string from its w when it reads the next code).
int StartNewGeneration(unsigned* width) {
  int result = PutCode(LZW_CLEAR, *width);
  if (result != LZW_OK) return result;
  state.nextFree = LZW_FIRST_FREE;
  ClearLengthIndex();
  *width = LZW_START_WIDTH;
  return AddEntry(state.candidate);
}

// Packs the input after its first byte, which is already w.
int EncodeBytes() {
  unsigned width = LZW_START_WIDTH;
  int currentCode = state.current.bytes[0];
  uint32_t currentHash = HashStep(kHashSeed, state.current.bytes[0]);
  for (uint16_t i = 1; i < state.inputLength; ++i) {
    unsigned char byte = state.input[i];
    // a. Is w followed by the byte a known string?
    int found;
    uint32_t candidateHash = HashStep(currentHash, byte);
    if (state.hashLookup) {
      state.current.bytes[state.current.length] = byte;  // the work string has room: see AddEntry's limit
      found = FindByHash(state.current.bytes, state.current.length + 1, candidateHash);
    } else {
      CopyString(&state.candidate, state.current);
      state.candidate.bytes[state.candidate.length++] = byte;
      found = FindInLengthIndex(state.candidate.bytes, state.candidate.length);
    }
    if (found != kNoCode) {
      state.current.bytes[state.current.length++] = byte;
      currentCode = found;
      currentHash = candidateHash;
      continue;
    }
    // b. It becomes an entry; c, d. w's code goes out.
    if (state.hashLookup) {
      CopyString(&state.candidate, state.current);
      state.candidate.bytes[state.candidate.length++] = byte;
    } else {
      currentCode = CodeOfString(state.current);
    }
    int result = AddEntry(state.candidate);
    if (result == LZW_OK) result = PutCodeWidening(static_cast<uint32_t>(currentCode), &width);
    if (result != LZW_OK) return result;
    // e. w starts again at the byte; f. a full dictionary starts a new generation.
    state.current.bytes[0] = byte;
    state.current.length = 1;
    currentCode = byte;
    currentHash = HashStep(kHashSeed, byte);
    if (state.nextFree == kDictionarySize) {
      result = StartNewGeneration(&width);
      if (result != LZW_OK) return result;
    }
  }
  if (!state.hashLookup) currentCode = CodeOfString(state.current);
  int result = PutCodeWidening(static_cast<uint32_t>(currentCode), &width);
  if (result == LZW_OK) result = PutCode(LZW_END, width);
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
  ResetState(true, hashLookup, input, inputLength);
  state.output = output;
  state.staging = static_cast<unsigned char*>(std::malloc(LZW_MAX_ENCODED));
  if (state.staging == nullptr || InitDictionary() != LZW_OK || !AllocateWorkStrings()) {
    ReleaseCodecState();
    std::free(output);  // never handed over
    return LZW_ERR_MEMORY;
  }

  int result;
  if (inputLength == 0) {
    result = LZW_ERR_NO_INPUT;
  } else {
    state.current.bytes[0] = input[0];
    state.current.length = 1;
    result = EncodeBytes();
  }
  int flushed = FlushStream();
  if (result == LZW_OK) result = flushed;

  *outputBuffer = state.output;
  *outputLength = state.outputFill + 1;
  ReleaseCodecState();
  return result;
}

}  // namespace

int LzwDecode(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer, size_t* outputLength) {
  if (inputLength > LZW_MAX_INPUT) return LZW_ERR_INPUT_TOO_LONG;
  ResetState(false, false, input, inputLength);
  return Decode(outputBuffer, outputLength);
}

int LzwEncode(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer, size_t* outputLength) {
  return Encode(true, input, inputLength, outputBuffer, outputLength);
}

int LzwEncodeByLengthIndex(const unsigned char* input, size_t inputLength, unsigned char** outputBuffer,
                           size_t* outputLength) {
  return Encode(false, input, inputLength, outputBuffer, outputLength);
}
