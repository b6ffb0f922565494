// The form input loop: runForm edits the working form's input fields until
// an action key ends it, and leaves that key's code in ui.actionCode.
//
// actionCode values: 1 Enter, 2 Ctrl-C or Ctrl-Break, 3 Esc, 4-13 F1-F10,
// 14 F11, 15 F12, 16 PgUp, 17 PgDn, 18 Home, 19 End, 21-30 Shift-F1 to
// Shift-F10, 31 Shift-F11, 32 Shift-F12. It is never 0 (nor 20) on return.
#pragma once

#include <cstdint>

#include "forms/console.h"
#include "forms/form_context.h"

enum : uint8_t {
  ActionEnter = 1,
  ActionBreak = 2,
  ActionEscape = 3,
  ActionF1 = 4,
  ActionF2 = 5,
  ActionF5 = 8,
  ActionF8 = 11,
  ActionF10 = 13,
};

// ui.replaceOnTyping (forms/form_context.h) is the input field whose whole
// text the next typed character replaces, as long as it is typed on the
// field's first character before any other key that edits or moves (0:
// none). A command that has just written a value for the user to look at
// sets it; runForm clears it at the first key that does not end the run.
// Keys that end the run leave it as it is.

// How forgiving the loop is beyond the classic keys.
struct InputRules {
  // A Tab typed right after a full field moved the cursor on by itself
  // stays in the field it moved to, instead of skipping it: people type
  // Tab after every value whether or not the field filled.
  bool tabAfterFullField = false;
};

// Redraws the whole form, puts the cursor on the first input field in
// overwrite mode and edits until an action key. On return the console's
// current attribute is as it was on entry, and a run that ended in insert
// mode has put the underline cursor back.
void runForm(FormContext& ui, const InputRules& rules = {});

// The next (previous) input field after `from` in field order, wrapping
// around; `from` itself when no other field is an input field. Moves the
// cursor to that field's first character and makes its attribute current.
uint8_t nextInputField(FormContext& ui, uint8_t from);
uint8_t previousInputField(FormContext& ui, uint8_t from);
uint8_t stepInputField(FormContext& ui, uint8_t from, int step);  // step +1 or -1

void setUnderlineCursor(Console& con);  // scan lines 14-15: overwrite mode
void setBlockCursor(Console& con);      // scan lines 0-15: insert mode
