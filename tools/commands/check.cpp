/*
 * Opens a quiz executable and reports on it in stages: an inventory of its resources, a reading of
 * the quiz data, then a trial decoding of each question's picture. Readable lines gather in a
 * listing while problems go to a Report, and its error count alone sets the exit code. The quiz
 * data must read correctly before pictures are tried, because the number of questions comes from
 * it. CheckQuiz wraps CheckQuizModule, adding the warnings about clipped texts and, when no error
 * was found, the weight of the web page the quiz would give.
 */
#include "tools/commands/check.h"

#include <cstdio>
#include <memory>

#include "common/quiz_format.h"
#include "pictures/picture_loader.h"
#include "pictures/png_decoder.h"
#include "pictures/png_windows.h"
#include "quiz/settings.h"
#include "tools/builder/code_page.h"
#include "tools/builder/quiz_folder.h"
#include "tools/builder/quiz_resources.h"
#include "tools/commands/commands.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/player_pictures.h"
#include "tools/commands/quiz_module.h"
#include "tools/commands/text_fit.h"

namespace {

// Shared state of the two enumeration callbacks, passed by address through their LONG_PTR context;
// it has to outlive the EnumResourceTypesA call that uses it.
struct Listing {
  HMODULE module;
  std::vector<std::string> lines;
  // The type being walked, set by ListType before its names are enumerated. It may be an integer
  // id cast to a pointer, so it goes through TypeName and is not read as text directly.
  LPSTR type;
};

BOOL CALLBACK ListName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
  Listing& listing = *reinterpret_cast<Listing*>(context);
  HRSRC resource = FindResourceA(module, name, type);
  const DWORD size = resource != nullptr ? SizeofResource(module, resource) : 0;
  // A resource name can be a number below 65536 stored in the pointer itself; reading such a value
  // as a string would access an invalid address, hence the test first.
  const std::string nameText = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name;
  listing.lines.push_back("  " + TypeName(listing.type) + " " + nameText + " : " + Count(size, "octet", "octets"));
  // TRUE asks Windows for the next name; FALSE would end the enumeration and cut the listing
  // short.
  return TRUE;
}

BOOL CALLBACK ListType(HMODULE module, LPSTR type, LONG_PTR context) {
  Listing& listing = *reinterpret_cast<Listing*>(context);
  listing.type = type;
  // The names of this type are all enumerated before the call returns, so a single type field in
  // the listing is enough. The same context pointer is handed on, which keeps the lines of
  // successive types in one list.
  EnumResourceNamesA(module, type, ListName, context);
  return TRUE;
}

// Decodes the picture of question k as the player will. Adds to the report
// and returns a line for the listing.
std::string CheckPicture(HMODULE module, int k, const std::string& where, Report& report) {
  // k counts from 0 and authors count from 1: k = 0 is reported as "question 1".
  const std::string label = "question " + std::to_string(k + 1);
  const unsigned char* data;
  DWORD size;
  bool underImg;
  const int id = PictureResourceId(k);
  const std::string rcData = TypeName(kRcDataType);
  // A question without a picture is a warning, not an error, so it leaves the exit code at
  // success.
  if (!QuestionPicture(module, k, &data, &size, &underImg)) {
    AddWarning(report, where,
               label + " : ni " + kPictureResourceType + " ni " + ResourceName(rcData.c_str(), id) +
                   " : le lecteur n'affichera pas d'image");
    return "  " + label + " : pas d'image";
  }
  PictureInfo info = {kPictureUnknown, 0, 0};
  std::string why;
  bool ok;
  if (underImg) {
    // The kind is read from the bytes, but the size comes from the bitmap the service really
    // produced, so a good header on undecodable data still fails.
    info.kind = IdentifyPicture(data, size);
    ok = BitmapSize(DecodeWithPictureService(data, size), info);
    why = "le service d'images de Windows ne la lit pas, et le lecteur ne cherchera pas " +
          ResourceName(rcData.c_str(), id);
  } else {
    PngDecoder decoder;
    PngDecoderInit(&decoder);
    // Loading comes first and decoding runs only if it succeeded; the bitmap below is likewise
    // created only from a decoded picture.
    ok = PngLoadResource(&decoder, module, MAKEINTRESOURCEA(id)) && PngDecode(&decoder);
    if (ok) {
      info.kind = kPicturePng;
      ok = BitmapSize(PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, false), info);
    }
    char reason[80];
    std::snprintf(reason, sizeof reason, "le décodeur PNG du lecteur la refuse (erreur 0x%04X)",
                  static_cast<unsigned>(decoder.errorCode));
    // The reason is copied out before the decoder is cleaned up. It is composed even on success,
    // and used only when ok is false.
    why = reason;
    PngDecoderCleanup(&decoder);
  }
  const std::string place = ResourceName(underImg ? kPictureResourceType : rcData.c_str(), id);
  // Leaves before the scale is computed, since an undecoded picture has no usable width and
  // height.
  if (!ok) {
    AddError(report, where, label + " : " + place + " : " + why);
    return "  " + label + " : " + place + " : illisible";
  }
  // The player fits every picture into its box: only one it must enlarge,
  // or one far larger than it needs, shows otherwise than its author expects.
  const PictureScale scale = PictureScaleOf(info.width, info.height);
  const std::string named = label + " : " + place + " fait " + SizeText(info.width, info.height);
  if (scale == kEnlargedByPlayer) {
    AddWarning(report, where,
               named + ", plus petite que le cadre du lecteur (" + SizeText(kPictureBoxWidth, kPictureBoxHeight) +
                   ") : il l'agrandit, elle y est floue");
  } else if (scale == kLargerThanAuthored) {
    AddWarning(report, where,
               named + ", plus que " + SizeText(kAuthoredPictureWidth, kAuthoredPictureHeight) +
                   " : elle alourdit le quiz et le lecteur la réduit à chaque affichage");
  }
  // The listing gives both sizes, the stored one and the one on screen, because the player scales
  // pictures to its box.
  const SIZE shown = ShownSize(info);
  return "  " + label + " : " + place + ", " + (info.kind == kPicturePng ? "PNG " : "image ") +
         SizeText(info.width, info.height) + ", affichée en " + SizeText(shown.cx, shown.cy) + " : bonne";
}

}  // namespace

void CheckQuizModule(HMODULE module, const std::string& where, std::vector<std::string>& lines, Report& report) {
  Listing listing = {module, {}, nullptr};
  // The inventory runs before any verification, so the resources are listed even when the quiz in
  // them proves unreadable.
  EnumResourceTypesA(module, ListType, reinterpret_cast<LONG_PTR>(&listing));
  lines.push_back("Ressources :");
  lines.insert(lines.end(), listing.lines.begin(), listing.lines.end());
  lines.push_back("Vérification :");
  const std::string payloadName = ResourceName(kQuizResourceType, IDR_QUIZ_PAYLOAD);
  std::unique_ptr<QuizSource> source(new QuizSource);
  // Stops here on failure: questionCount would be meaningless, and both picture loops below depend
  // on it.
  if (!ReadModuleQuiz(module, where, *source, report)) {
    lines.push_back("  " + payloadName + " et " + std::to_string(IDR_REWARD_CODES) + " : illisibles");
    return;
  }
  lines.push_back("  " + payloadName + " : " + Count(source->questionCount, "question", "questions") + ", titre « " +
                  Cp1252ToUtf8(source->title) + " », " + Count(source->answersPerQuestion, "réponse", "réponses") +
                  " par question, mode des indices " + std::to_string(source->hintMode) + ", couleur " +
                  std::to_string(source->red) + ", " + std::to_string(source->green) + ", " +
                  std::to_string(source->blue) + " : bon");
  lines.push_back("  " + ResourceName(kQuizResourceType, IDR_REWARD_CODES) + " : " +
                  Count(source->codeCount, "code", "codes") + " : bon");
  if (source->webAddress[0] != '\0' || source->rating != 0) {
    std::string settings;
    if (source->webAddress[0] != '\0') settings += "adresse web « " + Cp1252ToUtf8(source->webAddress) + " »";
    // Each part adds its own separator only if something precedes it: with no address and both
    // flags set, the text is "accents et majuscules ignorés, deuxième réponse acceptée", with no
    // leading comma.
    if ((source->rating & kRatingIgnoreAccentsAndCase) != 0) {
      settings += std::string(settings.empty() ? "" : ", ") + "accents et majuscules ignorés";
    }
    if ((source->rating & kRatingAcceptSecondAnswer) != 0) {
      settings += std::string(settings.empty() ? "" : ", ") + "deuxième réponse acceptée";
    }
    lines.push_back("  " + ResourceName(kQuizResourceType, IDR_QUIZ_SETTINGS) + " : réglages : " + settings +
                    " : bons");
  }
  for (int k = 0; k < source->questionCount; ++k) lines.push_back(CheckPicture(module, k, where, report));
  // Pictures past the last question, which the player never shows.
  for (int k = source->questionCount; k < kMaxQuestions; ++k) {
    const unsigned char* data;
    DWORD size;
    bool underImg;
    // Only the presence of a leftover picture is tested, not its decoding. With 3 questions, k = 0
    // to 2 were checked above and this search starts at k = 3.
    if (QuestionPicture(module, k, &data, &size, &underImg)) {
      AddWarning(report, where, "l'image " + std::to_string(PictureResourceId(k)) + " ne sert à aucune question");
    }
  }
}

CommandResult CheckQuiz(const std::string& path) {
  CommandResult result;
  Report& report = result.report;
  QuizModule quiz;
  result.listing.push_back("Quiz " + path);
  if (OpenQuizModule(path, quiz, report)) {
    CheckQuizModule(quiz.module, FileNameOf(path), result.listing, report);
    WarnOfClippedTexts(quiz.module, FileNameOf(path), report);
    // What `page` would make of this quiz, composed in memory only.
    std::string html;
    PageWeight weight = {};
    // Kept apart from the main report so that a quiz which cannot become a page still passes the
    // check: the reasons appear in the listing and do not count as errors.
    Report pageReport;
    if (report.errors == 0 && ComposePage(path, false, "page.html", html, weight, pageReport)) {
      result.listing.push_back("Page web (quiz-builder page) : " + PageWeightText(weight));
    } else if (report.errors == 0) {
      for (const Diagnostic& d : pageReport.items) result.listing.push_back("Page web : impossible : " + d.text);
    }
  }
  result.summary.push_back("Bilan : " + Count(report.errors, "erreur", "erreurs") + ", " +
                           Count(report.warnings, "avertissement", "avertissements") + ".");
  // Warnings never change the exit code; a quiz with 0 errors and 5 warnings ends with kExitDone.
  result.exitCode = report.errors == 0 ? kExitDone : kExitErrors;
  return result;
}
