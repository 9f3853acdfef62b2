#pragma once
// The quiz as the editor holds it: every field as the author typed it
// (UTF-8, so that a character the player cannot show is kept and named by the
// builder's checks instead of being lost), the pictures' bytes, and the
// manifest that the builder's own reader and writer agree on. A quiz opened
// from a folder keeps the lines of its manifest, so that saving writes the
// author's comments, and the lines the editor does not read, back where they
// were. Portable: no windows.h.
#include <memory>
#include <string>
#include <vector>

#include "tools/builder/manifest.h"
#include "tools/builder/manifest_syntax.h"
#include "tools/builder/quiz_fields.h"
#include "tools/builder/quiz_folder.h"

// A picture file's bytes, shared by the quiz and the work done on it in the
// background; a new picture is a new one, never a change of these.
using PictureBytes = std::vector<unsigned char>;
using SharedPicture = std::shared_ptr<const PictureBytes>;

// A line of an opened manifest, kept to write the manifest back.
struct KeptLine {
  std::string text;              // as read (UTF-8 once the file is decoded), with the CR of a CR LF end
  LineRead read = kReadNothing;  // what the builder's reader made of it
  Key key = kKeyCount;           // a field's
  int code = -1;                 // a code's score less one
  bool refused = false;          // a field whose value the reader refused with an error
};

// One part of an opened manifest: the header's fields, a question's section
// or the codes' section, each section from the comments before its first
// line; and what the builder's writer wrote for each of its fields for the
// quiz as it was opened, which tells the fields the author has changed since.
struct ManifestBlock {
  std::vector<KeptLine> lines;
  std::string openLines[kKeyCount];    // the header's or the question's: "" where the writer wrote none
  std::vector<std::string> openCodes;  // the codes'
};

// Every line of an opened manifest, in its parts: the lines before the first
// field or section (up to a blank line), the header, the codes and the lines
// after the last field; the questions carry their own sections, and take them
// along when they are moved or removed.
struct ManifestLayout {
  bool writerComment = false;  // its first line was a writer's (editor or unpack): the header comment replaces it
  std::vector<KeptLine> preamble;
  ManifestBlock header;
  bool hasCodes = false;
  ManifestBlock codes;
  std::vector<KeptLine> trailing;
  std::string lineEnd = "\n";  // of the lines the editor writes: "\r\n" when the file's first line ends so
  bool byteOrderMark = false;  // a UTF-8 file that began with one
  bool lastLineEnded = true;
};

// A question's thumbnail that the questions list has not asked for yet.
constexpr int kThumbnailNotMade = -1;

struct EditorQuestion {
  unsigned id = 0;                             // its own for as long as the editor runs (NewQuestionId)
  std::string picture;                         // its file name in the quiz folder (UTF-8); empty: no picture
  SharedPicture pictureBytes;                  // the file's bytes; null when it could not be read
  std::string texts[kKeyCount];                // the texts of its fields (kAnswer...), UTF-8, as typed
  int thumbnail = kThumbnailNotMade;           // the questions list's image for it
  std::shared_ptr<const ManifestBlock> block;  // its section of the opened manifest; null for a question added here
};

// A number no other question of this run has.
unsigned NewQuestionId();

// Whether the question has a picture's bytes.
inline bool HasPictureBytes(const EditorQuestion& question) {
  return question.pictureBytes != nullptr && !question.pictureBytes->empty();
}

struct EditorQuiz {
  // The texts of the header's fields (kTitle, kWebAddress...), UTF-8, as
  // typed; the variant too, which the builder names when it is not a number.
  std::string texts[kKeyCount];
  int answersPerQuestion;  // 1 or 2
  int hintMode;            // 0 to 255, as in QuizSource
  unsigned char red, green, blue;
  unsigned char rating;  // kRating... bits of quiz/settings.h
  std::vector<EditorQuestion> questions;
  std::vector<std::string> codes;                // one per score, from 1 right answer; at least one per question
  std::shared_ptr<const ManifestLayout> layout;  // the opened manifest's; null for a quiz made here
  // The settings (1 << Key) the author has chosen in the editor since the
  // quiz was opened (ChooseNumber, ChooseColour, ChooseOption): a line whose
  // value the reader refused is kept as written until then, the editor
  // holding nothing of that value.
  unsigned chosenSettings;
};

// The author's choice of a setting: a number of the header (kAnswers,
// kHintMode), the panel colour, a rating option (kIgnoreAccents,
// kAcceptSecond). Each is then written as chosen, over a line the reader
// refused.
void ChooseNumber(EditorQuiz& quiz, Key key, int value);
void ChooseColour(EditorQuiz& quiz, unsigned char red, unsigned char green, unsigned char blue);
void ChooseOption(EditorQuiz& quiz, Key key, bool chosen);

// A new question at the end for a picture named `name` (its last path part
// is taken; empty: no picture) with its bytes: a name no other picture of
// the quiz has, an answer guessed from the name, a code for its score.
// Returns its index.
int AddPictureQuestion(EditorQuiz& quiz, const std::string& name, const SharedPicture& bytes);

// Another picture for a question: a free name, its thumbnail to be made
// again, an answer guessed from the name when it has none.
void ReplacePicture(EditorQuiz& quiz, int question, const std::string& name, const SharedPicture& bytes);

// Moves a question to another place, its section of the manifest with it.
void MoveQuestion(EditorQuiz& quiz, int from, int to);

// A copy of a question right after it: the same picture and texts, its
// own id, its section written as the writer writes it (the author's
// comments stay with the original), a code for the new score. Returns the
// copy's index, or -1 when the quiz has no room for it.
int DuplicateQuestion(EditorQuiz& quiz, int question);

// Removes a question, with its section of the manifest, and the empty codes
// past the last score.
void RemoveQuestion(EditorQuiz& quiz, int question);

// The answer "Essayer" gives a question that has none yet: a question
// without an answer is played, and simply cannot be found.
constexpr char kAnswerNotTyped[] = "?";

// The quiz as "Essayer" plays a draft: each question without an answer is
// given kAnswerNotTyped, each score without a code an empty one. What is left for the builder to refuse makes the
// quiz unplayable: no question, a picture that cannot be read or decoded,
// a text outside the player's characters.
EditorQuiz QuizToTry(const EditorQuiz& quiz);

// What a manifest that gives nothing would give, with no question.
void ClearEditorQuiz(EditorQuiz& quiz);

// The quiz of a manifest's bytes, as the builder's reader reads it, with
// each text as its line gives it (a text the reader refuses is kept, for the
// checks to name), the manifest's layout, and one code per score at least.
// A first line that is `headerComment`'s, or unpack's, is a writer's.
void EditorQuizFromManifest(const std::vector<unsigned char>& manifest, const std::string& headerComment,
                            EditorQuiz& quiz);

// The same with the pictures of the loaded folder the manifest is from.
void EditorQuizFromFolder(const QuizFolder& folder, const std::vector<unsigned char>& manifest,
                          const std::string& headerComment, EditorQuiz& quiz);

// Whether the question's section of the opened manifest holds lines of the
// author's besides its fields: comments, or lines the editor does not read.
bool HasAuthorLines(const EditorQuestion& question);

// What a line of a composed manifest holds, so that a diagnostic naming the
// line leads to the field the author typed it in.
enum LineKind {
  kLineOther,          // a comment, a blank line
  kLineKept,           // a line of an opened manifest that gives the quiz nothing, kept as written
  kLineHeaderField,    // `key` of the quiz's fields
  kLineQuestion,       // the "[question]" line of `question`
  kLineQuestionField,  // `key` of `question`
  kLineCodes,          // the "[codes]" line
  kLineCode,           // the code of score `code` + 1
};

struct ManifestLine {
  LineKind kind = kLineOther;
  Key key = kKeyCount;
  int question = -1;  // a kept line's too, when it is in a question's section
  int code = -1;
  bool silent = false;  // a kept line that the builder's reader passes over without a word
};

struct ComposedManifest {
  std::string text;                 // UTF-8, as quiz.txt holds it
  std::vector<ManifestLine> lines;  // lines[n - 1] is line n
};

// The manifest of the quiz, written by the builder's WriteManifest, each text
// exactly as typed and the variant as typed, so that the builder's reader
// finds in it every problem the author would meet on the command line. When
// every text is code page 1252 it is WriteManifest's own text for the quiz.
// A quiz opened from a manifest is written on that manifest's lines: each
// comment and each line the editor does not read stays before the field or
// the section it was before (a question's move with it and go when it is
// removed); a field keeps its line as written until the author changes it,
// then takes the writer's words for its new value behind its own key; a
// field the manifest left out is written, at the writer's place for it,
// once the author changes it; a field the writer leaves out for its new
// value (an empty address, an option not chosen, a hint the hint mode
// does not keep) is left out; every code is written. The manifest that the
// editor or unpack wrote is written exactly as for a quiz made here.
ComposedManifest ComposeManifest(const EditorQuiz& quiz, const std::string& headerComment);

// What a diagnostic of the builder's checks on `manifest` is about: the
// line it names, or, for one on a question's "[question]" line or on no
// line, the field and question it names itself ("la question 2 n'a pas de
// « réponse »" is about the answer of question 2). kLineOther for neither.
ManifestLine DiagnosticSubject(const Diagnostic& diagnostic, const ComposedManifest& manifest);

// A first guess at a question's answer from its picture's file name: the name
// without folder and extension, letters in capitals without accents, "_" as
// a blank, blanks collapsed; characters the player cannot compare are left out.
std::string GuessAnswer(const std::string& fileName);

// A file name for a new picture of the quiz: `wanted`, or "nom (2).ext",
// "nom (3).ext", ... when `taken` says the name is used by other bytes.
template <typename Taken>
std::string FreePictureName(const std::string& wanted, Taken taken) {
  if (!taken(wanted)) return wanted;
  const size_t dot = wanted.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? wanted : wanted.substr(0, dot);
  const std::string extension = stem.size() == wanted.size() ? "" : wanted.substr(dot);
  for (int n = 2;; ++n) {
    const std::string name = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(name)) return name;
  }
}
