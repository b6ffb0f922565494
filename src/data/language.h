// The name-language mode: Italian (0) or German (anything else).
#pragma once

#include <cstdint>

enum : uint8_t { LanguageItalian = 0, LanguageGerman = 1 };

extern uint8_t NameLanguage;

void toggleNameLanguage();               // F8
bool isNameShown(uint8_t kind);          // the map's visibility rule
void setLanguageFromKind(uint8_t kind);  // 3 German, 1 Italian, else unchanged
void showLanguageField();                // writes field 49 from the mode
