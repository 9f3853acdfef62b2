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

// A field of the header as the reader reads it back; an address and the
// options only when the quiz has them, so that a quiz without them is
// written as always.
void WriteHeaderField(std::string& out, const FieldDescription& field, const QuizSource& source) {
  switch (field.kind) {
    case kTextField: WriteField(out, field.key, source.*field.text); break;
    case kNumberField: {
      const int number = source.*field.number;
      WriteNumberField(out, field.key, std::to_string(number < field.low || number > field.high ? field.low : number));
      break;
    }
    case kColourField:
      WriteNumberField(
          out, field.key,
          std::to_string(source.red) + ", " + std::to_string(source.green) + ", " + std::to_string(source.blue));
      break;
    case kAddressField:
      if (source.webAddress[0] != '\0') WriteField(out, field.key, source.webAddress);
      break;
    case kOptionField:
      if ((source.rating & field.bit) != 0) WriteNumberField(out, field.key, "oui");
      break;
    default: break;
  }
}

// A field of a question: its picture only when it has one, a text only when
// the quiz's settings keep it.
void WriteQuestionField(std::string& out, const FieldDescription& field, const QuizSource& source,
                        const SourceQuestion& question) {
  if (field.kind == kPictureField) {
    if (!question.picture.empty()) WriteValue(out, field.key, question.picture);  // kept whole: a read name holds no LF
  } else if (FieldKept(field.needs, source.answersPerQuestion, source.hintMode)) {
    WriteField(out, field.key, question.*field.questionText);
  }
}

}  // namespace

std::string WriteManifest(const QuizSource& source, const std::string& headerComment) {
  std::string out = headerComment;
  out += "# Les lignes qui commencent par # sont des commentaires. Chaque ligne donne\n";
  out += "# « clé : valeur » ; une valeur entre guillemets garde ses espaces.\n\n";
  for (const FieldDescription& field : kFields) {
    if (field.section == kHeader) WriteHeaderField(out, field, source);
  }
  for (int k = 0; k < source.questionCount; ++k) {
    out += "\n[question]\n";
    for (const FieldDescription& field : kFields) {
      if (field.section == kQuestion) WriteQuestionField(out, field, source, source.questions[k]);
    }
  }
  out += "\n[codes]\n# Un code par score : le premier est montré pour 1 bonne réponse.\n";
  for (int k = 0; k < source.codeCount; ++k) WriteField(out, kCode, source.codes[k]);
  return out;
}
