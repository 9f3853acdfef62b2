// The PNG suite through the player's own path, under Wine: every file is an
// RCDATA resource of this program (pngsuite.rc, made by tests/pngsuite.cmake),
// loaded with PngLoadResource, decoded, made into a DIB section by
// PngCreateBitmap exactly as the player makes its pictures, and the section's
// pixels read through its own colour table are compared with libpng's output
// for the same file (tests/data/pngsuite_expected.txt, the resource
// PNGSUITE_EXPECTED). A file libpng refuses must be refused too, as damaged
// or unsupported data.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/png_decoder.h"
#include "pictures/png_windows.h"
#include "tests/unit/png_pixel_digest.h"

namespace {

struct Expected {
  std::string file;  // basn0g01.png
  bool refused;
  uint32_t width;
  uint32_t height;
  std::string digest;
};

void PrintTo(const Expected& row, std::ostream* out) {
  *out << row.file;
}

// The resource name of a suite file: its name without ".png", in capitals.
std::string ResourceName(const std::string& file) {
  std::string name = file.substr(0, file.size() - 4);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string ResourceText(const char* name) {
  HRSRC resource = FindResourceA(nullptr, name, RT_RCDATA);
  if (resource == nullptr) return std::string();
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const char* data = static_cast<const char*>(LockResource(loaded));
  return data == nullptr ? std::string() : std::string(data, SizeofResource(nullptr, resource));
}

std::vector<Expected> ReadExpected() {
  std::vector<Expected> rows;
  std::istringstream text(ResourceText("PNGSUITE_EXPECTED"));
  std::string line;
  while (std::getline(text, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Expected row = {};
    std::string second;
    fields >> row.file >> second;
    row.refused = second == "refused";
    if (!row.refused) {
      row.width = static_cast<uint32_t>(std::stoul(second));
      fields >> row.height >> row.digest;
    }
    rows.push_back(row);
  }
  return rows;
}

// The DIB section's pixels as blue, green, red, alpha bytes, row by row:
// 24- and 32-bit pixels as they are (alpha 0 for 24), others through the
// section's colour table.
std::vector<uint8_t> SectionPixels(HBITMAP bitmap) {
  DIBSECTION section = {};
  if (GetObjectA(bitmap, sizeof(section), &section) != sizeof(section) || section.dsBm.bmBits == nullptr) return {};
  const BITMAP& bits = section.dsBm;
  const uint32_t bitCount = bits.bmBitsPixel;
  RGBQUAD colors[256] = {};
  if (bitCount <= 8) {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    GetDIBColorTable(memory, 0, 256, colors);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  // PngCreateBitmap makes top-down sections: row 0 comes first.
  const uint8_t* base = static_cast<const uint8_t*>(bits.bmBits);
  std::vector<uint8_t> bgra(size_t(bits.bmWidth) * bits.bmHeight * 4, 0);
  for (LONG y = 0; y < bits.bmHeight; ++y) {
    const uint8_t* row = base + size_t(y) * bits.bmWidthBytes;
    for (LONG x = 0; x < bits.bmWidth; ++x) {
      uint8_t* out = &bgra[(size_t(y) * bits.bmWidth + x) * 4];
      if (bitCount >= 24) {
        for (uint32_t c = 0; c < bitCount / 8; ++c) out[c] = row[size_t(x) * (bitCount / 8) + c];
        continue;
      }
      const uint32_t bitOffset = uint32_t(x) * bitCount;
      const uint32_t index = (row[bitOffset / 8] >> (8 - bitCount - bitOffset % 8)) & ((1u << bitCount) - 1);
      out[0] = colors[index].rgbBlue;
      out[1] = colors[index].rgbGreen;
      out[2] = colors[index].rgbRed;
    }
  }
  return bgra;
}

class PngSuiteAgainstLibpng : public ::testing::TestWithParam<Expected> {};

TEST_P(PngSuiteAgainstLibpng, GivesLibpngsPixelsOrRefuses) {
  const Expected& expected = GetParam();
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  const std::string name = ResourceName(expected.file);
  const bool decoded = PngLoadResource(&decoder, nullptr, name.c_str()) && PngDecode(&decoder);
  if (expected.refused) {
    EXPECT_FALSE(decoded) << expected.file;
    // Refused for what the file holds, never for a resource or memory failure.
    EXPECT_TRUE(decoder.errorCode == kPngErrorDamaged || decoder.errorCode == kPngErrorUnsupported)
        << expected.file << ": 0x" << std::hex << decoder.errorCode;
    PngDecoderCleanup(&decoder);
    return;
  }
  ASSERT_TRUE(decoded) << expected.file << ": 0x" << std::hex << decoder.errorCode;
  HBITMAP bitmap = PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, false);
  PngDecoderCleanup(&decoder);
  ASSERT_NE(nullptr, bitmap) << expected.file;
  BITMAP bits = {};
  GetObjectA(bitmap, sizeof(bits), &bits);
  EXPECT_EQ(expected.width, uint32_t(bits.bmWidth)) << expected.file;
  EXPECT_EQ(expected.height, uint32_t(bits.bmHeight)) << expected.file;
  const std::vector<uint8_t> pixels = SectionPixels(bitmap);
  DeleteObject(bitmap);
  ASSERT_FALSE(pixels.empty()) << expected.file;
  EXPECT_EQ(expected.digest, pngtest::PixelDigest(pixels.data(), pixels.size())) << expected.file;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, PngSuiteAgainstLibpng, ::testing::ValuesIn(ReadExpected()),
                         [](const ::testing::TestParamInfo<Expected>& info) { return ResourceName(info.param.file); });

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::set<std::string>*>(names)->insert(name);
  return TRUE;
}

// The expectations name exactly the suite's files that the program holds, so
// a file added to the suite without its line (or the other way) fails here.
TEST(PngSuiteExpectations, NameEveryFileOfTheSuite) {
  std::set<std::string> resources;
  EnumResourceNamesA(nullptr, RT_RCDATA, CollectName, reinterpret_cast<LONG_PTR>(&resources));
  resources.erase("PNGSUITE_EXPECTED");
  std::set<std::string> expected;
  for (const Expected& row : ReadExpected()) expected.insert(ResourceName(row.file));
  EXPECT_EQ(resources, expected);
  EXPECT_EQ(175u, expected.size());
}

}  // namespace
