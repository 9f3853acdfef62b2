#pragma once
// A quiz executable as the builder reads it: its resources, refused when the
// file is damaged, and the quiz its packed resources carry. Portable: no
// windows.h; the Windows program reaches the same resources through Windows
// once this reader has found them all inside the file.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/pe_resources.h"
#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

// How messages name a resource type: its text, a standard type's name
// ("RCDATA", "ICON"), or "type" and its number.
std::string PeTypeName(const PeName& type);

// Reads the resources of the program in `file`; false, with an error naming
// `where`, when it is not a Windows program or when its resource tree, or the
// bytes of any resource, do not lie wholly inside the file (a cut copy, a
// damaged one): such a file is not read further.
bool ReadExecutableResources(const unsigned char* file, size_t size, const std::string& where,
                             std::vector<PeResource>& resources, Report& report);

// The quiz's resources as found in an executable; a null pointer for one it
// does not have.
struct PackedQuiz {
  const unsigned char* payload = nullptr;  // kQuizResourceType IDR_QUIZ_PAYLOAD
  size_t payloadSize = 0;
  const unsigned char* codes = nullptr;  // kQuizResourceType IDR_REWARD_CODES
  size_t codesSize = 0;
  const unsigned char* settings = nullptr;  // kQuizResourceType IDR_QUIZ_SETTINGS, optional
  size_t settingsSize = 0;
};

// Unpacks the payload and the reward codes into `source`, with its settings
// when it has them; false, with errors naming `where`, when they are missing
// or unreadable.
bool ReadPackedQuiz(const PackedQuiz& packed, const std::string& where, QuizSource& source, Report& report);
