#include "tools/builder/quiz_folder.h"

#include "common/quiz_format.h"
#include "tools/builder/folder_access.h"
#include "tools/builder/manifest.h"
#include "tools/builder/picture_adjust.h"

bool LoadQuizFolder(const std::string& folder, QuizFolder& quiz, Report& report) {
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
    if (question.picture.empty()) continue;
    const int line = question.pictureLine;
    const std::string named = "image « " + question.picture + " »";
    if (!ReadWholeFile(folder + "/" + question.picture, quiz.pictures[k])) {
      AddError(report, kManifestName, named + " : fichier introuvable ou illisible dans le dossier", line);
      SetDiagnosticField(report, kPicture, k);
      continue;
    }
    std::string why;
    PictureInfo& info = quiz.pictureInfo[k];
    if (!DecodeForPlayer(quiz.pictures[k].data(), quiz.pictures[k].size(), info, why)) {
      AddError(report, kManifestName, named + " : le lecteur ne sait pas la décoder (" + why + ")", line);
      SetDiagnosticField(report, kPicture, k);
      continue;
    }
    int width = info.width, height = info.height;  // as shown: the build turns the picture as its tag says
    ShownSize(PictureOrientation(quiz.pictures[k].data(), quiz.pictures[k].size()), &width, &height);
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
