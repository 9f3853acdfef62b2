#pragma once
// Pictures larger than the player needs, made its size: a phone's photo of
// 4032 x 3024 is 4 MB in the quiz for a picture shown at 640 x 480.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/picture_adjust.h"

// Decodes `original` (any picture Windows' imaging component reads), turns
// and fills its pixels as `adjustment` says, fits it into maxWidth x
// maxHeight keeping its proportions (a smaller picture keeps its size), and
// encodes the result as a JPEG into `jpeg`, with its new size. False, with
// `why` in French, when any step fails (the original is then kept by the
// caller).
bool ShrinkPicture(const std::vector<unsigned char>& original, int maxWidth, int maxHeight,
                   const PictureAdjustment& adjustment, std::vector<unsigned char>& jpeg, int* width, int* height,
                   std::string& why);

// Whether the builder stores a picture other than as it is: larger than the
// authored size, turned by its orientation tag, or with transparency.
bool StoredOtherwise(const std::vector<unsigned char>& picture, int width, int height,
                     const PictureAdjustment& adjustment);

struct QuizFolder;
struct BuildProgress;
struct Report;

// Makes every picture of `quiz` (loaded from `folder`) larger than the
// authored size that size, as a JPEG (the player shows it at most at the
// picture box's size), turned upright as its orientation tag says and its
// transparency filled with the panel colour (the player's decoders follow
// neither). Each is read again when the loader let its bytes go, and done on
// the picture workers, the results taken in the questions' order. Adds one
// line per picture stored otherwise to `lines`, gives the pictures' bytes
// before and after and whether any was made smaller; false, with errors,
// when a picture cannot be read or decoded, or when the build is cancelled.
bool ShrinkLargePictures(const std::string& folder, QuizFolder& quiz, const BuildProgress& progress, Report& report,
                         std::vector<std::string>& lines, size_t* before, size_t* after, bool* anyShrunk);
