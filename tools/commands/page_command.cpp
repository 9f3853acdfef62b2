// page: a quiz folder, or a quiz executable, into one web page that plays
// the quiz in a browser (tools/builder/quiz_page.h), from the page template
// that quiz-builder.exe carries.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/quiz_format.h"
#include "quiz/settings.h"
#include "tools/builder/manifest.h"
#include "tools/builder/quiz_folder.h"
#include "tools/builder/quiz_page.h"
#include "tools/commands/builder_ids.h"
#include "tools/commands/commands.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/picture_shrink.h"
#include "tools/commands/player_link.h"
#include "tools/commands/quiz_module.h"

namespace {

std::string InKilobytes(size_t bytes) {
  // Rounds to the nearest kilobyte: 1535 bytes give 2047 / 1024 = 1, and 1536 give 2048 / 1024 =
  // 2.
  return std::to_string((bytes + 512) / 1024) + " Ko";
}

// The page template quiz-builder.exe carries; empty when it carries none.
std::string CarriedPageTemplate() {
  const unsigned char* data;
  DWORD size;
  if (!ResourceBytes(nullptr, kRcDataType, IDR_PAGE_TEMPLATE, &data, &size)) return "";
  // The size is passed explicitly because resource data need not end with a zero byte.
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The quiz of a folder as a build stores it: packed, its large pictures shrunk.
bool FolderPageQuiz(const std::string& folder, PageQuiz& page, Report& report) {
  std::unique_ptr<QuizFolder> quiz(new QuizFolder);
  if (!LoadQuizFolder(folder, *quiz, report) ||
      !PackQuizResources(quiz->source, kManifestName, page.payload, page.codes, report)) {
    return false;
  }
  // ShrinkLargePictures fills these for a caller that reports on the shrinking; here they are
  // dropped, and the empty BuildProgress means no callback and no cancelling.
  size_t before = 0, after = 0;
  std::vector<std::string> lines;
  bool anyShrunk = false;
  if (!ShrinkLargePictures(folder, *quiz, BuildProgress(), report, lines, &before, &after, &anyShrunk)) return false;
  page.settings = AssembleSettings(quiz->source);
  // Taken after the shrinking, so the page gets the reduced pictures. Only the first questionCount
  // entries are copied, entry k belonging to question k.
  page.pictures.assign(quiz->pictures, quiz->pictures + quiz->source.questionCount);
  return true;
}

Bytes ResourceCopy(HMODULE module, int id) {
  const unsigned char* data;
  DWORD size;
  // A resource that is absent gives an empty result, not an error; ComposePage relies on this to
  // recognise a quiz without settings.
  if (!ResourceBytes(module, kQuizResourceType, id, &data, &size)) return {};
  return Bytes(data, data + size);
}

// The quiz of an executable, its resources as they are.
bool ExecutablePageQuiz(const std::string& path, PageQuiz& page, Report& report) {
  QuizModule module;
  std::unique_ptr<QuizSource> source(new QuizSource);
  // The quiz is parsed to validate it and to learn its question count; the page itself receives
  // the raw resource bytes copied below.
  if (!OpenQuizModule(path, module, report) || !ReadModuleQuiz(module.module, FileNameOf(path), *source, report)) {
    return false;
  }
  page.payload = ResourceCopy(module.module, IDR_QUIZ_PAYLOAD);
  page.codes = ResourceCopy(module.module, IDR_REWARD_CODES);
  page.settings = ResourceCopy(module.module, IDR_QUIZ_SETTINGS);
  for (int k = 0; k < source->questionCount; ++k) {
    const unsigned char* data;
    DWORD size;
    bool underImg;
    // A question without a picture still adds an empty entry, which keeps positions aligned: if
    // the second of 3 questions has none, the third one's picture stays at index 2. The bytes are
    // copied, so the page does not depend on the module staying loaded.
    page.pictures.push_back(QuestionPicture(module.module, k, &data, &size, &underImg) ? Bytes(data, data + size)
                                                                                       : Bytes());
  }
  return true;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
  // test a missing path would pass for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool ComposePage(const std::string& source, bool fromFolder, const std::string& pageName, std::string& html,
                 PageWeight& weight, Report& report, std::string* playerLink) {
  std::unique_ptr<PageQuiz> quiz(new PageQuiz);
  quiz->answersName = PageAnswersName(pageName);
  if (!(fromFolder ? FolderPageQuiz(source, *quiz, report) : ExecutablePageQuiz(source, *quiz, report))) {
    return false;
  }
  if (playerLink != nullptr) {
    QuizSettings settings;
    // An address counts as given only if settings exist, parse correctly and hold one. The tests
    // run in that order, so hasWebAddress is read only after a successful parse.
    const bool given = !quiz->settings.empty() &&
                       ParseQuizSettings(quiz->settings.data(), quiz->settings.size(), settings) == SETTINGS_OK &&
                       settings.hasWebAddress;
    *playerLink = given ? "" : PlayerWebAddress();
  }
  return ComposeQuizPage(CarriedPageTemplate(), *quiz, pageName, html, weight, report);
}

std::string PageWeightText(const PageWeight& weight) {
  // Each figure is rounded separately, so the parts may differ from the total by a kilobyte or so.
  return InKilobytes(weight.totalBytes) + " : " + InKilobytes(weight.codeBytes) + " de code, " +
         InKilobytes(weight.pictureBytes) + " d'images";
}

CommandResult WriteQuizPage(const std::string& source, bool fromFolder, const std::string& target) {
  CommandResult result;
  Report& report = result.report;
  std::string html;
  PageWeight weight = {};
  const std::wstring full = FullPath(Wide(target));
  // On failure the problems are already in the report, and the steps below are skipped through ok.
  bool ok = ComposePage(source, fromFolder, FileNameOf(target), html, weight, report, &result.playerLink);
  // Written beside the target and moved into place once whole.
  wchar_t temporary[MAX_PATH * 4] = L"";
  // With 0 as its third argument the call also creates the empty file, which reserves the name.
  // Choosing the target's own folder lets the later move be a simple rename.
  if (ok && GetTempFileNameW(DirectoryOf(full).c_str(), L"qzp", 0, temporary) == 0) {
    AddError(report, target, "impossible de créer un fichier dans ce dossier");
    ok = false;
  }
  if (ok) {
    // CREATE_ALWAYS is needed because the temporary file already exists. The move runs only after
    // a complete write, so a failed write leaves an earlier page at the target untouched.
    ok = WriteNewFile(temporary, html.data(), html.size(), CREATE_ALWAYS) &&
         MoveFileExW(temporary, full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    if (!ok) {
      // Reached whether the write or the move failed; either way the temporary file would
      // otherwise remain beside the target.
      DeleteFileW(temporary);
      AddError(report, target, "impossible d'écrire ce fichier (est-il ouvert ?)");
    }
  }
  if (!ok) {
    result.summary.push_back("Aucune page écrite : " + Count(report.errors, "erreur", "erreurs") + ".");
    result.exitCode = kExitErrors;
    // ComposePage may have set the link before a later step failed; it is emptied so that no
    // advice is printed about a page that was not written.
    result.playerLink.clear();
    return result;
  }
  result.summary.push_back("Page écrite : " + target + " (" + PageWeightText(weight) + ").");
  result.written = target;
  result.writtenBytes = html.size();
  result.exitCode = kExitDone;
  return result;
}

CommandResult WriteQuizPage(const std::string& source, const std::string& target) {
  // A path that does not exist is not a folder, so it takes the executable route and its opening
  // reports the problem.
  return WriteQuizPage(source, IsFolder(source), target);
}
