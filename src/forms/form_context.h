// FormContext: the part of the interactive state the form facility works on
// (the working form, the action that ended the last run, the field to be
// replaced by typing, the console) and the program's options.
//
// It is the bottom part of UiContext (map/ui_context.h): the forms layer
// takes a FormContext&, the commands a CommandContext&, the map and the
// shell the whole UiContext&, and a UiContext passes as any of them.
// Nothing here is program-wide: a program or a test makes its own.
#pragma once

#include <cstdint>

#include "base/options.h"
#include "forms/form.h"

class Console;

struct FormContext {
  FormDefinition form{};        // the working form (form.h)
  uint8_t actionCode = 0;       // the key code that ended the last runForm (input.h)
  uint8_t replaceOnTyping = 0;  // the field the next typed character replaces, 0 none
  Console* console = nullptr;   // the screen and keys; set by the program's platform
  ProgramOptions options;
};
