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
// shells), and ReplaceOnTyping lets a name a command wrote be typed over
// without first deleting it.
#include "forms/input.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "forms/console.h"
#include "forms/form.h"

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
    {9, KeyEffect::NextField, 0},    // Tab
    {13, KeyEffect::EndRun, 1},      // Enter
    {3, KeyEffect::EndRun, 2},       // Ctrl-C, Ctrl-Break
    {27, KeyEffect::EndRun, 3},      // Esc
    {8, KeyEffect::DeleteLeft, 0},   // Backspace
    {21, KeyEffect::ClearField, 0},  // Ctrl-U
    {11, KeyEffect::ClearToEnd, 0},  // Ctrl-K
};

constexpr KeyEntry ExtendedKeys[] = {
    {15, KeyEffect::PreviousField, 0},  // Shift-Tab
    {72, KeyEffect::PreviousField, 0},  // Up
    {80, KeyEffect::NextField, 0},      // Down
    {75, KeyEffect::CursorLeft, 0},     // Left
    {77, KeyEffect::CursorRight, 0},    // Right
    {82, KeyEffect::ToggleInsert, 0},   // Ins
    {83, KeyEffect::DeleteUnder, 0},    // Del
    {59, KeyEffect::EndRun, 4},         // F1
    {60, KeyEffect::EndRun, 5},         // F2
    {61, KeyEffect::EndRun, 6},         // F3
    {62, KeyEffect::EndRun, 7},         // F4
    {63, KeyEffect::EndRun, 8},         // F5
    {64, KeyEffect::EndRun, 9},         // F6
    {65, KeyEffect::EndRun, 10},        // F7
    {66, KeyEffect::EndRun, 11},        // F8
    {67, KeyEffect::EndRun, 12},        // F9
    {68, KeyEffect::EndRun, 13},        // F10
    {133, KeyEffect::EndRun, 14},       // F11
    {134, KeyEffect::EndRun, 15},       // F12
    {73, KeyEffect::EndRun, 16},        // PgUp
    {81, KeyEffect::EndRun, 17},        // PgDn
    {71, KeyEffect::EndRun, 18},        // Home
    {79, KeyEffect::EndRun, 19},        // End
    {84, KeyEffect::EndRun, 21},        // Shift-F1
    {85, KeyEffect::EndRun, 22},        // Shift-F2
    {86, KeyEffect::EndRun, 23},        // Shift-F3
    {87, KeyEffect::EndRun, 24},        // Shift-F4
    {88, KeyEffect::EndRun, 25},        // Shift-F5
    {89, KeyEffect::EndRun, 26},        // Shift-F6
    {90, KeyEffect::EndRun, 27},        // Shift-F7
    {91, KeyEffect::EndRun, 28},        // Shift-F8
    {92, KeyEffect::EndRun, 29},        // Shift-F9
    {93, KeyEffect::EndRun, 30},        // Shift-F10
    {135, KeyEffect::EndRun, 31},       // Shift-F11
    {136, KeyEffect::EndRun, 32},       // Shift-F12
};

// State of one runForm call.
struct InputState {
  uint8_t currentField = 0;
  bool insertMode = false;
};

template <size_t N>
const KeyEntry* findKey(const KeyEntry (&table)[N], uint8_t code) {
  for (const KeyEntry& e : table)
    if (e.code == code) return &e;
  return nullptr;  // not a key of this table
}

// p: the cursor's index within field f, from 1.
int cursorIndex(const FormField& f) {
  return cursorColumn() - f.column + 1;
}

void redrawField(const FormField& f) {
  moveCursor(f.column, f.row);
  writeText(std::string_view(f.text, f.width));
}

// Removes text character p (from 1) and appends a blank: the text stays
// `width` long.
void deleteCharacter(FormField& f, int p) {
  assert(p >= 1 && p <= f.width);
  std::memmove(f.text + p - 1, f.text + p, static_cast<size_t>(f.width - p));
  f.text[f.width - 1] = ' ';
}

void typeCharacter(InputState& st, uint8_t c) {
  FormField& f = formField(st.currentField);
  const int p = cursorIndex(f);
  assert(p >= 1 && p <= f.width);
  if (!st.insertMode) {
    const char ch = static_cast<char>(c);
    writeText(std::string_view(&ch, 1));
    f.text[p - 1] = ch;
  } else {  // the characters from p on move right; the last drops out
    std::memmove(f.text + p, f.text + p - 1, static_cast<size_t>(f.width - p));
    f.text[p - 1] = static_cast<char>(c);
    const int x = cursorColumn();
    redrawField(f);
    moveCursor(x + 1, f.row);
  }
  if (cursorColumn() - f.column == f.width)  // just passed the last character
    st.currentField = nextInputField(st.currentField);
}

void deleteLeft(const InputState& st) {
  FormField& f = formField(st.currentField);
  const int p = cursorIndex(f);
  if (p <= 1) return;  // Backspace never leaves the field
  deleteCharacter(f, p - 1);
  const int x = cursorColumn();
  redrawField(f);
  moveCursor(x - 1, f.row);
}

void deleteUnder(const InputState& st) {
  FormField& f = formField(st.currentField);
  deleteCharacter(f, cursorIndex(f));
  const int x = cursorColumn();
  redrawField(f);
  moveCursor(x, f.row);
}

// Blanks text characters p..width; the cursor goes to character p.
void clearFrom(const InputState& st, int p) {
  FormField& f = formField(st.currentField);
  assert(p >= 1 && p <= f.width);
  std::memset(f.text + p - 1, ' ', static_cast<size_t>(f.width - p + 1));
  redrawField(f);
  moveCursor(f.column + p - 1, f.row);
}

// The first character typed over a name a command wrote replaces it whole.
void replaceIfWritten(const InputState& st) {
  const bool replace =
      ReplaceOnTyping == st.currentField && cursorIndex(formField(st.currentField)) == 1;
  ReplaceOnTyping = 0;
  if (replace) clearFrom(st, 1);
}

void cursorLeft(InputState& st) {
  if (cursorIndex(formField(st.currentField)) > 1) {
    moveCursor(cursorColumn() - 1, cursorRow());
    return;
  }
  st.currentField = previousInputField(st.currentField);
  const FormField& f = formField(st.currentField);
  moveCursor(f.column + f.width - 1, cursorRow());  // its last character
}

void cursorRight(InputState& st) {
  const FormField& f = formField(st.currentField);
  if (cursorIndex(f) == f.width)
    st.currentField = nextInputField(st.currentField);
  else
    moveCursor(cursorColumn() + 1, cursorRow());
}

void toggleInsert(InputState& st) {
  st.insertMode = !st.insertMode;
  if (st.insertMode)
    setBlockCursor();
  else
    setUnderlineCursor();
}

void apply(InputState& st, const KeyEntry& key) {
  switch (key.effect) {
    case KeyEffect::NextField:
      st.currentField = nextInputField(st.currentField);
      break;
    case KeyEffect::PreviousField:
      st.currentField = previousInputField(st.currentField);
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
      clearFrom(st, cursorIndex(formField(st.currentField)));
      break;
    case KeyEffect::EndRun:
      assert(key.action != 0 && key.action != 20);
      ActionCode = key.action;
      break;
  }
}

// Reads one key (blocking: the console waits without spinning) and acts on it.
void handleKey(InputState& st) {
  const uint8_t ch = readKey();
  ActionCode = 0;
  const KeyEntry* key = nullptr;
  if (ch == 0) {
    key = findKey(ExtendedKeys, readKey());
  } else if (ch >= 32) {
    replaceIfWritten(st);
    typeCharacter(st, ch);
    return;
  } else {
    key = findKey(CharacterKeys, ch);
  }
  if (key == nullptr) return;                                 // any other key changes nothing
  if (key->effect != KeyEffect::EndRun) ReplaceOnTyping = 0;  // moved or edited first
  apply(st, *key);
}

}  // namespace

uint8_t ReplaceOnTyping = 0;

uint8_t stepInputField(uint8_t from, int step) {
  assert(step == 1 || step == -1);
  const int count = WorkingForm.fieldCount;
  assert(from >= 1 && from <= count);
  int f = from;
  do {
    f += step;
    if (f > count) f = 1;
    if (f == 0) f = count;
  } while (formField(static_cast<uint8_t>(f)).kind != InputFieldKind && f != from);
  const FormField& field = formField(static_cast<uint8_t>(f));
  moveCursor(field.column, field.row);
  setCurrentAttribute(field.attribute);
  return static_cast<uint8_t>(f);
}

uint8_t nextInputField(uint8_t from) {
  return stepInputField(from, +1);
}
uint8_t previousInputField(uint8_t from) {
  return stepInputField(from, -1);
}

void setUnderlineCursor() {
  setCursorShape(14, 15);
}
void setBlockCursor() {
  setCursorShape(0, 15);
}

void runForm() {
  const uint8_t savedAttribute = currentAttribute();
  drawForm();  // ActionCode := 0
  InputState st;
  st.currentField = nextInputField(WorkingForm.fieldCount);  // first input field from field 1
  while (ActionCode == 0) handleKey(st);
  setCurrentAttribute(savedAttribute);
  if (st.insertMode) setUnderlineCursor();
}
