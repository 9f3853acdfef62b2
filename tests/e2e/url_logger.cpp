// Stands in for the browser in the end-to-end tests: the test prefix's
// http/https "open" command runs this program, which appends the address it
// was given to opened.txt beside itself.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) return 1;
  std::strcpy(slash + 1, "opened.txt");
  std::FILE* log = std::fopen(path, "ab");
  if (log == nullptr) return 1;
  std::fprintf(log, "%s\r\n", argc > 1 ? argv[1] : "");
  std::fclose(log);
  return 0;
}
