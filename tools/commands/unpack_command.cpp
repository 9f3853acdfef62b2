// unpack: a quiz executable back into a new quiz folder, its manifest and
// its pictures.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/quiz_format.h"
#include "tools/builder/manifest.h"
#include "tools/builder/quiz_folder.h"
#include "tools/commands/commands.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/quiz_module.h"

namespace {

// Writes the folder's files into `directory`, which exists and is empty.
bool WriteFolderFiles(const std::wstring& directory, const std::string& manifest, const QuizFolder& quiz) {
  // CREATE_NEW makes the write fail if the name is already taken, so two files of one quiz can
  // never overwrite each other.
  if (!WriteNewFile(directory + L"\\" + Wide(kManifestName), manifest.data(), manifest.size(), CREATE_NEW)) {
    return false;
  }
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    const std::vector<unsigned char>& picture = quiz.pictures[k];
    // Empty bytes mean the question has no picture, so there is no file to write for it.
    if (picture.empty()) continue;
    if (!WriteNewFile(directory + L"\\" + Wide(quiz.source.questions[k].picture), picture.data(), picture.size(),
                      CREATE_NEW)) {
      return false;
    }
  }
  return true;
}

// Undoes WriteFolderFiles, even one that stopped halfway: deleting a file that was never written
// merely fails, and the results are ignored. RemoveDirectoryW only removes an empty folder, so one
// holding a file under another name stays.
void RemoveFolder(const std::wstring& directory, const QuizFolder& quiz) {
  DeleteFileW((directory + L"\\" + Wide(kManifestName)).c_str());
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    if (!quiz.source.questions[k].picture.empty()) {
      DeleteFileW((directory + L"\\" + Wide(quiz.source.questions[k].picture)).c_str());
    }
  }
  RemoveDirectoryW(directory.c_str());
}

}  // namespace

// Works in stages chained by `ok`: read the quiz from the executable, refuse a target that exists,
// copy the pictures out, then write the folder. The first failure skips the later stages and leads
// to the summary that no folder was written.
CommandResult UnpackQuiz(const std::string& executable, const std::string& folder) {
  CommandResult result;
  Report& report = result.report;
  std::unique_ptr<QuizFolder> quiz(new QuizFolder);
  QuizModule module;
  const std::string where = FileNameOf(executable);
  const std::wstring target = FullPath(Wide(folder));
  bool ok = OpenQuizModule(executable, module, report) && ReadModuleQuiz(module.module, where, quiz->source, report);
  // Any existing file or folder of that name counts. Testing it here spares the copying of the
  // pictures.
  if (ok && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    AddError(report, folder, "existe déjà : donnez le nom d'un dossier nouveau");
    ok = false;
  }
  for (int k = 0; ok && k < quiz->source.questionCount; ++k) {
    const unsigned char* data;
    DWORD size;
    bool underImg;
    // A question without a picture keeps an empty entry in `pictures`, which the writing and the
    // final count both rely on.
    if (!QuestionPicture(module.module, k, &data, &size, &underImg)) continue;
    const int kind = IdentifyPicture(data, size);
    char name[32];
    // Numbered from 1, so k = 0 gives "image01." and the extension of the kind found in the bytes.
    // The number keeps the names distinct. The name goes into the source before WriteManifest
    // receives it.
    std::snprintf(name, sizeof name, "image%02d.%s", k + 1, PictureExtension(kind));
    quiz->source.questions[k].picture = name;
    quiz->pictures[k].assign(data, data + size);
    if (underImg == (kind == kPicturePng)) {  // a PNG under the picture service's type, or another picture under RCDATA
      const std::string rcData = TypeName(kRcDataType);
      const std::string stored = underImg ? kPictureResourceType : rcData;
      const std::string rebuilt = underImg ? rcData : kPictureResourceType;
      AddWarning(report, where,
                 "l'image de la question " + std::to_string(k + 1) + " est rangée sous " + stored +
                     " ; le quiz reconstruit la rangera sous " + rebuilt);
    }
  }
  if (ok) {
    const std::string manifest = WriteManifest(quiz->source, UnpackComment(where));
    // The folder is filled under a temporary name and renamed once whole.
    const std::wstring partial = target + L".partiel";
    const bool created = CreateDirectoryW(partial.c_str(), nullptr) != 0;
    // MoveFileW fails if the target has appeared since the test above, and the partial folder is
    // then removed like after a failed write.
    ok = created && WriteFolderFiles(partial, manifest, *quiz) && MoveFileW(partial.c_str(), target.c_str());
    if (!ok) {
      if (created) RemoveFolder(partial, *quiz);  // never a folder this run did not make
      AddError(report, folder,
               created ? "impossible d'écrire ce dossier"
                       : "impossible de créer le dossier temporaire « " + Utf8(partial.c_str()) + " »");
    }
  }
  // Errors from every stage above end here, before exitCode is set to kExitDone.
  if (!ok) {
    result.summary.push_back("Aucun dossier écrit : " + Count(report.errors, "erreur", "erreurs") + ".");
    return result;
  }
  result.exitCode = kExitDone;
  result.written = folder;
  result.questions = quiz->source.questionCount;
  // Counts the questions that have a picture: three questions with one empty entry give 2.
  for (int k = 0; k < quiz->source.questionCount; ++k) result.pictures += quiz->pictures[k].empty() ? 0 : 1;
  result.summary.push_back("Dossier écrit : " + folder + " (" + Count(result.questions, "question", "questions") +
                           ").");
  return result;
}
