// The name-language mode (placeholder).
#include "data/language.h"

uint8_t NameLanguage = LanguageItalian;
void toggleNameLanguage() {}
bool isNameShown(uint8_t) { return true; }
void setLanguageFromKind(uint8_t) {}
void showLanguageField() {}
