#pragma once
// The quiz being edited as the builder's folder loader sees it: while a
// ServedFolder lives, the loader's ReadWholeFile (tools/builder/folder_access.h,
// the editor's own in folder_access_editor.cpp) reads, in that thread, the
// folder's quiz.txt and the pictures of the edited quiz from memory, so that
// the builder's checks, its build and the command line all see the same quiz.
// Other paths are read from disk.
#include <string>
#include <vector>

#include "tools/editor/editor_quiz.h"

// A picture of the quiz under its file name.
struct ServedPicture {
  std::string name;
  SharedPicture bytes;
};

// Every picture of the quiz that has its bytes.
std::vector<ServedPicture> PicturesOf(const EditorQuiz& quiz);

class ServedFolder {
 public:
  // `folder` is the quiz's folder (UTF-8), or any name no file is found
  // under for a quiz not yet saved; `manifest` must outlive this.
  ServedFolder(const std::string& folder, const ComposedManifest& manifest, const std::vector<ServedPicture>& pictures);
  ~ServedFolder();
  ServedFolder(const ServedFolder&) = delete;
  ServedFolder& operator=(const ServedFolder&) = delete;
};

// While one lives, the loader's DecodeForPlayer in that thread only tells the
// picture's kind from its first bytes: opening a folder reads its files and
// leaves the decoding to the checks that follow, in the background.
class DecodingDeferred {
 public:
  DecodingDeferred();
  ~DecodingDeferred();
  DecodingDeferred(const DecodingDeferred&) = delete;
  DecodingDeferred& operator=(const DecodingDeferred&) = delete;
};

// The folder name under which a quiz not saved yet is served: no file of
// Windows can have it.
constexpr char kUnsavedFolder[] = "<nouveau quiz>";
