// build: a quiz folder into a quiz executable, the carried player with the
// quiz's resources written into it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/quiz_format.h"
#include "tools/builder/folder_access.h"
#include "tools/builder/manifest.h"
#include "tools/builder/picture_adjust.h"
#include "tools/builder/quiz_folder.h"
#include "tools/builder/quiz_resources.h"
#include "tools/commands/builder_ids.h"
#include "tools/commands/check.h"
#include "tools/commands/commands.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/picture_shrink.h"
#include "tools/commands/picture_workers.h"
#include "tools/commands/player_link.h"
#include "tools/commands/quiz_module.h"
#include "tools/commands/text_fit.h"

namespace {

std::string Kilobytes(size_t bytes) {
  // Rounds to the nearest unit: 1536 bytes give 2 Ko, and 511 bytes give 0 Ko.
  return std::to_string((bytes + 512) / 1024) + " Ko";
}

// A picture stored otherwise (made the authored size, turned upright, its
// transparency filled), or why it is kept as it is.
struct ShrunkPicture {
  std::vector<unsigned char> original;  // read for the work; given back when kept
  // Kept apart from `original`, which is emptied once the picture is stored otherwise, while the
  // report line still needs its size.
  size_t originalSize = 0;
  bool read = true;  // false: the file could not be read again
  PictureAdjustment adjustment = {};
  std::vector<unsigned char> jpeg;
  int width = 0;
  int height = 0;
  bool stored = false;   // made into `jpeg`
  bool readable = true;  // false: the player could not decode the original either
  // Why the picture was kept as it is or, when `readable` is false, why the player's decoding
  // failed.
  std::string why;
};

// The work done on one picture, on a worker thread: decoded once, turned and
// filled as its adjustment says, shrunk and encoded. When the imaging
// component cannot do it, the player's own decoding tells whether the
// picture is kept as it is or is an error. The original's bytes are let go
// once stored otherwise.
void ShrinkOnePicture(ShrunkPicture& out) {
  // A file that could not be read again has no bytes to work on; `read` alone tells the caller,
  // and the other flags keep their defaults.
  if (!out.read) return;
  out.stored = ShrinkPicture(out.original, kAuthoredPictureWidth, kAuthoredPictureHeight, out.adjustment, out.jpeg,
                             &out.width, &out.height, out.why);
  if (out.stored) {
    // Swapping with an empty temporary gives the memory back at once, where clear() would keep the
    // capacity.
    std::vector<unsigned char>().swap(out.original);
    return;
  }
  // Only the success of the decoding counts here, and `info` is dropped. On success out.why still
  // holds ShrinkPicture's reason, which the caller prints for a kept picture; on failure the
  // decoder's reason takes its place.
  PictureInfo info = {};
  std::string why;
  if (!DecodeForPlayer(out.original.data(), out.original.size(), info, why)) {
    out.readable = false;
    out.why = why;
  }
}

// What happened to a picture stored otherwise, after its original size.
std::string AdjustedLine(const PictureAdjustment& adjustment, bool shrunk, int width, int height, size_t bytes) {
  // Each part begins with a comma because the result is appended to the original's size. A picture
  // that was only turned skips the "ramenée à" part and ends with ", en JPEG, " and its new size.
  std::string line;
  if (adjustment.orientation != kOrientationUpright) line += ", mise droite comme son orientation le demande";
  if (adjustment.fill) line += ", transparence remplie de la couleur du panneau";
  line += shrunk ? ", ramenée à " + SizeText(width, height) + " en JPEG, " : ", en JPEG, ";
  return line + Kilobytes(bytes);
}

}  // namespace

// Chooses the pictures to store otherwise, then hands three steps to RunPictureWorkers: prepare
// fetches the bytes, work converts them, done puts the outcome into the quiz and the report. A
// picture that fails makes the result false, but nothing in done stops the others, so that the
// author gets their errors too. After a false return some pictures may be missing from `quiz`, and
// it must not be written.
bool ShrinkLargePictures(const std::string& folder, QuizFolder& quiz, const BuildProgress& progress, Report& report,
                         std::vector<std::string>& lines, size_t* before, size_t* after, bool* anyShrunk) {
  *before = *after = 0;
  *anyShrunk = false;
  const QuizSource& source = quiz.source;
  std::vector<int> chosen;  // the questions whose picture is stored otherwise
  for (int k = 0; k < source.questionCount; ++k) {
    *before += quiz.pictures[k].size() + quiz.pictureLeft[k];
    const std::vector<unsigned char>& picture = quiz.pictures[k];
    if (quiz.pictureLeft[k] > 0) {  // large: its bytes were let go by the loader
      chosen.push_back(k);
    } else if (!picture.empty() &&
               StoredOtherwise(picture, quiz.pictureInfo[k].width, quiz.pictureInfo[k].height,
                               AdjustmentOf(picture.data(), picture.size(), source.red, source.green, source.blue))) {
      // A picture still in memory is chosen only if StoredOtherwise says so for its size and
      // adjustment; the others stay untouched in the quiz and get no line.
      chosen.push_back(k);
    }
  }
  const int total = static_cast<int>(chosen.size());
  // Sized once and never grown, so that the references the three steps take into it stay valid;
  // each step touches only the slot of its own index.
  std::vector<ShrunkPicture> results(chosen.size());
  bool ok = true;
  auto prepare = [&](int i) {
    const int k = chosen[i];
    ShrunkPicture& result = results[i];
    // This test needs pictureLeft as the loader set it, which is why done resets it only at its
    // end.
    if (quiz.pictureLeft[k] > 0) {
      result.read = ReadWholeFile(folder + "/" + source.questions[k].picture, result.original);
    } else {
      // The quiz's slot stays empty from here until done puts back either the JPEG or the
      // original.
      result.original.swap(quiz.pictures[k]);
    }
    result.originalSize = result.original.size();
    result.adjustment =
        AdjustmentOf(result.original.data(), result.original.size(), source.red, source.green, source.blue);
  };
  auto work = [&](int i) { ShrinkOnePicture(results[i]); };
  auto done = [&](int i) {
    const int k = chosen[i];
    const SourceQuestion& question = source.questions[k];
    PictureInfo& info = quiz.pictureInfo[k];
    ShrunkPicture& result = results[i];
    const std::string label = "question " + std::to_string(k + 1) + " (" + question.picture + ")";
    // Must be built before `info` is overwritten below, since it states the size of the original.
    const std::string original = SizeText(info.width, info.height) + ", " + Kilobytes(result.originalSize);
    if (!result.read) {
      AddUnreadablePicture(source, k, report);
      ok = false;
    } else if (result.stored) {
      // Copies, so that the orientation is applied for the comparison only. `shrunk` decides the
      // wording alone: a picture within the authored size may be here just to be turned or filled.
      int shownWidth = info.width, shownHeight = info.height;
      ShownSize(result.adjustment.orientation, &shownWidth, &shownHeight);
      const bool shrunk = PictureScaleOf(shownWidth, shownHeight) == kLargerThanAuthored;
      *anyShrunk = *anyShrunk || shrunk;
      lines.push_back("  " + label + " : " + original +
                      AdjustedLine(result.adjustment, shrunk, result.width, result.height, result.jpeg.size()));
      quiz.pictures[k].swap(result.jpeg);
      // The kind has to follow the bytes: WriteQuizExecutable picks the resource type from it, and
      // a PNG turned into a JPEG would otherwise go under the PNG type.
      info = {kPictureJpeg, result.width, result.height};
    } else if (result.readable) {
      lines.push_back("  " + label + " : " + original + ", gardée telle quelle (" + result.why + ")");
      quiz.pictures[k].swap(result.original);
    } else {
      AddUndecodablePicture(source, k, result.why, report);
      ok = false;
    }
    quiz.pictureLeft[k] = 0;
    // Frees the slot now rather than at the end, so that finished pictures do not pile up in
    // memory beside the quiz's own copies.
    results[i] = ShrunkPicture();  // its bytes are the quiz's now, or let go
    // The number counts the chosen pictures, not the questions: if questions 2 and 7 are chosen,
    // question 7 is 2 of 2.
    if (progress.picture) progress.picture(i + 1, total, label);
  };
  const bool finished = RunPictureWorkers(total, PictureWorkers(), prepare, work, done, progress.cancel);
  // Sums every picture, including those left untouched, so that the figure compares with `before`.
  for (int k = 0; k < source.questionCount; ++k) *after += quiz.pictures[k].size();
  return finished && ok;
}

namespace {

// With --originaux: what the player will show otherwise than the author expects.
void WarnOfKeptOriginals(const QuizFolder& quiz, Report& report) {
  for (int k = 0; k < quiz.source.questionCount; ++k) {
    const std::vector<unsigned char>& picture = quiz.pictures[k];
    const SourceQuestion& question = quiz.source.questions[k];
    const std::string named = "image « " + question.picture + " »";
    // The two checks are independent, so one picture can bring both warnings. Each
    // SetDiagnosticField has to follow its own AddWarning, as it marks the last item.
    if (PictureOrientation(picture.data(), picture.size()) != kOrientationUpright) {
      AddWarning(report, kManifestName,
                 named +
                     " : son orientation demande de la tourner, ce que le lecteur ne fait pas ; gardée telle "
                     "quelle (--originaux), elle s'affichera de travers",
                 question.pictureLine);
      SetDiagnosticField(report, kPicture, k);
    }
    if (PictureHasTransparency(picture.data(), picture.size())) {
      AddWarning(report, kManifestName,
                 named + " : gardée telle quelle (--originaux), ses parties transparentes s'afficheront en noir",
                 question.pictureLine);
      SetDiagnosticField(report, kPicture, k);
    }
  }
}

// Writes the player with the quiz's resources into `temporary`; the settings
// only when the quiz has some.
bool WriteQuizExecutable(const std::wstring& temporary, const QuizFolder& quiz, const Bytes& payload,
                         const Bytes& codes, Report& report, const std::string& where) {
  Bytes settings = AssembleSettings(quiz.source);
  // A null module means the running program, so the player comes out of the builder's own
  // resources. The locked bytes belong to the loaded module and are not to be freed.
  HRSRC carried = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_CARRIED_PLAYER), kRcDataType);
  HGLOBAL loaded = carried != nullptr ? LoadResource(nullptr, carried) : nullptr;
  const void* player = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (player == nullptr) {
    AddError(report, where, "le lecteur manque dans quiz-builder.exe");
    return false;
  }
  // CREATE_ALWAYS because the file already exists: GetTempFileNameW made it, empty, when it chose
  // the name.
  if (!WriteNewFile(temporary, player, SizeofResource(nullptr, carried), CREATE_ALWAYS)) {
    AddError(report, where, "impossible d'écrire le fichier temporaire à côté du quiz");
    return false;
  }
  // FALSE keeps the resources the player already has; TRUE would drop them all.
  HANDLE update = BeginUpdateResourceW(temporary.c_str(), FALSE);
  if (update == nullptr) {
    AddError(report, where, "Windows refuse de modifier les ressources du lecteur");
    return false;
  }
  const WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
  bool ok = UpdateResourceA(update, kQuizResourceType, MAKEINTRESOURCEA(IDR_QUIZ_PAYLOAD), language,
                            const_cast<unsigned char*>(payload.data()), static_cast<DWORD>(payload.size())) &&
            UpdateResourceA(update, kQuizResourceType, MAKEINTRESOURCEA(IDR_REWARD_CODES), language,
                            const_cast<unsigned char*>(codes.data()), static_cast<DWORD>(codes.size()));
  if (ok && !settings.empty()) {
    ok = UpdateResourceA(update, kQuizResourceType, MAKEINTRESOURCEA(IDR_QUIZ_SETTINGS), language, settings.data(),
                         static_cast<DWORD>(settings.size()));
  }
  // `ok` in the condition ends the loop at the first failed update. The resource id comes from the
  // question's index, so a question without a picture leaves its id unused and does not shift the
  // later ones.
  for (int k = 0; ok && k < quiz.source.questionCount; ++k) {
    const std::vector<unsigned char>& picture = quiz.pictures[k];
    if (picture.empty()) continue;
    LPCSTR type = quiz.pictureInfo[k].kind == kPicturePng ? kRcDataType : kPictureResourceType;
    ok = UpdateResourceA(update, type, MAKEINTRESOURCEA(PictureResourceId(k)), language,
                         const_cast<unsigned char*>(picture.data()), static_cast<DWORD>(picture.size()));
  }
  // The updates reach the file only in this call. It comes first in the condition so that it also
  // runs after a failure, when TRUE discards the pending changes and closes the handle.
  if (!EndUpdateResourceW(update, ok ? FALSE : TRUE) || !ok) {
    AddError(report, where, "Windows n'a pas pu écrire les ressources du quiz");
    return false;
  }
  return true;
}

unsigned long long FileSize(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 0 give 4294967296.
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// "Quiz écrit : QUIZ.exe (3 questions, 3 images, 0 avertissement)."
std::string BuildSummary(const CommandResult& result) {
  return "Quiz écrit : " + result.written + " (" + Count(result.questions, "question", "questions") + ", " +
         Count(result.pictures, "image", "images") + ", " +
         Count(result.report.warnings, "avertissement", "avertissements") + ").";
}

}  // namespace

// Loads the folder, shrinks its pictures unless the originals are kept, and packs the resources,
// each step running only if the one before succeeded. The quiz is then written to a temporary
// file, read back and checked, and only then moved over the target, so that a failed build leaves
// an earlier quiz as it was.
CommandResult BuildQuiz(const std::string& folder, const std::string& target, bool keepOriginals,
                        const BuildProgress& progress) {
  CommandResult result;
  Report& report = result.report;
  std::unique_ptr<QuizFolder> quiz(new QuizFolder);
  Bytes payload, codes;
  const std::string where = FileNameOf(target);
  std::vector<std::string> shrunk;
  size_t picturesBefore = 0, picturesAfter = 0;
  bool anyShrunk = false;
  // The pictures to shrink are decoded once, by the shrinking.
  bool ok = LoadQuizFolder(folder, *quiz, report, keepOriginals ? kLargeKept : kLargeShrunkLater) &&
            (keepOriginals || ShrinkLargePictures(folder, *quiz, progress, report, shrunk, &picturesBefore,
                                                  &picturesAfter, &anyShrunk)) &&
            PackQuizResources(quiz->source, kManifestName, payload, codes, report);
  // Tested before `ok`, so that a cancelled build is not reported as a failed one. No temporary
  // file exists yet, so there is nothing to delete. The flag is not looked at again after this
  // point.
  if (progress.cancel != nullptr && progress.cancel->load()) {
    result.cancelled = true;
    result.summary.push_back("Création annulée : aucun quiz écrit.");
    return result;
  }
  if (ok && keepOriginals) WarnOfKeptOriginals(*quiz, report);
  // The new file is made beside the target and moved into place only once checked.
  const std::wstring full = FullPath(Wide(target));
  // A player keeps its answers in a text file named after itself: made next
  // to its own manifest, the first player to close it would write over it.
  const std::wstring answers = AnswersFileNameOf(full);
  // An error only when the answers file would be this folder's own manifest. The same name
  // elsewhere, compared without regard to case, gives a warning and the build goes on.
  if (ok && SameExistingFile(DirectoryOf(full) + L"\\" + answers, Wide(folder) + L"\\" + Wide(kManifestName))) {
    AddError(report, where,
             "ce quiz garderait les réponses des joueurs dans le fichier " + std::string(kManifestName) +
                 " de ce dossier de quiz et l'écraserait : donnez-lui un autre nom ou un autre dossier");
    ok = false;
  } else if (ok && CompareStringOrdinal(answers.c_str(), -1, Wide(kManifestName).c_str(), -1, TRUE) == CSTR_EQUAL) {
    AddWarning(report, where,
               "ce quiz gardera les réponses des joueurs dans un fichier " + std::string(kManifestName) +
                   " : ne le mettez pas dans un dossier de quiz");
  }
  wchar_t temporary[MAX_PATH * 4] = L"";
  // With 0 as its number the function picks a free name and creates the file, so every failure
  // from here on has to reach the DeleteFileW below. Being in the target's directory, the file can
  // be moved into place without a copy to another volume.
  if (ok && GetTempFileNameW(DirectoryOf(full).c_str(), L"qzb", 0, temporary) == 0) {
    AddError(report, target, "impossible de créer un fichier dans ce dossier");
    ok = false;
  }
  if (ok) {
    ok = WriteQuizExecutable(temporary, *quiz, payload, codes, report, where);
    if (ok) {
      // Declared inside this block so that its life ends before the same file is moved or deleted
      // below.
      QuizModule written;
      std::vector<std::string> lines;
      // A report of its own, because only the errors of the reading back are passed on to the
      // author; its warnings are dropped.
      Report verification;
      if (OpenQuizModule(Utf8(temporary), written, verification)) {
        CheckQuizModule(written.module, where, lines, verification);
      }
      if (written.module == nullptr || verification.errors > 0) {
        for (const Diagnostic& d : verification.items) {
          // Pushed whole to keep the line, field and question of the diagnostic. This bypasses
          // AddError, so the counter has to be raised by hand.
          if (d.error) report.items.push_back(d), ++report.errors;
        }
        AddError(report, where, "le quiz écrit ne se relit pas : il n'est pas gardé");
        ok = false;
      }
      if (ok) WarnOfClippedTexts(written.module, where, report);
    }
    // Read while the file still has its temporary name, before the move takes that name away.
    if (ok) result.writtenBytes = FileSize(temporary);
    if (ok && !MoveFileExW(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
      AddError(report, target, "impossible de remplacer ce fichier (est-il ouvert ?)");
      ok = false;
    }
    // Reached by a failed write, check or move alike, so no temporary file is left beside the
    // target.
    if (!ok) DeleteFileW(temporary);
  }
  if (!ok) {
    result.summary.push_back("Aucun quiz écrit : " + Count(report.errors, "erreur", "erreurs") + ".");
    return result;
  }
  // The list is empty with the originals kept or when no picture was chosen. It also holds the
  // lines of pictures that were tried and kept, so a list alone does not mean that one was made
  // smaller.
  if (!shrunk.empty()) {
    const std::string what =
        anyShrunk ? "Images réduites à " + SizeText(kAuthoredPictureWidth, kAuthoredPictureHeight) + " au plus"
                  : "Images préparées pour le lecteur";
    result.summary.push_back(what + " (--originaux les garde telles quelles) : " + Kilobytes(picturesBefore) +
                             " d'images ramenés à " + Kilobytes(picturesAfter) + ".");
    result.summary.insert(result.summary.end(), shrunk.begin(), shrunk.end());
  }
  result.exitCode = kExitDone;
  // The name and the counts have to be set before BuildSummary, which reads them from `result`.
  result.written = target;
  result.questions = quiz->source.questionCount;
  for (int k = 0; k < quiz->source.questionCount; ++k) result.pictures += quiz->pictures[k].empty() ? 0 : 1;
  // A quiz with its own web address gets no player link in the result.
  if (quiz->source.webAddress[0] == '\0') result.playerLink = PlayerWebAddress();
  result.summary.push_back(BuildSummary(result));
  return result;
}
