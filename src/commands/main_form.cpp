// The main form's value resets, shared by start-up and the commands.
#include "commands/main_form.h"

#include "commands/command_context.h"

void clearFormValues(CommandContext& ui, bool classic) {
  clearInputFields(ui);
  setFieldText(ui, FieldPlace, "");
  if (!classic) setFieldText(ui, FieldPopulation, "");
}

MainFormValues saveFormValues(const CommandContext& ui) {
  MainFormValues values;
  // Field numbers start at 1 and the array at 0, so field 51 is kept in texts[50]; lookupName
  // relies on the same shift when it puts the coordinates back.
  for (int n = 1; n <= MainFormFieldCount; ++n)
    values.texts[n - 1] = fieldText(ui, static_cast<uint8_t>(n));
  return values;
}

// Only field texts return; ui.nameLanguage is not part of the saved values and keeps its current
// setting.
void restoreFormValues(CommandContext& ui, const MainFormValues& values) {
  for (int n = 1; n <= MainFormFieldCount; ++n)
    setFieldText(ui, static_cast<uint8_t>(n), values.texts[n - 1]);
}

void prepareMainForm(CommandContext& ui) {
  initForms(ui);
  loadForm(ui, StoredMainForm);
  prepareForm(ui, MainFormSeed);
  // classic defaults to false here, so the population is blanked along with the place line.
  clearFormValues(ui);
}
