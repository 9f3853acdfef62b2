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
  // The size of a picture file whose bytes the loader did not keep (see
  // largeDecodedLater); 0 for one it kept.
  size_t pictureLeft[kMaxQuestions];
};

// Reads folder/quiz.txt and every picture it names, validating all of it
// (see ParseManifest) and decoding each picture with DecodeForPlayer. A
// picture that is not of the authored size (kAuthoredPictureWidth x
// kAuthoredPictureHeight) is a warning, naming its size, grouped with the
// others when printed. Returns true when no error was added.
// With largeDecodedLater, a JPEG, GIF or BMP larger than the authored size is
// only probed from its header, and its bytes are not kept (pictureLeft holds
// their size): the build that shrinks it reads and decodes it then, one photo
// at a time per worker, and adds AddUndecodablePicture's error when the player
// could not decode it.
bool LoadQuizFolder(const std::string& folder, QuizFolder& quiz, Report& report, bool largeDecodedLater = false);

// The errors of a question's picture that cannot be read, or that the player
// cannot decode, on its line.
void AddUnreadablePicture(const QuizSource& source, int k, Report& report);
void AddUndecodablePicture(const QuizSource& source, int k, const std::string& why, Report& report);

// Whether a picture is wider or taller than the authored size.
bool IsLargerThanAuthored(const PictureInfo& info);
