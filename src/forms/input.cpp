// The form input loop and its two key tables.
//
// A key is either a character (1..255) or an extended key (0, then its scan
// code). Each has a table of plain entries saying what the key does; printable
// characters 32..255 are typed into the current field, every other key that
// is in neither table is read and dropped. The edit position is the console
// cursor itself: p, the index of the cursor within the current field (from
// 1), is read back from cursorColumn whenever a key needs it, and lies in
// 1..width between keys.
//
// Beyond the classic keys: Ctrl-U blanks the field under the cursor and
// Ctrl-K blanks it from the cursor to its end (the line-editing keys of
// shells), replaceOnTyping (forms/form_context.h) lets a name a command wrote
// be typed over without first deleting it, and InputRules can take the Tab
// typed after a field that filled as already done.
#include "forms/input.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "base/keys.h"
#include "forms/console.h"
#include "forms/form.h"
#include "forms/form_context.h"

namespace {

enum class KeyEffect : uint8_t {
  NextField,
  PreviousField,
  CursorLeft,
  CursorRight,
  ToggleInsert,
  DeleteLeft,   // Backspace
  DeleteUnder,  // Del
  ClearField,   // Ctrl-U
  ClearToEnd,   // Ctrl-K
  EndRun,       // sets ActionCode to the entry's code
};

struct KeyEntry {
  uint8_t code;  // character code, or scan code in the extended table
  KeyEffect effect;
  uint8_t action;  // ActionCode for EndRun, else 0
};

constexpr KeyEntry CharacterKeys[] = {
    {CharTab, KeyEffect::NextField, 0},          {CharEnter, KeyEffect::EndRun, ActionEnter},
    {CharCtrlC, KeyEffect::EndRun, ActionBreak},  // also Ctrl-Break
    {CharEsc, KeyEffect::EndRun, ActionEscape},  {CharBackspace, KeyEffect::DeleteLeft, 0},
    {CharCtrlU, KeyEffect::ClearField, 0},       {CharCtrlK, KeyEffect::ClearToEnd, 0},
};

constexpr KeyEntry ExtendedKeys[] = {
    {ScanShiftTab, KeyEffect::PreviousField, 0},
    {ScanUp, KeyEffect::PreviousField, 0},
    {ScanDown, KeyEffect::NextField, 0},
    {ScanLeft, KeyEffect::CursorLeft, 0},
    {ScanRight, KeyEffect::CursorRight, 0},
    {ScanIns, KeyEffect::ToggleInsert, 0},
    {ScanDel, KeyEffect::DeleteUnder, 0},
    {ScanF1, KeyEffect::EndRun, 4},
    {ScanF2, KeyEffect::EndRun, 5},
    {ScanF3, KeyEffect::EndRun, 6},
    {ScanF4, KeyEffect::EndRun, 7},
    {ScanF5, KeyEffect::EndRun, 8},
    {ScanF6, KeyEffect::EndRun, 9},
    {ScanF7, KeyEffect::EndRun, 10},
    {ScanF8, KeyEffect::EndRun, 11},
    {ScanF9, KeyEffect::EndRun, 12},
    {ScanF10, KeyEffect::EndRun, 13},
    {ScanF11, KeyEffect::EndRun, 14},
    {ScanF12, KeyEffect::EndRun, 15},
    {ScanPgUp, KeyEffect::EndRun, 16},
    {ScanPgDn, KeyEffect::EndRun, 17},
    {ScanHome, KeyEffect::EndRun, 18},
    {ScanEnd, KeyEffect::EndRun, 19},
    {shiftFunctionKeyScan(1), KeyEffect::EndRun, 21},
    {shiftFunctionKeyScan(2), KeyEffect::EndRun, 22},
    {shiftFunctionKeyScan(3), KeyEffect::EndRun, 23},
    {shiftFunctionKeyScan(4), KeyEffect::EndRun, 24},
    {shiftFunctionKeyScan(5), KeyEffect::EndRun, 25},
    {shiftFunctionKeyScan(6), KeyEffect::EndRun, 26},
    {shiftFunctionKeyScan(7), KeyEffect::EndRun, 27},
    {shiftFunctionKeyScan(8), KeyEffect::EndRun, 28},
    {shiftFunctionKeyScan(9), KeyEffect::EndRun, 29},
    {shiftFunctionKeyScan(10), KeyEffect::EndRun, 30},
    {ScanShiftF11, KeyEffect::EndRun, 31},
    {ScanShiftF12, KeyEffect::EndRun, 32},
};

// State of one runForm call.
struct InputState {
  FormContext& ui;
  Console& con;
  InputRules rules;
  uint8_t currentField = 0;
  bool insertMode = false;
  bool movedOnByItself = false;  // the last key filled a field and the cursor moved on
};

// p: the cursor's index within field f, from 1.
int cursorIndex(const Console& con, const FormField& f) {
  return cursorColumn(con) - f.column + 1;
}

void redrawField(Console& con, const FormField& f) {
  moveCursor(con, f.column, f.row);
  writeText(con, std::string_view(f.text, f.width));
}

// Removes text character p (from 1) and appends a blank: the text stays
// `width` long.
void deleteCharacter(FormField& f, int p) {
  assert(p >= 1 && p <= f.width);
  std::memmove(f.text + p - 1, f.text + p, static_cast<size_t>(f.width - p));
  f.text[f.width - 1] = ' ';
}

void typeCharacter(InputState& st, uint8_t c) {
  FormField& f = formField(st.ui, st.currentField);
  const int p = cursorIndex(st.con, f);
  assert(p >= 1 && p <= f.width);
  if (!st.insertMode) {
    const char ch = static_cast<char>(c);
    writeText(st.con, std::string_view(&ch, 1));
    f.text[p - 1] = ch;
  } else {  // the characters from p on move right; the last drops out
    std::memmove(f.text + p, f.text + p - 1, static_cast<size_t>(f.width - p));
    f.text[p - 1] = static_cast<char>(c);
    const int x = cursorColumn(st.con);
    redrawField(st.con, f);
    moveCursor(st.con, x + 1, f.row);
  }
  if (cursorColumn(st.con) - f.column == f.width) {  // just passed the last character
    st.currentField = nextInputField(st.ui, st.currentField);
    st.movedOnByItself = true;
  }
}

void deleteLeft(const InputState& st) {
  FormField& f = formField(st.ui, st.currentField);
  const int p = cursorIndex(st.con, f);
  if (p <= 1) return;  // Backspace never leaves the field
  deleteCharacter(f, p - 1);
  const int x = cursorColumn(st.con);
  redrawField(st.con, f);
  moveCursor(st.con, x - 1, f.row);
}

void deleteUnder(const InputState& st) {
  FormField& f = formField(st.ui, st.currentField);
  deleteCharacter(f, cursorIndex(st.con, f));
  const int x = cursorColumn(st.con);
  redrawField(st.con, f);
  moveCursor(st.con, x, f.row);
}

// Blanks text characters p..width; the cursor goes to character p.
void clearFrom(const InputState& st, int p) {
  FormField& f = formField(st.ui, st.currentField);
  assert(p >= 1 && p <= f.width);
  std::memset(f.text + p - 1, ' ', static_cast<size_t>(f.width) + 1 - static_cast<size_t>(p));
  redrawField(st.con, f);
  moveCursor(st.con, f.column + p - 1, f.row);
}

// The first character typed over a name a command wrote replaces it whole.
void replaceIfWritten(const InputState& st) {
  const bool replace = st.ui.replaceOnTyping == st.currentField &&
                       cursorIndex(st.con, formField(st.ui, st.currentField)) == 1;
  st.ui.replaceOnTyping = 0;
  if (replace) clearFrom(st, 1);
}

void cursorLeft(InputState& st) {
  if (cursorIndex(st.con, formField(st.ui, st.currentField)) > 1) {
    moveCursor(st.con, cursorColumn(st.con) - 1, cursorRow(st.con));
    return;
  }
  st.currentField = previousInputField(st.ui, st.currentField);
  const FormField& f = formField(st.ui, st.currentField);
  moveCursor(st.con, f.column + f.width - 1, cursorRow(st.con));  // its last character
}

void cursorRight(InputState& st) {
  const FormField& f = formField(st.ui, st.currentField);
  if (cursorIndex(st.con, f) == f.width)
    st.currentField = nextInputField(st.ui, st.currentField);
  else
    moveCursor(st.con, cursorColumn(st.con) + 1, cursorRow(st.con));
}

void toggleInsert(InputState& st) {
  st.insertMode = !st.insertMode;
  if (st.insertMode)
    setBlockCursor(st.con);
  else
    setUnderlineCursor(st.con);
}

void apply(InputState& st, const KeyEntry& key) {
  switch (key.effect) {
    case KeyEffect::NextField:
      st.currentField = nextInputField(st.ui, st.currentField);
      break;
    case KeyEffect::PreviousField:
      st.currentField = previousInputField(st.ui, st.currentField);
      break;
    case KeyEffect::CursorLeft:
      cursorLeft(st);
      break;
    case KeyEffect::CursorRight:
      cursorRight(st);
      break;
    case KeyEffect::ToggleInsert:
      toggleInsert(st);
      break;
    case KeyEffect::DeleteLeft:
      deleteLeft(st);
      break;
    case KeyEffect::DeleteUnder:
      deleteUnder(st);
      break;
    case KeyEffect::ClearField:
      clearFrom(st, 1);
      break;
    case KeyEffect::ClearToEnd:
      clearFrom(st, cursorIndex(st.con, formField(st.ui, st.currentField)));
      break;
    case KeyEffect::EndRun:
      assert(key.action != 0 && key.action != 20);
      st.ui.actionCode = key.action;
      break;
  }
}

// Reads one key (blocking: the console waits without spinning) and acts on it.
void handleKey(InputState& st) {
  const uint8_t ch = readKey(st.con);
  st.ui.actionCode = 0;
  const bool movedOnByItself = st.movedOnByItself;
  st.movedOnByItself = false;  // only the very next key can be the Tab that follows
  if (ch == CharTab && movedOnByItself && st.rules.tabAfterFullField) return;  // already there
  const KeyEntry* key = nullptr;
  if (ch == 0) {
    key = findKeyEntry(ExtendedKeys, readKey(st.con));
  } else if (ch >= 32) {
    replaceIfWritten(st);
    typeCharacter(st, ch);
    return;
  } else {
    key = findKeyEntry(CharacterKeys, ch);
  }
  if (key == nullptr) return;                                       // any other key changes nothing
  if (key->effect != KeyEffect::EndRun) st.ui.replaceOnTyping = 0;  // moved or edited first
  apply(st, *key);
}

}  // namespace

uint8_t stepInputField(FormContext& ui, uint8_t from, int step) {
  assert(step == 1 || step == -1);
  const int count = ui.form.fieldCount;
  assert(from >= 1 && from <= count);
  int f = from;
  do {
    f += step;
    if (f > count) f = 1;
    if (f == 0) f = count;
  } while (formField(ui, static_cast<uint8_t>(f)).kind != InputFieldKind && f != from);
  const FormField& field = formField(ui, static_cast<uint8_t>(f));
  moveCursor(*ui.console, field.column, field.row);
  setCurrentAttribute(*ui.console, field.attribute);
  return static_cast<uint8_t>(f);
}

uint8_t nextInputField(FormContext& ui, uint8_t from) {
  return stepInputField(ui, from, +1);
}
uint8_t previousInputField(FormContext& ui, uint8_t from) {
  return stepInputField(ui, from, -1);
}

void setUnderlineCursor(Console& con) {
  setCursorShape(con, 14, 15);
}
void setBlockCursor(Console& con) {
  setCursorShape(con, 0, 15);
}

void runForm(FormContext& ui, const InputRules& rules) {
  const uint8_t savedAttribute = currentAttribute(*ui.console);
  drawForm(ui);  // actionCode := 0
  InputState st{ui, *ui.console, rules};
  st.currentField = nextInputField(ui, ui.form.fieldCount);  // first input field from field 1
  while (ui.actionCode == 0) handleKey(st);
  setCurrentAttribute(*ui.console, savedAttribute);
  if (st.insertMode) setUnderlineCursor(*ui.console);
}
