// The name-language mode: which of a municipality's names are shown.
//
// The mode is one byte of the interactive state (CommandContext::nameLanguage),
// Italian (0) at start; any value other than 0 counts as German wherever it
// is tested. Only F8 and the display of a municipality (through
// setLanguageFromKind) change it; the map only reads it.
#pragma once

#include <cstdint>

enum : uint8_t { LanguageItalian = 0, LanguageGerman = 1 };

bool isNameShownIn(uint8_t language, uint8_t kind);  // the map's visibility rule in a mode
void setLanguageFromKind(uint8_t& language, uint8_t kind);  // 3 German, 1 Italian, else unchanged
