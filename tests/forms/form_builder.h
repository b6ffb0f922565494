// Small hand-made forms for the form tests: a stored block in the layout of
// form.h, built from plain field lines and scrambled under a seed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/form.h"

struct FieldSpec {
  uint8_t row;
  uint8_t column;
  uint8_t width;
  uint8_t attribute;
  uint8_t kind;
  std::string text;  // code page 437, at most `width`, padded with blanks
};

// The stored block of a form of these fields, texts scrambled under seed.
inline std::vector<uint8_t> buildStoredForm(const std::vector<FieldSpec>& fields,
                                            uint8_t background, uint8_t seed) {
  std::vector<uint8_t> block(FormHeaderSize + fields.size() * FormFieldSize, 0);
  block[0] = 4;
  std::memcpy(&block[1], "TEST", 4);
  block[9] = background;
  block[10] = 20;
  block[11] = static_cast<uint8_t>(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& s = fields[i];
    FormField f{};
    f.id = static_cast<uint8_t>(i + 1);
    f.row = s.row;
    f.column = s.column;
    f.width = s.width;
    f.attribute = s.attribute;
    f.kind = s.kind;
    f.textLength = s.width;
    std::memset(f.text, ' ', s.width);
    std::memcpy(f.text, s.text.data(), s.text.size());
    scrambleFieldText(f.text, s.width, seed);
    std::memcpy(&block[FormHeaderSize + i * FormFieldSize], &f, FormFieldSize);
  }
  return block;
}
