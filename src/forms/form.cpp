// The form facility: loading and descrambling a stored form, the field store
// and the drawing of the whole form.
//
// The working form is one FormDefinition in the stored byte layout. From
// prepareForm on, every field's text is exactly `width` bytes long and
// blank-padded; setFieldText, clearInputFields and the input loop keep it so.
// Nothing here draws except drawForm.
#include "forms/form.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "forms/console.h"
#include "forms/form_context.h"

namespace {

constexpr char Blank = ' ';

bool isFieldNumber(const FormContext& ui, uint8_t n) {
  return n >= 1 && n <= ui.form.fieldCount;
}

void blankText(FormField& f) {
  std::memset(f.text, Blank, f.width);
}

}  // namespace

// The key runs seed, seed+1, ..., 254, 255, 1, 2, ...: after 255 it skips 0.
// XOR with the same sequence undoes itself, so this both scrambles and
// descrambles.
void scrambleFieldText(char* text, int width, uint8_t seed) {
  assert(width >= 0 && width <= FieldTextCapacity);
  uint8_t key = seed;
  for (int j = 0; j < width; ++j) {
    text[j] = static_cast<char>(static_cast<uint8_t>(text[j]) ^ key);
    key = (key == 255) ? 1 : static_cast<uint8_t>(key + 1);
  }
}

void initForms(FormContext& ui) {
  ui.form = FormDefinition{};
  ui.actionCode = 0;
  disableBreakAbort(*ui.console);  // Ctrl-Break reaches the input loop as character 3
}

// Copies the header, then the header and fieldCount fields, of the stored
// block. A definition that claims more than 200 fields or a field wider than
// 80 characters is cut to those limits, so nothing can write past the
// working form.
void loadForm(FormContext& ui, const uint8_t* stored) {
  assert(stored != nullptr);
  std::memcpy(&ui.form, stored, FormHeaderSize);
  const int count = std::min<int>(ui.form.fieldCount, MaxFormFields);
  ui.form.fieldCount = static_cast<uint8_t>(count);
  std::memcpy(&ui.form, stored, FormHeaderSize + static_cast<size_t>(count) * FormFieldSize);
  ui.form.fieldCount = static_cast<uint8_t>(count);
  for (int n = 1; n <= count; ++n) {
    FormField& f = formField(ui, static_cast<uint8_t>(n));
    f.width = static_cast<uint8_t>(std::min<int>(f.width, FieldTextCapacity));
  }
}

// Every field's key sequence starts again at the seed.
void prepareForm(FormContext& ui, uint8_t seed) {
  for (int n = 1; n <= ui.form.fieldCount; ++n) {
    FormField& f = formField(ui, static_cast<uint8_t>(n));
    scrambleFieldText(f.text, f.width, seed);
    f.textLength = f.width;
  }
}

// Stores the first `width` characters of text, blank-padded to the width.
void setFieldText(FormContext& ui, uint8_t n, const Text& text) {
  assert(isFieldNumber(ui, n));
  if (!isFieldNumber(ui, n)) return;  // callers keep to the form's fields
  FormField& f = formField(ui, n);
  blankText(f);
  const size_t copied = std::min<size_t>({text.size(), FieldTextCapacity, f.width});
  std::memcpy(f.text, text.chars.data(), copied);
  f.textLength = f.width;
}

FormField& formField(FormContext& ui, uint8_t n) {
  return ui.form.fields[n - 1];
}

const FormField& formField(const FormContext& ui, uint8_t n) {
  return ui.form.fields[n - 1];
}

// Exactly `width` characters, blanks included.
Text fieldText(const FormContext& ui, uint8_t n) {
  assert(isFieldNumber(ui, n));
  if (!isFieldNumber(ui, n)) return {};
  const FormField& f = formField(ui, n);
  return Text(std::string_view(f.text, f.width));
}

void clearInputFields(FormContext& ui) {
  for (int n = 1; n <= ui.form.fieldCount; ++n) {
    FormField& f = formField(ui, static_cast<uint8_t>(n));
    if (f.kind == InputFieldKind) blankText(f);
  }
}

// Clears the screen in the form's background and writes every field in its
// own attribute; later fields win where fields overlap. Leaves the cursor
// behind the last field and that field's attribute current.
void drawForm(FormContext& ui) {
  setBackground(*ui.console, ui.form.background);
  clearScreen(*ui.console);
  for (int n = 1; n <= ui.form.fieldCount; ++n) {
    const FormField& f = formField(ui, static_cast<uint8_t>(n));
    moveCursor(*ui.console, f.column, f.row);
    setCurrentAttribute(*ui.console, f.attribute);
    writeText(*ui.console, std::string_view(f.text, f.width));
  }
  ui.actionCode = 0;
}
