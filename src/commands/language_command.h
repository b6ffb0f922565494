// F8: the name-language mode switched, and shown in field 49.
#pragma once

#include "query/language.h"

void toggleNameLanguage();  // F8
void showLanguageField();   // writes field 49 from the mode
