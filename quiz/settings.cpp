/*
 * Turns the settings resource into a QuizSettings and back, with one address check shared by both
 * directions. Parsing walks the records behind the version byte and stops at the first fault, when
 * earlier records may already be stored. Formatting leaves out an address the check refuses and
 * rating bits outside the known ones.
 */
#include "quiz/settings.h"

#include <cstring>

namespace {

// Only the text is folded, so the prefix must be given in lower case.
bool StartsWithFolded(const char* text, size_t length, const char* prefix) {
  const size_t prefixLength = std::strlen(prefix);
  if (length < prefixLength) return false;
  for (size_t i = 0; i < prefixLength; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(const char* text, size_t length) {
  if (text == nullptr || length == 0 || length > static_cast<size_t>(kWebAddressSize - 1)) return false;
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that bytes from 0x80 up do not count as negative and fail the test against
    // 0x20.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F || c == '"') return false;
  }
  return StartsWithFolded(text, length, "http://") || StartsWithFolded(text, length, "https://") ||
         StartsWithFolded(text, length, "www.");
}

int ParseQuizSettings(const unsigned char* data, size_t size, QuizSettings& settings) {
  std::memset(&settings, 0, sizeof settings);
  if (data == nullptr || size == 0 || data[0] != kSettingsVersion) return SETTINGS_ERR_VERSION;
  size_t position = 1;
  while (position < size) {
    if (size - position < 2) return SETTINGS_ERR_TRUNCATED;
    const unsigned char tag = data[position];
    const size_t length = data[position + 1];
    position += 2;
    // Position never passes size, so the subtraction cannot wrap; a length byte of 10 with 4 bytes
    // left ends here.
    if (size - position < length) return SETTINGS_ERR_TRUNCATED;
    const char* value = reinterpret_cast<const char*>(data + position);
    if (tag == kSettingWebAddress) {
      if (!IsWebAddress(value, length)) return SETTINGS_ERR_VALUE;
      std::memcpy(settings.webAddress, value, length);
      settings.webAddress[length] = '\0';
      settings.hasWebAddress = true;
    } else if (tag == kSettingRating) {
      if (length != 1) return SETTINGS_ERR_VALUE;
      // A byte of 0x07 is stored as 0x03; a repeated record replaces the earlier value.
      settings.rating = static_cast<unsigned char>(data[position] & kRatingKnownBits);
    }
    position += length;
  }
  return SETTINGS_OK;
}

size_t FormatQuizSettings(const QuizSettings& settings, unsigned char (&out)[kMaxSettingsSize]) {
  size_t size = 0;
  out[size++] = kSettingsVersion;
  if (settings.hasWebAddress) {
    // An unterminated array gives its full size as length, which IsWebAddress refuses as too long.
    size_t length = 0;
    while (length < sizeof settings.webAddress && settings.webAddress[length] != '\0') ++length;
    if (IsWebAddress(settings.webAddress, length)) {
      out[size++] = kSettingWebAddress;
      out[size++] = static_cast<unsigned char>(length);
      std::memcpy(out + size, settings.webAddress, length);
      size += length;
    }
  }
  const unsigned char rating = static_cast<unsigned char>(settings.rating & kRatingKnownBits);
  if (rating != 0) {
    out[size++] = kSettingRating;
    out[size++] = 1;
    out[size++] = rating;
  }
  // A size of 1 means that only the version byte was written.
  return size > 1 ? size : 0;
}
