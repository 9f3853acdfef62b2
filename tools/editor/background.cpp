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
#include "tools/commands/builder_ids.h"
#include "tools/commands/files.h"
#include "tools/commands/player_link.h"
#include "tools/commands/quiz_module.h"
#include "tools/commands/text_fit.h"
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

// The sizes of the carried player's header on this computer, measured once,
// in this thread, on the player's own template: the player is written to a
// temporary file for as long as Windows reads its resources.
bool CarriedHeaderSizes(HeaderSizes& sizes) {
  static HeaderSizes measured;
  static bool tried = false, known = false;
  if (!tried) {
    tried = true;
    const unsigned char* player = nullptr;
    DWORD size = 0;
    wchar_t directory[MAX_PATH] = L"", name[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, directory);
    if (ResourceBytes(nullptr, kRcDataType, IDR_CARRIED_PLAYER, &player, &size) &&
        GetTempFileNameW(directory, L"qzp", 0, name) != 0) {
      if (WriteNewFile(name, player, size, CREATE_ALWAYS)) {
        HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        known = module != nullptr && MeasureHeader(module, measured) == kHeaderMeasured;
        if (module != nullptr) FreeLibrary(module);
      }
      DeleteFileW(name);
    }
  }
  sizes = measured;
  return known;
}

// The line of the composed manifest that gives the field, 0 for none.
int LineOf(const ComposedManifest& manifest, Key key, int code) {
  for (size_t k = 0; k < manifest.lines.size(); ++k) {
    const ManifestLine& line = manifest.lines[k];
    const bool field = line.kind == kLineHeaderField || line.kind == kLineCode;
    if (field && line.key == key && line.code == code) return static_cast<int>(k + 1);
  }
  return 0;
}

// The builder's checks as its build runs them, then what only the build
// tells today (the texts the player's header cuts), each on the line of its
// field; and a word for each line kept that the builder's reader passes over.
void Check(const CheckTask& task) {
  std::unique_ptr<CheckResult> result(new CheckResult{task.generation, task.manifest, Report()});
  Report& report = result->report;
  {
    ServedFolder served(task.folder, result->manifest, task.pictures);
    // One loaded quiz for every check of this thread: the pictures' bytes are
    // copied into the buffers of the last check instead of fresh memory.
    static std::unique_ptr<QuizFolder> loaded(new QuizFolder);
    loaded->source = QuizSource();
    Bytes payload, codes;
    const bool loads = LoadQuizFolder(task.folder, *loaded, report);
    result->picturesToShrink = loaded->picturesToShrink;
    for (size_t k = 0; k < result->manifest.lines.size(); ++k) {
      if (!result->manifest.lines[k].silent) continue;
      const int line = static_cast<int>(k + 1);
      AddWarning(report, kManifestName,
                 "le quiz ne lit pas cette ligne, qui suit une ligne refusée plus haut (une section inconnue, une "
                 "question de trop) : l'éditeur la garde telle quelle dans " +
                     std::string(kManifestName),
                 line);
    }
    if (loads) PackQuizResources(loaded->source, kManifestName, payload, codes, report);
    HeaderSizes sizes;
    if (CarriedHeaderSizes(sizes)) {
      for (const ClippedText& clipped : FindClippedTexts(loaded->source, sizes, PlayerWebAddress())) {
        const int line = LineOf(result->manifest, clipped.key, clipped.code);
        AddWarning(report, kManifestName, clipped.warning, line);
        SetDiagnosticField(report, clipped.key);
      }
    }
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
