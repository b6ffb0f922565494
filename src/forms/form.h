// The form facility: stored form definitions, the working form, field texts.
//
// A form is a 12-byte header and up to 200 fields of 87 bytes each, in the
// stored byte layout; the working form has exactly that layout too. Field
// texts are code-page-437, and from prepareForm on each text is exactly its
// field's width, blank-padded. Writing a field draws nothing: drawForm
// redraws the whole screen from the field store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text.h"

constexpr int FormHeaderSize = 12;
constexpr int FormFieldSize = 87;
constexpr int MaxFormFields = 200;
constexpr int FieldTextCapacity = 80;
constexpr uint8_t InputFieldKind = 1;

#pragma pack(push, 1)
struct FormField {
  uint8_t id;
  uint8_t row;
  uint8_t column;
  uint8_t width;
  uint8_t attribute;
  uint8_t kind;  // FieldKind: 1 input, anything else display
  uint8_t textLength;
  char text[FieldTextCapacity];
};

struct FormDefinition {
  uint8_t nameLength;
  char name[8];
  uint8_t background;
  uint8_t format;
  uint8_t fieldCount;
  FormField fields[MaxFormFields];  // fields[0] is field 1
};
#pragma pack(pop)

static_assert(sizeof(FormField) == FormFieldSize);
static_assert(offsetof(FormDefinition, fields) == FormHeaderSize);

struct FormContext;  // the working form and what goes with it (forms/form_context.h)

// Applies the scrambling key sequence (seed, seed+1, ..., 255, 1, 2 ...) to
// the first `width` bytes of text; the same call scrambles and descrambles.
void scrambleFieldText(char* text, int width, uint8_t seed);

// The operations below work on ui.form, the working form; drawForm draws
// it on ui.console.
void initForms(FormContext& ui);
void loadForm(FormContext& ui, const uint8_t* stored);  // 12 + 87 x fieldCount bytes
void prepareForm(FormContext& ui, uint8_t seed);
void setFieldText(FormContext& ui, uint8_t n, const Text& text);
Text fieldText(const FormContext& ui, uint8_t n);
void clearInputFields(FormContext& ui);
void drawForm(FormContext& ui);

// Field n (from 1) of ui.form.
FormField& formField(FormContext& ui, uint8_t n);
const FormField& formField(const FormContext& ui, uint8_t n);
