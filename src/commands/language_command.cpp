// F8 and the language field of the main form.
#include "commands/language_command.h"

#include "commands/main_form.h"
#include "commands/messages.h"
#include "forms/form.h"

void showLanguageField(CommandContext& ui) {
  setFieldText(ui, FieldLanguage,
               messageText(ui.nameLanguage != LanguageItalian ? MsgGerman : MsgItalian));
}

void toggleNameLanguage(CommandContext& ui) {
  ui.nameLanguage = (ui.nameLanguage != LanguageItalian) ? LanguageItalian : LanguageGerman;
  showLanguageField(ui);
}
