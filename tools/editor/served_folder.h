#pragma once
// The quiz being edited as the builder's folder loader sees it: while a
// ServedFolder lives, the loader's ReadWholeFile (tools/builder/folder_access.h,
// the editor's own in folder_access_editor.cpp) reads the folder's quiz.txt
// and the pictures of the edited quiz from memory, so that the builder's
// checks, its build and the command line all see the same quiz. Other paths
// are read from disk.
#include <string>

#include "tools/editor/editor_quiz.h"

class ServedFolder {
 public:
  // `folder` is the quiz's folder (UTF-8), or any name no file is found
  // under for a quiz not yet saved; `manifest` and `quiz` must outlive this.
  ServedFolder(const std::string& folder, const ComposedManifest& manifest, const EditorQuiz& quiz);
  ~ServedFolder();
  ServedFolder(const ServedFolder&) = delete;
  ServedFolder& operator=(const ServedFolder&) = delete;
};

// The folder name under which a quiz not saved yet is served: no file of
// Windows can have it.
constexpr char kUnsavedFolder[] = "<nouveau quiz>";
