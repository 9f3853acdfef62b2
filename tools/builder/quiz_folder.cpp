/*
 * Loads a quiz folder into memory and reports what is wrong with it. LoadQuizFolder parses the
 * manifest first, since it names the pictures, then reads, probes or decodes each picture and
 * judges its size as shown. Errors do not stop the loop over the pictures, so one run reports them
 * all; success is read from the report's error count at the end. The three per-question arrays of
 * QuizFolder share the index of source.questions.
 */
#include "tools/builder/quiz_folder.h"

#include "common/quiz_format.h"
#include "tools/builder/folder_access.h"
#include "tools/builder/manifest.h"
#include "tools/builder/picture_adjust.h"

// k is the question's index from 0. The field is set after the error is added because
// SetDiagnosticField is given no message: it completes the one just reported, and nothing may be
// reported in between.
void AddUnreadablePicture(const QuizSource& source, int k, Report& report) {
  const SourceQuestion& question = source.questions[k];
  AddError(report, kManifestName,
           "image « " + question.picture + " » : fichier introuvable ou illisible dans le dossier",
           question.pictureLine);
  SetDiagnosticField(report, kPicture, k);
}

void AddUndecodablePicture(const QuizSource& source, int k, const std::string& why, Report& report) {
  const SourceQuestion& question = source.questions[k];
  AddError(report, kManifestName,
           "image « " + question.picture + " » : le lecteur ne sait pas la décoder (" + why + ")",
           question.pictureLine);
  SetDiagnosticField(report, kPicture, k);
}

PictureScale PictureScaleOf(int width, int height) {
  // One side over the limit is enough here, while the next test needs both sides under the box.
  // Both comparisons are strict, so a picture of exactly the authored size is not larger, and one
  // that reaches the box in one direction is not enlarged.
  if (width > kAuthoredPictureWidth || height > kAuthoredPictureHeight) return kLargerThanAuthored;
  if (width < kPictureBoxWidth && height < kPictureBoxHeight) return kEnlargedByPlayer;
  return kScaledAsAuthored;
}

bool IsLargerThanAuthored(const PictureInfo& info) {
  return PictureScaleOf(info.width, info.height) == kLargerThanAuthored;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

namespace {

// The warning of a picture the player will show otherwise than the author
// expects, if any; a larger one the build shrinks is counted instead.
void WarnAboutPictureSize(QuizFolder& quiz, int k, int width, int height, LargePictures large, Report& report) {
  const SourceQuestion& question = quiz.source.questions[k];
  const PictureScale scale = PictureScaleOf(width, height);
  // Both shrinking modes end here with a count alone. Only kLargeKept lets a large picture reach
  // the warning below.
  if (scale == kLargerThanAuthored && large != kLargeKept) {
    ++quiz.picturesToShrink;
    return;
  }
  // `text` completes the sentence about this one picture; `group` is the sentence that stands for
  // several.
  std::string text, group;
  if (scale == kEnlargedByPlayer) {
    const std::string box = "(" + SizeText(kPictureBoxWidth, kPictureBoxHeight) + ")";
    text = ", plus petite que le cadre du lecteur " + box + " : il l'agrandira, elle y sera floue";
    group =
        "des images sont plus petites que le cadre du lecteur " + box + " : il les agrandira, elles y seront floues";
  } else if (scale == kLargerThanAuthored) {
    const std::string authored = SizeText(kAuthoredPictureWidth, kAuthoredPictureHeight);
    text = ", plus que " + authored +
           " : gardée telle quelle (--originaux), elle alourdit le quiz et le lecteur la réduira à chaque affichage";
    group = "des images sont plus grandes que " + authored +
            " : gardées telles quelles (--originaux), elles alourdissent le quiz et le lecteur les réduira à chaque "
            "affichage";
  } else {
    return;
  }
  const int line = question.pictureLine;
  const std::string size = SizeText(width, height);
  // The group's text holds no picture name, size or line, so it is identical for every picture
  // with the same trouble and they can be gathered under it. The last argument is what this
  // picture adds to the group, such as "« chat.png » 90 × 60 (ligne 12)".
  AddGroupedWarning(report, kManifestName, line, "image « " + question.picture + " » fait " + size + text,
                    {kManifestName, group},
                    "« " + question.picture + " » " + size + " (ligne " + std::to_string(line) + ")");
  SetDiagnosticField(report, kPicture, k);
}

}  // namespace

bool LoadQuizFolder(const std::string& folder, QuizFolder& quiz, Report& report, LargePictures large) {
  // The report may already hold errors from elsewhere: with 2 before and 2 after, this folder
  // loaded well.
  const int errorsBefore = report.errors;
  quiz.picturesToShrink = 0;
  std::vector<unsigned char> manifest;
  const std::string manifestPath = folder + "/" + kManifestName;
  if (!ReadWholeFile(manifestPath, manifest)) {
    AddError(report, folder, std::string("pas de fichier ") + kManifestName + " lisible dans ce dossier");
    return false;
  }
  // Nothing is tested here: errors in the manifest show in the count, and the pictures it did name
  // are still checked.
  ParseManifest(manifest.data(), manifest.size(), kManifestName, quiz.source, report);
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    const SourceQuestion& question = quiz.source.questions[k];
    // The slots are reset even for a question without a picture, so that a QuizFolder loaded a
    // second time keeps nothing of the first. Slots from questionCount on are not touched.
    quiz.pictures[k].clear();
    quiz.pictureInfo[k] = PictureInfo{kPictureUnknown, 0, 0};
    quiz.pictureLeft[k] = 0;
    if (question.picture.empty()) continue;
    if (!ReadWholeFile(folder + "/" + question.picture, quiz.pictures[k])) {
      AddUnreadablePicture(quiz.source, k, report);
      continue;
    }
    std::string why;
    PictureInfo& info = quiz.pictureInfo[k];
    // A picture the build will shrink is decoded there, once: its header gives its size here.
    // (A PNG's probe decodes it whole: it is not probed twice.)
    const unsigned char* bytes = quiz.pictures[k].data();
    const size_t byteCount = quiz.pictures[k].size();
    const int orientation = PictureOrientation(bytes, byteCount);  // read before the bytes may be let go
    // The order counts: ProbePictureHeader fills `info`, which IsLargerThanAuthored then reads.
    // When any of these tests fails, the picture takes the full decoding below, so a header that
    // cannot be probed is not yet an error.
    const bool probed = large == kLargeShrunkLater && IdentifyPicture(bytes, byteCount) != kPicturePng &&
                        ProbePictureHeader(bytes, byteCount, info, why) && IsLargerThanAuthored(info);
    if (probed) {
      quiz.pictureLeft[k] = byteCount;
      // Swapping with an empty vector gives the memory back; clear() could keep it allocated.
      std::vector<unsigned char>().swap(quiz.pictures[k]);  // a phone's photo is megabytes: read again when shrunk
    } else if (!DecodeForPlayer(bytes, byteCount, info, why)) {
      AddUndecodablePicture(quiz.source, k, why, report);
      continue;
    }
    // Copies are turned, so that quiz.pictureInfo keeps the size as the file stores it.
    int width = info.width, height = info.height;  // as shown: the build turns the picture as its tag says
    ShownSize(orientation, &width, &height);
    WarnAboutPictureSize(quiz, k, width, height, large, report);
  }
  return report.errors == errorsBefore;
}
