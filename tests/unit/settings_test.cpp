// The optional settings resource: what a reader takes, what it refuses whole,
// and what the writer makes.
#include "quiz/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes the length along with the bytes, so a record may hold zero bytes.
int Parse(const std::string& bytes, QuizSettings& settings) {
  return ParseQuizSettings(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), settings);
}

// One record: tag byte, length byte, value. A value must stay within 255 bytes here, or the single
// length byte would wrap.
std::string Record(unsigned char tag, const std::string& value) {
  return std::string(1, static_cast<char>(tag)) + static_cast<char>(value.size()) + value;
}

const std::string kVersion(1, static_cast<char>(kSettingsVersion));

TEST(QuizSettings, ReadsTheWebAddressAndSkipsUnknownTags) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    const char* address;  // null: no address
  } cases[] = {
      {"the address alone", kVersion + Record(kSettingWebAddress, "www.exemple.fr"), SETTINGS_OK, "www.exemple.fr"},
      {"a later setting before it", kVersion + Record(0x7F, "xyz") + Record(kSettingWebAddress, "https://a.fr"),
       SETTINGS_OK, "https://a.fr"},
      {"an empty later setting", kVersion + Record(9, ""), SETTINGS_OK, nullptr},
      {"the version alone", kVersion, SETTINGS_OK, nullptr},
      {"nothing", "", SETTINGS_ERR_VERSION, nullptr},
      {"another version", std::string(1, '\x02') + Record(kSettingWebAddress, "www.a.fr"), SETTINGS_ERR_VERSION,
       nullptr},
      {"a tag without length", kVersion + std::string(1, static_cast<char>(kSettingWebAddress)), SETTINGS_ERR_TRUNCATED,
       nullptr},
      {"a value cut short", kVersion + std::string("\x01\x0Awww.a", 7), SETTINGS_ERR_TRUNCATED, nullptr},
      {"a program instead of an address", kVersion + Record(kSettingWebAddress, "C:\\Windows\\calc.exe"),
       SETTINGS_ERR_VALUE, nullptr},
      {"an address of 25", kVersion + Record(kSettingWebAddress, "www." + std::string(21, 'a')), SETTINGS_ERR_VALUE,
       nullptr},
  };
  for (const Case& c : cases) {
    QuizSettings settings;
    EXPECT_EQ(c.result, Parse(c.bytes, settings)) << c.what;
    if (c.result != SETTINGS_OK) continue;
    EXPECT_EQ(c.address != nullptr, settings.hasWebAddress) << c.what;
    // Without an address the text must still read as an empty string.
    EXPECT_STREQ(c.address != nullptr ? c.address : "", settings.webAddress) << c.what;
  }
}

// The shell opens the address: only a web address may be one.
TEST(QuizSettings, OnlyAWebAddressIsTaken) {
  struct Case {
    std::string text;
    bool taken;
  } cases[] = {
      {"www.example.org", true},
      {"WWW.Example.org", true},
      {"http://a.fr", true},
      {"HTTPS://a.fr/b", true},
      {"http://www.example.com/a", true},  // 24 characters
      {"http://www.example.com/ab", false},
      {"", false},
      {"example.org", false},
      {"file:///C:/x", false},
      {"C:\\Windows\\calc.exe", false},
      {"calc.exe", false},
      {"www.a.fr x", false},
      {"www.a.fr\t", false},
      {"www.\"a\".fr", false},
      {std::string("www.a\0.fr", 9), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.taken, IsWebAddress(c.text.data(), c.text.size())) << c.text;
}

TEST(QuizSettings, ReadsTheRatingOptionsAndIgnoresBitsItDoesNotKnow) {
  // The value is exactly one byte of flags; none or two are refused. 0x83 is 1000 0011: the
  // unknown top bit is dropped, which leaves 0x03, the two known options.
  struct Case {
    std::string bytes;
    int result;
    unsigned char rating;
  } cases[] = {
      {kVersion + Record(kSettingRating, "\x01"), SETTINGS_OK, kRatingIgnoreAccentsAndCase},
      {kVersion + Record(kSettingRating, "\x02"), SETTINGS_OK, kRatingAcceptSecondAnswer},
      {kVersion + Record(kSettingRating, "\x83"), SETTINGS_OK, kRatingKnownBits},  // a later option is ignored
      {kVersion + Record(kSettingRating, ""), SETTINGS_ERR_VALUE, 0},
      {kVersion + Record(kSettingRating, "\x01\x01"), SETTINGS_ERR_VALUE, 0},
      {kVersion + Record(kSettingWebAddress, "www.a.fr"), SETTINGS_OK, 0},
  };
  for (const Case& c : cases) {
    QuizSettings settings;
    EXPECT_EQ(c.result, Parse(c.bytes, settings)) << c.bytes.size();
    if (c.result == SETTINGS_OK) EXPECT_EQ(c.rating, settings.rating);
  }
}

TEST(QuizSettings, WriterMakesWhatTheReaderTakesAndNothingWithoutASetting) {
  QuizSettings none = {};
  // The writer is given no buffer size, so the buffer needs the full maximum. Later calls reuse
  // it, and only the returned size tells which bytes are current.
  unsigned char out[kMaxSettingsSize];
  EXPECT_EQ(0u, FormatQuizSettings(none, out)) << "a quiz without settings carries no resource";

  QuizSettings chosen = {};
  chosen.hasWebAddress = true;
  const std::string longest = "https://www.exemple.fr/q";
  ASSERT_EQ(24u, longest.size());
  // This copy adds no terminating zero; the one after the 24 characters comes from the = {} above.
  longest.copy(chosen.webAddress, longest.size());
  const size_t size = FormatQuizSettings(chosen, out);
  EXPECT_EQ(kVersion + Record(kSettingWebAddress, longest), std::string(reinterpret_cast<char*>(out), size));
  QuizSettings read;
  ASSERT_EQ(SETTINGS_OK, ParseQuizSettings(out, size, read));
  EXPECT_STREQ(longest.c_str(), read.webAddress);

  QuizSettings both = chosen;
  both.rating = kRatingKnownBits;
  const size_t bothSize = FormatQuizSettings(both, out);
  // The comparison is byte for byte, so it also fixes the order, address before rating: 1 + 2 + 24
  // bytes, then 3 more, 30 in all.
  EXPECT_EQ(kVersion + Record(kSettingWebAddress, longest) + Record(kSettingRating, std::string(1, '\x03')),
            std::string(reinterpret_cast<char*>(out), bothSize));
  QuizSettings ratingOnly = {};
  ratingOnly.rating = kRatingAcceptSecondAnswer;
  // The string is built only after both arguments are evaluated, so it copies the buffer once the
  // writer has filled it.
  EXPECT_EQ(kVersion + Record(kSettingRating, "\x02"),
            std::string(reinterpret_cast<char*>(out), FormatQuizSettings(ratingOnly, out)));
}

}  // namespace
