// The main form's value resets, shared by start-up and the commands.
#include "commands/main_form.h"

void clearFormValues(bool classic) {
  clearInputFields();
  setFieldText(FieldPlace, "");
  if (!classic) setFieldText(FieldPopulation, "");
}

MainFormValues saveFormValues() {
  MainFormValues values;
  for (int n = 1; n <= MainFormFieldCount; ++n)
    values.texts[n - 1] = fieldText(static_cast<uint8_t>(n));
  return values;
}

void restoreFormValues(const MainFormValues& values) {
  for (int n = 1; n <= MainFormFieldCount; ++n)
    setFieldText(static_cast<uint8_t>(n), values.texts[n - 1]);
}

void prepareMainForm() {
  initForms();
  loadForm(StoredMainForm);
  prepareForm(MainFormSeed);
  clearFormValues();
}
