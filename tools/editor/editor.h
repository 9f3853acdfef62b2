#pragma once
// quiz-editor's program-wide values and the operations its windows share.
// One quiz is edited at a time: `editorQuiz`, from `quizFolder` (empty until
// it is first saved), with `quizChanged` set by every edit until it is saved.
#include <windows.h>
// commctrl.h needs the types of windows.h first.
#include <commctrl.h>

#include <string>
#include <vector>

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
void FocusControl(int id);          // focus as Tab would give it, with an edit's text selected
void MarkChanged();                 // an edit was made: caption, problems
std::string ControlText(int id);    // UTF-8
void RedrawQuestion(int question);  // its row, once its thumbnail is made
void MoveQuestion(int step);
void RemoveQuestion();

// problems.cpp: the builder's checks on the quiz in memory.
void ScheduleChecks();  // the checks run once the author pauses
void RunChecks();       // asks the background work for them; "vérification" until they come
struct CheckResult;
void OnChecked(const CheckResult& result);
void ShowChecking();  // a quiz just opened or made: no problem known yet
void CreateProblemColumns(HWND list);
LRESULT OnProblemsNotify(NMHDR* header);
void GoToProblem(int index);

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
