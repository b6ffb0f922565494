// The name-language mode and the rule that decides which names it shows.
#include "query/language.h"

#include "data/records.h"

// Italian mode shows kinds 1 and 2, German mode kinds 2 and 3; a kind
// outside 1..3 follows the same comparisons.
bool isNameShownIn(uint8_t language, uint8_t kind) {
  if (language == LanguageItalian) return kind <= BothLanguages;
  return kind >= BothLanguages;
}

void setLanguageFromKind(uint8_t& language, uint8_t kind) {
  if (kind == GermanOnly) language = LanguageGerman;
  if (kind == ItalianOnly) language = LanguageItalian;
  // BothLanguages and any other value leave the mode as it is
}
