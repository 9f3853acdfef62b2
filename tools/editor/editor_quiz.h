#pragma once
// The quiz as the editor holds it: every field as the author typed it
// (UTF-8, so that a character the player cannot show is kept and named by the
// builder's checks instead of being lost), the pictures' bytes, and the
// manifest that the builder's own reader and writer agree on. Portable: no
// windows.h.
#include <memory>
#include <string>
#include <vector>

#include "tools/builder/manifest_syntax.h"
#include "tools/builder/quiz_folder.h"

enum HeaderText {
  kTextTitle,
  kTextAuthor,
  kTextExplanation,
  kTextExtra1,
  kTextExtra2,
  kTextWebAddress,
  kHeaderTextCount
};
enum QuestionText { kTextAnswer, kTextAltAnswer, kTextThird, kTextHint, kTextSecondHint, kQuestionTextCount };

// A picture file's bytes, shared by the quiz and the work done on it in the
// background; a new picture is a new one, never a change of these.
using PictureBytes = std::vector<unsigned char>;
using SharedPicture = std::shared_ptr<const PictureBytes>;

struct EditorQuestion {
  unsigned id = 0;                        // its own for as long as the editor runs (NewQuestionId)
  std::string picture;                    // its file name in the quiz folder (UTF-8); empty: no picture
  SharedPicture pictureBytes;             // the file's bytes; null when it could not be read
  std::string texts[kQuestionTextCount];  // UTF-8, as typed
  int thumbnail = -1;                     // the questions list's image for it, -1 while not made
};

// A number no other question of this run has.
unsigned NewQuestionId();

// Whether the question has a picture's bytes.
inline bool HasPictureBytes(const EditorQuestion& question) {
  return question.pictureBytes != nullptr && !question.pictureBytes->empty();
}

struct EditorQuiz {
  std::string texts[kHeaderTextCount];  // UTF-8, as typed
  std::string variant;                  // as typed: the builder says when it is not a number
  int answersPerQuestion;               // 1 or 2
  int hintMode;                         // 0 to 255, as in QuizSource
  unsigned char red, green, blue;
  unsigned char rating;  // kRating... bits of quiz/settings.h
  std::vector<EditorQuestion> questions;
  std::vector<std::string> codes;  // one per score, from 1 right answer; at least one per question
};

// What a manifest that gives nothing would give, with no question.
void ClearEditorQuiz(EditorQuiz& quiz);

// The quiz of a loaded folder (texts from code page 1252), pictures included;
// one code per score at least.
void EditorQuizFromFolder(const QuizFolder& folder, EditorQuiz& quiz);

// Gives every score of the quiz a code (an empty one where there was none),
// and drops the empty codes past the last score.
void FitCodesToQuestions(EditorQuiz& quiz);

// What a line of a composed manifest holds, so that a diagnostic naming the
// line leads to the field the author typed it in.
enum LineKind {
  kLineOther,          // a comment, a blank line
  kLineHeaderField,    // `key` of the quiz's fields
  kLineQuestion,       // the "[question]" line of `question`
  kLineQuestionField,  // `key` of `question`
  kLineCodes,          // the "[codes]" line
  kLineCode,           // the code of score `code` + 1
};

struct ManifestLine {
  LineKind kind = kLineOther;
  Key key = kKeyCount;
  int question = -1;
  int code = -1;
};

struct ComposedManifest {
  std::string text;                 // UTF-8, as quiz.txt holds it
  std::vector<ManifestLine> lines;  // lines[n - 1] is line n
};

// The manifest of the quiz, written by the builder's WriteManifest, each text
// exactly as typed and the variant as typed, so that the builder's reader
// finds in it every problem the author would meet on the command line. When
// every text is code page 1252 it is WriteManifest's own text for the quiz.
ComposedManifest ComposeManifest(const EditorQuiz& quiz, const std::string& headerComment);

// The line a diagnostic names ("quiz.txt, ligne 12", or its line field), 0 for none.
int DiagnosticLine(const Diagnostic& diagnostic);

// A first guess at a question's answer from its picture's file name: the name
// without folder and extension, letters in capitals without accents, "_" as
// a blank, blanks collapsed; characters the player cannot compare are left out.
std::string GuessAnswer(const std::string& fileName);

// The last part of a path (after "\" or "/").
std::string LastPathPart(const std::string& path);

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
