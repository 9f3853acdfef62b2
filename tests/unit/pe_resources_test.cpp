// The reader of a program's resources on real files: a small quiz made by
// the builder (its code sections left out, its resources byte for byte; see
// fuzz/make_quiz_executable_seeds.py) gives every resource with the bytes the
// builder put there, and each damaged copy of it, from the same seeds, is
// refused with its own result, the tree's size bounded whatever its tables share.
#include "tools/builder/pe_resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/quiz_format.h"
#include "tools/builder/code_page.h"
#include "tools/builder/quiz_executable.h"

namespace {

const std::string kSeeds = std::string(QUIZ_SOURCE_DIR) + "/fuzz/seeds/quiz_executable/";
const std::string kFolder = std::string(QUIZ_SOURCE_DIR) + "/tests/builder_fixtures/ok_two_answers_hint_mode_3/";

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> BytesOf(const PeResource* resource) {
  if (resource == nullptr) return {};
  return std::vector<unsigned char>(resource->data, resource->data + resource->size);
}

TEST(PeResources, ARealQuizGivesEveryResourceWithItsBytes) {
  const std::vector<unsigned char> quiz = Bytes(kSeeds + "small-quiz.exe");
  std::vector<PeResource> resources;
  ASSERT_EQ(PE_OK, ReadPeResources(quiz.data(), quiz.size(), resources));
  // The pictures are the folder's own files.
  EXPECT_EQ(Bytes(kFolder + "rue.jpg"), BytesOf(FindPeResource(resources, PeText(kPictureResourceType), 401)));
  EXPECT_EQ(Bytes(kFolder + "tour.png"), BytesOf(FindPeResource(resources, PeNumber(kPngResourceType), 402)));
  EXPECT_EQ(nullptr, FindPeResource(resources, PeText(kPictureResourceType), 402));
  // The player's own resources are there too: its dialog templates.
  EXPECT_NE(nullptr, FindPeResource(resources, PeNumber(5), 1001));

  // The packed quiz, read as check and unpack read it.
  PackedQuiz packed;
  const PeResource* payload = FindPeResource(resources, PeText(kQuizResourceType), IDR_QUIZ_PAYLOAD);
  const PeResource* codes = FindPeResource(resources, PeText(kQuizResourceType), IDR_REWARD_CODES);
  const PeResource* settings = FindPeResource(resources, PeText(kQuizResourceType), IDR_QUIZ_SETTINGS);
  ASSERT_TRUE(payload != nullptr && codes != nullptr && settings != nullptr);
  packed = {payload->data, payload->size, codes->data, codes->size, settings->data, settings->size};
  std::unique_ptr<QuizSource> source(new QuizSource);
  Report report;
  ASSERT_TRUE(ReadPackedQuiz(packed, "small-quiz.exe", *source, report));
  EXPECT_EQ(3, source->questionCount);
  EXPECT_EQ("Deux réponses, deux indices", Cp1252ToUtf8(source->title));
  EXPECT_EQ("  trois  ", Cp1252ToUtf8(source->codes[2]));
  EXPECT_STREQ("www.exemple.fr", source->webAddress);
}

TEST(PeResources, EachDamageHasItsResult) {
  const struct {
    const char* seed;
    int result;
  } cases[] = {
      {"cut-90-percent", PE_ERR_DATA_OUTSIDE},
      {"cut-in-half", PE_ERR_DATA_OUTSIDE},
      {"cut-inside-the-payload", PE_ERR_DATA_OUTSIDE},
      {"payload-one-past-the-end", PE_ERR_DATA_OUTSIDE},
      {"payload-4-gib", PE_ERR_DATA_OUTSIDE},
      {"payload-at-no-section", PE_ERR_DATA_OUTSIDE},
      {"codes-past-the-end", PE_ERR_DATA_OUTSIDE},
      {"cut-inside-the-tree", PE_ERR_TREE_OUTSIDE},
      {"type-name-past-the-end", PE_ERR_TREE_OUTSIDE},
      {"names-table-past-the-end", PE_ERR_TREE_OUTSIDE},
      {"names-table-is-the-root", PE_ERR_TREE_SHAPE},
      {"name-entry-points-to-data", PE_ERR_TREE_SHAPE},
      {"root-table-counts-65535", PE_ERR_TOO_MANY},
      {"shared-tables-past-the-bound", PE_ERR_TOO_MANY},
      // Pointed at another resource's bytes, inside the file: read, and refused later by the codec or the parser.
      {"payload-on-the-codes", PE_OK},
      {"payload-on-a-picture", PE_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    const std::vector<unsigned char> bytes = Bytes(kSeeds + c.seed);
    std::vector<PeResource> resources;
    EXPECT_EQ(c.result, ReadPeResources(bytes.data(), bytes.size(), resources));
    Report report;
    EXPECT_EQ(c.result == PE_OK, ReadExecutableResources(bytes.data(), bytes.size(), "q.exe", resources, report));
    EXPECT_EQ(c.result == PE_OK ? 0 : 1, report.errors);
  }
  // A cut file still lists what it holds, without the bytes of what it lost.
  const std::vector<unsigned char> cut = Bytes(kSeeds + "cut-inside-the-payload");
  std::vector<PeResource> resources;
  ReadPeResources(cut.data(), cut.size(), resources);
  EXPECT_EQ(nullptr, FindPeResource(resources, PeText(kQuizResourceType), IDR_QUIZ_PAYLOAD));
  EXPECT_NE(nullptr, FindPeResource(resources, PeText(kPictureResourceType), 401));
}

TEST(PeResources, TablesSharedUnderTheBoundAreReadWhole) {
  const std::vector<unsigned char> shared = Bytes(kSeeds + "shared-tables-27000-resources");
  std::vector<PeResource> resources;
  ASSERT_EQ(PE_OK, ReadPeResources(shared.data(), shared.size(), resources));
  EXPECT_EQ(30u * 30u * 30u, resources.size());
}

// Neither headers cut anywhere nor bytes that are no program are taken.
TEST(PeResources, WhatIsNoProgramIsRefused) {
  const std::vector<unsigned char> quiz = Bytes(kSeeds + "small-quiz.exe");
  std::vector<PeResource> resources;
  // Cut before the DOS header's end, in the PE header, in the optional header, in the section table.
  for (size_t size : {size_t{0}, size_t{1}, size_t{0x3E}, size_t{0x82}, size_t{0x100}, size_t{0x2F0}}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(PE_ERR_NOT_PROGRAM, ReadPeResources(quiz.data(), size, resources));
  }
  const std::vector<unsigned char> text = Bytes(kFolder + "quiz.txt");
  EXPECT_EQ(PE_ERR_NOT_PROGRAM, ReadPeResources(text.data(), text.size(), resources));
}

}  // namespace
