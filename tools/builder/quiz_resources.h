#pragma once
// The quiz's two packed resources from a QuizSource and back: the payload
// (kQuizResourceType IDR_QUIZ_PAYLOAD) and the reward codes (kQuizResourceType
// IDR_REWARD_CODES), in the layout that quiz/payload.h parses, packed with the
// player's own LzwEncode. Portable.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/builder/quiz_source.h"
#include "tools/builder/report.h"

using Bytes = std::vector<unsigned char>;

// How messages name a resource of the quiz executable: its type, a blank, its id.
std::string ResourceName(const char* type, int id);

// The unpacked payload: byte 0 (0), variant + 1, n, answers per question, the
// five header texts, n question records, the hint mode and its texts, the
// panel colour.
Bytes AssemblePayload(const QuizSource& source);

// The unpacked reward codes: the first questionCount codes, each ended by CR LF.
Bytes AssembleRewardCodes(const QuizSource& source);

// Assembles and packs both resources, then unpacks and parses them again as
// the player will, so that what is written is known to load. Errors (a
// payload too long for the codec, a packed stream over its buffer) go into
// the report, naming `where`. Returns true when both are ready.
bool PackQuizResources(const QuizSource& source, const char* where, Bytes& payload, Bytes& codes, Report& report);

// The settings resource (kQuizResourceType IDR_QUIZ_SETTINGS, quiz/settings.h)
// of the quiz's web address and rating options; empty when the quiz has none,
// and a quiz without settings carries no such resource.
Bytes AssembleSettings(const QuizSource& source);

// Reads a settings resource into `source`'s settings; false, with an error
// naming `where`, when the player would not use it.
bool ReadQuizSettings(const unsigned char* data, size_t size, const char* where, QuizSource& source, Report& report);

// Unpacks one packed resource with LzwDecode. Returns the codec's result.
int UnpackResource(const unsigned char* packed, size_t size, Bytes& unpacked);

// Fills `source` (cleared first) from unpacked payload and codes bytes with the
// player's parser; with hint mode 3 the second hint of each pair, which the
// player drops, is kept too. Pictures are left empty. Errors name `where`.
// A payload whose bytes a folder cannot hold exactly (an unread byte other
// than 0, bytes after the colour, a zero byte inside a text, a byte other than
// LF after a code's CR, more code lines than questions) gives a warning that
// the rebuilt resource will differ. Returns true when both parse.
bool ReadQuizResources(const Bytes& payload, const Bytes& codes, const char* where, QuizSource& source, Report& report);

// The text of a result code of quiz/payload.h, in French.
std::string PayloadResultText(int result);
