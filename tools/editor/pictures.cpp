// The quiz's pictures in the editor: decoded by the player's own routes (the
// COM picture service for JPEG, GIF and BMP, the player's PNG decoder for
// PNG), fitted with the player's FitBitmap for the thumbnails and the
// preview, in the background; and new pictures, from the file dialog or
// dropped from Explorer, each made a question. A file is taken when its
// first bytes are a picture's: whether the player decodes it is the checks'
// to say, in the problems list.
#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <atomic>

#include "common/quiz_format.h"
#include "pictures/picture_loader.h"
#include "pictures/png_decoder.h"
#include "pictures/png_windows.h"
#include "tools/builder/file_name.h"
#include "tools/builder/picture_adjust.h"
#include "tools/builder/picture_probe.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/picture_shrink.h"
#include "tools/editor/background.h"
#include "tools/editor/editor.h"

namespace {

constexpr DWORD kFileListSize = 32768;  // characters for the names the file dialog gives

constexpr int kThumbnailPending = -3;  // asked of the background work

std::atomic<COLORREF> pictureFill(RGB(kDefaultPanelRed, kDefaultPanelGreen, kDefaultPanelBlue));

// The picture as the build stores it, turned and filled, when it asks for it.
HBITMAP DecodeAdjusted(const PictureBytes& bytes, const PictureAdjustment& adjustment) {
  std::vector<unsigned char> stored;
  int width = 0, height = 0;
  std::string why;
  if (!ShrinkPicture(bytes, kAuthoredPictureWidth, kAuthoredPictureHeight, adjustment, stored, &width, &height, why)) {
    return nullptr;
  }
  return DecodeWithPictureService(stored.data(), static_cast<DWORD>(stored.size()));
}

// The picture at its own size (as the build stores it), or null when it does not decode.
HBITMAP DecodePicture(const PictureBytes& bytes) {
  if (bytes.empty()) return nullptr;
  const COLORREF fill = pictureFill.load();
  const PictureAdjustment adjustment =
      AdjustmentOf(bytes.data(), bytes.size(), GetRValue(fill), GetGValue(fill), GetBValue(fill));
  if (NeedsAdjusting(adjustment)) return DecodeAdjusted(bytes, adjustment);
  if (IdentifyPicture(bytes.data(), bytes.size()) != kPicturePng) {
    return DecodeWithPictureService(bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  PngDecoder decoder;
  PngDecoderInit(&decoder);
  HBITMAP bitmap = nullptr;
  if (bytes.size() <= 0xFFFFFFFFu && PngLoadBytes(&decoder, bytes.data(), static_cast<uint32_t>(bytes.size())) &&
      PngDecode(&decoder)) {
    bitmap = PngCreateBitmap(&decoder, nullptr, kPngDefaultFormat, false);
  }
  PngDecoderCleanup(&decoder);
  return bitmap;
}

// The fitted picture centred on a thumbnail-sized bitmap of the list's colour.
HBITMAP CentredThumbnail(HBITMAP fitted) {
  BITMAP description = {};
  GetObjectW(fitted, sizeof description, &description);
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP thumbnail = CreateCompatibleBitmap(screen, kThumbnailWidth, kThumbnailHeight);
  HGDIOBJ sourceBefore = SelectObject(source, fitted);
  HGDIOBJ targetBefore = SelectObject(target, thumbnail);
  RECT all = {0, 0, kThumbnailWidth, kThumbnailHeight};
  FillRect(target, &all, GetSysColorBrush(COLOR_WINDOW));
  BitBlt(target, (kThumbnailWidth - description.bmWidth) / 2, (kThumbnailHeight - description.bmHeight) / 2,
         description.bmWidth, description.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, sourceBefore);
  SelectObject(target, targetBefore);
  DeleteDC(source);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
  return thumbnail;
}

// Reads a picture file; false with the builder's reason when it cannot be
// read or its first bytes are no picture's.
bool ReadPicture(const std::wstring& path, PictureBytes& bytes, std::string& why) {
  if (!ReadWholeFileW(path, bytes)) {
    why = "fichier introuvable ou illisible";
    return false;
  }
  if (IdentifyPicture(bytes.data(), bytes.size()) != kPictureUnknown) return true;
  PictureInfo info;
  std::string reason;
  ProbePictureHeader(bytes.data(), bytes.size(), info, reason);
  why = "le lecteur ne sait pas la décoder (" + reason + ")";
  return false;
}

// The files an open dialog gave: one full path, or a folder and its names.
std::vector<std::wstring> ChosenFiles(const wchar_t* list) {
  std::vector<std::wstring> parts;
  for (const wchar_t* part = list; *part != L'\0'; part += lstrlenW(part) + 1) parts.push_back(part);
  if (parts.size() <= 1) return parts;
  std::vector<std::wstring> files;
  for (size_t k = 1; k < parts.size(); ++k) files.push_back(parts[0] + L"\\" + parts[k]);
  return files;
}

bool AskForPictures(std::vector<wchar_t>& names, bool several, const wchar_t* title) {
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = frameWindow;
  dialog.lpstrFilter = L"Images (JPEG, PNG, GIF, BMP)\0*.jpg;*.jpeg;*.png;*.gif;*.bmp\0Tous les fichiers\0*.*\0";
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = static_cast<DWORD>(names.size());
  dialog.lpstrTitle = title;
  dialog.Flags =
      OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | (several ? OFN_ALLOWMULTISELECT : 0);
  return GetOpenFileNameW(&dialog) != 0;
}

// The chosen question shown again after its picture was replaced.
void ShowReplacedPicture() {
  const int chosen = currentQuestion;
  RefreshQuestions();
  SelectQuestion(-1);  // shows the new picture and answer
  SelectQuestion(chosen);
  MarkChanged();
}

}  // namespace

int ThumbnailOf(EditorQuestion& question) {
  if (question.thumbnail == kThumbnailNotMade && HasPictureBytes(question)) {
    RequestPicture(kThumbnailPicture, question.id, question.pictureBytes, kThumbnailWidth, kThumbnailHeight);
    question.thumbnail = kThumbnailPending;
  } else if (question.thumbnail == kThumbnailNotMade) {
    question.thumbnail = kNoThumbnail;
  }
  return question.thumbnail >= 0 ? question.thumbnail : I_IMAGENONE;
}

void OnThumbnailDecoded(const PictureResult& result) {
  for (size_t k = 0; k < editorQuiz.questions.size(); ++k) {
    EditorQuestion& question = editorQuiz.questions[k];
    if (question.id != result.question || question.pictureBytes != result.bytes) continue;
    question.thumbnail = result.bitmap != nullptr ? ImageList_Add(thumbnails, result.bitmap, nullptr) : kNoThumbnail;
    RedrawQuestion(static_cast<int>(k));
  }
}

HBITMAP ThumbnailBitmap(const PictureBytes& bytes) {
  HBITMAP fitted = FitBitmap(DecodePicture(bytes), kThumbnailWidth, kThumbnailHeight);
  if (fitted == nullptr) return nullptr;
  HBITMAP thumbnail = CentredThumbnail(fitted);
  DeleteObject(fitted);
  return thumbnail;
}

HBITMAP FittedPicture(const PictureBytes& bytes, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  return FitBitmap(DecodePicture(bytes), width, height);
}

void AddPictureFiles(const std::vector<std::wstring>& paths) {
  std::string refused;
  int first = -1, tooMany = 0;
  for (const std::wstring& path : paths) {
    const std::string name = FileNameOf(Utf8(path.c_str()));
    if (editorQuiz.questions.size() >= static_cast<size_t>(kMaxQuestions)) {
      ++tooMany;
      continue;
    }
    std::shared_ptr<PictureBytes> bytes = std::make_shared<PictureBytes>();
    std::string why;
    if (!ReadPicture(path, *bytes, why)) {
      refused += "« " + name + " » : " + why + "\n";
      continue;
    }
    if (first < 0) RememberEdit();
    const int added = AddPictureQuestion(editorQuiz, name, bytes);
    if (first < 0) first = added;
  }
  if (first >= 0) {
    RefreshQuestions();
    SelectQuestion(first);
    MarkChanged();
  }
  if (tooMany > 0) {
    refused += Count(tooMany, "image n'a", "images n'ont") + " pas été ajoutée" + (tooMany > 1 ? "s" : "") +
               " : un quiz a " + std::to_string(kMaxQuestions) + " questions au plus.\n";
  }
  if (!refused.empty()) {
    MessageBoxW(frameWindow, Wide("Ces fichiers ne deviennent pas des questions :\n\n" + refused).c_str(),
                L"Ajouter des images", MB_OK | MB_ICONWARNING);
  }
}

void ChoosePicturesToAdd() {
  std::vector<wchar_t> names(kFileListSize, L'\0');
  if (!AskForPictures(names, true, L"Ajouter des images : une question par image")) return;
  AddPictureFiles(ChosenFiles(names.data()));
}

void ChooseReplacementPicture() {
  if (currentQuestion < 0) return;
  std::vector<wchar_t> names(kFileListSize, L'\0');
  const std::wstring title = L"Remplacer l'image de la question " + std::to_wstring(currentQuestion + 1);
  if (!AskForPictures(names, false, title.c_str())) return;
  const std::wstring path = names.data();
  std::shared_ptr<PictureBytes> bytes = std::make_shared<PictureBytes>();
  std::string why;
  const std::string name = FileNameOf(Utf8(path.c_str()));
  if (!ReadPicture(path, *bytes, why)) {
    MessageBoxW(frameWindow, Wide("« " + name + " » : " + why).c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
    return;
  }
  RememberEdit();
  ReplacePicture(editorQuiz, currentQuestion, name, bytes);
  ShowReplacedPicture();
}

void SetPictureFill(unsigned char red, unsigned char green, unsigned char blue) {
  const COLORREF fill = RGB(red, green, blue);
  if (pictureFill.exchange(fill) == fill) return;
  // The thumbnails made with the colour before are made again.
  for (size_t k = 0; k < editorQuiz.questions.size(); ++k) {
    EditorQuestion& question = editorQuiz.questions[k];
    if (question.thumbnail < 0 || !HasPictureBytes(question)) continue;
    if (!PictureHasTransparency(question.pictureBytes->data(), question.pictureBytes->size())) continue;
    question.thumbnail = kThumbnailNotMade;
    RedrawQuestion(static_cast<int>(k));
  }
}

void TurnChosenPicture(int quarterTurns) {
  if (currentQuestion < 0 || !HasPictureBytes(editorQuiz.questions[currentQuestion])) return;
  EditorQuestion& question = editorQuiz.questions[currentQuestion];
  const PictureBytes& old = *question.pictureBytes;
  std::shared_ptr<PictureBytes> bytes = std::make_shared<PictureBytes>(old);
  std::string name = question.picture, why = "l'image est abîmée";
  const int kind = IdentifyPicture(old.data(), old.size());
  // A GIF or a BMP has no orientation tag: it becomes the JPEG the build
  // would store (its transparency filled with the panel colour), which has one.
  bool ok = kind != kPictureGif && kind != kPictureBmp;
  const COLORREF fill = pictureFill.load();
  PictureAdjustment filled = AdjustmentOf(old.data(), old.size(), GetRValue(fill), GetGValue(fill), GetBValue(fill));
  filled.fill = true;  // through 32-bit pixels: Wine converts no palette straight to a JPEG's 24 bits
  int width = 0, height = 0;
  if (!ok && ShrinkPicture(old, kAuthoredPictureWidth, kAuthoredPictureHeight, filled, *bytes, &width, &height, why)) {
    name = name.substr(0, name.find_last_of('.')) + ".jpg";
    ok = true;
  }
  ok = ok && SetPictureOrientation(*bytes, TurnedOrientation(PictureOrientation(old.data(), old.size()), quarterTurns));
  if (!ok) {
    MessageBoxW(frameWindow, Wide("« " + question.picture + " » ne se tourne pas : " + why + ".").c_str(),
                L"Tourner l'image", MB_OK | MB_ICONWARNING);
    return;
  }
  // New bytes: saving writes them under a free name beside the original,
  // which stays as it was.
  RememberEdit();
  ReplacePicture(editorQuiz, currentQuestion, name, bytes);
  ShowReplacedPicture();
}
