// The LZW codec: exact streams, the width rule, round trips across
// LZW_CLEAR, every failure code and every refused limit. The streams are read
// and written here by a bit reader and writer of the tests' own.
#include "quiz/lzw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/unit/lzw_samples.h"

namespace {

using Codes = std::vector<uint32_t>;

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

// One call of either operation: its result and what it handed over.
struct Outcome {
  int result;
  bool outputsSet;
  std::string bytes;  // the reported bytes: outputLength minus 1 (stream) or 2 (unpacked)
};

// Calls an operation with sentinel outputs, so that untouched outputs show.
template <int (*Operation)(const unsigned char*, size_t, unsigned char**, size_t*)>
Outcome Call(const std::string& input, size_t reportedExtra) {
  unsigned char sentinel = 0;
  unsigned char* output = &sentinel;
  size_t outputLength = 12345;
  Outcome outcome;
  outcome.result = Operation(Bytes(input), input.size(), &output, &outputLength);
  outcome.outputsSet = output != &sentinel;
  EXPECT_EQ(outcome.outputsSet, outputLength != 12345) << "one output set without the other";
  if (outcome.outputsSet) {
    EXPECT_NE(nullptr, output);
    EXPECT_GE(outputLength, reportedExtra);
    outcome.bytes.assign(reinterpret_cast<char*>(output), outputLength - reportedExtra);
    std::free(output);
  }
  return outcome;
}

Outcome Pack(const std::string& input) {
  return Call<LzwEncode>(input, 1);
}
Outcome PackByLengthIndex(const std::string& input) {
  return Call<LzwEncodeByLengthIndex>(input, 1);
}
Outcome Unpack(const std::string& stream) {
  return Call<LzwDecode>(stream, 2);
}

// Writes codes MSB first with the stream's width bookkeeping: each code at the
// current width, one bit more after LZW_WIDEN, 9 after LZW_CLEAR. With
// widen, LZW_WIDEN is inserted before any code that does not fit, as the
// encoder does.
std::string WriteCodes(const Codes& codes, bool widen = false) {
  std::string bytes;
  unsigned width = LZW_START_WIDTH;
  uint64_t pending = 0;
  unsigned pendingBits = 0;
  auto put = [&](uint64_t code) {
    for (unsigned bit = width; bit-- > 0;) {
      pending = (pending << 1) | ((code >> bit) & 1);
      if (++pendingBits == 8) {
        bytes += static_cast<char>(pending);
        pending = 0;
        pendingBits = 0;
      }
    }
  };
  for (uint32_t code : codes) {
    while (widen && (static_cast<uint64_t>(code) >> width) != 0) {
      put(LZW_WIDEN);
      ++width;
    }
    put(code);
    if (code == LZW_WIDEN) ++width;
    if (code == LZW_CLEAR) width = LZW_START_WIDTH;
  }
  if (pendingBits > 0) bytes += static_cast<char>(pending << (8 - pendingBits));
  return bytes;
}

// Reads the codes of a whole stream, up to and with LZW_END, and checks that
// nothing but zero bits follows.
Codes ReadCodes(const std::string& stream) {
  Codes codes;
  size_t bit = 0;
  unsigned width = LZW_START_WIDTH;
  auto bitAt = [&](size_t at) { return (static_cast<unsigned char>(stream[at / 8]) >> (7 - at % 8)) & 1u; };
  while (bit + width <= stream.size() * 8) {
    uint32_t code = 0;
    for (unsigned i = 0; i < width; ++i) code = (code << 1) | bitAt(bit++);
    codes.push_back(code);
    if (code == LZW_END) break;
    if (code == LZW_WIDEN) ++width;
    if (code == LZW_CLEAR) width = LZW_START_WIDTH;
  }
  EXPECT_FALSE(codes.empty());
  EXPECT_EQ(LZW_END, codes.empty() ? 0 : codes.back()) << "the stream does not end with LZW_END";
  EXPECT_EQ((bit + 7) / 8, stream.size()) << "bytes after the end code";
  for (; bit < stream.size() * 8; ++bit) EXPECT_EQ(0u, bitAt(bit)) << "padding bit " << bit << " is not zero";
  return codes;
}

size_t CountOf(const Codes& codes, uint32_t code) {
  size_t count = 0;
  for (uint32_t c : codes) count += c == code;
  return count;
}

// The width rule over a whole stream: the code after a run of LZW_WIDEN
// needed the last one (it does not fit one bit less), and the widths only
// grow through LZW_WIDEN.
void ExpectWidthRule(const Codes& codes) {
  unsigned width = LZW_START_WIDTH;
  size_t widens = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    uint32_t code = codes[i];
    if (code == LZW_WIDEN) {
      ++width;
      ++widens;
      continue;
    }
    ASSERT_LT(code, 1ull << width) << "code " << i;
    if (widens > 0) {
      EXPECT_GE(code, 1ull << (width - 1)) << "code " << i << " follows a needless LZW_WIDEN";
    }
    widens = 0;
    if (code == LZW_CLEAR) width = LZW_START_WIDTH;
  }
}

// Bytes whose neighbour pairs are all different: the encoder writes only
// literals and makes one entry per byte. The step between bytes is 1, 3, 5
// and 7 in turn, each for 256 bytes.
std::string DistinctPairs() {
  std::string bytes(1, '\0');
  unsigned value = 0;
  for (unsigned step : {1u, 3u, 5u, 7u}) {
    for (int i = 0; i < 256; ++i) {
      value = (value + step) & 0xFF;
      bytes += static_cast<char>(value);
    }
  }
  return bytes;
}

// ---- Exact streams ---------------------------------------------------------

struct ExactCase {
  const char* input;
  const char* stream;  // hexadecimal
  Codes codes;
};

TEST(LzwEncode, PacksTheFormatsExamplesExactly) {
  const ExactCase cases[] = {
      {"abc", "30 98 8C 70 00", {97, 98, 99, LZW_END}},
      {"a", "30 C0 00", {97, LZW_END}},
      {"aaaa", "30 C0 CC 30 00", {97, 259, 97, LZW_END}},
  };
  for (const ExactCase& c : cases) {
    Outcome packed = Pack(c.input);
    EXPECT_EQ(LZW_OK, packed.result) << c.input;
    EXPECT_EQ(c.stream, Hex(packed.bytes)) << c.input;
    EXPECT_EQ(c.codes, ReadCodes(packed.bytes)) << c.input;

    Outcome unpacked = Unpack(packed.bytes);
    EXPECT_EQ(LZW_OK, unpacked.result) << c.input;
    EXPECT_EQ(c.input, unpacked.bytes) << c.input;
  }
}

TEST(LzwEncode, ReportsTheStreamLengthPlusOne) {
  unsigned char* output = nullptr;
  size_t outputLength = 0;
  ASSERT_EQ(LZW_OK, LzwEncode(Bytes("abc"), 3, &output, &outputLength));
  EXPECT_EQ(6u, outputLength);
  std::free(output);
}

TEST(LzwDecode, ReportsTheUnpackedCountPlusTwo) {
  const std::string stream = WriteCodes({97, 98, 99, LZW_END});
  unsigned char* output = nullptr;
  size_t outputLength = 0;
  ASSERT_EQ(LZW_OK, LzwDecode(Bytes(stream), stream.size(), &output, &outputLength));
  EXPECT_EQ(5u, outputLength);
  EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(output), 3));
  std::free(output);
}

// ---- The width rule ----------------------------------------------------------

TEST(LzwEncode, WidensOnceBeforeTheFirstTenBitCode) {
  Outcome packed = Pack(lzw_samples::FrenchText(20000, 2));
  ASSERT_EQ(LZW_OK, packed.result);
  Codes codes = ReadCodes(packed.bytes);
  size_t first = 0;
  while (first < codes.size() && codes[first] < 512) ++first;
  ASSERT_LT(first, codes.size()) << "no 10-bit code";
  ASSERT_GE(first, 2u);
  EXPECT_EQ(LZW_WIDEN, codes[first - 1]);
  EXPECT_NE(LZW_WIDEN, codes[first - 2]);
  EXPECT_EQ(1u, CountOf(Codes(codes.begin(), codes.begin() + first), LZW_WIDEN)) << "LZW_WIDEN before it is needed";
  EXPECT_LT(codes[first], 1024u);
  ExpectWidthRule(codes);
}

TEST(LzwEncode, WidensTwiceForAnEntryOf1024AtWidthNine) {
  // After the distinct pairs (literals only, entries up to 1282), the pair at
  // offset 800 comes again: its entry 1059 is the first code above 511.
  const std::string pairs = DistinctPairs();
  const std::string input = pairs + pairs.substr(800, 2) + "\x01";
  Outcome packed = Pack(input);
  ASSERT_EQ(LZW_OK, packed.result);
  Codes codes = ReadCodes(packed.bytes);
  const Codes tail = {LZW_WIDEN, LZW_WIDEN, 259 + 800, 1, LZW_END};
  ASSERT_GE(codes.size(), tail.size());
  EXPECT_EQ(tail, Codes(codes.end() - tail.size(), codes.end()));
  EXPECT_EQ(2u, CountOf(codes, LZW_WIDEN));
  ExpectWidthRule(codes);
  EXPECT_EQ(input, Unpack(packed.bytes).bytes);
}

TEST(LzwEncode, WidensBeforeTheLastCodeLikeAnyOther) {
  const std::string pairs = DistinctPairs();
  const std::string input = pairs + pairs.substr(800, 2);  // ends on the pair's entry
  Outcome packed = Pack(input);
  ASSERT_EQ(LZW_OK, packed.result);
  Codes codes = ReadCodes(packed.bytes);
  const Codes tail = {LZW_WIDEN, LZW_WIDEN, 259 + 800, LZW_END};  // LZW_END then at width 11
  ASSERT_GE(codes.size(), tail.size());
  EXPECT_EQ(tail, Codes(codes.end() - tail.size(), codes.end()));
  EXPECT_EQ(input, Unpack(packed.bytes).bytes);
}

// ---- Round trips ---------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  std::string input;
  size_t minClears;
  size_t maxClears;
};

std::string Runs(size_t length, uint64_t seed) {
  lzw_samples::Random random{seed};
  std::string bytes;
  while (bytes.size() < length) bytes.append(1 + random.Below(300), static_cast<char>(random.Next()));
  bytes.resize(length);
  return bytes;
}

class LzwRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(LzwRoundTrip, RestoresTheInputExactly) {
  const RoundTripCase& c = GetParam();
  Outcome packed = Pack(c.input);
  ASSERT_EQ(LZW_OK, packed.result);
  Codes codes = ReadCodes(packed.bytes);
  size_t clears = CountOf(codes, LZW_CLEAR);
  EXPECT_GE(clears, c.minClears);
  EXPECT_LE(clears, c.maxClears);
  ExpectWidthRule(codes);

  Outcome unpacked = Unpack(packed.bytes);
  EXPECT_EQ(LZW_OK, unpacked.result);
  EXPECT_TRUE(unpacked.bytes == c.input) << "unpacked " << unpacked.bytes.size() << " of " << c.input.size();
}

// The hash lookup finds what the plain scan of lengthIndex finds, so the
// streams are the same byte for byte, across LZW_CLEAR too.
TEST_P(LzwRoundTrip, HashLookupWritesTheLengthIndexStream) {
  const RoundTripCase& c = GetParam();
  Outcome hashed = Pack(c.input);
  Outcome scanned = PackByLengthIndex(c.input);
  EXPECT_EQ(scanned.result, hashed.result);
  EXPECT_TRUE(scanned.bytes == hashed.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LzwRoundTrip,
    testing::Values(RoundTripCase{"OneByte", "\xFF", 0, 0}, RoundTripCase{"TwoEqualBytes", "zz", 0, 0},
                    RoundTripCase{"RandomShort", lzw_samples::RandomBytes(300, 5), 0, 0},
                    RoundTripCase{"DistinctPairs", DistinctPairs(), 0, 0},
                    RoundTripCase{"RandomOneClear", lzw_samples::RandomBytes(5000, 3), 1, 1},
                    RoundTripCase{"RandomSeveralClears", lzw_samples::RandomBytes(20 * 1024, 1), 3, 10},
                    RoundTripCase{"FrenchLongestInput", lzw_samples::FrenchText(LZW_MAX_INPUT, 1), 3, 20},
                    RoundTripCase{"OneRunLongestInput", std::string(LZW_MAX_INPUT, 'a'), 0, 0},
                    RoundTripCase{"RunsLongestInput", Runs(LZW_MAX_INPUT, 4), 0, 20},
                    RoundTripCase{"ZerosAndText", std::string(3000, '\0') + lzw_samples::FrenchText(9000, 3), 0, 5}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// ---- Decoding hand-made streams ----------------------------------------------------

TEST(LzwDecode, MakesTheEntryOfTheNextFreeCodeFromItsCurrentString) {
  EXPECT_EQ("aaaaaa", Unpack(WriteCodes({97, 259, 260, LZW_END})).bytes);  // a, aa, aaa
}

TEST(LzwDecode, KeepsTheCurrentStringAcrossClear) {
  // After LZW_CLEAR, 259 is the next free code again: w ("ab") plus its first byte.
  EXPECT_EQ(
      "ab"
      "ab"
      "aba",
      Unpack(WriteCodes({97, 98, 259, LZW_CLEAR, 259, LZW_END})).bytes);
  // The width returns to 9: a 10-bit literal, then 9-bit codes again.
  EXPECT_EQ("abc", Unpack(WriteCodes({97, LZW_WIDEN, 98, LZW_CLEAR, 99, LZW_END})).bytes);
}

TEST(LzwDecode, TakesTheLowByteOfAWideFirstCode) {
  EXPECT_EQ("a", Unpack(WriteCodes({256 + 97, LZW_END})).bytes);
}

TEST(LzwDecode, ReadsCodesUpToThirtyTwoBits) {
  Codes codes = {97};
  codes.insert(codes.end(), LZW_MAX_WIDTH - LZW_START_WIDTH, LZW_WIDEN);  // width 32
  codes.insert(codes.end(), {98, LZW_END});
  Outcome unpacked = Unpack(WriteCodes(codes));
  EXPECT_EQ(LZW_OK, unpacked.result);
  EXPECT_EQ("ab", unpacked.bytes);
}

TEST(LzwDecode, MakesEntriesUpToCode4095) {
  Codes codes(1 + LZW_MAX_CODE - LZW_FIRST_FREE + 1, 97);  // the last literal makes entry 4095
  codes.push_back(LZW_END);
  Outcome unpacked = Unpack(WriteCodes(codes));
  EXPECT_EQ(LZW_OK, unpacked.result);
  EXPECT_EQ(std::string(codes.size() - 1, 'a'), unpacked.bytes);
}

// ---- Failures ----------------------------------------------------------------------

struct FailureCase {
  const char* name;
  std::string stream;
  int result;
  std::string reported;  // the bytes unpacked so far
};

std::vector<FailureCase> DecodeFailures() {
  Codes beyond4095(1 + LZW_MAX_CODE - LZW_FIRST_FREE + 2, 97);  // one literal more than MakesEntriesUpToCode4095
  beyond4095.push_back(LZW_END);
  Codes tooWide = {97};
  tooWide.insert(tooWide.end(), LZW_MAX_WIDTH - LZW_START_WIDTH + 1, LZW_WIDEN);  // width 33
  tooWide.insert(tooWide.end(), {0, 0, 0, 0, 0});
  const std::string abc = WriteCodes({97, 98, 99, LZW_END});
  return {
      {"Empty", "", LZW_ERR_NO_INPUT, ""},
      {"EndsInsideTheFirstCode", "\x30", LZW_ERR_NO_INPUT, ""},
      {"EndsAfterACompleteCode", WriteCodes({97, 98, 99}), LZW_ERR_STREAM, "ab"},
      {"EndsInsideTheEndCode", abc.substr(0, abc.size() - 1), LZW_ERR_STREAM, "ab"},
      {"EndsAfterTheFirstCode", WriteCodes({97}), LZW_ERR_STREAM, ""},
      {"CodeAboveTheNextFree", WriteCodes({97, 98, 261, LZW_END}), LZW_ERR_STREAM, "a"},
      {"EntryCodeRightAfterClear", WriteCodes({97, 98, 259, LZW_CLEAR, 260, LZW_END}), LZW_ERR_STREAM, "ab"},
      {"WidthAbove32", WriteCodes(tooWide), LZW_ERR_STREAM, ""},
      {"EntryBeyond4095", WriteCodes(beyond4095), LZW_ERR_TOO_MANY_CODES, std::string(beyond4095.size() - 3, 'a')},
  };
}

class LzwDecodeFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(LzwDecodeFailure, ReturnsItsCodeWithTheBytesSoFar) {
  const FailureCase& c = GetParam();
  Outcome unpacked = Unpack(c.stream);
  EXPECT_EQ(c.result, unpacked.result);
  EXPECT_TRUE(unpacked.outputsSet);
  EXPECT_EQ(c.reported, unpacked.bytes);
}

INSTANTIATE_TEST_SUITE_P(Streams, LzwDecodeFailure, testing::ValuesIn(DecodeFailures()),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A stream of 'a' strings of lengths 1, 2, 3, ... (each code the next free
// one), then literals, unpacking to exactly count bytes.
Codes RunOfA(size_t count) {
  Codes codes = {97};
  size_t total = 1;
  uint32_t code = LZW_FIRST_FREE;
  for (size_t length = 2; total + length <= count; ++length, ++code) {
    codes.push_back(code);
    total += length;
  }
  for (; total < count; ++total) codes.push_back(97);
  codes.push_back(LZW_END);
  return codes;
}

TEST(LzwDecode, UnpacksExactlyTheLongestResult) {
  Outcome unpacked = Unpack(WriteCodes(RunOfA(LZW_MAX_DECODED), true));
  EXPECT_EQ(LZW_OK, unpacked.result);
  EXPECT_TRUE(unpacked.bytes == std::string(LZW_MAX_DECODED, 'a'));
}

TEST(LzwDecode, RefusesAResultAboveTheLongestWithTheWholeStringsSoFar) {
  for (size_t count : {LZW_MAX_DECODED + 1, LZW_MAX_DECODED + 1000}) {
    Outcome unpacked = Unpack(WriteCodes(RunOfA(count), true));
    EXPECT_EQ(LZW_ERR_DECODED_TOO_LONG, unpacked.result) << count;
    EXPECT_TRUE(unpacked.outputsSet);
    EXPECT_LE(unpacked.bytes.size(), LZW_MAX_DECODED);
    EXPECT_GT(unpacked.bytes.size(), LZW_MAX_DECODED - 600);
    EXPECT_TRUE(unpacked.bytes == std::string(unpacked.bytes.size(), 'a'));
  }
}

TEST(LzwDecode, RefusesAnInputOf65536BytesWithoutTouchingTheOutputs) {
  std::string stream = WriteCodes({97, LZW_END});
  stream.resize(LZW_MAX_INPUT + 1);  // the end code comes first; the length alone is refused
  Outcome unpacked = Unpack(stream);
  EXPECT_EQ(LZW_ERR_INPUT_TOO_LONG, unpacked.result);
  EXPECT_FALSE(unpacked.outputsSet);

  stream.resize(LZW_MAX_INPUT);
  EXPECT_EQ(LZW_OK, Unpack(stream).result);
}

TEST(LzwEncode, RefusesAnEmptyInputWithAnEmptyStream) {
  Outcome packed = Pack("");
  EXPECT_EQ(LZW_ERR_NO_INPUT, packed.result);
  EXPECT_TRUE(packed.outputsSet);
  EXPECT_EQ("", packed.bytes);
}

TEST(LzwEncode, RefusesAnInputOf65536BytesWithoutTouchingTheOutputs) {
  Outcome packed = Pack(std::string(LZW_MAX_INPUT + 1, 'a'));
  EXPECT_EQ(LZW_ERR_INPUT_TOO_LONG, packed.result);
  EXPECT_FALSE(packed.outputsSet);
}

TEST(LzwEncode, RefusesAStreamAbove32768BytesWithItsFirst32768) {
  const std::string input = lzw_samples::RandomBytes(28 * 1024, 6);
  Outcome packed = Pack(input);
  EXPECT_EQ(LZW_ERR_ENCODED_TOO_LONG, packed.result);
  EXPECT_TRUE(packed.outputsSet);
  EXPECT_EQ(LZW_MAX_ENCODED, packed.bytes.size());
  // They are the start of the stream: unpacked, they give the start of the input.
  Outcome unpacked = Unpack(packed.bytes);
  EXPECT_EQ(LZW_ERR_STREAM, unpacked.result);
  EXPECT_GT(unpacked.bytes.size(), 20000u);
  EXPECT_TRUE(input.compare(0, unpacked.bytes.size(), unpacked.bytes) == 0);
}

// The byte refused at the limit may come in the middle of a code, with 0 to 7
// of its bits pending: inputs of a few lengths meet each case, and every one
// ends with exactly the first LZW_MAX_ENCODED bytes of its stream.
TEST(LzwEncode, RefusesTheStreamAtTheLimitWhereverACodeIsCut) {
  for (size_t extra = 0; extra < 24; ++extra) {
    const std::string input = lzw_samples::RandomBytes(25000 + 37 * extra, extra);
    Outcome packed = Pack(input);
    EXPECT_EQ(LZW_ERR_ENCODED_TOO_LONG, packed.result) << extra;
    EXPECT_EQ(LZW_MAX_ENCODED, packed.bytes.size()) << extra;
  }
}

TEST(LzwEncode, PacksRandomBytesUpToAbout24K) {
  // Random bytes grow by about a third: 24 000 of them still fit, 25 000 no longer do.
  EXPECT_EQ(LZW_OK, Pack(lzw_samples::RandomBytes(24000, 7)).result);
  EXPECT_EQ(LZW_ERR_ENCODED_TOO_LONG, Pack(lzw_samples::RandomBytes(25000, 7)).result);
}

}  // namespace
