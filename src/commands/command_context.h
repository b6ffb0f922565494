// CommandContext: the interactive state the main form's commands use beyond
// the form itself: the name-language mode and the record reads counted for
// the tests and benchmarks.
//
// The middle part of UiContext (map/ui_context.h): the commands of the main
// form take a CommandContext&; the map and the shell pass their UiContext.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "forms/form_context.h"
#include "query/language.h"

struct CommandContext : FormContext {
  uint8_t nameLanguage = LanguageItalian;  // which names are shown (query/language.h)
  RecordReads reads;                       // every record the commands and the map read
};
