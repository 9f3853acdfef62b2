#pragma once
// The quiz's settings: the optional resource "PATCH" 106 (IDR_QUIZ_SETTINGS),
// which a quiz carries only when its author chose a setting. Portable: no
// windows.h.
//
// Layout (not packed): a version byte (kSettingsVersion), then records, each
// a tag byte, a length byte and that many value bytes. A reader skips the
// records whose tags it does not know, so later settings can be added without
// a new version; a resource of another version, or one that ends inside a
// record, is not used at all.
//
// Tags:
//   kSettingWebAddress  the author's web address for the header's link,
//                       instead of the one built into the player: 1 to 24
//                       code page 1252 bytes that IsWebAddress accepts.
//   kSettingRating      how answers are rated: one byte of kRating... bits;
//                       bits this reader does not know are ignored.
#include <cstddef>

#include "quiz/limits.h"

constexpr unsigned char kSettingsVersion = 1;
constexpr unsigned char kSettingWebAddress = 1;
constexpr unsigned char kSettingRating = 2;
constexpr unsigned char kRatingIgnoreAccentsAndCase = 1u << 0;  // "accents et majuscules ignorés"
constexpr unsigned char kRatingAcceptSecondAnswer = 1u << 1;    // "deuxième réponse acceptée"
constexpr unsigned char kRatingKnownBits = kRatingIgnoreAccentsAndCase | kRatingAcceptSecondAnswer;
// The largest resource the writer makes: the version and every record at its longest.
constexpr size_t kMaxSettingsSize = 1 + (2 + kWebAddressSize - 1) + (2 + 1);

// Result codes of ParseQuizSettings.
constexpr int SETTINGS_OK = 0;
constexpr int SETTINGS_ERR_VERSION = -1;    // empty, or a version this reader does not know
constexpr int SETTINGS_ERR_TRUNCATED = -2;  // the data ends inside a record
constexpr int SETTINGS_ERR_VALUE = -3;      // a known setting whose value is not one it may take

struct QuizSettings {
  bool hasWebAddress;
  char webAddress[kWebAddressSize];  // terminated; empty unless hasWebAddress
  unsigned char rating;              // kRating... bits; 0 rates as every quiz always has
};

// Whether `text` (`length` bytes) may be the link's address: 1 to 24 bytes,
// none of them a space, a control character or a quote, starting with
// "http://", "https://" or "www." (any case). The player opens the address
// with the shell, which would also start a program or open a file: only a web
// address is taken.
bool IsWebAddress(const char* text, size_t length);

// Reads the settings resource into `settings`, cleared first. On a result
// other than SETTINGS_OK nothing of it is to be used.
int ParseQuizSettings(const unsigned char* data, size_t size, QuizSettings& settings);

// Writes `settings` as the resource into `out` (kMaxSettingsSize bytes);
// returns the number of bytes, or 0 when no setting is chosen (the quiz then
// carries no settings resource at all).
size_t FormatQuizSettings(const QuizSettings& settings, unsigned char (&out)[kMaxSettingsSize]);
