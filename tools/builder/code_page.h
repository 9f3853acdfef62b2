#pragma once
// UTF-8, the manifest's encoding, and code page 1252, the player's: the
// conversions both ways, the checks the manifest reader makes on its lines,
// and the encodings Notepad saves a text file in. Portable: no windows.h.
#include <cstddef>
#include <string>

// Code page 1252 from UTF-8. Returns 1 on success; 0 for bytes that are not
// UTF-8 and -1 for a character the code page lacks, with that character's
// code point in *refused (when refused is not null). Windows' own conversion
// is followed: the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D stand
// for U+0081 ... U+009D. A zero character is refused with code point 0.
int Utf8ToCp1252(const std::string& utf8, std::string& cp1252, unsigned* refused);
std::string Cp1252ToUtf8(const char* cp1252);
// The code point of one byte of code page 1252, and the byte of a code
// point (-1 when the code page lacks it).
unsigned Cp1252CodePoint(unsigned char byte);
int Cp1252Byte(unsigned codePoint);

// What a text file was read as: the encodings Notepad saves in.
enum TextEncoding {
  kEncodingUtf8,     // "UTF-8", with or without BOM, or bytes that are neither of the others
  kEncodingUtf16Le,  // "Unicode": UTF-16 little-endian after the BOM FF FE
  kEncodingUtf16Be,  // "Unicode big endian": UTF-16 big-endian after the BOM FE FF
  kEncodingCp1252,   // "ANSI": not UTF-8, but code page 1252 throughout
};

// A text file's bytes as UTF-8, without BOM, with its encoding: UTF-16 after
// its BOM; otherwise UTF-8 when the bytes are UTF-8; otherwise code page 1252
// when no byte is NUL or one of the five the code page leaves unassigned and
// no well-formed multi-byte UTF-8 sequence stands beside the faulty bytes (a
// file of mixed lines would only be misread). Failing all, the bytes are kept
// as they are (kEncodingUtf8), for the reader to refuse line by line. A
// UTF-16 unit that is no character (a lone surrogate, a last odd byte) becomes
// byte 0xFF, which is never UTF-8, so the line holding it is refused too.
// Line ends are kept, so lines keep their numbers.
TextEncoding DecodeText(const unsigned char* bytes, size_t size, std::string& utf8);

// Whether `text` is well-formed UTF-8: no overlong forms, surrogates or code
// points above U+10FFFF.
bool IsValidUtf8(const std::string& text);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, unsigned codePoint);

// Decodes the UTF-8 character at text[*i] and moves *i past it; false, *i
// unchanged, for a malformed sequence.
bool NextCodePoint(const std::string& text, size_t* i, unsigned* codePoint);

// "U+03A9".
std::string CodePointName(unsigned codePoint);
