// Writing a manifest: the fields of a QuizSource as UTF-8 "key : value"
// lines, quoted where the reader would not give them back as they are.
#include "quiz/settings.h"
#include "tools/builder/code_page.h"
#include "tools/builder/manifest.h"
#include "tools/builder/manifest_syntax.h"

namespace {

// One "key : value" line, the value quoted when Unquote needs it so.
void WriteValue(std::string& out, Key key, const std::string& value) {
  out += WrittenKey(key);
  out += " :";
  if (!value.empty()) out += NeedsQuotes(value) ? " \"" + value + "\"" : " " + value;
  out += "\n";
}

void WriteField(std::string& out, Key key, const char* cp1252) {
  std::string value = Cp1252ToUtf8(cp1252);
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  WriteValue(out, key, value);
}

void WriteNumberField(std::string& out, Key key, const std::string& value) {
  out += std::string(WrittenKey(key)) + " : " + value + "\n";
}

}  // namespace

std::string WriteManifest(const QuizSource& source, const std::string& headerComment) {
  std::string out = headerComment;
  out += "# Les lignes qui commencent par # sont des commentaires. Chaque ligne donne\n";
  out += "# « clé : valeur » ; une valeur entre guillemets garde ses espaces.\n\n";
  WriteField(out, kTitle, source.title);
  WriteField(out, kAuthor, source.author);
  WriteField(out, kExplanation, source.explanation);
  WriteField(out, kExtra1, source.extraText1);
  WriteField(out, kExtra2, source.extraText2);
  WriteNumberField(out, kVariant, std::to_string(source.variant));
  WriteNumberField(out, kAnswers, std::to_string(source.answersPerQuestion == 2 ? 2 : 1));
  WriteNumberField(out, kHintMode, std::to_string(source.hintMode));
  WriteNumberField(
      out, kColour,
      std::to_string(source.red) + ", " + std::to_string(source.green) + ", " + std::to_string(source.blue));
  // The settings only when the quiz has them: a quiz without them is written as always.
  if (source.webAddress[0] != '\0') WriteField(out, kWebAddress, source.webAddress);
  if ((source.rating & kRatingIgnoreAccentsAndCase) != 0) WriteNumberField(out, kIgnoreAccents, "oui");
  if ((source.rating & kRatingAcceptSecondAnswer) != 0) WriteNumberField(out, kAcceptSecond, "oui");
  const bool hints = HintModeHasHints(source.hintMode);
  for (int k = 0; k < source.questionCount; ++k) {
    const SourceQuestion& question = source.questions[k];
    out += "\n[question]\n";
    if (!question.picture.empty()) WriteValue(out, kPicture, question.picture);  // kept whole: a read name holds no LF
    WriteField(out, kAnswer, question.answer);
    if (source.answersPerQuestion == 2) WriteField(out, kAltAnswer, question.altAnswer);
    WriteField(out, kThirdText, question.thirdText);
    if (hints) WriteField(out, kHint, question.hint);
    if (HintModeHasSecondHints(source.hintMode)) WriteField(out, kSecondHint, question.secondHint);
  }
  out += "\n[codes]\n# Un code par score : le premier est montré pour 1 bonne réponse.\n";
  for (int k = 0; k < source.codeCount; ++k) WriteField(out, kCode, source.codes[k]);
  return out;
}
