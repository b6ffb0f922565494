// F8: the name-language mode switched, and shown in field 49.
#pragma once

#include "commands/command_context.h"

#include "query/language.h"

void toggleNameLanguage(CommandContext& ui);  // F8
void showLanguageField(CommandContext& ui);   // writes field 49 from the mode
