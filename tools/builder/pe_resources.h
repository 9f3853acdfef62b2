#pragma once
// The resources of a Windows program read from the bytes of its file: the DOS
// and PE headers, the section table, then the resource tree's three levels
// (type, name, language) down to each resource's data entry. Portable: no
// windows.h. Every byte is read through one reader that knows the file's
// length, so a cut or damaged file is refused, never followed past its end:
// each header, table and name must lie wholly inside the file, and a
// resource's bytes are given only when they do too.
//
// Addresses in the tree are resolved as Windows resolves them in a program
// loaded as a data file: the tree's root through the section that holds its
// address (or, below the headers' size, as a file offset), every table and
// name at an offset from the root, a resource's bytes through the first
// section whose raw data holds their address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Result codes of ReadPeResources.
constexpr int PE_OK = 0;
constexpr int PE_ERR_NOT_PROGRAM = -1;   // no DOS or PE header, headers or section table cut: not a Windows program
constexpr int PE_ERR_TREE_OUTSIDE = -2;  // a table, a data entry or a name of the resource tree lies outside the file
constexpr int PE_ERR_TREE_SHAPE = -3;    // a table where a data entry is due, or the reverse
constexpr int PE_ERR_TOO_MANY = -4;      // more than kPeMaxEntries entries in the tree
constexpr int PE_ERR_DATA_OUTSIDE = -5;  // the tree is whole, but some resource's bytes are not all inside the file

// The most entries read from the tree, its three levels together: a program
// has a few hundred; a tree whose tables point at each other again and again
// is damaged, and the bound keeps its reading short.
constexpr size_t kPeMaxEntries = 65536;
// The most sections read: more are taken as damage, which keeps each address
// lookup short.
constexpr unsigned kPeMaxSections = 96;

// A resource's type or name: a number, or a text.
struct PeName {
  bool isText = false;
  unsigned number = 0;  // 0 to 65535, when not a text
  std::string text;     // UTF-8 of the file's UTF-16 ("PATCH", "IMG"), when a text
};

// One resource: its place in the tree and its bytes.
struct PeResource {
  PeName type;
  PeName name;
  unsigned language = 0;
  const unsigned char* data = nullptr;  // inside the file; null when its bytes are not all inside it
  uint32_t size = 0;                    // as the tree gives it
};

// Reads every resource of the program in `file` into `resources` (cleared
// first), in the tree's order. A program without resources gives PE_OK and
// none. PE_ERR_DATA_OUTSIDE still lists every resource, those whose bytes lie
// outside the file with a null `data`; on any other failure the list is not
// to be used.
int ReadPeResources(const unsigned char* file, size_t size, std::vector<PeResource>& resources);

// A text type, as the program's own resource script names it ("PATCH"), and a
// numbered one (10 for RCDATA).
PeName PeText(const char* text);
PeName PeNumber(unsigned number);

// The first resource of `type` numbered `id` whose bytes lie inside the file,
// as Windows finds it (a text type matches exactly, as the resource compilers
// store them in capitals); null when there is none.
const PeResource* FindPeResource(const std::vector<PeResource>& resources, const PeName& type, unsigned id);
