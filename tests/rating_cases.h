#pragma once
// The shared table of rating cases (tests/fixtures/rating_cases.txt), read
// for the native cascade's test and the Windows player's rating test; the
// quiz page's test reads the same file, so the three must agree.
#include <cstdio>
#include <string>
#include <vector>

#include "quiz/settings.h"

struct RatingCase {
  unsigned options;                           // kRating... bits
  std::string expected, second, typed, word;  // code page 1252 bytes
  std::string line;                           // the line as written, for messages
};

// UTF-8 to code page 1252 for the letters the table uses: Latin-1 and the
// two ligatures Œ œ.
inline std::string RatingCaseBytes(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80 || i + 1 >= utf8.size()) {
      bytes += static_cast<char>(c);
      continue;
    }
    const unsigned point = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    bytes += static_cast<char>(point == 0x152 ? 0x8C : point == 0x153 ? 0x9C : point);
  }
  return bytes;
}

inline std::string TrimmedField(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cases of the file at `path`; empty when it cannot be read.
inline std::vector<RatingCase> LoadRatingCases(const char* path) {
  std::vector<RatingCase> cases;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return cases;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t bar = line.find('|', start);
      fields.push_back(TrimmedField(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    if (fields.size() != 5) continue;
    RatingCase c;
    c.options = (fields[0].find("accents") != std::string::npos ? kRatingIgnoreAccentsAndCase : 0u) |
                (fields[0].find("deuxi") != std::string::npos ? kRatingAcceptSecondAnswer : 0u);
    c.expected = RatingCaseBytes(fields[1]);
    c.second = RatingCaseBytes(fields[2]);
    c.typed = RatingCaseBytes(fields[3]);
    c.word = RatingCaseBytes(fields[4]);
    c.line = line;
    cases.push_back(c);
  }
  std::fclose(file);
  return cases;
}
