// The LZW codec on several threads at once, as the quiz editor runs it: its
// background checks pack the quiz while its window packs or unpacks one. Every
// result must be the one a single thread gets. The threads only record what
// they got; the checks run on the main thread afterwards (GoogleTest's
// assertions are not thread-safe in the Windows build).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quiz/lzw.h"
#include "tests/unit/lzw_samples.h"
#include "tools/builder/quiz_folder.h"
#include "tools/builder/quiz_resources.h"

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 12;  // each thread's passes over its work

// Runs job(thread) on kThreads threads, released together so that their
// operations overlap from the first one.
template <typename Job>
void RunTogether(Job job) {
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      job(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// What one thread saw: how many of its results differed, and the first.
struct ThreadLog {
  int wrong = 0;
  std::string first;
  void Note(bool right, const std::string& what) {
    if (right) return;
    if (wrong++ == 0) first = what;
  }
};

void ExpectAllRight(const std::vector<ThreadLog>& logs) {
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, logs[t].wrong) << "thread " << t << ", first: " << logs[t].first;
}

const unsigned char* Data(const std::string& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// One call of either operation; the bytes it reports, or empty on a failure.
std::string Packed(const std::string& input) {
  unsigned char* stream = nullptr;
  size_t length = 0;
  std::string packed;
  if (LzwEncode(Data(input), input.size(), &stream, &length) == LZW_OK) {
    packed.assign(reinterpret_cast<char*>(stream), length - 1);
  }
  std::free(stream);
  return packed;
}

std::string Unpacked(const std::string& stream) {
  unsigned char* bytes = nullptr;
  size_t length = 0;
  std::string unpacked;
  if (LzwDecode(Data(stream), stream.size(), &bytes, &length) == LZW_OK) {
    unpacked.assign(reinterpret_cast<char*>(bytes), length - 2);
  }
  std::free(bytes);
  return unpacked;
}

struct Sample {
  const char* name;
  std::string bytes;
  std::string stream;  // packed on one thread
};

TEST(LzwThreads, PackAndUnpackAtOnceAsOnOneThread) {
  // A quiz-sized text, the longest input, and random bytes through several
  // dictionary generations.
  std::vector<Sample> samples = {
      {"French 3000", lzw_samples::FrenchText(3000, 5), ""},
      {"French 65535", lzw_samples::FrenchText(LZW_MAX_INPUT, 6), ""},
      {"random 12000", lzw_samples::RandomBytes(12000, 7), ""},
  };
  for (Sample& sample : samples) {
    sample.stream = Packed(sample.bytes);
    ASSERT_FALSE(sample.stream.empty()) << sample.name;
    ASSERT_EQ(sample.bytes, Unpacked(sample.stream)) << sample.name;
  }

  // Half the threads pack while the others unpack, each through the samples
  // from its own start, so every pair of operations meets.
  std::vector<ThreadLog> logs(kThreads);
  RunTogether([&](int t) {
    for (int round = 0; round < kRounds; ++round) {
      for (size_t k = 0; k < samples.size(); ++k) {
        const Sample& sample = samples[(k + static_cast<size_t>(t)) % samples.size()];
        if ((t + round) % 2 == 0) {
          logs[t].Note(Packed(sample.bytes) == sample.stream, std::string("packing ") + sample.name);
        } else {
          logs[t].Note(Unpacked(sample.stream) == sample.bytes, std::string("unpacking ") + sample.name);
        }
      }
    }
  });
  ExpectAllRight(logs);
}

// The builder's own packing of the sample quiz, and the unpacking of its
// resources that reads a quiz executable back.
TEST(LzwThreads, BuilderPacksAndUnpacksTheQuizAtOnceAsOnOneThread) {
  std::unique_ptr<QuizFolder> quiz(new QuizFolder);
  Report loadReport;
  ASSERT_TRUE(LoadQuizFolder(std::string(QUIZ_SOURCE_DIR) + "/samples/dessins", *quiz, loadReport));
  const QuizSource& source = quiz->source;
  Bytes payload, codes;
  Report packReport;
  ASSERT_TRUE(PackQuizResources(source, "quiz.txt", payload, codes, packReport));
  const Bytes unpackedPayload = AssemblePayload(source);
  const Bytes unpackedCodes = AssembleRewardCodes(source);

  std::vector<ThreadLog> logs(kThreads);
  RunTogether([&](int t) {
    for (int round = 0; round < kRounds; ++round) {
      if ((t + round) % 2 == 0) {
        Bytes threadPayload, threadCodes;
        Report report;
        const bool packs = PackQuizResources(source, "quiz.txt", threadPayload, threadCodes, report);
        logs[t].Note(packs && report.errors == 0, "packing refused");
        logs[t].Note(threadPayload == payload && threadCodes == codes, "packed resources differ");
      } else {
        Bytes again, againCodes;
        logs[t].Note(UnpackResource(payload.data(), payload.size(), again) == LZW_OK && again == unpackedPayload,
                     "payload unpacked wrong");
        logs[t].Note(UnpackResource(codes.data(), codes.size(), againCodes) == LZW_OK && againCodes == unpackedCodes,
                     "codes unpacked wrong");
      }
    }
  });
  ExpectAllRight(logs);
}

}  // namespace
