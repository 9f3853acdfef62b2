#include "tools/editor/editor_quiz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "checking/measures.h"
#include "common/quiz_format.h"
#include "tools/builder/code_page.h"
#include "tools/builder/file_name.h"
#include "tools/editor/field_controls.h"

namespace {

// A text's place in the manifest while WriteManifest writes it: DEL, the
// text's number, DEL. Code page 1252, never quoted, never typed in a field.
constexpr char kMark = '\x7F';

void Mark(char* slot, size_t size, size_t number) {
  const std::string mark = kMark + std::to_string(number) + kMark;
  if (mark.size() < size) std::memcpy(slot, mark.c_str(), mark.size() + 1);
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

// The key of the section that starts a line WriteManifest wrote, which
// spells it as WrittenKey does, followed by " :"; null for none.
const FieldDescription* WrittenKeyOf(const std::string& line, Section section) {
  for (const FieldDescription& field : kFields) {
    const size_t length = std::strlen(field.written);
    if (field.section == section && line.compare(0, length, field.written) == 0 && line.compare(length, 2, " :") == 0)
      return &field;
  }
  return nullptr;
}

// What a line WriteManifest wrote holds; `section`, `question` and `code`
// follow the lines read.
ManifestLine Classify(const std::string& line, Section& section, int& question, int& code) {
  ManifestLine info;
  if (line == "[question]") {
    section = kQuestion;
    info.kind = kLineQuestion;
    info.question = ++question;
    return info;
  }
  if (line == "[codes]") {
    section = kCodes;
    info.kind = kLineCodes;
    return info;
  }
  const FieldDescription* key = line.empty() || line[0] == '#' ? nullptr : WrittenKeyOf(line, section);
  if (key == nullptr) return info;
  info.key = key->key;
  info.question = section == kQuestion ? question : -1;
  info.kind = section == kHeader ? kLineHeaderField : section == kQuestion ? kLineQuestionField : kLineCode;
  if (section == kCodes) info.code = ++code;
  return info;
}

// The capitals without accents that stand for a character of a file name,
// as the player folds answers that ignore accents, "_" a blank; "" for a
// character the guess leaves out ("|", controls, what code page 1252 lacks
// or the fold keeps as it is).
std::string PlainCapitals(unsigned codePoint) {
  if (codePoint >= 'a' && codePoint <= 'z') return std::string(1, static_cast<char>(codePoint - 'a' + 'A'));
  if (codePoint == '_') return " ";
  if (codePoint >= 0x20 && codePoint < 0x7F && codePoint != '|') return std::string(1, static_cast<char>(codePoint));
  const int byte = Cp1252Byte(codePoint);
  const char* plain = byte >= 0x80 ? AccentFolded(static_cast<unsigned char>(byte)) : nullptr;
  return plain != nullptr ? plain : "";
}

// A line of a manifest being composed, and what it holds; a kept line's
// text ends with the CR of its own CR LF end, if it had one.
struct Line {
  std::string text;
  ManifestLine info;
  bool kept = false;
};

// A line as the reader reads it: without the CR of a CR LF end.
std::string WithoutCr(const std::string& line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}
using Lines = std::vector<Line>;

// The manifest of the quiz as WriteManifest writes it, line by line, each
// text exactly as typed and the variant as typed.
Lines WrittenLines(const EditorQuiz& quiz, const std::string& headerComment) {
  std::unique_ptr<QuizSource> source(new QuizSource);
  ClearQuizSource(*source);
  std::vector<const std::string*> texts;
  auto mark = [&texts](char* slot, size_t size, const std::string& text) {
    Mark(slot, size, texts.size());
    texts.push_back(&text);
  };
  for (const FieldDescription& field : kFields) {
    if (field.section == kHeader && field.kind == kTextField) {
      mark(source.get()->*field.text, sizeof(TextSlot), quiz.texts[field.key]);
    }
  }
  // WriteManifest writes the address only when the quiz has one.
  if (!quiz.texts[kWebAddress].empty()) mark(source->webAddress, sizeof source->webAddress, quiz.texts[kWebAddress]);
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
    for (const FieldDescription& field : kFields) {
      if (field.questionText != nullptr) mark(question.*field.questionText, sizeof(TextSlot), from.texts[field.key]);
    }
  }
  source->codeCount = static_cast<int>(quiz.codes.size() < kMaxQuestions ? quiz.codes.size() : kMaxQuestions);
  for (int k = 0; k < source->codeCount; ++k) mark(source->codes[k], sizeof(TextSlot), quiz.codes[k]);

  const std::string written = WriteManifest(*source, headerComment);
  Lines lines;
  Section section = kHeader;
  int question = -1, code = -1;
  for (size_t start = 0; start < written.size();) {
    size_t end = written.find('\n', start);
    if (end == std::string::npos) end = written.size();
    std::string line = Substitute(written.substr(start, end - start), texts);
    const ManifestLine info = Classify(line, section, question, code);
    if (info.kind == kLineHeaderField && info.key == kVariant) {
      line = line.substr(0, line.find(':') + 1) + Written(OnOneLine(TrimBlanks(quiz.texts[kVariant])));
    }
    lines.push_back({line, info, false});
    start = end + 1;
  }
  return lines;
}

// The written manifest in its blocks, each section from the blank line
// WriteManifest puts before it, and each field's line.
struct WrittenBlocks {
  Lines header;
  std::vector<Lines> questions;
  Lines codes;
  std::string headerFields[kKeyCount];                   // "" where none is written
  std::vector<std::vector<std::string>> questionFields;  // kKeyCount each
  std::vector<std::string> codeFields;
};

WrittenBlocks SplitWritten(const Lines& lines) {
  WrittenBlocks blocks;
  Lines* block = &blocks.header;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const LineKind next = i + 1 < lines.size() ? lines[i + 1].info.kind : kLineOther;
    if (next == kLineQuestion) {
      blocks.questions.emplace_back();
      blocks.questionFields.emplace_back(kKeyCount);
      block = &blocks.questions.back();
    } else if (next == kLineCodes) {
      block = &blocks.codes;
    }
    block->push_back(line);
    if (line.info.kind == kLineHeaderField) blocks.headerFields[line.info.key] = line.text;
    if (line.info.kind == kLineQuestionField) blocks.questionFields[line.info.question][line.info.key] = line.text;
    if (line.info.kind == kLineCode) blocks.codeFields.push_back(line.text);
  }
  return blocks;
}

enum BlockKind { kHeaderBlock, kQuestionBlock, kCodesBlock };

// What a kept line holds in the composed manifest.
ManifestLine InfoOf(const KeptLine& kept, BlockKind kind, int question) {
  ManifestLine info;
  switch (kept.read) {
    case kReadNothing: break;
    case kReadSection:
      info.kind = kind == kCodesBlock ? kLineCodes : kLineQuestion;
      info.question = kind == kCodesBlock ? -1 : question;
      break;
    case kReadField:
      info.kind = kind == kHeaderBlock ? kLineHeaderField : kind == kQuestionBlock ? kLineQuestionField : kLineCode;
      info.key = kept.key;
      info.question = kind == kQuestionBlock ? question : -1;
      info.code = kept.code;
      break;
    default:
      info.kind = kLineKept;
      info.question = question;
      info.silent = kept.read == kReadSkipped;
      break;
  }
  return info;
}

void AddKept(const std::vector<KeptLine>& kept, Lines& out) {
  for (const KeptLine& line : kept) out.push_back({line.text, InfoOf(line, kHeaderBlock, -1), true});
}

// The author's own key, as written, before the writer's ": value".
std::string BehindOwnKey(const std::string& kept, const std::string& written) {
  return kept.substr(0, kept.find(':')) + written.substr(written.find(':'));
}

// A line of a block being written: `order`, a field's place in the writer's
// order (its key, or its code's score), -1 for other lines; `written` false
// for a field left out, which still marks its place.
struct Placed {
  Line line;
  int order;
  bool written;
};

// The lines the writer writes for a block's fields, by key or by code.
struct Fields {
  const std::string* lines;
  int count;
  const std::string& operator[](int k) const {
    static const std::string kNone;
    return k >= 0 && k < count ? lines[k] : kNone;
  }
};

Fields FieldsOf(const std::vector<std::string>& lines) {
  return {lines.data(), static_cast<int>(lines.size())};
}

// The block on its kept lines, with the fields as the writer writes them now
// and as it wrote them when the quiz was opened: each field as written while
// unchanged (a value the reader refused, until the author chooses that
// setting), behind its own key once changed, left out when the writer leaves
// it out; a changed field the block lacks (every code it lacks) inserted
// after the field that comes before it in the writer's order.
void MergeBlock(const ManifestBlock& block, BlockKind kind, int question, Fields now, const EditorQuiz& quiz,
                Lines& out) {
  const Fields open = kind == kCodesBlock ? FieldsOf(block.openCodes) : Fields{block.openLines, kKeyCount};
  std::vector<Placed> placed;
  placed.reserve(block.lines.size() + 4);
  std::vector<bool> present(now.count > open.count ? now.count : open.count, false);
  int section = -1;  // the section line's place
  for (const KeptLine& kept : block.lines) {
    Placed line = {{kept.text, InfoOf(kept, kind, question), true}, -1, true};
    if (kept.read == kReadSection) section = static_cast<int>(placed.size());
    if (kept.read == kReadField) {
      line.order = kind == kCodesBlock ? kept.code : kept.key;
      if (line.order < static_cast<int>(present.size())) present[line.order] = true;
      const std::string& written = now[line.order];
      const bool chosen = kind == kHeaderBlock && kept.refused && (quiz.chosenSettings & (1u << kept.key)) != 0;
      if (written != open[line.order] || chosen) {
        line.written = !written.empty();
        if (line.written) line.line = {BehindOwnKey(kept.text, written), line.line.info, false};
      }
    }
    placed.push_back(line);
  }
  for (int order = 0; order < now.count; ++order) {
    const bool wanted = kind == kCodesBlock || now[order] != open[order];
    if (present[order] || !wanted || now[order].empty()) continue;
    int after = section;
    for (int k = 0; k < static_cast<int>(placed.size()); ++k) {
      if (placed[k].order >= 0 && placed[k].order < order && (after < 0 || placed[after].order < placed[k].order))
        after = k;
    }
    ManifestLine info;
    info.kind = kind == kHeaderBlock ? kLineHeaderField : kind == kQuestionBlock ? kLineQuestionField : kLineCode;
    info.key = kind == kCodesBlock ? kCode : static_cast<Key>(order);
    info.question = kind == kQuestionBlock ? question : -1;
    info.code = kind == kCodesBlock ? order : -1;
    placed.insert(placed.begin() + (after + 1), Placed{{now[order], info, false}, order, true});
  }
  for (const Placed& line : placed) {
    if (line.written) out.push_back(line.line);
  }
}

// The lines one after the other: a kept line with its own end, the others
// with `lineEnd`.
ComposedManifest Joined(const Lines& lines, const std::string& lineEnd, bool byteOrderMark, bool lastLineEnded) {
  ComposedManifest composed;
  if (byteOrderMark) composed.text = "\xEF\xBB\xBF";
  for (size_t k = 0; k < lines.size(); ++k) {
    composed.text += lines[k].text;
    if (k + 1 < lines.size() || lastLineEnded) composed.text += lines[k].kept ? "\n" : lineEnd;
    composed.lines.push_back(lines[k].info);
  }
  return composed;
}

// The lines of a manifest's bytes as the builder's reader splits them, each
// with the CR of its CR LF end if it has one, and the file's line end (its
// first line's), byte order mark and last line end.
std::vector<std::string> SplitManifest(const std::vector<unsigned char>& bytes, ManifestLayout& layout) {
  std::string text;
  DecodeText(bytes.data(), bytes.size(), text);
  layout.byteOrderMark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
  layout.lastLineEnded = text.empty() || text.back() == '\n';
  const size_t firstEnd = text.find('\n');
  layout.lineEnd = firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool IsWriterComment(const std::string& line, const std::string& headerComment) {
  const std::string own = headerComment.substr(0, headerComment.find('\n'));
  return (!own.empty() && line == own) || IsUnpackComment(line);
}

// Each line into the block of the layout it belongs to: comments and lines
// the editor does not read go with the field or section after them, save
// those at the top up to a blank line, those after the last field, and the
// lines the editor does not read right after a section's last field (before
// any comment or blank line), which stay in that section.
void LayOut(const std::vector<std::string>& lines, const std::vector<LineUse>& uses, const std::vector<bool>& refused,
            const std::string& headerComment, ManifestLayout& layout, std::vector<ManifestBlock>& questions) {
  std::vector<KeptLine> pending;
  ManifestBlock* current = &layout.header;
  bool started = false;
  for (size_t i = 0; i < lines.size() && i < uses.size(); ++i) {
    if (i == 0 && IsWriterComment(WithoutCr(lines[0]), headerComment)) {
      layout.writerComment = true;
      continue;
    }
    const LineUse& use = uses[i];
    const KeptLine kept = {lines[i], use.read, use.key, use.code, use.read == kReadField && refused[i + 1]};
    if (kept.read != kReadSection && kept.read != kReadField) {
      pending.push_back(kept);
      continue;
    }
    if (!started) {  // the top of the file, up to its last blank line, stays there
      started = true;
      size_t top = 0;
      for (size_t k = 0; k < pending.size(); ++k) {
        if (TrimBlanks(WithoutCr(pending[k].text)).empty()) top = k + 1;
      }
      layout.preamble.assign(pending.begin(), pending.begin() + top);
      pending.erase(pending.begin(), pending.begin() + top);
    }
    if (kept.read == kReadSection) {
      // Lines the editor does not read right after the section before stay in it.
      size_t own = 0;
      while (own < pending.size() && pending[own].read != kReadNothing) ++own;
      current->lines.insert(current->lines.end(), pending.begin(), pending.begin() + own);
      pending.erase(pending.begin(), pending.begin() + own);
      const bool question = use.question >= 0 && use.question < static_cast<int>(questions.size());
      current = question ? &questions[use.question] : &layout.codes;
      layout.hasCodes = layout.hasCodes || !question;
    }
    current->lines.insert(current->lines.end(), pending.begin(), pending.end());
    current->lines.push_back(kept);
    pending.clear();
  }
  (started ? layout.trailing : layout.preamble) = pending;
}

// The text a field's line gives the quiz: a field of the header that is
// typed (its variant too, as typed), a question's text or its picture's
// name, a code; null for the fields that are chosen.
std::string* TextOf(EditorQuiz& quiz, const LineUse& use) {
  if (use.key == kCode) {
    if (use.code >= static_cast<int>(quiz.codes.size())) quiz.codes.resize(use.code + 1);
    return &quiz.codes[use.code];
  }
  const FieldDescription* field = FieldOf(use.key);
  if (field == nullptr) return nullptr;
  if (field->section == kQuestion) {
    if (use.question < 0 || use.question >= static_cast<int>(quiz.questions.size())) return nullptr;
    EditorQuestion& question = quiz.questions[use.question];
    return field->kind == kPictureField ? &question.picture : &question.texts[use.key];
  }
  const FieldControl* control = ControlOf(use.key);
  return control != nullptr && control->kind == kEditControl ? &quiz.texts[use.key] : nullptr;
}

// Gives every score of the quiz a code (an empty one where there was none),
// and drops the empty codes past the last score.
void FitCodesToQuestions(EditorQuiz& quiz) {
  while (quiz.codes.size() < quiz.questions.size()) quiz.codes.push_back("");
  while (quiz.codes.size() > quiz.questions.size() && quiz.codes.back().empty()) quiz.codes.pop_back();
}

// A name for a picture that no other picture of the quiz has under other
// bytes; `except` is the question that is to take it.
std::string PictureNameFor(const EditorQuiz& quiz, const std::string& wanted, const PictureBytes& bytes, int except) {
  return FreePictureName(wanted, [&](const std::string& name) {
    for (size_t k = 0; k < quiz.questions.size(); ++k) {
      const EditorQuestion& other = quiz.questions[k];
      if (static_cast<int>(k) == except || other.picture != name) continue;
      if (!HasPictureBytes(other) || *other.pictureBytes != bytes) return true;
    }
    return false;
  });
}

}  // namespace

unsigned NewQuestionId() {
  static unsigned last = 0;
  return ++last;
}

void ClearEditorQuiz(EditorQuiz& quiz) {
  for (std::string& text : quiz.texts) text.clear();
  quiz.texts[kVariant] = std::to_string(kDefaultVariant);
  quiz.answersPerQuestion = 1;
  quiz.hintMode = 0;
  quiz.red = kDefaultPanelRed;
  quiz.green = kDefaultPanelGreen;
  quiz.blue = kDefaultPanelBlue;
  quiz.rating = 0;
  quiz.questions.clear();
  quiz.codes.clear();
  quiz.layout = nullptr;
  quiz.chosenSettings = 0;
}

void ChooseNumber(EditorQuiz& quiz, Key key, int value) {
  if (key == kAnswers) quiz.answersPerQuestion = value == 2 ? 2 : 1;
  if (key == kHintMode) quiz.hintMode = value;
  quiz.chosenSettings |= 1u << key;
}

void ChooseColour(EditorQuiz& quiz, unsigned char red, unsigned char green, unsigned char blue) {
  quiz.red = red;
  quiz.green = green;
  quiz.blue = blue;
  quiz.chosenSettings |= 1u << kColour;
}

void ChooseOption(EditorQuiz& quiz, Key key, bool chosen) {
  const FieldDescription* field = FieldOf(key);
  if (field == nullptr || field->kind != kOptionField) return;
  quiz.rating = static_cast<unsigned char>(chosen ? quiz.rating | field->bit : quiz.rating & ~field->bit);
  quiz.chosenSettings |= 1u << key;
}

int AddPictureQuestion(EditorQuiz& quiz, const std::string& name, const SharedPicture& bytes) {
  const std::string fileName = FileNameOf(name);
  EditorQuestion question;
  question.id = NewQuestionId();
  if (!fileName.empty()) question.picture = PictureNameFor(quiz, fileName, bytes ? *bytes : PictureBytes(), -1);
  question.pictureBytes = bytes;
  question.texts[kAnswer] = GuessAnswer(fileName);
  quiz.questions.push_back(question);
  FitCodesToQuestions(quiz);
  return static_cast<int>(quiz.questions.size()) - 1;
}

void ReplacePicture(EditorQuiz& quiz, int index, const std::string& name, const SharedPicture& bytes) {
  if (index < 0 || index >= static_cast<int>(quiz.questions.size())) return;
  const std::string fileName = FileNameOf(name);
  EditorQuestion& question = quiz.questions[index];
  question.picture = PictureNameFor(quiz, fileName, bytes ? *bytes : PictureBytes(), index);
  question.pictureBytes = bytes;
  question.thumbnail = kThumbnailNotMade;
  if (question.texts[kAnswer].empty()) question.texts[kAnswer] = GuessAnswer(fileName);
}

void MoveQuestion(EditorQuiz& quiz, int from, int to) {
  const int count = static_cast<int>(quiz.questions.size());
  if (from < 0 || to < 0 || from >= count || to >= count) return;
  std::swap(quiz.questions[from], quiz.questions[to]);
}

int DuplicateQuestion(EditorQuiz& quiz, int question) {
  const int count = static_cast<int>(quiz.questions.size());
  if (question < 0 || question >= count || count >= kMaxQuestions) return -1;
  EditorQuestion copy = quiz.questions[question];
  copy.id = NewQuestionId();
  copy.block = nullptr;
  quiz.questions.insert(quiz.questions.begin() + question + 1, copy);
  FitCodesToQuestions(quiz);
  return question + 1;
}

void RemoveQuestion(EditorQuiz& quiz, int question) {
  if (question < 0 || question >= static_cast<int>(quiz.questions.size())) return;
  quiz.questions.erase(quiz.questions.begin() + question);
  FitCodesToQuestions(quiz);
}

EditorQuiz QuizToTry(const EditorQuiz& quiz) {
  EditorQuiz tried = quiz;
  for (EditorQuestion& question : tried.questions) {
    if (TrimBlanks(question.texts[kAnswer]).empty()) question.texts[kAnswer] = kAnswerNotTyped;
  }
  FitCodesToQuestions(tried);  // a score without a code reveals nothing
  return tried;
}

ComposedManifest ComposeManifest(const EditorQuiz& quiz, const std::string& headerComment) {
  const Lines written = WrittenLines(quiz, headerComment);
  if (quiz.layout == nullptr) return Joined(written, "\n", false, true);
  const ManifestLayout& layout = *quiz.layout;
  const WrittenBlocks blocks = SplitWritten(written);
  Lines out;
  for (size_t start = 0; layout.writerComment && start < headerComment.size();) {
    const size_t end = std::min(headerComment.find('\n', start), headerComment.size());
    out.push_back({headerComment.substr(start, end - start), ManifestLine()});
    start = end + 1;
  }
  AddKept(layout.preamble, out);
  MergeBlock(layout.header, kHeaderBlock, -1, Fields{blocks.headerFields, kKeyCount}, quiz, out);
  for (size_t k = 0; k < blocks.questions.size(); ++k) {
    const EditorQuestion& question = quiz.questions[k];
    if (question.block == nullptr) {
      out.insert(out.end(), blocks.questions[k].begin(), blocks.questions[k].end());
    } else {
      MergeBlock(*question.block, kQuestionBlock, static_cast<int>(k), FieldsOf(blocks.questionFields[k]), quiz, out);
    }
  }
  if (layout.hasCodes) {
    MergeBlock(layout.codes, kCodesBlock, -1, FieldsOf(blocks.codeFields), quiz, out);
  } else {
    out.insert(out.end(), blocks.codes.begin(), blocks.codes.end());
  }
  AddKept(layout.trailing, out);
  return Joined(out, layout.lineEnd, layout.byteOrderMark, layout.lastLineEnded);
}

void EditorQuizFromManifest(const std::vector<unsigned char>& manifest, const std::string& headerComment,
                            EditorQuiz& quiz) {
  ClearEditorQuiz(quiz);
  std::unique_ptr<QuizSource> source(new QuizSource);
  Report report;
  std::vector<LineUse> uses;
  ParseManifest(manifest.data(), manifest.size(), kManifestName, *source, report, &uses);
  quiz.answersPerQuestion = source->answersPerQuestion == 2 ? 2 : 1;
  quiz.hintMode = source->hintMode;
  quiz.red = source->red;
  quiz.green = source->green;
  quiz.blue = source->blue;
  quiz.rating = source->rating;
  quiz.questions.resize(source->questionCount);
  for (EditorQuestion& question : quiz.questions) question.id = NewQuestionId();

  // Each field's text as its line gives it.
  std::shared_ptr<ManifestLayout> layout = std::make_shared<ManifestLayout>();
  const std::vector<std::string> lines = SplitManifest(manifest, *layout);
  for (size_t i = 0; i < lines.size() && i < uses.size(); ++i) {
    const LineUse& use = uses[i];
    if (use.read != kReadField) continue;
    const std::string line = WithoutCr(lines[i]);
    std::string* text = TextOf(quiz, use);
    if (text != nullptr) *text = Unquote(line.substr(line.find(':') + 1));
  }
  FitCodesToQuestions(quiz);

  // The lines where they were, and what the writer writes for the quiz as it is now.
  std::vector<bool> refused(lines.size() + 1, false);
  for (const Diagnostic& diagnostic : report.items) {
    if (diagnostic.error && diagnostic.line >= 1 && diagnostic.line <= static_cast<int>(lines.size()))
      refused[diagnostic.line] = true;
  }
  std::vector<ManifestBlock> blocks(quiz.questions.size());
  LayOut(lines, uses, refused, headerComment, *layout, blocks);
  const WrittenBlocks open = SplitWritten(WrittenLines(quiz, headerComment));
  for (int k = 0; k < kKeyCount; ++k) layout->header.openLines[k] = open.headerFields[k];
  layout->codes.openCodes = open.codeFields;
  for (size_t k = 0; k < blocks.size() && k < open.questionFields.size(); ++k) {
    for (int key = 0; key < kKeyCount; ++key) blocks[k].openLines[key] = open.questionFields[k][key];
    quiz.questions[k].block = std::make_shared<const ManifestBlock>(blocks[k]);
  }
  quiz.layout = layout;
}

void EditorQuizFromFolder(const QuizFolder& folder, const std::vector<unsigned char>& manifest,
                          const std::string& headerComment, EditorQuiz& quiz) {
  EditorQuizFromManifest(manifest, headerComment, quiz);
  for (size_t k = 0; k < quiz.questions.size() && k < static_cast<size_t>(folder.source.questionCount); ++k) {
    if (!folder.pictures[k].empty()) {
      quiz.questions[k].pictureBytes = std::make_shared<const PictureBytes>(folder.pictures[k]);
    }
  }
}

bool HasAuthorLines(const EditorQuestion& question) {
  if (question.block == nullptr) return false;
  for (const KeptLine& line : question.block->lines) {
    if (line.read != kReadField && line.read != kReadSection && !TrimBlanks(WithoutCr(line.text)).empty()) return true;
  }
  return false;
}

ManifestLine DiagnosticSubject(const Diagnostic& diagnostic, const ComposedManifest& manifest) {
  ManifestLine subject;
  if (diagnostic.line >= 1 && diagnostic.line <= static_cast<int>(manifest.lines.size())) {
    subject = manifest.lines[diagnostic.line - 1];
  }
  const Key field = diagnostic.field;
  if (field == kKeyCount || field == kCode) return subject;  // a code's line names its score
  const bool inQuestion = kFields[field].section == kQuestion;
  if (inQuestion != (diagnostic.question >= 0)) return subject;
  if (subject.kind == kLineOther || subject.kind == kLineQuestion) {
    subject.kind = inQuestion ? kLineQuestionField : kLineHeaderField;
    subject.key = field;
    subject.question = diagnostic.question;
  }
  return subject;
}

std::string GuessAnswer(const std::string& fileName) {
  std::string name = FileNameOf(fileName);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  std::string guess;
  for (size_t i = 0; i < name.size();) {
    unsigned codePoint = 0xFFFD;  // a malformed byte: left out
    if (!NextCodePoint(name, &i, &codePoint)) ++i;
    const std::string plain = PlainCapitals(codePoint);
    for (char c : plain) {
      if (c == ' ' && (guess.empty() || guess.back() == ' ')) continue;  // blanks collapsed
      guess += c;
    }
  }
  while (!guess.empty() && guess.back() == ' ') guess.pop_back();
  return guess;
}
