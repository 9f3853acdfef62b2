#pragma once
// Ids of quiz-editor.exe's resources, menu commands and controls (also read
// by its .rc script). The player it carries is IDR_CARRIED_PLAYER of
// tools/commands/builder_ids.h, as in quiz-builder.exe.

// Resources.
#define IDD_EDITOR_PANEL 200  // every control of the main window, in tab order
#define IDD_UNSAVED 201       // "Enregistrer / Ne pas enregistrer / Annuler"
#define IDR_EDITOR_MENU 300
#define IDR_EDITOR_KEYS 301
#define IDI_EDITOR 302

// Commands of the menu, the accelerators and the buttons.
#define IDM_NEW 1001
#define IDM_OPEN 1002
#define IDM_SAVE 1003
#define IDM_SAVE_AS 1004
#define IDM_BUILD 1005
#define IDM_TRY 1006
#define IDM_QUIT 1007
#define IDM_HEADER_PREVIEW 1008
#define IDM_ABOUT 1009
#define IDM_ADD_PICTURES 1010
#define IDM_REPLACE_PICTURE 1011
#define IDM_MOVE_UP 1012
#define IDM_MOVE_DOWN 1013
#define IDM_REMOVE 1014
#define IDM_BUILD_PAGE 1015
#define IDM_UNDO 1350
#define IDM_REDO 1351
#define IDM_DUPLICATE 1352
#define IDM_TURN_LEFT 1200
#define IDM_TURN_RIGHT 1201

// The quiz's fields.
#define IDC_TITLE 2001
#define IDC_AUTHOR 2002
#define IDC_EXPLANATION 2003
#define IDC_EXTRA1 2004
#define IDC_EXTRA2 2005
#define IDC_VARIANT 2006
#define IDC_VARIANT_SPIN 2007
#define IDC_ANSWERS 2008
#define IDC_HINT_MODE 2009
#define IDC_COLOUR_SWATCH 2010
#define IDC_COLOUR 2011
#define IDC_WEB_ADDRESS 2012
#define IDC_IGNORE_ACCENTS 2013
#define IDC_ACCEPT_SECOND 2014
// The codes, one per score.
#define IDC_CODES 2020
#define IDC_CODE 2021
// The questions and the chosen question's fields.
#define IDC_QUESTIONS 2030
#define IDC_ANSWER 2031
#define IDC_ALT_ANSWER 2032
#define IDC_THIRD_TEXT 2033
#define IDC_HINT 2034
#define IDC_SECOND_HINT 2035
#define IDC_PREVIEW 2036
// The page of the fields the player never shows, and each one's line.
#define IDC_ADVANCED 1300
#define IDC_NOTE_EXTRA1 1301
#define IDC_NOTE_EXTRA2 1302
#define IDC_NOTE_VARIANT 1303
#define IDC_NOTE_HINT_MODE 1304
#define IDC_NOTE_THIRD_TEXT 1305
#define IDC_NOTE_HINT 1306
#define IDC_NOTE_SECOND_HINT 1307
// The buttons of the built quiz's message.
#define IDC_RESULT_OPEN_FOLDER 1310
#define IDC_RESULT_PLAY 1311
// The buttons of the question asked before a save replaces another quiz.
#define IDC_REPLACE_QUIZ 1450
#define IDC_KEEP_OTHER_QUIZ 1451
// The problems.
#define IDC_PROBLEMS 2040
#define IDC_PROBLEM_SUMMARY 2041
// The frame's status bar.
#define IDC_STATUS 2050
// A build's progress bar and its button, in the status bar while it runs.
#define IDC_BUILD_PROGRESS 1250
#define IDC_CANCEL_BUILD 1251
// Labels, in the order of the fields they name (a label's id is its field's plus 500).
#define IDC_LABEL_OFFSET 500

// The unsaved-changes dialog.
#define IDC_SAVE_CHANGES 2100
#define IDC_DISCARD_CHANGES 2101
#define IDC_UNSAVED_TEXT 2102
#define IDC_UNSAVED_ICON 2103
