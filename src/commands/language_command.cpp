// F8 and the language field of the main form.
#include "commands/language_command.h"

#include "commands/main_form.h"
#include "commands/messages.h"
#include "forms/form.h"

void showLanguageField() {
  setFieldText(FieldLanguage,
               messageText(NameLanguage != LanguageItalian ? MsgGerman : MsgItalian));
}

void toggleNameLanguage() {
  NameLanguage = (NameLanguage != LanguageItalian) ? LanguageItalian : LanguageGerman;
  showLanguageField();
}
