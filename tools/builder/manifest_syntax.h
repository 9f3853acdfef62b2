#pragma once
// What the manifest's reader and writer share: the keys as they are matched
// (the fields and their keys are tools/builder/quiz_fields.h's), and the
// quoting of values. Portable.
#include <string>

#include "tools/builder/quiz_fields.h"

// The field a key names (matched as FoldKey folds both), in its section or
// not; null for an unknown key.
const FieldDescription* FindField(const std::string& key);

// A key in capitals without accents, as the player folds answers that ignore
// them (AccentFolded), blanks (Unicode ones too) collapsed: "Réponses  par
// question" gives "REPONSES PAR QUESTION". Empty when the key is not code
// page 1252.
std::string FoldKey(const std::string& key);

// The blanks that word processors write beside the ordinary space, before a
// colon or after a word: the no-break space U+00A0, the figure space U+2007,
// the thin space U+2009 and the narrow no-break space U+202F. Around keys and
// values they count as spaces.
bool IsUnicodeBlank(unsigned codePoint);
// "l'espace insécable (U+00A0)".
std::string UnicodeBlankName(unsigned codePoint);

// The text (UTF-8) without the blanks around it: spaces, tabs and Unicode
// blanks. *unicodeBlank, when not null, gets the first Unicode blank dropped, or 0.
std::string TrimBlanks(const std::string& text, unsigned* unicodeBlank = nullptr);

// The value as written: blanks around it dropped, or the text between its
// quotes. *unicodeBlank as for TrimBlanks.
std::string Unquote(const std::string& raw, unsigned* unicodeBlank = nullptr);

// A value that Unquote would not give back as written: blanks around it, a
// final CR (the reader takes it for the line end's), or quotes around it.
bool NeedsQuotes(const std::string& value);
