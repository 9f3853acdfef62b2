// The navigation floor: what showing one picture costs at the least, the
// picture service's decode and the fit into the box, timed in-process on the
// same 800 x 600 JPEG as the benchmark quiz.
//
// With a count argument it times that many runs and prints their median. With
// none it serves the benchmark: for each line read from standard input it
// times one run and prints the milliseconds, so that the benchmark can take
// its samples in turn with the player's and both see the same machine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pictures/picture_loader.h"

namespace {

double TimeOneRun(const void* bytes, DWORD size) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  HBITMAP bitmap = FitBitmap(DecodeWithPictureService(bytes, size), 640, 480);
  QueryPerformanceCounter(&end);
  DeleteObject(bitmap);
  return 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(401), "IMG");
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* bytes = LockResource(loaded);
  const DWORD size = SizeofResource(nullptr, resource);
  TimeOneRun(bytes, size);  // warms the picture service, as a running player has
  if (argc < 2) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
      std::printf("%.2f\n", TimeOneRun(bytes, size));
      std::fflush(stdout);
    }
    return 0;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(TimeOneRun(bytes, size));
  std::sort(times.begin(), times.end());
  std::printf("floor %.2f\n", times[times.size() / 2]);
  return 0;
}
