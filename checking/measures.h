#pragma once
// Normalisations and similarity measures on zero-terminated code page 1252
// texts of at most 259 characters. Portable; no heap, no state between calls.

// Removes the spaces (0x20 only) at the end, then those at the start.
void TrimSpaces(char* text);

// Turns a-z into A-Z; every other byte, accented letters included, stays.
void UpperCaseAscii(char* text);

// For quizzes whose author asked for accents and case to be ignored: every
// code page 1252 letter with a diacritic becomes its base capital (é, È, Ê...
// give E; ç gives C; ÿ and Ÿ give Y; ...), the ligatures Œ œ Æ æ become OE and
// AE, ß becomes SS, the typographic apostrophes ‘ ’ become ', the non-breaking
// space a space, and a-z become A-Z. A text that the ligatures would make
// longer than kMaxTextLength is cut there.
void FoldAccentsAndCase(char* text);

// What FoldAccentsAndCase makes of one byte from 0x80 on: one or two plain
// characters ("E" for é, "OE" for œ, "'" for ’, " " for the no-break space),
// or null for a byte it leaves as it is (× ÷ Þ þ and the others). The one
// table of the letters' plain forms: the builder's warnings about answers,
// its key folding and the editor's guess of an answer take them from here.
const char* AccentFolded(unsigned char byte);

// Puts the bytes in ascending order, each taken as a signed 8-bit number, so
// that the bytes 0x80-0xFF come before every ASCII character.
void SortLetters(char* text);

// The Levenshtein distance: one insertion, deletion or replacement costs 1.
int EditDistance(const char* first, const char* second);

// Whether the shorter text occurs in the longer one, with a forward scan that
// never steps back (an occurrence overlapping a broken partial match is missed):
//   2  first occurs in second, which is at least as long
//  -2  second is shorter and occurs in first
//   1  first is empty (second at least as long); -1 second empty and shorter
//   0  no occurrence found
int FindInside(const char* first, const char* second);
