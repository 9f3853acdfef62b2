#pragma once
// A quiz folder: one manifest (quiz.txt, see tools/builder/manifest.h)
// and the pictures beside it, loaded and validated whole, with the same checks
// natively and in the Windows builder (files and pictures are reached through
// tools/builder/folder_access.h). Portable: no windows.h.
#include <string>
#include <vector>

#include "quiz/limits.h"
#include "tools/builder/picture_probe.h"
#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

struct QuizFolder {
  QuizSource source;
  std::vector<unsigned char> pictures[kMaxQuestions];  // the file bytes; empty for no picture
  PictureInfo pictureInfo[kMaxQuestions];
};

// Reads folder/quiz.txt and every picture it names, validating all of it
// (see ParseManifest) and decoding each picture with DecodeForPlayer. A
// picture that is not of the authored size (kAuthoredPictureWidth x
// kAuthoredPictureHeight) is a warning, naming its size, grouped with the
// others when printed. Returns true when no error was added.
// With largeDecodedLater, a JPEG, GIF or BMP larger than the authored size is
// only probed from its header: the build that shrinks it decodes it then, and
// adds AddUndecodablePicture's error when the player could not decode it.
bool LoadQuizFolder(const std::string& folder, QuizFolder& quiz, Report& report, bool largeDecodedLater = false);

// The error of a question's picture that the player cannot decode, on its line.
void AddUndecodablePicture(const QuizSource& source, int k, const std::string& why, Report& report);

// Whether a picture is wider or taller than the authored size.
bool IsLargerThanAuthored(const PictureInfo& info);
