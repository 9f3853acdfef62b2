// Packing and unpacking speed of the LZW codec on the two inputs the quiz
// resources resemble least and most: 64 KB of French prose (65 535 bytes, the
// longest input) and 20 KB of random bytes.
//
// Unpacking is reported as bytes of output per second, packing as time per
// call. Every call allocates its output buffer and working tables and the
// benchmark frees them, as the player's one call at start-up does; the C heap
// mostly hands the same blocks back, warm, but may also give memory back to
// the system between calls. The counter page_faults counts the page faults per
// call (3-5 us each here), so the figures say how cold the buffers were.
//
// lzw_bench --lzw_write_inputs=DIR writes the two inputs to DIR/french-64k.txt
// and DIR/random-20k.bin (for a comparison with other tools) and exits.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quiz/lzw.h"
#include "tests/unit/lzw_samples.h"

namespace {

constexpr size_t kTextLength = LZW_MAX_INPUT;  // "64 KB": the longest input the codec takes
constexpr size_t kRandomLength = 20 * 1024;

const std::string& FrenchInput() {
  static const std::string text = lzw_samples::FrenchText(kTextLength, 1);
  return text;
}

const std::string& RandomInput() {
  static const std::string bytes = lzw_samples::RandomBytes(kRandomLength, 1);
  return bytes;
}

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

void CountPageFaults(benchmark::State& state, long before) {
  state.counters["page_faults"] = static_cast<double>(PageFaults() - before) / static_cast<double>(state.iterations());
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Pack(const std::string& input) {
  unsigned char* stream = nullptr;
  size_t streamLength = 0;
  if (LzwEncode(Bytes(input), input.size(), &stream, &streamLength) != LZW_OK) {
    std::fprintf(stderr, "lzw_bench: the input does not pack\n");
    std::exit(1);
  }
  std::string packed(reinterpret_cast<char*>(stream), streamLength - 1);
  std::free(stream);
  return packed;
}

void Unpack(benchmark::State& state, const std::string& input) {
  const std::string stream = Pack(input);
  long faults = PageFaults();
  for (auto _ : state) {
    unsigned char* output = nullptr;
    size_t outputLength = 0;
    int result = LzwDecode(Bytes(stream), stream.size(), &output, &outputLength);
    benchmark::DoNotOptimize(output);
    if (result != LZW_OK || outputLength - 2 != input.size()) state.SkipWithError("unpacking failed");
    std::free(output);
  }
  CountPageFaults(state, faults);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
}

template <int (*Encoder)(const unsigned char*, size_t, unsigned char**, size_t*)>
void PackWith(benchmark::State& state, const std::string& input) {
  size_t packedLength = 0;
  long faults = PageFaults();
  for (auto _ : state) {
    unsigned char* stream = nullptr;
    size_t streamLength = 0;
    int result = Encoder(Bytes(input), input.size(), &stream, &streamLength);
    benchmark::DoNotOptimize(stream);
    if (result != LZW_OK) state.SkipWithError("packing failed");
    packedLength = streamLength - 1;
    std::free(stream);
  }
  CountPageFaults(state, faults);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["stream_bytes"] = static_cast<double>(packedLength);
}

void BM_LzwDecode_French64k(benchmark::State& state) {
  Unpack(state, FrenchInput());
}
void BM_LzwDecode_Random20k(benchmark::State& state) {
  Unpack(state, RandomInput());
}
void BM_LzwEncode_French64k(benchmark::State& state) {
  PackWith<LzwEncode>(state, FrenchInput());
}
void BM_LzwEncode_Random20k(benchmark::State& state) {
  PackWith<LzwEncode>(state, RandomInput());
}
// The plain lengthIndex search, for the gain of the hash lookup.
void BM_LzwEncodeByLengthIndex_French64k(benchmark::State& state) {
  PackWith<LzwEncodeByLengthIndex>(state, FrenchInput());
}
void BM_LzwEncodeByLengthIndex_Random20k(benchmark::State& state) {
  PackWith<LzwEncodeByLengthIndex>(state, RandomInput());
}

BENCHMARK(BM_LzwDecode_French64k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzwDecode_Random20k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzwEncode_French64k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncode_Random20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncodeByLengthIndex_French64k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncodeByLengthIndex_Random20k)->Unit(benchmark::kMillisecond);

bool WriteInput(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* flag = "--lzw_write_inputs=";
  if (argc == 2 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
    std::string dir = argv[1] + std::strlen(flag);
    bool ok = WriteInput(dir + "/french-64k.txt", FrenchInput()) && WriteInput(dir + "/random-20k.bin", RandomInput());
    if (!ok) std::fprintf(stderr, "lzw_bench: cannot write the inputs to %s\n", dir.c_str());
    return ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
