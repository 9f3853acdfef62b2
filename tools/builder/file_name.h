#pragma once
// The part of a path after its last slash or backslash: a file's name, in
// UTF-8 (std::string) or UTF-16 (std::wstring). Portable: no windows.h.
#include <cstddef>

template <typename Text>
Text FileNameOf(const Text& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == '/') start = i + 1;
  }
  return path.substr(start);
}
