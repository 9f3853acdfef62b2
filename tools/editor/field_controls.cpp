/*
 * Finds the editor control for a quiz field through a constant table indexed by Key itself, so the
 * lookup is a range check and an array access, right only while row n is for key n.
 */
#include "tools/editor/field_controls.h"

#include "tools/editor/editor_ids.h"

// Too few rows would still compile here, the missing ones at the end filled with defaults.
constexpr FieldControl kFieldControls[kKeyCount] = {
    {kTitle, IDC_TITLE, kEditControl},
    {kAuthor, IDC_AUTHOR, kEditControl},
    {kExplanation, IDC_EXPLANATION, kEditControl},
    {kExtra1, IDC_EXTRA1, kEditControl},
    {kExtra2, IDC_EXTRA2, kEditControl},
    {kVariant, IDC_VARIANT, kEditControl},
    {kAnswers, IDC_ANSWERS, kChoiceControl},
    {kHintMode, IDC_HINT_MODE, kChoiceControl},
    {kColour, IDC_COLOUR, kColourControl},
    {kWebAddress, IDC_WEB_ADDRESS, kEditControl},
    {kIgnoreAccents, IDC_IGNORE_ACCENTS, kOptionControl},
    {kAcceptSecond, IDC_ACCEPT_SECOND, kOptionControl},
    {kPicture, IDC_QUESTIONS, kQuestionsList},
    {kAnswer, IDC_ANSWER, kEditControl},
    {kAltAnswer, IDC_ALT_ANSWER, kEditControl},
    {kThirdText, IDC_THIRD_TEXT, kEditControl},
    {kHint, IDC_HINT, kEditControl},
    {kSecondHint, IDC_SECOND_HINT, kEditControl},
    {kCode, IDC_CODE, kEditControl},
};

static_assert(InKeyOrder(kFieldControls), "kFieldControls gives every field its control, in the order of Key");

// Null for a key outside the table, such as the kKeyCount a ManifestLine keeps when it names no
// field; otherwise a pointer into the table, valid for the whole run and not to be freed.
const FieldControl* ControlOf(Key key) {
  return key >= 0 && key < kKeyCount ? &kFieldControls[key] : nullptr;
}
