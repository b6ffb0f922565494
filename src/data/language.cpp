// The name-language mode: which of a municipality's names the map draws.
//
// NameLanguage is one program-wide byte, Italian (0) at start; any value
// other than 0 counts as German wherever it is tested. Only F8
// (toggleNameLanguage) and the display of a municipality (showMunicipality,
// through setLanguageFromKind) change it; the map only reads it.
#include "data/language.h"

#include "data/records.h"
#include "forms/form.h"
#include "shell/messages.h"
#include "shell/shell.h"

uint8_t NameLanguage = LanguageItalian;

void showLanguageField() {
  setFieldText(FieldLanguage,
               messageText(NameLanguage != LanguageItalian ? MsgGerman : MsgItalian));
}

void toggleNameLanguage() {
  NameLanguage = (NameLanguage != LanguageItalian) ? LanguageItalian : LanguageGerman;
  showLanguageField();
}

// Italian mode shows kinds 1 and 2, German mode kinds 2 and 3; a kind
// outside 1..3 follows the same comparisons.
bool isNameShown(uint8_t kind) {
  if (NameLanguage == LanguageItalian) return kind <= BothLanguages;
  return kind >= BothLanguages;
}

void setLanguageFromKind(uint8_t kind) {
  if (kind == GermanOnly) NameLanguage = LanguageGerman;
  if (kind == ItalianOnly) NameLanguage = LanguageItalian;
  // BothLanguages and any other value leave the mode as it is
}
