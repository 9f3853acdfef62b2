#include "tools/builder/quiz_folder.h"

#include "common/quiz_format.h"
#include "tools/builder/folder_access.h"
#include "tools/builder/manifest.h"
#include "tools/builder/picture_adjust.h"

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

bool IsLargerThanAuthored(const PictureInfo& info) {
  return info.width > kAuthoredPictureWidth || info.height > kAuthoredPictureHeight;
}

bool LoadQuizFolder(const std::string& folder, QuizFolder& quiz, Report& report, bool largeDecodedLater) {
  const int errorsBefore = report.errors;
  std::vector<unsigned char> manifest;
  const std::string manifestPath = folder + "/" + kManifestName;
  if (!ReadWholeFile(manifestPath, manifest)) {
    AddError(report, folder, std::string("pas de fichier ") + kManifestName + " lisible dans ce dossier");
    return false;
  }
  ParseManifest(manifest.data(), manifest.size(), kManifestName, quiz.source, report);
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    const SourceQuestion& question = quiz.source.questions[k];
    quiz.pictures[k].clear();
    quiz.pictureInfo[k] = PictureInfo{kPictureUnknown, 0, 0};
    quiz.pictureLeft[k] = 0;
    if (question.picture.empty()) continue;
    const int line = question.pictureLine;
    const std::string named = "image « " + question.picture + " »";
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
    const bool probed = largeDecodedLater && IdentifyPicture(bytes, byteCount) != kPicturePng &&
                        ProbePictureHeader(bytes, byteCount, info, why) && IsLargerThanAuthored(info);
    if (probed) {
      quiz.pictureLeft[k] = byteCount;
      std::vector<unsigned char>().swap(quiz.pictures[k]);  // a phone's photo is megabytes: read again when shrunk
    } else if (!DecodeForPlayer(bytes, byteCount, info, why)) {
      AddUndecodablePicture(quiz.source, k, why, report);
      continue;
    }
    int width = info.width, height = info.height;  // as shown: the build turns the picture as its tag says
    ShownSize(orientation, &width, &height);
    if (width != kAuthoredPictureWidth || height != kAuthoredPictureHeight) {
      const std::string size = std::to_string(width) + " × " + std::to_string(height);
      const std::string authored =
          std::to_string(kAuthoredPictureWidth) + " × " + std::to_string(kAuthoredPictureHeight);
      AddGroupedWarning(report, kManifestName, line,
                        named + " fait " + size + " et non " + authored + " : le lecteur la mettra à l'échelle",
                        {kManifestName, "des images ne font pas " + authored + " : le lecteur les mettra à l'échelle"},
                        "« " + question.picture + " » " + size + " (ligne " + std::to_string(line) + ")");
      SetDiagnosticField(report, kPicture, k);
    }
  }
  return report.errors == errorsBefore;
}
