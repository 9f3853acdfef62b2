/*
 * Turns an expected answer and a typed text into a verdict word through tests in a fixed order,
 * where the first that applies decides. JudgeAnswer works on normalised copies and hands texts
 * more than two edits apart to JudgeDistantAnswer. JudgeAnswerWithOptions runs it once or twice by
 * way of JudgeFolded and picks the result that Closeness ranks first. Words are recognised by
 * address there, so a verdict has to point to one of the arrays defined here.
 */
#include "checking/verdict.h"

#include <cstring>

#include "checking/measures.h"
#include "quiz/limits.h"

const char kVerdictUnknown[] = "?";
const char kVerdictRight[] = "BRAVO";
const char kVerdictAnagram[] = "Anagramme";
const char kVerdictAlmost[] = "Quasiment";
const char kVerdictNearly[] = "Presque";
const char kVerdictTooLong[] = "Trop long";
const char kVerdictTooShort[] = "Trop court";
const char kVerdictNotFar[] = "pas loin";
// Split in two because a hex escape takes in every hex digit that follows, and the final e is one.
const char kVerdictIdea[] =
    "y a de l'id\xE9"
    "e";
const char kVerdictWrong[] = "FAUX";

namespace {

// An expected answer shorter than this is never "Trop court" nor "pas loin".
constexpr int kShortestCoverableAnswer = 10;

void CopyText(char* slot, const char* text) {
  // strncpy leaves no terminator when the text fills the count, so the last byte is set by hand;
  // longer texts are cut.
  std::strncpy(slot, text, kMaxTextLength);
  slot[kMaxTextLength] = '\0';
}

// For texts more than two edits apart: containment first, then similarity.
const char* JudgeDistantAnswer(const char* expected, const char* typed, int distance) {
  const int lengthE = static_cast<int>(std::strlen(expected));
  const int lengthT = static_cast<int>(std::strlen(typed));
  const int inside = FindInside(expected, typed);
  if (inside == -2) {
    if (lengthE < kShortestCoverableAnswer) return kVerdictWrong;
    // Whole-number products avoid rounding. With 10 letters expected, 8 typed give 80 > 70, "Trop
    // court"; 7 give "pas loin"; 5 give 10 > 10, which fails, so "FAUX".
    if (10 * lengthT > 7 * lengthE) return kVerdictTooShort;  // coverage above 70 %
    if (2 * lengthT > lengthE) return kVerdictNotFar;         // coverage above 50 %
    return kVerdictWrong;
  }
  if (inside == 2) return kVerdictTooLong;
  const int longer = lengthE > lengthT ? lengthE : lengthT;
  // The distance is at least 3 here, so the longer text needs 16 characters or more to pass.
  if (longer > 5 * distance) return kVerdictIdea;  // similarity above 80 %
  return kVerdictWrong;
}

// The place of a verdict word in the cascade's order, the closest first.
int Closeness(const char* word) {
  const char* const order[] = {kVerdictRight,   kVerdictAnagram, kVerdictAlmost, kVerdictNearly, kVerdictTooShort,
                               kVerdictTooLong, kVerdictNotFar,  kVerdictIdea,   kVerdictWrong,  kVerdictUnknown};
  int place = 0;
  for (const char* known : order) {
    if (word == known) return place;
    ++place;
  }
  return place;
}

Verdict JudgeFolded(const char* expected, const char* typed, bool fold) {
  if (!fold) return JudgeAnswer(expected, typed);
  TextSlot e;
  TextSlot t;
  CopyText(e, expected);
  CopyText(t, typed);
  // Folding precedes JudgeAnswer's trimming, so a no-break space at either end of the typed text
  // has become a plain space and is trimmed too.
  FoldAccentsAndCase(e);
  FoldAccentsAndCase(t);
  return JudgeAnswer(e, t);
}

}  // namespace

Verdict JudgeAnswer(const char* expected, const char* typed) {
  TextSlot e;
  TextSlot t;
  CopyText(e, expected);
  CopyText(t, typed);
  TrimSpaces(t);
  UpperCaseAscii(t);
  UpperCaseAscii(e);
  // Tested after trimming, so spaces alone also count as no answer.
  if (t[0] == '\0') return {kVerdictUnknown, false};

  const int distance = EditDistance(e, t);
  if (distance == 0) return {kVerdictRight, true};

  TextSlot sortedE;
  TextSlot sortedT;
  std::memcpy(sortedE, e, sizeof e);
  std::memcpy(sortedT, t, sizeof t);
  SortLetters(sortedE);
  SortLetters(sortedT);
  // Comes before the small distances: "AB" typed as "BA" is two edits away and would otherwise be
  // "Presque".
  if (EditDistance(sortedE, sortedT) == 0) return {kVerdictAnagram, false};

  if (distance == 1) return {kVerdictAlmost, false};
  if (distance == 2) return {kVerdictNearly, false};
  return {JudgeDistantAnswer(e, t, distance), false};
}

Verdict JudgeAnswerWithOptions(const char* expected, const char* second, const char* typed, unsigned options) {
  const bool fold = (options & kRateIgnoringAccentsAndCase) != 0;
  const Verdict first = JudgeFolded(expected, typed, fold);
  if ((options & kRateAcceptingSecondAnswer) == 0 || second == nullptr || second[0] == '\0' || first.found) {
    return first;
  }
  const Verdict other = JudgeFolded(second, typed, fold);
  // On a tie the verdict for the first answer stays.
  return Closeness(other.word) < Closeness(first.word) ? other : first;
}
