#pragma once
// A quiz folder: one UTF-8 manifest (quiz.txt) and the pictures beside it.
// This module reads and writes the manifest, converts its texts to the
// player's code page 1252, and loads and validates a whole folder through two
// seams the caller supplies (reading a file, decoding a picture), so that the
// same checks run natively and in the Windows builder. Portable: no windows.h.
//
// Manifest syntax, line by line (LF or CR LF line ends, optional UTF-8 BOM):
//   # comment               a line whose first non-blank character is "#"
//   (empty line)            nothing
//   [question]              starts the next question
//   [codes]                 starts the reward codes
//   clé : valeur            a field; blanks around the key and the value are
//                           dropped; a value written between double quotes
//                           keeps them ("  x " is the text of four characters)
// Keys are matched without regard to case, accents or repeated blanks.
// Before the first section: titre, auteur, explication, texte supplémentaire
// 1, texte supplémentaire 2, variante, réponses par question, mode des
// indices, couleur du panneau. In [question]: image, réponse, deuxième
// réponse, troisième texte, indice, deuxième indice. In [codes]: code (one
// line per score, in order: the first is shown for one right answer).
#include <cstddef>
#include <string>
#include <vector>

#include "common/quiz_format.h"
#include "quiz/limits.h"

constexpr char kManifestName[] = "quiz.txt";

// What the manifest leaves out (the panel colour: kDefaultPanelRed, ... of the quiz format).
constexpr int kDefaultVariant = 0;

// The variant is stored plus one in a byte.
constexpr int kMinVariant = -1;
constexpr int kMaxVariant = 254;

// Where a picture goes in the quiz executable.
constexpr int kPictureUnknown = 0;  // not a picture the player reads
constexpr int kPictureJpeg = 1;     // "IMG", the picture service
constexpr int kPictureGif = 2;      // "IMG", the picture service
constexpr int kPictureBmp = 3;      // "IMG", the picture service
constexpr int kPicturePng = 4;      // RCDATA, the player's own PNG decoder

struct SourceQuestion {
  std::string picture;  // file name relative to the folder, UTF-8; empty: no picture
  TextSlot answer;
  TextSlot altAnswer;  // only with two answers per question
  TextSlot thirdText;
  TextSlot hint;        // only with hint modes 2, 3 and 4
  TextSlot secondHint;  // only with hint mode 3
  int line;             // the manifest line of its "[question]", 0 when not from a manifest
  int pictureLine;      // the manifest line of its "image", 0 when none
};

// Everything a quiz executable carries, texts in code page 1252.
struct QuizSource {
  TextSlot title;
  TextSlot author;
  TextSlot explanation;
  TextSlot extraText1;
  TextSlot extraText2;
  int variant;
  int answersPerQuestion;  // 1 or 2
  int hintMode;            // 0 to 255; 2 and 4 bring one hint per question, 3 two
  unsigned char red, green, blue;
  int questionCount;
  SourceQuestion questions[kMaxQuestions];
  int codeCount;  // the codes kept: at most questionCount once validated
  TextSlot codes[kMaxQuestions];
};

// One message for the author, in French, UTF-8.
struct Diagnostic {
  bool error;         // false: a warning, the build goes on
  std::string where;  // "quiz.txt, ligne 12", "soleil.jpg", or empty
  std::string text;
};

struct Report {
  std::vector<Diagnostic> items;
  int errors = 0;
  int warnings = 0;
};

void AddError(Report& report, const std::string& where, const std::string& text);
void AddWarning(Report& report, const std::string& where, const std::string& text);
// "quiz.txt, ligne 12 : erreur : ..." (no line end).
std::string FormatDiagnostic(const Diagnostic& diagnostic);

// Sets every field to what a manifest that gives nothing would give.
void ClearQuizSource(QuizSource& source);

// Code page 1252 from UTF-8. Returns 1 on success; 0 for bytes that are not
// UTF-8 and -1 for a character the code page lacks, with that character's
// code point in *refused. Windows' own conversion is followed: the five
// unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D stand for U+0081 ... U+009D.
int Utf8ToCp1252(const std::string& utf8, std::string& cp1252, unsigned* refused);
std::string Cp1252ToUtf8(const char* cp1252);

// Reads a manifest's bytes into `source` (cleared first). Every problem found
// is added to `report`, naming `manifestName` and the line; checks on the
// texts themselves are included (code page, "|", CR in a code, length), and so
// are the counts (more than 96 questions, fewer codes than questions). Returns
// true when no error was added. Pictures are not looked at.
bool ParseManifest(const unsigned char* bytes, size_t size, const char* manifestName, QuizSource& source,
                   Report& report);

// The manifest of `source`, UTF-8 with comments, that ParseManifest reads back
// to the same fields. Texts holding a CR or LF cannot be written on one line:
// those characters become blanks.
std::string WriteManifest(const QuizSource& source, const std::string& headerComment);

// ---- Pictures ----

struct PictureInfo {
  int kind;  // kPicture...
  int width;
  int height;
};

// The kind of a picture file from its first bytes.
int IdentifyPicture(const unsigned char* bytes, size_t size);
bool IsImgKind(int kind);
const char* PictureExtension(int kind);  // "jpg", "gif", "bmp", "png", "img"

// The width and height written in a picture's header; the PNG is decoded whole
// with the player's own decoder (it is portable). Returns false with a French
// reason for a file that the header alone shows to be unreadable.
bool ProbePictureHeader(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why);

// The two seams of a folder load.
typedef bool (*ReadWholeFile)(const std::string& path, std::vector<unsigned char>& bytes);
// Decodes a picture as the player will; false with a French reason when it cannot.
typedef bool (*DecodePicture)(const unsigned char* bytes, size_t size, PictureInfo& info, std::string& why);

struct FolderAccess {
  ReadWholeFile readFile;
  DecodePicture decodePicture;
};

struct QuizFolder {
  QuizSource source;
  std::vector<unsigned char> pictures[kMaxQuestions];  // the file bytes; empty for no picture
  PictureInfo pictureInfo[kMaxQuestions];
};

// Reads folder/quiz.txt and every picture it names, validating all of it
// (see ParseManifest) and decoding each picture through the access's decoder.
// A picture that is not 800 x 600 is a warning, naming the size it will show
// at. Returns true when no error was added.
bool LoadQuizFolder(const std::string& folder, const FolderAccess& access, QuizFolder& quiz, Report& report);
