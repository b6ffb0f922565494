// The form facility (placeholder).
#include "forms/form.h"

FormDefinition WorkingForm;
uint8_t ActionCode = 0;

void scrambleFieldText(char*, int, uint8_t) {}
void initForms() {}
void loadForm(const uint8_t*) {}
void prepareForm(uint8_t) {}
void setFieldText(uint8_t, const Text&) {}
Text fieldText(uint8_t) { return {}; }
void clearInputFields() {}
void drawForm() {}
Text upperText(const Text& t) { return t; }
Text trimBlanks(const Text& t) { return t; }
