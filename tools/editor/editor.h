#pragma once
// quiz-editor's program-wide values and the operations its windows share.
// One quiz is edited at a time: `editorQuiz`, from `quizFolder` (empty until
// it is first saved), with `quizChanged` set by every edit until it is saved.
#include <windows.h>
// commctrl.h needs the types of windows.h first.
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/commands/commands.h"
#include "tools/editor/editor_quiz.h"

extern EditorQuiz editorQuiz;
extern std::wstring quizFolder;
extern bool quizChanged;
extern int currentQuestion;  // the question shown in the question's fields, -1 for none
extern int currentCode;      // the score whose code the code field shows, -1 for none
extern HWND frameWindow;     // the main window: menu, status bar, the panel
extern HWND panelWindow;     // the dialog that holds every control
extern HIMAGELIST thumbnails;

// The first comment line of every quiz.txt the editor writes.
extern const char kManifestComment[];

// frame.cpp: the main window.
bool RegisterFrameClass(HINSTANCE instance);
HWND CreateFrame(HINSTANCE instance);
void RunEditorCommand(int command);  // a menu item, an accelerator or a button
void UpdateCaption();                // "<quiz>* - Éditeur de quiz"
void SetStatus(const std::wstring& text);

// header_preview.cpp: the player's header as it will show the quiz.
void ToggleHeaderPreview();
void RefreshHeaderPreview();  // after any change of the quiz

// panel.cpp: the controls.
HWND CreatePanel(HWND frame);
void LayOutPanel(int width, int height);
SIZE PanelMinimumSize();
void ShowQuiz();                    // every field, list and choice from editorQuiz
void RefreshQuestions();            // the questions and codes lists after questions were added, moved or removed
void SelectQuestion(int question);  // selects it in the list (shows it in the fields); -1 for none
void SelectCode(int code);
void FocusControl(int id);                             // focus as Tab would give it, with an edit's text selected
void MarkChanged();                                    // an edit was made: caption, problems
std::string ControlText(int id);                       // UTF-8
void SetControlText(int id, const std::string& utf8);  // a change notice it causes is no edit
void AddListColumn(HWND list, int index, const wchar_t* title, int width);
void GiveListText(NMLVDISPINFOW* info, const std::wstring& text);  // a virtual list's text, copied at once
void RedrawQuestion(int question);                                 // its row, once its thumbnail is made
void MoveChosenQuestion(int step);
void RemoveChosenQuestion();        // once the author says yes
void ShowEditedQuiz(int question);  // every field and list from editorQuiz again, `question` (kept in range) shown

// undo.cpp: Ctrl+Z and Ctrl+Y through the edits since the quiz was made or opened.
void ForgetEdits();            // a quiz made or opened
void RememberEdit();           // before an edit: the quiz as it is becomes a step to undo
void RememberTyping(Key key);  // before a key typed in a field of the current question or code
void EndTypingStep();          // the pause after typing
void UndoEdit();
void RedoEdit();
void DuplicateChosenQuestion();

// code_cell.cpp: a code typed in its cell of the codes table.
void EditCodeInPlace(int code);

// question_drag.cpp: a question dragged to another row.
void BeginQuestionDrag(int question);
bool OnQuestionDrag(UINT message, LPARAM lParam);  // the panel's mouse while one is held

// problems.cpp: the builder's checks on the quiz in memory.
void ScheduleChecks();  // the checks run once the author pauses
void RunChecks();       // asks the background work for them; "vérification" until they come
struct CheckResult;
void OnChecked(const CheckResult& result);
void ShowChecking();  // a quiz just opened or made: no problem known yet
void CreateProblemColumns(HWND list);
LRESULT OnProblemsNotify(NMHDR* header);
void GoToProblem(int index);
// The errors of a report on `manifest`, a line each, named by their fields ("Question 5 : réponse : …").
std::wstring ErrorsInEditorWords(const Report& report, const ComposedManifest& manifest);

// pictures.cpp: decoding as the player does, thumbnails, adding pictures.
struct PictureResult;
constexpr int kThumbnailWidth = 64;
constexpr int kThumbnailHeight = 48;
constexpr int kNoThumbnail = -2;  // a picture that does not decode
// The list's image for the question, I_IMAGENONE until the background work has made it.
int ThumbnailOf(EditorQuestion& question);
void OnThumbnailDecoded(const PictureResult& result);
// Decoded and fitted, in any thread; null when the picture does not decode.
HBITMAP ThumbnailBitmap(const PictureBytes& bytes);  // centred on a bitmap of the thumbnails' size
HBITMAP FittedPicture(const PictureBytes& bytes, int width, int height);
void AddPictureFiles(const std::vector<std::wstring>& paths);
void ChoosePicturesToAdd();
void ChooseReplacementPicture();
// Turns the chosen question's picture a quarter clockwise (1) or
// counter-clockwise (-1): its orientation tag is rewritten, the pixels are
// turned by the build, and the thumbnail and preview show it turned.
void TurnChosenPicture(int quarterTurns);
// The colour the pictures' transparency is shown filled with, as the build
// fills it: the panel colour (set on the window's thread, read by the
// background work).
void SetPictureFill(unsigned char red, unsigned char green, unsigned char blue);

// command_thread.cpp: the builder's long commands off the window's thread.
// lParam: the finished command, for OnLongCommandDone.
constexpr UINT WM_APP_COMMAND_DONE = WM_APP + 3;
using LongCommand = std::function<CommandResult()>;  // runs on the command's thread: it takes copies, never editorQuiz
using LongCommandDone = std::function<void(const CommandResult&)>;  // runs on the window's thread
// Runs `command` on a thread of its own unless one is running (false, and a
// beep, then): `working` in the status bar, the actions that start a command
// disabled (and with holdPanel the fields too) and the busy pointer over the
// window until `done` runs with its result.
bool StartLongCommand(const std::wstring& working, bool holdPanel, LongCommand command, LongCommandDone done);
bool LongCommandRunning();
void OnLongCommandDone(LPARAM finished);
bool SetLongCommandCursor();   // the busy pointer while a command runs; false when none does
void CloseAfterLongCommand();  // the window closes once the running command is done
void WaitForLongCommand();     // before the program ends
// A build's progress for BuildQuiz, on the command's thread: each picture
// shrunk moves the progress bar shown in the status bar with its "Annuler"
// button, which asks the build to stop (the result then comes back cancelled).
// wParam: the pictures done; lParam: how many there are.
constexpr UINT WM_APP_COMMAND_PROGRESS = WM_APP + 1250;
BuildProgress LongCommandProgress();
void OnLongCommandProgress(int done, int total);  // on the window's thread
void CancelLongCommand();
void PlaceLongCommandProgress();  // when the status bar moves

// quiz_files.cpp: new, open, save, build, try, and the question before losing changes.
void NewQuiz();
void ChooseQuizToOpen();
bool OpenQuizPath(const std::wstring& path);  // a folder, its quiz.txt or a quiz executable
bool SaveQuiz(bool askWhere);
void ChooseWhereToBuild();
void ChooseWhereToBuildPage();  // the quiz as one web page
void TryQuiz();
bool MayDropChanges();  // false when the author chose to go back to the quiz
void RemoveTrialFiles();
std::wstring QuizDisplayName();
