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
  // The pictures larger than the authored size as shown (after their
  // orientation tag) that the build makes that size: said once by whoever
  // shows the checks, not warned of one by one.
  int picturesToShrink = 0;
  std::vector<unsigned char> pictures[kMaxQuestions];  // the file bytes; empty for no picture
  PictureInfo pictureInfo[kMaxQuestions];
  // The size of a picture file whose bytes the loader did not keep (see
  // largeDecodedLater); 0 for one it kept.
  size_t pictureLeft[kMaxQuestions];
};

// What the build does with a picture larger than the authored size.
enum LargePictures {
  kLargeShrunk,       // made the authored size: counted in picturesToShrink, no warning
  kLargeShrunkLater,  // the same, and only probed here (see LoadQuizFolder)
  kLargeKept,         // kept as it is (--originaux): a warning, as the player reduces it each time it shows it
};

// Reads folder/quiz.txt and every picture it names, validating all of it
// (see ParseManifest) and decoding each picture with DecodeForPlayer. A
// picture the player will show otherwise than the author expects is a
// warning, naming its size and what the player will do, grouped with the
// others when printed: one smaller than the player's picture box, which it
// enlarges, and one larger than the authored size that the build keeps.
// Returns true when no error was added.
// With kLargeShrunkLater, a JPEG, GIF or BMP larger than the authored size is
// only probed from its header, and its bytes are not kept (pictureLeft holds
// their size): the build that shrinks it reads and decodes it then, one photo
// at a time per worker, and adds AddUndecodablePicture's error when the player
// could not decode it.
bool LoadQuizFolder(const std::string& folder, QuizFolder& quiz, Report& report, LargePictures large = kLargeShrunk);

// How the player shows a picture of this size (as shown, after its
// orientation tag): it fits every picture into its picture box.
enum PictureScale {
  kScaledAsAuthored,   // at most the authored size, at least the box's in one direction: reduced or kept
  kEnlargedByPlayer,   // smaller than the box both ways: enlarged, and blurred
  kLargerThanAuthored  // wider or taller than the authored size
};
PictureScale PictureScaleOf(int width, int height);

// A picture's size as the messages say it: "800 × 600".
std::string SizeText(int width, int height);

// The errors of a question's picture that cannot be read, or that the player
// cannot decode, on its line.
void AddUnreadablePicture(const QuizSource& source, int k, Report& report);
void AddUndecodablePicture(const QuizSource& source, int k, const std::string& why, Report& report);

// Whether a picture is wider or taller than the authored size.
bool IsLargerThanAuthored(const PictureInfo& info);
