#include "tools/builder/pe_resources.h"

#include "tools/builder/code_page.h"

namespace {

// The file's layout, as far as the resources need it.
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0", after the DOS header and its stub
constexpr uint64_t kDosHeaderPeOffset = 0x3C;  // e_lfanew: where the PE signature is
constexpr uint64_t kFileHeaderSize = 20;       // after the 4-byte signature
constexpr uint64_t kSectionCountOffset = 2;    // in the file header
constexpr uint64_t kOptionalSizeOffset = 16;   // in the file header
constexpr unsigned kPe32Magic = 0x10B;
constexpr unsigned kPe32PlusMagic = 0x20B;
constexpr uint64_t kHeadersSizeOffset = 60;        // SizeOfHeaders, in either optional header
constexpr uint64_t kPe32DirectoryCount = 92;       // NumberOfRvaAndSizes, then the data directories
constexpr uint64_t kPe32PlusDirectoryCount = 108;  // the same in a 64-bit program's optional header
constexpr unsigned kResourceDirectory = 2;         // the resource tree's place among the data directories
constexpr uint64_t kDataDirectorySize = 8;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kSectionAddressOffset = 12;    // VirtualAddress, in a section header
constexpr uint64_t kSectionRawSizeOffset = 16;    // SizeOfRawData
constexpr uint64_t kSectionRawOffsetOffset = 20;  // PointerToRawData
constexpr uint64_t kTableHeaderSize = 16;
constexpr uint64_t kTableNamedOffset = 12;  // the count of named entries, then of numbered ones, in a table's header
constexpr uint64_t kTableEntrySize = 8;
constexpr uint32_t kHighBit = 0x80000000u;  // a name that is a text; an entry that points to a table
constexpr int kLevels = 3;                  // type, name, language

// The one bounds-checked reader of the file. Offsets are 64-bit, so an
// offset and a length from the file never wrap when added.
struct PeFile {
  const unsigned char* data;
  size_t size;
};

bool Inside(const PeFile& file, uint64_t offset, uint64_t length) {
  return offset <= file.size && length <= file.size - offset;
}

bool Read16(const PeFile& file, uint64_t offset, unsigned* value) {
  if (!Inside(file, offset, 2)) return false;
  const unsigned char* p = file.data + offset;
  *value = p[0] | (p[1] << 8);
  return true;
}

bool Read32(const PeFile& file, uint64_t offset, uint32_t* value) {
  if (!Inside(file, offset, 4)) return false;
  const unsigned char* p = file.data + offset;
  *value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return true;
}

struct PeSection {
  uint32_t address;  // VirtualAddress
  uint32_t rawSize;
  uint32_t rawOffset;
};

// What the headers tell about the resources.
struct PeLayout {
  uint32_t headersSize;
  uint32_t treeAddress;  // 0: no resources
  std::vector<PeSection> sections;
};

// The headers and the section table; PE_ERR_NOT_PROGRAM when any is missing or cut.
int ReadLayout(const PeFile& file, PeLayout& layout) {
  uint32_t peOffset = 0, signature = 0, count = 0, treeAddress = 0;
  unsigned sectionCount = 0, optionalSize = 0, magic = 0;
  if (!Inside(file, 0, 2) || file.data[0] != 'M' || file.data[1] != 'Z') return PE_ERR_NOT_PROGRAM;  // the DOS header
  if (!Read32(file, kDosHeaderPeOffset, &peOffset) || !Read32(file, peOffset, &signature) ||
      signature != kPeSignature) {
    return PE_ERR_NOT_PROGRAM;
  }
  const uint64_t fileHeader = uint64_t{peOffset} + 4;
  const uint64_t optional = fileHeader + kFileHeaderSize;
  if (!Read16(file, fileHeader + kSectionCountOffset, &sectionCount) ||
      !Read16(file, fileHeader + kOptionalSizeOffset, &optionalSize) || !Read16(file, optional, &magic) ||
      sectionCount > kPeMaxSections || (magic != kPe32Magic && magic != kPe32PlusMagic) ||
      !Read32(file, optional + kHeadersSizeOffset, &layout.headersSize)) {
    return PE_ERR_NOT_PROGRAM;
  }
  const uint64_t directories = optional + (magic == kPe32Magic ? kPe32DirectoryCount : kPe32PlusDirectoryCount);
  if (!Read32(file, directories, &count)) return PE_ERR_NOT_PROGRAM;
  if (count > kResourceDirectory &&
      !Read32(file, directories + 4 + kResourceDirectory * kDataDirectorySize, &treeAddress)) {
    return PE_ERR_NOT_PROGRAM;
  }
  layout.treeAddress = count > kResourceDirectory ? treeAddress : 0;
  const uint64_t table = optional + optionalSize;
  layout.sections.clear();
  for (unsigned k = 0; k < sectionCount; ++k) {
    const uint64_t header = table + k * kSectionHeaderSize;
    PeSection section;
    if (!Read32(file, header + kSectionAddressOffset, &section.address) ||
        !Read32(file, header + kSectionRawSizeOffset, &section.rawSize) ||
        !Read32(file, header + kSectionRawOffsetOffset, &section.rawOffset)) {
      return PE_ERR_NOT_PROGRAM;
    }
    // A section that ends past 4 GiB is found by one reckoning of Windows and
    // not by another: refused, so that the offsets checked here are Windows' own.
    if (uint64_t{section.address} + section.rawSize > 0xFFFFFFFFu) return PE_ERR_NOT_PROGRAM;
    layout.sections.push_back(section);
  }
  return PE_OK;
}

// The file offset of the bytes at `address`, in the first section whose raw
// data holds it; false when none does.
bool SectionOffset(const PeLayout& layout, uint32_t address, uint64_t* offset) {
  for (const PeSection& section : layout.sections) {
    if (address >= section.address && address - section.address < section.rawSize) {
      *offset = uint64_t{section.rawOffset} + (address - section.address);
      return true;
    }
  }
  return false;
}

// One entry of a table: its name, and the table or data entry it points to
// (an offset from the tree's root).
struct PeEntry {
  PeName name;
  bool table;
  uint32_t offset;
};

// A text name: a 16-bit length, then that many UTF-16 units.
bool ReadTextName(const PeFile& file, uint64_t at, std::string& text) {
  unsigned length = 0;
  if (!Read16(file, at, &length) || !Inside(file, at + 2, uint64_t{length} * 2)) return false;
  text.clear();
  for (unsigned k = 0; k < length; ++k) {
    unsigned unit = 0, next = 0;
    Read16(file, at + 2 + 2 * k, &unit);
    if (unit >= 0xD800 && unit < 0xDC00 && k + 1 < length && Read16(file, at + 4 + 2 * k, &next) && next >= 0xDC00 &&
        next < 0xE000) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
      ++k;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      unit = 0xFFFD;  // a lone surrogate is no character
    }
    AppendUtf8(text, unit);
  }
  return true;
}

// Reads the entries of the table at `offset` from the root, named ones
// first, as they are stored. `budget` is what remains of kPeMaxEntries.
int ReadTable(const PeFile& file, uint64_t root, uint32_t offset, std::vector<PeEntry>& entries, size_t* budget) {
  const uint64_t at = root + offset;
  unsigned named = 0, numbered = 0;
  if (!Read16(file, at + kTableNamedOffset, &named) || !Read16(file, at + kTableNamedOffset + 2, &numbered)) {
    return PE_ERR_TREE_OUTSIDE;
  }
  const size_t count = size_t{named} + numbered;
  if (count > *budget) return PE_ERR_TOO_MANY;
  *budget -= count;
  if (!Inside(file, at + kTableHeaderSize, count * kTableEntrySize)) return PE_ERR_TREE_OUTSIDE;
  entries.assign(count, PeEntry());
  for (size_t k = 0; k < count; ++k) {
    const uint64_t entry = at + kTableHeaderSize + k * kTableEntrySize;
    uint32_t name = 0, target = 0;
    Read32(file, entry, &name);
    Read32(file, entry + 4, &target);
    PeEntry& read = entries[k];
    read.name.isText = (name & kHighBit) != 0;
    read.name.number = name & 0xFFFF;
    if (read.name.isText && !ReadTextName(file, root + (name & ~kHighBit), read.name.text)) {
      return PE_ERR_TREE_OUTSIDE;
    }
    read.table = (target & kHighBit) != 0;
    read.offset = target & ~kHighBit;
  }
  return PE_OK;
}

// The data entry at `offset` from the root: the address of the bytes, their size.
int ReadData(const PeFile& file, const PeLayout& layout, uint64_t root, uint32_t offset, PeResource& resource) {
  uint32_t address = 0;
  if (!Read32(file, root + offset, &address) || !Read32(file, root + offset + 4, &resource.size)) {
    return PE_ERR_TREE_OUTSIDE;
  }
  uint64_t at = 0;
  resource.data = SectionOffset(layout, address, &at) && Inside(file, at, resource.size) ? file.data + at : nullptr;
  return PE_OK;
}

}  // namespace

PeName PeText(const char* text) {
  PeName name;
  name.isText = true;
  name.text = text;
  return name;
}

PeName PeNumber(unsigned number) {
  PeName name;
  name.number = number;
  return name;
}

int ReadPeResources(const unsigned char* bytes, size_t size, std::vector<PeResource>& resources) {
  resources.clear();
  const PeFile file = {bytes, size};
  PeLayout layout;
  int result = ReadLayout(file, layout);
  if (result != PE_OK || layout.treeAddress == 0) return result;
  uint64_t root = layout.treeAddress;
  if (layout.treeAddress >= layout.headersSize && !SectionOffset(layout, layout.treeAddress, &root)) {
    return PE_ERR_TREE_OUTSIDE;
  }
  // The three levels, each entry of one level a table of the next, the
  // last level's entries data: loops, no recursion, and a bounded count.
  size_t budget = kPeMaxEntries;
  std::vector<PeEntry> levels[kLevels];
  result = ReadTable(file, root, 0, levels[0], &budget);
  bool allInside = true;
  for (size_t t = 0; result == PE_OK && t < levels[0].size(); ++t) {
    const PeEntry& type = levels[0][t];
    result = type.table ? ReadTable(file, root, type.offset, levels[1], &budget) : PE_ERR_TREE_SHAPE;
    for (size_t n = 0; result == PE_OK && n < levels[1].size(); ++n) {
      const PeEntry& name = levels[1][n];
      result = name.table ? ReadTable(file, root, name.offset, levels[2], &budget) : PE_ERR_TREE_SHAPE;
      for (size_t l = 0; result == PE_OK && l < levels[2].size(); ++l) {
        const PeEntry& language = levels[2][l];
        PeResource resource;
        resource.type = type.name;
        resource.name = name.name;
        resource.language = language.name.number;
        result = language.table ? PE_ERR_TREE_SHAPE : ReadData(file, layout, root, language.offset, resource);
        if (result != PE_OK) break;
        allInside = allInside && resource.data != nullptr;
        resources.push_back(resource);
      }
    }
  }
  if (result == PE_OK && !allInside) result = PE_ERR_DATA_OUTSIDE;
  return result;
}

const PeResource* FindPeResource(const std::vector<PeResource>& resources, const PeName& type, unsigned id) {
  for (const PeResource& resource : resources) {
    const bool typeMatches = resource.type.isText == type.isText &&
                             (type.isText ? resource.type.text == type.text : resource.type.number == type.number);
    if (typeMatches && !resource.name.isText && resource.name.number == id && resource.data != nullptr) {
      return &resource;
    }
  }
  return nullptr;
}
