#pragma once
// The quiz as one web page: the page template (which holds the player's
// rating, payload and answers-file code compiled to WebAssembly, and the
// page's own script) filled with one quiz's packed resources, as a quiz
// executable holds them, and its stored pictures. Portable: no windows.h.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/quiz_resources.h"
#include "tools/builder/report.h"

// Where the quiz's data goes in the template; it stands there once.
constexpr char kPageQuizPlace[] = "@QUIZ@";

// What the page carries of a quiz.
struct PageQuiz {
  Bytes payload;                // resource 104, packed
  Bytes codes;                  // resource 105, packed
  Bytes settings;               // resource 106, or empty when the quiz has none
  std::vector<Bytes> pictures;  // one per question, as stored; empty for none
  std::string answersName;      // the answers file's name (UTF-8), "dessins.txt" for dessins.html
};

// How large the page is: its template (the code) and its pictures apart.
struct PageWeight {
  size_t codeBytes;     // the template: markup, style, scripts and module
  size_t pictureBytes;  // the pictures as the page holds them (base64)
  size_t totalBytes;
};

// The page's answers file name for a page file name: its last extension
// replaced by ".txt" ("dessins.html" gives "dessins.txt").
std::string PageAnswersName(const std::string& pageFileName);

// Fills `pageTemplate` with `quiz` into `html`. False, with an error naming
// `where`, when the template lacks the quiz's place, a picture is not one a
// browser shows, or the quiz's settings do not read or name an address the
// page would not open (only http: and https: addresses, or "www." ones
// opened over https, are taken).
bool ComposeQuizPage(const std::string& pageTemplate, const PageQuiz& quiz, const std::string& where, std::string& html,
                     PageWeight& weight, Report& report);
