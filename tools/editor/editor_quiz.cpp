#include "tools/editor/editor_quiz.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/quiz_format.h"
#include "tools/builder/code_page.h"
#include "tools/builder/manifest.h"

namespace {

// A text's place in the manifest while WriteManifest writes it: DEL, the
// text's number, DEL. Code page 1252, never quoted, never typed in a field.
constexpr char kMark = '\x7F';

void Mark(char* slot, size_t size, size_t number) {
  std::snprintf(slot, size, "%c%u%c", kMark, static_cast<unsigned>(number), kMark);
}

std::string OnOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// A value after "clé :" as WriteManifest writes one: nothing when empty,
// else a blank and the value, quoted when the reader would not give it back.
std::string Written(const std::string& value) {
  if (value.empty()) return "";
  return NeedsQuotes(value) ? " \"" + value + "\"" : " " + value;
}

// Each mark " \x7Fn\x7F" of `line` replaced by text n as written.
std::string Substitute(const std::string& line, const std::vector<const std::string*>& texts) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    const size_t start = line.find(kMark, i);
    const size_t end = start == std::string::npos ? start : line.find(kMark, start + 1);
    if (end == std::string::npos) {
      out += line.substr(i);
      break;
    }
    size_t kept = start;
    if (kept > i && line[kept - 1] == ' ') --kept;  // WriteManifest's blank before the value
    out += line.substr(i, kept - i);
    const size_t number = std::strtoul(line.substr(start + 1, end - start - 1).c_str(), nullptr, 10);
    if (number < texts.size()) out += Written(OnOneLine(*texts[number]));
    i = end + 1;
  }
  return out;
}

const KeyName* FindKey(const std::string& rawKey, Section section) {
  const std::string folded = FoldKey(rawKey);
  for (const KeyName& key : kKeys) {
    if (key.section == section && folded == key.folded) return &key;
  }
  return nullptr;
}

// What the manifest line holds; `section`, `question` and `code` follow the lines read.
ManifestLine Classify(const std::string& line, Section& section, int& question, int& code) {
  ManifestLine info;
  const std::string trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed[0] == '#') return info;
  if (trimmed.front() == '[' && trimmed.back() == ']') {
    const std::string name = FoldKey(trimmed.substr(1, trimmed.size() - 2));
    if (name == "question") {
      section = kQuestion;
      info.kind = kLineQuestion;
      info.question = ++question;
    } else if (name == "codes") {
      section = kCodes;
      info.kind = kLineCodes;
    }
    return info;
  }
  const size_t colon = line.find(':');
  const KeyName* key = colon == std::string::npos ? nullptr : FindKey(line.substr(0, colon), section);
  if (key == nullptr) return info;
  info.key = key->key;
  info.question = section == kQuestion ? question : -1;
  info.kind = section == kHeader ? kLineHeaderField : section == kQuestion ? kLineQuestionField : kLineCode;
  if (section == kCodes) info.code = ++code;
  return info;
}

// The code point of the UTF-8 character at text[*i], *i moved past it; a
// malformed byte gives 0xFFFD.
unsigned NextCharacter(const std::string& text, size_t* i) {
  const unsigned char lead = static_cast<unsigned char>(text[(*i)++]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (lead >= 0x80 && extra == 0) return 0xFFFD;
  unsigned codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (*i >= text.size() || (static_cast<unsigned char>(text[*i]) & 0xC0) != 0x80) return 0xFFFD;
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[(*i)++]) & 0x3F);
  }
  return codePoint;
}

// The capitals without accents that stand for a Latin letter, "" for a
// character the guess leaves out.
std::string PlainCapitals(unsigned c) {
  // U+00C0 to U+00FF, capitals then small letters.
  static const char* const kLatin1[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E",  "E", "E", "I", "I", "I", "I", "D",  "N", "O",  "O", "O", "O",
      "O", "",  "O", "U", "U", "U", "U",  "Y", "TH", "SS", "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E", "E", "E",
      "I", "I", "I", "I", "D", "N", "O",  "O", "O",  "O",  "O", "",  "O", "U", "U", "U", "U",  "Y", "TH", "Y"};
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  if (c == '_') return " ";
  if (c >= 0x20 && c < 0x7F && c != '|') return std::string(1, static_cast<char>(c));
  if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0];
  if (c == 0x152 || c == 0x153) return "OE";
  if (c == 0x160 || c == 0x161) return "S";
  if (c == 0x17D || c == 0x17E) return "Z";
  if (c == 0x178) return "Y";
  return "";
}

}  // namespace

unsigned NewQuestionId() {
  static unsigned last = 0;
  return ++last;
}

void ClearEditorQuiz(EditorQuiz& quiz) {
  for (std::string& text : quiz.texts) text.clear();
  quiz.variant = std::to_string(kDefaultVariant);
  quiz.answersPerQuestion = 1;
  quiz.hintMode = 0;
  quiz.red = kDefaultPanelRed;
  quiz.green = kDefaultPanelGreen;
  quiz.blue = kDefaultPanelBlue;
  quiz.rating = 0;
  quiz.questions.clear();
  quiz.codes.clear();
}

void EditorQuizFromFolder(const QuizFolder& folder, EditorQuiz& quiz) {
  const QuizSource& source = folder.source;
  ClearEditorQuiz(quiz);
  const char* const header[kHeaderTextCount] = {source.title,      source.author,     source.explanation,
                                                source.extraText1, source.extraText2, source.webAddress};
  for (int t = 0; t < kHeaderTextCount; ++t) quiz.texts[t] = Cp1252ToUtf8(header[t]);
  quiz.variant = std::to_string(source.variant);
  quiz.answersPerQuestion = source.answersPerQuestion == 2 ? 2 : 1;
  quiz.hintMode = source.hintMode;
  quiz.red = source.red;
  quiz.green = source.green;
  quiz.blue = source.blue;
  quiz.rating = source.rating;
  for (int k = 0; k < source.questionCount; ++k) {
    const SourceQuestion& from = source.questions[k];
    EditorQuestion question;
    question.id = NewQuestionId();
    question.picture = from.picture;
    if (!folder.pictures[k].empty()) question.pictureBytes = std::make_shared<const PictureBytes>(folder.pictures[k]);
    const char* const texts[kQuestionTextCount] = {from.answer, from.altAnswer, from.thirdText, from.hint,
                                                   from.secondHint};
    for (int t = 0; t < kQuestionTextCount; ++t) question.texts[t] = Cp1252ToUtf8(texts[t]);
    quiz.questions.push_back(question);
  }
  for (int k = 0; k < source.codeCount; ++k) quiz.codes.push_back(Cp1252ToUtf8(source.codes[k]));
  FitCodesToQuestions(quiz);
}

void FitCodesToQuestions(EditorQuiz& quiz) {
  while (quiz.codes.size() < quiz.questions.size()) quiz.codes.push_back("");
  while (quiz.codes.size() > quiz.questions.size() && quiz.codes.back().empty()) quiz.codes.pop_back();
}

ComposedManifest ComposeManifest(const EditorQuiz& quiz, const std::string& headerComment) {
  std::unique_ptr<QuizSource> source(new QuizSource);
  ClearQuizSource(*source);
  std::vector<const std::string*> texts;
  auto mark = [&texts](char* slot, size_t size, const std::string& text) {
    Mark(slot, size, texts.size());
    texts.push_back(&text);
  };
  char* const header[kTextWebAddress] = {source->title, source->author, source->explanation, source->extraText1,
                                         source->extraText2};
  for (int t = 0; t < kTextWebAddress; ++t) mark(header[t], sizeof(TextSlot), quiz.texts[t]);
  // WriteManifest writes the address only when the quiz has one.
  if (!quiz.texts[kTextWebAddress].empty()) {
    mark(source->webAddress, sizeof source->webAddress, quiz.texts[kTextWebAddress]);
  }
  source->rating = quiz.rating;
  source->answersPerQuestion = quiz.answersPerQuestion;
  source->hintMode = quiz.hintMode;
  source->red = quiz.red;
  source->green = quiz.green;
  source->blue = quiz.blue;
  source->questionCount =
      static_cast<int>(quiz.questions.size() < kMaxQuestions ? quiz.questions.size() : kMaxQuestions);
  for (int k = 0; k < source->questionCount; ++k) {
    const EditorQuestion& from = quiz.questions[k];
    SourceQuestion& question = source->questions[k];
    question.picture = from.picture;
    TextSlot* const slots[kQuestionTextCount] = {&question.answer, &question.altAnswer, &question.thirdText,
                                                 &question.hint, &question.secondHint};
    for (int t = 0; t < kQuestionTextCount; ++t) mark(*slots[t], sizeof(TextSlot), from.texts[t]);
  }
  source->codeCount = static_cast<int>(quiz.codes.size() < kMaxQuestions ? quiz.codes.size() : kMaxQuestions);
  for (int k = 0; k < source->codeCount; ++k) mark(source->codes[k], sizeof(TextSlot), quiz.codes[k]);

  const std::string written = WriteManifest(*source, headerComment);
  ComposedManifest composed;
  Section section = kHeader;
  int question = -1, code = -1;
  for (size_t start = 0; start < written.size();) {
    size_t end = written.find('\n', start);
    if (end == std::string::npos) end = written.size();
    std::string line = Substitute(written.substr(start, end - start), texts);
    const ManifestLine info = Classify(line, section, question, code);
    if (info.kind == kLineHeaderField && info.key == kVariant) {
      line = line.substr(0, line.find(':') + 1) + Written(OnOneLine(TrimBlanks(quiz.variant)));
    }
    composed.text += line + (end < written.size() ? "\n" : "");
    composed.lines.push_back(info);
    start = end + 1;
  }
  return composed;
}

int DiagnosticLine(const Diagnostic& diagnostic) {
  const std::string marker = ", ligne ";
  const size_t at = diagnostic.where.rfind(marker);
  if (at == std::string::npos) return 0;
  return std::atoi(diagnostic.where.c_str() + at + marker.size());
}

std::string GuessAnswer(const std::string& fileName) {
  std::string name = LastPathPart(fileName);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  std::string guess;
  for (size_t i = 0; i < name.size();) {
    const std::string plain = PlainCapitals(NextCharacter(name, &i));
    for (char c : plain) {
      if (c == ' ' && (guess.empty() || guess.back() == ' ')) continue;  // blanks collapsed
      guess += c;
    }
  }
  while (!guess.empty() && guess.back() == ' ') guess.pop_back();
  return guess;
}

std::string LastPathPart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
