/*
 * Builds a self-contained web page by putting one quiz, written as a JSON object, at the marked
 * place of a page template. ComposeQuizPage checks the template and the settings before it encodes
 * anything, turns each picture into a data URI, and carries the packed resources as base64. The
 * page also gets an identity hashed from those resources. JsonString is the last step for each
 * string, which keeps the data from closing the script element around it.
 */
#include "tools/builder/quiz_page.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "quiz/settings.h"
#include "tools/builder/picture_probe.h"

namespace {

std::string Base64(const unsigned char* data, size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Every group of three bytes, even a partial one, gives four characters: 1 to 3 bytes give 4, 4
  // bytes give 8.
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Bytes past the end count as 0, and "=" then marks them. The single byte 0x4D gives the group
    // 0x4D0000, whose first two digits are 19 and 16, so the text is "TQ==".
    const uint32_t group =
        static_cast<uint32_t>(data[i]) << 16 | (i + 1 < size ? data[i + 1] << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += i + 1 < size ? kDigits[group >> 6 & 63] : '=';
    text += i + 2 < size ? kDigits[group & 63] : '=';
  }
  return text;
}

std::string Base64(const Bytes& bytes) {
  return Base64(bytes.data(), bytes.size());
}

// A JSON string of UTF-8 text, with "<", ">" and "&" escaped too, so that
// nothing in it can end the script element that holds it.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  // The byte must be unsigned: as a negative char, each byte of an accented letter would pass for
  // a control character. Bytes from 0x80 up are copied as they are.
  for (const unsigned char c : text) {
    if (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      json += escaped;
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

// The quiz's identity, under which a browser keeps its answers: a 64-bit
// FNV-1a hash of its packed resources.
std::string Identity(const PageQuiz& quiz) {
  uint64_t hash = 14695981039346656037ull;
  // The pictures and the answers file's name are left out, so changing only those keeps the
  // identity, while a change to a text or a code gives a new one.
  for (const Bytes* part : {&quiz.payload, &quiz.codes, &quiz.settings}) {
    for (const unsigned char byte : *part) hash = (hash ^ byte) * 1099511628211ull;
    // Without a separator, moving a byte from the end of the payload to the start of the codes
    // would leave the hash the same.
    hash = (hash ^ 0xFF) * 1099511628211ull;  // parts apart
  }
  // Sixteen hexadecimal digits, padded with zeros, and the ending zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

const char* PictureMediaType(int kind) {
  switch (kind) {
    case kPictureJpeg: return "image/jpeg";
    case kPictureGif: return "image/gif";
    case kPictureBmp: return "image/bmp";
    case kPicturePng: return "image/png";
    // Null is how ComposeQuizPage learns that it must refuse the picture.
    default: return nullptr;
  }
}

bool CheckSettings(const PageQuiz& quiz, const std::string& where, Report& report) {
  // Settings are optional, so their absence is not an error.
  if (quiz.settings.empty()) return true;
  QuizSettings settings;
  if (ParseQuizSettings(quiz.settings.data(), quiz.settings.size(), settings) != SETTINGS_OK) {
    AddError(report, where, "les réglages du quiz sont illisibles : la page ne peut pas les reprendre");
    return false;
  }
  // The reader takes only web addresses; the page opens them as http: or https:.
  if (settings.hasWebAddress && !IsWebAddress(settings.webAddress, std::strlen(settings.webAddress))) {
    AddError(report, where, "la page n'ouvre que des adresses http: ou https:");
    return false;
  }
  return true;
}

}  // namespace

std::string PageAnswersName(const std::string& pageFileName) {
  const size_t dot = pageFileName.rfind('.');
  // A name without a dot, or whose only dot comes first, is kept whole: ".html" gives ".html.txt".
  // Only the last extension goes: "a.b.html" gives "a.b.txt".
  return (dot == std::string::npos || dot == 0 ? pageFileName : pageFileName.substr(0, dot)) + ".txt";
}

bool ComposeQuizPage(const std::string& pageTemplate, const PageQuiz& quiz, const std::string& where, std::string& html,
                     PageWeight& weight, Report& report) {
  const size_t place = pageTemplate.find(kPageQuizPlace);
  if (place == std::string::npos) {
    AddError(report, where, "le modèle de la page web manque dans quiz-builder.exe");
    return false;
  }
  if (!CheckSettings(quiz, where, report)) return false;
  std::string pictures;
  // The loop adds to this, so it has to start from zero. On a failure `html` is left as it was,
  // but this member may hold a partial sum.
  weight.pictureBytes = 0;
  for (size_t k = 0; k < quiz.pictures.size(); ++k) {
    const Bytes& picture = quiz.pictures[k];
    // A question without a picture still adds an empty string, so that the page can find a picture
    // by its question's index.
    std::string uri;
    if (!picture.empty()) {
      const char* type = PictureMediaType(IdentifyPicture(picture.data(), picture.size()));
      if (type == nullptr) {
        AddError(report, where,
                 "l'image de la question " + std::to_string(k + 1) + " n'est pas lisible par un navigateur");
        return false;
      }
      uri = std::string("data:") + type + ";base64," + Base64(picture);
      weight.pictureBytes += uri.size();
    }
    pictures += (k == 0 ? "" : ",") + JsonString(uri);
  }
  const std::string data =
      "{\"identity\":" + JsonString(Identity(quiz)) + ",\"answersName\":" + JsonString(quiz.answersName) +
      ",\"payload\":" + JsonString(Base64(quiz.payload)) + ",\"codes\":" + JsonString(Base64(quiz.codes)) +
      ",\"settings\":" + JsonString(Base64(quiz.settings)) + ",\"pictures\":[" + pictures + "]}";
  // sizeof counts the ending zero of the mark, hence the 1 taken off. The mark is located in the
  // template alone, so the same characters inside the quiz's data are not replaced.
  html = pageTemplate.substr(0, place) + data + pageTemplate.substr(place + sizeof kPageQuizPlace - 1);
  weight.codeBytes = pageTemplate.size() - (sizeof kPageQuizPlace - 1);
  weight.totalBytes = html.size();
  return true;
}
