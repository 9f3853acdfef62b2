#pragma once
// The editor's background work, on a thread of its own so that typing never
// waits for pictures: the builder's checks on a copy of the quiz, and the
// pictures decoded (by the player's routes) for the thumbnails and the
// preview. Each result comes back to the receiving window as a message and
// names what it was asked for, so the receiver drops one that no longer fits
// (a newer check, a question removed, a picture replaced).
#include <windows.h>

#include <string>
#include <vector>

#include "tools/builder/report.h"
#include "tools/editor/editor_quiz.h"
#include "tools/editor/served_folder.h"

// lParam: a CheckResult*, which the receiver deletes.
constexpr UINT WM_APP_CHECKED = WM_APP + 1;
// lParam: a PictureResult*, which the receiver deletes, with its bitmap unless it keeps it.
constexpr UINT WM_APP_PICTURE = WM_APP + 2;

struct CheckResult {
  unsigned generation;  // as asked
  ComposedManifest manifest;
  Report report;             // LoadQuizFolder's, then PackQuizResources' when the folder loads
  int picturesToShrink = 0;  // the pictures larger than the authored size, which building makes that size
};

enum PictureUse { kThumbnailPicture, kPreviewPicture };

struct PictureResult {
  PictureUse use;
  unsigned question;    // the question's id
  SharedPicture bytes;  // the bytes decoded
  HBITMAP bitmap;       // fitted into the size asked (a thumbnail: centred on one of its own size); null: no picture
};

// Starts the thread, which posts its results to `receiver`.
void StartBackgroundWork(HWND receiver);
// Asks the thread to end and waits a little for the work it is doing; false
// when it is still at it (checking many large photos takes a while), and the
// program then ends without waiting for it, with ExitProcess.
bool StopBackgroundWork();

// The builder's checks of this quiz, in place of any asked before and not begun.
void RequestChecks(unsigned generation, const std::string& folder, const ComposedManifest& manifest,
                   const std::vector<ServedPicture>& pictures);

// A picture fitted into width x height, as the player fits its pictures;
// previews go before thumbnails, and before the checks.
void RequestPicture(PictureUse use, unsigned question, const SharedPicture& bytes, int width, int height);
