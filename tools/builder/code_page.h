#pragma once
// UTF-8, the manifest's encoding, and code page 1252, the player's: the
// conversions both ways and the checks the manifest reader makes on its
// lines. Portable: no windows.h.
#include <string>

// Code page 1252 from UTF-8. Returns 1 on success; 0 for bytes that are not
// UTF-8 and -1 for a character the code page lacks, with that character's
// code point in *refused (when refused is not null). Windows' own conversion
// is followed: the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D stand
// for U+0081 ... U+009D. A zero character is refused with code point 0.
int Utf8ToCp1252(const std::string& utf8, std::string& cp1252, unsigned* refused);
std::string Cp1252ToUtf8(const char* cp1252);

// Whether `text` is well-formed UTF-8: no overlong forms, surrogates or code
// points above U+10FFFF.
bool IsValidUtf8(const std::string& text);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, unsigned codePoint);

// "U+03A9".
std::string CodePointName(unsigned codePoint);
