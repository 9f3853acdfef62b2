// The editor's files: a quiz folder opened through the builder's folder
// loader, or a quiz executable unpacked by the builder's own unpack into a
// new folder; quiz.txt composed on the opened manifest's own lines (see
// ComposeManifest) and written into quiz.txt.tmp that then replaces it,
// with the added pictures copied beside it; quiz executables made by the builder's own build, from the quiz
// in memory. The builder's commands are called as functions and run on a
// thread of their own (command_thread.cpp); their results come back as data.
#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <memory>

#include "tools/builder/file_name.h"
#include "tools/builder/manifest.h"
#include "tools/commands/commands.h"
#include "tools/commands/console.h"
#include "tools/commands/files.h"
#include "tools/commands/player_link.h"
#include "tools/editor/editor.h"
#include "tools/editor/editor_ids.h"
#include "tools/editor/served_folder.h"

namespace {

// The quiz as the editor shows it now, built into `target` by the builder's
// build on the command's thread: the manifest and the pictures are copies,
// so the author may go on editing meanwhile.
LongCommand BuildOfQuiz(const std::wstring& target, const EditorQuiz& quiz = editorQuiz) {
  const std::string folder = quizFolder.empty() ? kUnsavedFolder : Utf8(quizFolder.c_str());
  const std::string path = Utf8(target.c_str());
  return [folder, path, manifest = ComposeManifest(quiz, kManifestComment), pictures = PicturesOf(quiz)] {
    ServedFolder served(folder, manifest, pictures);
    return BuildQuiz(folder, path, false, LongCommandProgress());
  };
}

// What a command found, as its report lists it, then what it did: UTF-8
// made wide, so a quoted character the player lacks stays as typed.
std::wstring ResultText(const CommandResult& result) {
  std::string text;
  for (const std::string& line : FormatReport(result.report)) text += line + "\n";
  for (const std::string& line : result.summary) text += line + "\n";
  return Wide(text);
}

bool EndsWith(const std::wstring& text, const wchar_t* end) {
  const size_t length = lstrlenW(end);
  return text.size() >= length && lstrcmpiW(text.c_str() + text.size() - length, end) == 0;
}

// The file name without its extension.
std::wstring BaseName(const std::wstring& path) {
  std::wstring name = FileNameOf(path);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

void Tell(const std::wstring& text, UINT icon) {
  MessageBoxW(frameWindow, text.c_str(), L"Éditeur de quiz", MB_OK | icon);
}

// A standard dialog for a file to open or to write; empty when cancelled.
std::wstring AskForPath(bool save, const wchar_t* title, const wchar_t* filter, const std::wstring& initialName,
                        const std::wstring& initialFolder, const wchar_t* extension, DWORD flags) {
  std::vector<wchar_t> name(MAX_PATH * 4, L'\0');
  lstrcpynW(name.data(), initialName.c_str(), static_cast<int>(name.size()));
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = frameWindow;
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  dialog.lpstrTitle = title;
  dialog.lpstrDefExt = extension;
  dialog.Flags = flags | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  return chosen ? std::wstring(name.data()) : std::wstring();
}

// The one temporary file quiz.txt is written into before it takes its place;
// one left by an editor that ended during a save is removed at the next open.
std::wstring ManifestTemporaryPath(const std::wstring& folder) {
  return folder + L"\\" + Wide(kManifestName) + L".tmp";
}

// The quiz as the builder's folder loader reads it from `folder`.
bool OpenQuizFolder(const std::wstring& folder) {
  const std::wstring manifest = folder + L"\\" + Wide(kManifestName);
  if (GetFileAttributesW(manifest.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Tell(L"Ce dossier n'a pas de fichier " + Wide(kManifestName) + L" : ce n'est pas un dossier de quiz.\n\n" + folder,
         MB_ICONWARNING);
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!ReadWholeFileW(manifest, bytes)) {
    Tell(L"Le fichier " + manifest + L" ne peut pas être lu (ouvert ailleurs, accès refusé ?).", MB_ICONWARNING);
    return false;
  }
  DeleteFileW(ManifestTemporaryPath(folder).c_str());  // left by an editor that ended during a save
  std::unique_ptr<QuizFolder> loaded(new QuizFolder);
  Report report;  // the checks that follow find it all again, on the quiz as it is read
  {
    DecodingDeferred deferred;
    LoadQuizFolder(Utf8(folder.c_str()), *loaded, report);
  }
  // The manifest's own lines, comments included, are kept to be written back.
  EditorQuizFromFolder(*loaded, bytes, kManifestComment, editorQuiz);
  ImageList_RemoveAll(thumbnails);
  quizFolder = folder;
  quizChanged = false;
  ShowQuiz();
  UpdateCaption();
  ShowChecking();
  RunChecks();
  SetStatus(L"Ouvert : " + folder);
  return true;
}

// Unpacks a quiz executable with the builder's unpack into a new folder the
// author names, then opens that folder. The fields wait meanwhile: the quiz
// they hold is about to be replaced.
bool OpenQuizExecutable(const std::wstring& executable) {
  if (LongCommandRunning()) {  // a quiz executable dropped from outside
    MessageBeep(MB_ICONWARNING);
    return false;
  }
  const std::wstring folder = AskForPath(
      true,
      L"Ouvrir un quiz fabriqué (.exe) pour le modifier : le nom du nouveau dossier où mettre quiz.txt et les images",
      L"Dossier\0*.\0", BaseName(executable), DirectoryOf(FullPath(executable)), nullptr, OFN_NOREADONLYRETURN);
  if (folder.empty()) return false;
  const std::string source = Utf8(executable.c_str()), target = Utf8(folder.c_str());
  return StartLongCommand(
      L"Ouverture du quiz : " + executable + L"…", true, [source, target] { return UnpackQuiz(source, target); },
      [folder](const CommandResult& result) {
        if (result.exitCode != kExitDone) {
          SetStatus(L"Le quiz fabriqué n'a pas pu être ouvert.");
          Tell(L"Le quiz fabriqué n'a pas pu être ouvert pour le modifier :\n\n" + ResultText(result), MB_ICONERROR);
          return;
        }
        OpenQuizFolder(FullPath(folder));
      });
}

// Whether `path` holds exactly `bytes`.
bool HoldsBytes(const std::wstring& path, const std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> existing;
  return ReadWholeFileW(path, existing) && existing == bytes;
}

// Copies into `folder` every picture it does not hold yet, under a free name.
bool CopyPictures(const std::wstring& folder, std::wstring& failure) {
  for (size_t k = 0; k < editorQuiz.questions.size(); ++k) {
    EditorQuestion& question = editorQuiz.questions[k];
    if (question.picture.empty() || !HasPictureBytes(question)) continue;
    const PictureBytes& bytes = *question.pictureBytes;
    if (HoldsBytes(folder + L"\\" + Wide(question.picture), bytes)) continue;
    question.picture = FreePictureName(question.picture, [&](const std::string& name) {
      const std::wstring path = folder + L"\\" + Wide(name);
      return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && !HoldsBytes(path, bytes);
    });
    const std::wstring path = folder + L"\\" + Wide(question.picture);
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;  // the same picture, under that name
    if (!WriteNewFile(path, bytes.data(), bytes.size(), CREATE_NEW)) {
      failure = L"impossible d'écrire l'image « " + Wide(question.picture) + L" » dans le dossier";
      return false;
    }
  }
  return true;
}

// Why a write failed, in the words the player uses for its answers file.
std::wstring WriteFailureCause(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return L"disque plein";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return L"fichier utilisé par un autre programme";
    case ERROR_ACCESS_DENIED: return L"accès refusé";
    default: return L"autre erreur (code " + std::to_wstring(error) + L")";
  }
}

// Whether another program holds `path` open without letting others in.
bool IsHeldElsewhere(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// quiz.txt written whole into its temporary file, then put in its place: a
// failure at any step leaves the old quiz.txt as it was and no temporary file.
bool WriteManifestFile(const std::wstring& folder, std::wstring& failure) {
  const std::string manifest = ComposeManifest(editorQuiz, kManifestComment).text;
  const std::wstring target = folder + L"\\" + Wide(kManifestName);
  const std::wstring temporary = ManifestTemporaryPath(folder);
  // A read-only quiz.txt is kept, as Windows' rename does (Wine's would replace it).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    failure = L"impossible d'écrire " + target + L" : fichier en lecture seule";
    return false;
  }
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE &&
            WriteFile(file, manifest.data(), static_cast<DWORD>(manifest.size()), &written, nullptr) &&
            written == manifest.size() && FlushFileBuffers(file);
  DWORD error = ok ? 0 : GetLastError();
  if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
    // Wine's rename says only "access denied" when another program holds quiz.txt.
    if (error == ERROR_ACCESS_DENIED && IsHeldElsewhere(target)) error = ERROR_SHARING_VIOLATION;
  }
  if (!ok) {
    DeleteFileW(temporary.c_str());
    failure = L"impossible d'écrire " + target + L" : " + WriteFailureCause(error);
  }
  return ok;
}

// The shell's folder dialog: the author picks a folder, makes one with
// Windows' "new folder" button, or types the path of one that does not exist
// yet, made here. Empty when cancelled or when the folder cannot be made.
std::wstring AskForFolder(const wchar_t* title, const std::wstring& initialFolder) {
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog)))) {
    Tell(L"Windows ne peut pas montrer sa fenêtre de choix d'un dossier.", MB_ICONERROR);
    return L"";
  }
  std::wstring chosen;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // A typed folder need not exist: the save makes it.
  dialog->SetOptions((options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR) &
                     ~(FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST));
  dialog->SetTitle(title);
  dialog->SetFileNameLabel(L"Dossier du quiz :");
  dialog->SetOkButtonLabel(L"Enregistrer ici");
  IShellItem* start = nullptr;
  if (!initialFolder.empty() && SUCCEEDED(SHCreateItemFromParsingName(initialFolder.c_str(), nullptr, IID_IShellItem,
                                                                      reinterpret_cast<void**>(&start)))) {
    dialog->SetFolder(start);
    start->Release();
  }
  IShellItem* result = nullptr;
  wchar_t* path = nullptr;
  if (SUCCEEDED(dialog->Show(frameWindow)) && SUCCEEDED(dialog->GetResult(&result)) &&
      SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    chosen = FullPath(path);
  }
  if (path != nullptr) CoTaskMemFree(path);
  if (result != nullptr) result->Release();
  dialog->Release();
  if (chosen.empty()) return L"";
  const DWORD attributes = GetFileAttributesW(chosen.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return chosen;
  if (attributes == INVALID_FILE_ATTRIBUTES && CreateDirectoryW(chosen.c_str(), nullptr)) return chosen;
  Tell(L"Impossible d'en faire le dossier du quiz :\n\n" + chosen, MB_ICONERROR);
  return L"";
}

// Whether the author lets the quiz replace the other quiz whose quiz.txt
// `folder` holds; "Non" is the default.
bool MayReplaceOtherQuiz(const std::wstring& folder) {
  const std::wstring text = L"Le dossier « " + FileNameOf(folder) + L" » contient déjà un autre quiz (son fichier " +
                            Wide(kManifestName) + L").\n\nLe remplacer par celui-ci ?";
  const TASKDIALOG_BUTTON buttons[] = {{IDC_REPLACE_QUIZ, L"&Oui, remplacer l'autre quiz"},
                                       {IDC_KEEP_OTHER_QUIZ, L"&Non, choisir un autre dossier"}};
  TASKDIALOGCONFIG dialog = {};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = frameWindow;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.pszWindowTitle = L"Enregistrer le quiz";
  dialog.pszMainIcon = TD_WARNING_ICON;
  dialog.pszContent = text.c_str();
  dialog.pszExpandedInformation = folder.c_str();
  dialog.pButtons = buttons;
  dialog.cButtons = sizeof buttons / sizeof buttons[0];
  dialog.nDefaultButton = IDC_KEEP_OTHER_QUIZ;
  int chosen = IDCANCEL;
  if (FAILED(TaskDialogIndirect(&dialog, &chosen, nullptr, nullptr))) {
    chosen = MessageBoxW(frameWindow, (text + L"\n\n" + folder).c_str(), L"Enregistrer le quiz",
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES
                 ? IDC_REPLACE_QUIZ
                 : IDCANCEL;
  }
  return chosen == IDC_REPLACE_QUIZ;
}

bool SameFolder(const std::wstring& one, const std::wstring& other) {
  return CompareStringOrdinal(one.c_str(), -1, other.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The folder the quiz is saved into, asked of the author: a folder that
// holds another quiz is taken only once the author agrees to replace it.
std::wstring ChooseQuizFolder() {
  std::wstring initial = quizFolder.empty() ? L"" : DirectoryOf(quizFolder);
  for (;;) {
    const std::wstring folder = AskForFolder(
        L"Enregistrer le quiz : choisissez ou créez son dossier (quiz.txt et les images y seront mis)", initial);
    if (folder.empty()) return L"";
    const std::wstring manifest = folder + L"\\" + Wide(kManifestName);
    const bool other = GetFileAttributesW(manifest.c_str()) != INVALID_FILE_ATTRIBUTES &&
                       (quizFolder.empty() || !SameFolder(folder, quizFolder));
    if (!other || MayReplaceOtherQuiz(folder)) return folder;
    initial = DirectoryOf(folder);
  }
}

// The unsaved-changes dialog: Enregistrer, Ne pas enregistrer, Annuler.
INT_PTR CALLBACK UnsavedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      const std::wstring text = L"Le quiz « " + QuizDisplayName() +
                                L" » a des modifications qui ne sont pas enregistrées.\n\nLes enregistrer ?";
      SetDlgItemTextW(dialog, IDC_UNSAVED_TEXT, text.c_str());
      SendDlgItemMessageW(dialog, IDC_UNSAVED_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_WARNING)), 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SAVE_CHANGES || LOWORD(wParam) == IDC_DISCARD_CHANGES || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
      }
      return TRUE;
    default: return FALSE;
  }
}

std::vector<std::wstring> trialFolders;  // made by TryQuiz, removed on leaving

// A quiz executable started in its own folder, where it keeps its answers.
bool StartQuiz(const std::wstring& folder, const std::wstring& target) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  std::wstring commandLine = L"\"" + target + L"\"";
  if (!CreateProcessW(target.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &started)) {
    SetStatus(L"Le lecteur ne démarre pas.");
    Tell(L"Le lecteur ne démarre pas :\n\n" + target, MB_ICONERROR);
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

// The built quiz in a few words: its name, questions and size, what its
// link shows, and two ways on: its folder in Explorer, or playing it. The
// report's lines are folded away under "Détails".
void ShowBuiltQuiz(const CommandResult& result, const std::wstring& target) {
  std::wstring text = L"Quiz prêt : " + FileNameOf(target) + L" (" + std::to_wstring(result.questions) +
                      (result.questions == 1 ? L" question, " : L" questions, ") +
                      std::to_wstring((result.writtenBytes + 512) / 1024) + L" Ko)";
  if (result.report.warnings > 0) {
    text +=
        L"\n\n" + std::to_wstring(result.report.warnings) +
        (result.report.warnings == 1 ? L" avertissement : voir les détails." : L" avertissements : voir les détails.");
  }
  if (!result.playerLink.empty()) {
    text += L"\n\nSans « Adresse web du lien », le lien du quiz affiche « " + Wide(result.playerLink) + L" »" +
            (LeadsNowhere(result.playerLink) ? L", qui ne mène à aucun site." : L", celle du lecteur.");
  }
  const std::wstring details = ResultText(result);
  const TASKDIALOG_BUTTON buttons[] = {
      {IDC_RESULT_OPEN_FOLDER, L"Ouvrir le dossier"}, {IDC_RESULT_PLAY, L"Jouer"}, {IDCANCEL, L"Fermer"}};
  TASKDIALOGCONFIG dialog = {};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = frameWindow;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.pszWindowTitle = L"Éditeur de quiz";
  dialog.pszMainIcon = result.report.warnings > 0 ? TD_WARNING_ICON : TD_INFORMATION_ICON;
  dialog.pszContent = text.c_str();
  dialog.pszExpandedInformation = details.c_str();
  dialog.pszCollapsedControlText = L"Détails";
  dialog.pszExpandedControlText = L"Masquer les détails";
  dialog.pButtons = buttons;
  dialog.cButtons = sizeof buttons / sizeof buttons[0];
  dialog.nDefaultButton = IDC_RESULT_PLAY;
  int chosen = IDCANCEL;
  if (FAILED(TaskDialogIndirect(&dialog, &chosen, nullptr, nullptr))) {
    Tell(text + L"\n\n" + details, MB_ICONINFORMATION);  // a system without the dialog
    return;
  }
  if (chosen == IDC_RESULT_PLAY) {
    if (StartQuiz(DirectoryOf(target), target)) SetStatus(L"Le quiz joue dans sa propre fenêtre : " + target);
  } else if (chosen == IDC_RESULT_OPEN_FOLDER) {
    const std::wstring select = L"/select,\"" + target + L"\"";
    ShellExecuteW(frameWindow, L"open", L"explorer.exe", select.c_str(), nullptr, SW_SHOWNORMAL);
  }
}

// The trial's quiz, once built, played by the real player in its folder.
// The trial's quiz, once built, played by the real player in its folder.
// Its errors are named by the fields of the tried quiz, never by a line of
// a manifest the author may never have seen.
void PlayTrial(const CommandResult& result, const ComposedManifest& tried, const std::wstring& folder,
               const std::wstring& target) {
  if (result.cancelled) {
    SetStatus(L"Essai annulé.");
    return;
  }
  if (result.exitCode != kExitDone) {
    SetStatus(L"Le quiz ne peut pas être essayé.");
    const std::wstring errors = ErrorsInEditorWords(result.report, tried);
    Tell(L"Le quiz ne peut pas être essayé :\n\n" + (errors.empty() ? ResultText(result) : errors), MB_ICONERROR);
    return;
  }
  if (!StartQuiz(folder, target)) return;
  SetStatus(L"Essai : le quiz joue dans sa propre fenêtre ; vos fichiers ne sont pas changés.");
}

}  // namespace

std::wstring QuizDisplayName() {
  if (!editorQuiz.texts[kTitle].empty()) return Wide(editorQuiz.texts[kTitle]);
  if (!quizFolder.empty()) return FileNameOf(quizFolder);
  return L"Nouveau quiz";
}

bool MayDropChanges() {
  if (!quizChanged) return true;
  const INT_PTR choice =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UNSAVED), frameWindow, UnsavedProc, 0);
  if (choice == IDC_SAVE_CHANGES) return SaveQuiz(false);
  return choice == IDC_DISCARD_CHANGES;
}

void NewQuiz() {
  if (!MayDropChanges()) return;
  ClearEditorQuiz(editorQuiz);
  ImageList_RemoveAll(thumbnails);
  quizFolder.clear();
  quizChanged = false;
  ShowQuiz();
  UpdateCaption();
  ShowChecking();
  RunChecks();
  SetStatus(L"Nouveau quiz : ajoutez des images (une question par image).");
}

void ChooseQuizToOpen() {
  if (!MayDropChanges()) return;
  const std::wstring path = AskForPath(false, L"Ouvrir un quiz : le fichier quiz.txt de son dossier, ou un quiz .exe",
                                       L"Quiz (quiz.txt, .exe)\0quiz.txt;*.exe\0Tous les fichiers\0*.*\0", L"", L"",
                                       nullptr, OFN_FILEMUSTEXIST);
  if (!path.empty()) OpenQuizPath(path);
}

bool OpenQuizPath(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return OpenQuizFolder(full);
  if (EndsWith(full, L".exe")) return OpenQuizExecutable(full);
  return OpenQuizFolder(DirectoryOf(full));
}

bool SaveQuiz(bool askWhere) {
  const std::wstring folder = askWhere || quizFolder.empty() ? ChooseQuizFolder() : quizFolder;
  if (folder.empty()) return false;
  std::wstring failure;
  if (!CopyPictures(folder, failure) || !WriteManifestFile(folder, failure)) {
    Tell(L"Le quiz n'est pas enregistré : " + failure + L".", MB_ICONERROR);
    RefreshQuestions();  // pictures may have new names
    return false;
  }
  quizFolder = folder;
  quizChanged = false;
  RefreshQuestions();
  UpdateCaption();
  RunChecks();
  SetStatus(L"Enregistré : " + folder + L"\\" + Wide(kManifestName));
  return true;
}

namespace {

// The file a command makes of the quiz, asked of the author: named after the
// quiz's folder ("quiz" for a quiz never saved) with `extension`, beside that
// folder. Empty when cancelled.
std::wstring AskForQuizTarget(const wchar_t* title, const wchar_t* filter, const wchar_t* extension) {
  const std::wstring stem = quizFolder.empty() ? L"quiz" : FileNameOf(quizFolder);
  const std::wstring initial = quizFolder.empty() ? L"" : DirectoryOf(quizFolder);
  return AskForPath(true, title, filter, stem + L"." + extension, initial, extension,
                    OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN);
}

}  // namespace

void ChooseWhereToBuild() {
  const std::wstring target =
      AskForQuizTarget(L"Créer le quiz : le fichier .exe à écrire", L"Quiz exécutable (*.exe)\0*.exe\0", L"exe");
  if (target.empty()) return;
  StartLongCommand(L"Création du quiz : " + target + L"…", false, BuildOfQuiz(target),
                   [target](const CommandResult& result) {
                     if (result.cancelled) {
                       SetStatus(L"Création du quiz annulée : le fichier n'est pas modifié.");
                       return;
                     }
                     if (result.exitCode != kExitDone) {
                       SetStatus(L"Le quiz n'est pas créé.");
                       Tell(L"Le quiz n'est pas créé :\n\n" + ResultText(result), MB_ICONERROR);
                       return;
                     }
                     SetStatus(Wide(result.summary.back()) + L" Taille : " +
                               std::to_wstring((result.writtenBytes + 512) / 1024) + L" Ko.");
                     ShowBuiltQuiz(result, target);
                   });
}

void ChooseWhereToBuildPage() {
  if (LongCommandRunning()) return;
  const std::wstring target =
      AskForQuizTarget(L"Créer la page web : le fichier .html à écrire", L"Page web (*.html)\0*.html\0", L"html");
  if (target.empty()) return;
  const std::string folder = quizFolder.empty() ? kUnsavedFolder : Utf8(quizFolder.c_str());
  const std::string path = Utf8(target.c_str());
  LongCommand page = [folder, path, manifest = ComposeManifest(editorQuiz, kManifestComment),
                      pictures = PicturesOf(editorQuiz)] {
    ServedFolder served(folder, manifest, pictures);
    return WriteQuizPage(folder, true, path);
  };
  StartLongCommand(L"Création de la page web : " + target + L"…", false, page, [](const CommandResult& result) {
    if (result.exitCode != kExitDone) {
      SetStatus(L"La page web n'est pas créée.");
      Tell(L"La page web n'est pas créée :\n\n" + ResultText(result), MB_ICONERROR);
      return;
    }
    SetStatus(Wide(result.summary.back()));
  });
}

void TryQuiz() {
  if (LongCommandRunning()) return;
  wchar_t temporary[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring folder = std::wstring(temporary) + L"quiz-editor-essai-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(trialFolders.size() + 1);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    Tell(L"Impossible de créer le dossier temporaire de l'essai :\n\n" + folder, MB_ICONERROR);
    return;
  }
  trialFolders.push_back(folder);
  const std::wstring target = folder + L"\\essai.exe";
  const EditorQuiz tried = QuizToTry(editorQuiz);  // a draft: questions without an answer are played too
  StartLongCommand(L"Préparation de l'essai…", false, BuildOfQuiz(target, tried),
                   [manifest = ComposeManifest(tried, kManifestComment), folder, target](const CommandResult& result) {
                     PlayTrial(result, manifest, folder, target);
                   });
}

void RemoveTrialFiles() {
  for (const std::wstring& folder : trialFolders) {
    for (const wchar_t* name : {L"essai.exe", L"essai.txt", L"essai.txt.tmp"})
      DeleteFileW((folder + L"\\" + name).c_str());
    RemoveDirectoryW(folder.c_str());  // kept while a trial still plays
  }
}
