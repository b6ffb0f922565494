// The main form's value resets, shared by start-up and the commands.
#include "commands/main_form.h"

void clearFormValues() {
  clearInputFields();
  setFieldText(FieldPlace, "");
}

void prepareMainForm() {
  initForms();
  loadForm(StoredMainForm);
  prepareForm(MainFormSeed);
  clearFormValues();
}
