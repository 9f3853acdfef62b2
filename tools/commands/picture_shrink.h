#pragma once
// Pictures larger than the player needs, made its size: a phone's photo of
// 4032 x 3024 is 4 MB in the quiz for a picture shown at 640 x 480.
#include <cstddef>
#include <string>
#include <vector>

// Decodes `original` (any picture Windows' imaging component reads), fits it
// into maxWidth x maxHeight keeping its proportions, and encodes the result
// as a JPEG into `jpeg`, with its new size. False, with `why` in French, when
// any step fails (the original is then kept by the caller).
bool ShrinkPicture(const std::vector<unsigned char>& original, int maxWidth, int maxHeight,
                   std::vector<unsigned char>& jpeg, int* width, int* height, std::string& why);

struct QuizFolder;
struct BuildProgress;
struct Report;

// Makes every picture of `quiz` (loaded from `folder`) larger than the
// authored size that size, as a JPEG: the player shows it at most at the
// picture box's size. Each is read again when the loader let its bytes go,
// and shrunk on the picture workers, the results taken in the questions'
// order. Adds one line per picture made smaller to `lines`, and gives the
// pictures' bytes before and after; false, with errors, when a picture
// cannot be read or decoded, or when the build is cancelled.
bool ShrinkLargePictures(const std::string& folder, QuizFolder& quiz, const BuildProgress& progress, Report& report,
                         std::vector<std::string>& lines, size_t* before, size_t* after);
