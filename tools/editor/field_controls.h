#pragma once
// The editor's control for each field of the quiz (tools/builder/quiz_fields.h):
// which control of the panel shows it and of what sort. The label beside a
// control is the control's id plus IDC_LABEL_OFFSET; its text, like the
// limit and the settings a field needs, comes from the field's description.
// Portable: no windows.h.
#include "tools/builder/quiz_fields.h"

enum ControlKind {
  kEditControl,    // typed, held as typed (a number too: the builder names what is not one)
  kChoiceControl,  // a drop-down list of the values offered
  kOptionControl,  // a check box, which carries the field's label itself
  kColourControl,  // a swatch and the button that opens Windows' colour dialog
  kQuestionsList,  // the questions list, where pictures are added, replaced and moved
};

struct FieldControl {
  Key key;
  int id;  // the control to go to for the field
  ControlKind kind;
};

// Every field's control, in the order of Key: kFieldControls[key].key == key.
extern const FieldControl kFieldControls[kKeyCount];

// The control of a key; null for kKeyCount (a line that gives no field).
const FieldControl* ControlOf(Key key);
