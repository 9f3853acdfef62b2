#include "tools/commands/picture_workers.h"

#include <windows.h>
// ole2.h needs windows.h first.
#include <ole2.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Shared {
  int count = 0;
  const std::function<void(int)>* work = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::atomic<int> next{0};  // the next picture to take
  std::mutex lock;           // guards the rest
  std::condition_variable changed;
  std::vector<char> finished;
  int prepared = 0;       // the pictures made ready for work, 0 to prepared - 1
  int finishedCount = 0;  // of them
  int running = 0;        // workers not yet returned
  bool stopped = false;   // no more pictures will be prepared
};

bool Cancelled(const Shared& shared) {
  return shared.cancel != nullptr && shared.cancel->load();
}

void Worker(Shared* shared) {
  // The picture services are per thread: JPEG decoding and encoding run here.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  for (;;) {
    if (Cancelled(*shared)) break;
    const int k = shared->next.fetch_add(1);
    if (k >= shared->count) break;
    {
      std::unique_lock<std::mutex> hold(shared->lock);
      shared->changed.wait(hold, [&] { return k < shared->prepared || shared->stopped; });
      if (k >= shared->prepared) break;
    }
    (*shared->work)(k);
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->finished[k] = 1;
    ++shared->finishedCount;
    shared->changed.notify_all();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  std::lock_guard<std::mutex> hold(shared->lock);
  --shared->running;
  shared->changed.notify_all();
}

int CountBits(DWORD_PTR mask) {
  int bits = 0;
  for (; mask != 0; mask &= mask - 1) ++bits;
  return bits;
}

}  // namespace

int PictureWorkers() {
  char chosen[16] = "";
  const DWORD length = GetEnvironmentVariableA(kPictureWorkersVariable, chosen, sizeof chosen);
  if (length > 0 && length < sizeof chosen) {
    const int workers = atoi(chosen);
    if (workers >= 1 && workers <= kMaxPictureWorkers) return workers;
  }
  DWORD_PTR process = 0, system = 0;
  int processors = GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? CountBits(process) : 0;
  if (processors < 1) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    processors = static_cast<int>(info.dwNumberOfProcessors);
  }
  if (processors < 1) processors = 1;
  return processors < kDefaultPictureWorkers ? processors : kDefaultPictureWorkers;
}

bool RunPictureWorkers(int count, int workers, const std::function<void(int)>& prepare,
                       const std::function<void(int)>& work, const std::function<void(int)>& done,
                       const std::atomic<bool>* cancel) {
  if (count <= 0) return true;  // no thread for a quiz without a picture to shrink
  Shared shared;
  shared.count = count;
  shared.work = &work;
  shared.cancel = cancel;
  shared.finished.assign(count, 0);
  if (workers > count) workers = count;
  if (workers < 1) workers = 1;
  std::vector<std::thread> threads;
  shared.running = workers;
  for (int w = 0; w < workers; ++w) threads.emplace_back(Worker, &shared);
  int handed = 0;  // the pictures given to done so far
  std::unique_lock<std::mutex> hold(shared.lock);
  for (;;) {
    // Two pictures ready per worker at most: one worked on, the next waiting.
    while (!shared.stopped && shared.prepared < count && shared.prepared - shared.finishedCount < 2 * workers) {
      if (Cancelled(shared)) {
        shared.stopped = true;
        shared.changed.notify_all();  // the workers waiting for a picture stop
        break;
      }
      const int k = shared.prepared;
      hold.unlock();
      prepare(k);
      hold.lock();
      ++shared.prepared;
      shared.changed.notify_all();
    }
    while (handed < count && shared.finished[handed]) {
      hold.unlock();  // done may take its time: the workers go on
      done(handed++);
      hold.lock();
    }
    if (handed == count || shared.running == 0) break;
    shared.changed.wait(hold);
  }
  shared.stopped = true;
  shared.changed.notify_all();
  hold.unlock();
  for (std::thread& thread : threads) thread.join();
  return handed == count;
}
