#include "tools/editor/background.h"

#include <ole2.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/builder/manifest.h"
#include "tools/builder/quiz_folder.h"
#include "tools/builder/quiz_resources.h"
#include "tools/editor/editor.h"

namespace {

struct CheckTask {
  unsigned generation;
  std::string folder;
  ComposedManifest manifest;
  std::vector<ServedPicture> pictures;
};

struct PictureTask {
  PictureUse use;
  unsigned question;
  SharedPicture bytes;
  int width, height;
};

constexpr auto kEndingWait = std::chrono::seconds(2);

std::mutex lock;
std::condition_variable wake;   // work to do, or the end
std::condition_variable ended;  // the thread is done
bool stopping = false;
bool finished = false;
std::unique_ptr<CheckTask> pendingCheck;
std::deque<PictureTask> pendingPictures;
std::thread worker;
HWND receiver = nullptr;

template <typename Result>
void Deliver(UINT message, Result* result) {
  if (!PostMessageW(receiver, message, 0, reinterpret_cast<LPARAM>(result))) delete result;
}

std::string LineWhere(int line) {
  return line > 0 ? std::string(kManifestName) + ", ligne " + std::to_string(line) : std::string(kManifestName);
}

// The builder's checks as its build runs them, and a word for each line kept
// that the builder's reader passes over.
void Check(const CheckTask& task) {
  std::unique_ptr<CheckResult> result(new CheckResult{task.generation, task.manifest, Report()});
  Report& report = result->report;
  {
    ServedFolder served(task.folder, result->manifest, task.pictures);
    std::unique_ptr<QuizFolder> loaded(new QuizFolder);
    Bytes payload, codes;
    const bool loads = LoadQuizFolder(task.folder, *loaded, report);
    for (size_t k = 0; k < result->manifest.lines.size(); ++k) {
      if (!result->manifest.lines[k].silent) continue;
      const int line = static_cast<int>(k + 1);
      AddWarning(report, LineWhere(line),
                 "le quiz ne lit pas cette ligne, qui suit une ligne refusée plus haut (une section inconnue, une "
                 "question de trop) : l'éditeur la garde telle quelle dans " +
                     std::string(kManifestName),
                 line);
    }
    if (loads) PackQuizResources(loaded->source, kManifestName, payload, codes, report);
  }
  Deliver(WM_APP_CHECKED, result.release());
}

void Decode(const PictureTask& task) {
  HBITMAP bitmap = task.use == kThumbnailPicture ? ThumbnailBitmap(*task.bytes)
                                                 : FittedPicture(*task.bytes, task.width, task.height);
  PictureResult* result = new PictureResult{task.use, task.question, task.bytes, bitmap};
  if (!PostMessageW(receiver, WM_APP_PICTURE, 0, reinterpret_cast<LPARAM>(result))) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    delete result;
  }
}

// Pictures first, the most recent preview first of all; then the checks.
void Work() {
  const HRESULT com = CoInitialize(nullptr);  // the picture service's, once for the thread
  for (;;) {
    std::unique_ptr<CheckTask> check;
    PictureTask picture = {kThumbnailPicture, 0, nullptr, 0, 0};
    {
      std::unique_lock<std::mutex> hold(lock);
      wake.wait(hold, [] { return stopping || pendingCheck != nullptr || !pendingPictures.empty(); });
      if (stopping) break;
      if (!pendingPictures.empty()) {
        picture = pendingPictures.front();
        pendingPictures.pop_front();
      } else {
        check.swap(pendingCheck);
      }
    }
    if (check != nullptr) {
      Check(*check);
    } else {
      Decode(picture);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  std::lock_guard<std::mutex> hold(lock);
  finished = true;
  ended.notify_all();
}

}  // namespace

void StartBackgroundWork(HWND window) {
  receiver = window;
  worker = std::thread(Work);
}

bool StopBackgroundWork() {
  if (!worker.joinable()) return true;
  bool done;
  {
    std::unique_lock<std::mutex> hold(lock);
    stopping = true;
    wake.notify_all();
    done = ended.wait_for(hold, kEndingWait, [] { return finished; });
  }
  if (done) {
    worker.join();
  } else {
    worker.detach();
  }
  return done;
}

void RequestChecks(unsigned generation, const std::string& folder, const ComposedManifest& manifest,
                   const std::vector<ServedPicture>& pictures) {
  std::unique_ptr<CheckTask> task(new CheckTask{generation, folder, manifest, pictures});
  {
    std::lock_guard<std::mutex> hold(lock);
    pendingCheck.swap(task);
  }
  wake.notify_one();
}

void RequestPicture(PictureUse use, unsigned question, const SharedPicture& bytes, int width, int height) {
  {
    std::lock_guard<std::mutex> hold(lock);
    const PictureTask task = {use, question, bytes, width, height};
    if (use == kPreviewPicture) {  // only the latest preview is still wanted
      for (auto at = pendingPictures.begin(); at != pendingPictures.end();) {
        at = at->use == kPreviewPicture ? pendingPictures.erase(at) : at + 1;
      }
      pendingPictures.push_front(task);
    } else {
      pendingPictures.push_back(task);
    }
  }
  wake.notify_one();
}
