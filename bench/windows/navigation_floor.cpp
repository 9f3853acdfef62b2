// The navigation floor: what showing one picture costs at the least, the
// picture service's decode and the fit into the box, timed in-process on the
// same 800 x 600 JPEG as the benchmark quiz. Prints the median of its runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pictures/picture_loader.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(401), "IMG");
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* bytes = LockResource(loaded);
  const DWORD size = SizeofResource(nullptr, resource);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < runs + 1; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    HBITMAP bitmap = FitBitmap(DecodeWithPictureService(bytes, size), 640, 480);
    QueryPerformanceCounter(&end);
    DeleteObject(bitmap);
    if (i > 0) times.push_back(1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);  // first run warms up
  }
  std::sort(times.begin(), times.end());
  std::printf("floor %.2f\n", times[times.size() / 2]);
  return 0;
}
