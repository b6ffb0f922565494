// Fuzz target: arbitrary key codes into the form input loop on the real
// main form.
//
// The input bytes are the keys the console hands out, in order (0 followed
// by a scan code is an extended key). runForm is run again and again until
// the keys run dry. Whenever a key is read the cursor must stand inside an
// input field; after every return every field holds exactly its width, no
// display field has changed, Ui.actionCode is neither 0 nor 20, the attribute
// in use is the one before the call and the cursor has the underline shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "commands/main_form.h"
#include "forms/console.h"
#include "forms/form.h"
#include "forms/input.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"

namespace {

UiContext Ui;  // the form's state, on the console below

// True when the cursor stands on a character of an input field.
bool cursorInInputField(const TextScreen& s) {
  for (int n = 1; n <= Ui.form.fieldCount; ++n) {
    const FormField& f = formField(Ui, static_cast<uint8_t>(n));
    if (f.kind == InputFieldKind && s.cursorRow == f.row && s.cursorColumn >= f.column &&
        s.cursorColumn < f.column + f.width)
      return true;
  }
  return false;
}

// A memory console that checks the cursor every time a key is taken.
class CheckingConsole : public MemoryConsole {
 public:
  uint8_t readKey() override {
    if (!cursorInInputField(screen)) std::abort();
    return MemoryConsole::readKey();
  }
};

CheckingConsole Keys;
FormDefinition Before;

void checkAfterReturn(uint8_t attributeBefore) {
  if (Ui.actionCode == 0 || Ui.actionCode == 20 || Ui.actionCode > 32) std::abort();
  for (int n = 1; n <= Ui.form.fieldCount; ++n) {
    const FormField& f = formField(Ui, static_cast<uint8_t>(n));
    const FormField& was = Before.fields[n - 1];
    if (f.textLength != f.width) std::abort();  // exactly its width
    if (f.kind != InputFieldKind && std::memcmp(f.text, was.text, f.width) != 0) std::abort();
    if (f.row != was.row || f.column != was.column || f.width != was.width) std::abort();
  }
  if (currentAttribute(Keys) != attributeBefore) std::abort();
  if (Keys.screen.cursorFirst != 14 || Keys.screen.cursorLast != 15) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Ui.console = &Keys;
  initForms(Ui);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Keys = CheckingConsole{};
  Ui.replaceOnTyping = 0;
  loadForm(Ui, StoredMainForm);
  prepareForm(Ui, MainFormSeed);
  clearFormValues(Ui);
  setFieldText(Ui, FieldPlace, Text("Torino (TO) Piemonte"));  // a display value to keep
  for (std::size_t i = 0; i < size; ++i) Keys.pushKey(data[i]);
  try {
    for (;;) {
      std::memcpy(&Before, &Ui.form, sizeof Before);
      const uint8_t attribute = currentAttribute(Keys);
      runForm(Ui);
      checkAfterReturn(attribute);
    }
  } catch (const KeysExhausted&) {
    // the keys ran dry in the middle of a run: that is the end of the input
  }
  return 0;
}
