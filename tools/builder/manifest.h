#pragma once
// The quiz folder's manifest, quiz.txt: one UTF-8 text file that gives every
// field of the quiz, read into a QuizSource and written back from one.
// Portable: no windows.h.
//
// Syntax, line by line (LF or CR LF line ends, optional UTF-8 BOM):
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

#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

constexpr char kManifestName[] = "quiz.txt";

// Reads a manifest's bytes into `source` (cleared first). Every problem found
// is added to `report`, naming `manifestName` and the line; checks on the
// texts themselves are included (code page, "|", CR in a code, length), and so
// are the counts (more than kMaxQuestions questions, fewer codes than
// questions). Returns true when no error was added. Pictures are not looked at.
bool ParseManifest(const unsigned char* bytes, size_t size, const char* manifestName, QuizSource& source,
                   Report& report);

// The manifest of `source`, UTF-8 with comments, that ParseManifest reads back
// to the same fields. Texts holding a CR or LF cannot be written on one line:
// those characters become blanks.
std::string WriteManifest(const QuizSource& source, const std::string& headerComment);
