// Screen operations over the active console's cell buffer.
#include "forms/console.h"

#include <cassert>

#include "base/keys.h"

Console* ActiveConsole = nullptr;

static TextScreen& scr() {
  assert(ActiveConsole != nullptr);
  return ActiveConsole->screen;
}

void clearScreen() {
  TextScreen& s = scr();
  for (auto& row : s.cells)
    for (Cell& c : row) c = Cell{' ', s.currentAttribute};
  s.cursorColumn = 1;
  s.cursorRow = 1;
}

void setBackground(uint8_t colour) {
  TextScreen& s = scr();
  s.currentAttribute = static_cast<uint8_t>((s.currentAttribute & 0x8F) | ((colour & 7) << 4));
}

void setTextColour(uint8_t colour) {
  TextScreen& s = scr();
  s.currentAttribute = static_cast<uint8_t>((s.currentAttribute & 0x70) | (colour & 0x0F));
}

void moveCursor(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;  // ignored
  scr().cursorColumn = column;
  scr().cursorRow = row;
}

int cursorColumn() {
  return scr().cursorColumn;
}
int cursorRow() {
  return scr().cursorRow;
}
uint8_t currentAttribute() {
  return scr().currentAttribute;
}
void setCurrentAttribute(uint8_t attribute) {
  scr().currentAttribute = attribute;
}

void writeText(std::string_view cp437) {
  TextScreen& s = scr();
  for (char c : cp437) {
    if (s.cursorColumn > ScreenColumns) break;  // nothing is written past column 80
    s.cells[s.cursorRow - 1][s.cursorColumn - 1] =
        Cell{static_cast<uint8_t>(c), s.currentAttribute};
    ++s.cursorColumn;
  }
  ActiveConsole->textWritten(cp437);
}

void newLine() {
  TextScreen& s = scr();
  s.cursorColumn = 1;
  if (s.cursorRow < ScreenRows) {
    ++s.cursorRow;
    return;
  }
  for (int r = 0; r < ScreenRows - 1; ++r)  // scroll up one row
    for (int c = 0; c < ScreenColumns; ++c) s.cells[r][c] = s.cells[r + 1][c];
  for (Cell& c : s.cells[ScreenRows - 1]) c = Cell{' ', s.currentAttribute};
}

bool keyWaiting() {
  return ActiveConsole->keyWaiting();
}
uint8_t readKey() {
  return ActiveConsole->readKey();
}

Text readLine(bool* escaped) {
  return readLine(escaped, nullptr, nullptr);
}

Text readLine(bool* escaped, const uint8_t* endScans, uint8_t* endScan) {
  TextScreen& s = scr();
  Text line;
  if (escaped) *escaped = false;
  if (endScan) *endScan = 0;
  const int startColumn = s.cursorColumn;
  const EscapeUse outerEscapeUse = s.escapeUse;
  // Esc is one more control character here, unless it ends the line
  s.escapeUse = escaped ? EscapeUse::LeaveList : EscapeUse::Nothing;
  for (;;) {
    uint8_t ch = ActiveConsole->readKey();
    if (ch == 0) {  // extended keys mean nothing here, unless they end the line
      const uint8_t scan = ActiveConsole->readKey();
      for (const uint8_t* e = endScans; e != nullptr && *e != 0; ++e)
        if (*e == scan && endScan != nullptr) {
          *endScan = scan;
          s.escapeUse = outerEscapeUse;
          return {};
        }
      continue;
    }
    if (ch == CharEnter) break;
    if (ch == CharEsc && escaped) {
      *escaped = true;
      s.escapeUse = outerEscapeUse;
      return {};
    }
    if (ch == CharBackspace || ch == 127) {
      if (line.length > 0) {
        --line.length;
        if (s.cursorColumn > startColumn && s.cursorColumn > 1) {
          --s.cursorColumn;
          s.cells[s.cursorRow - 1][s.cursorColumn - 1] = Cell{' ', s.currentAttribute};
        }
      }
      continue;
    }
    if (ch < 32) continue;  // other control characters are not part of a line
    if (line.length == Text::Capacity) continue;
    line += static_cast<char>(ch);
    if (s.cursorColumn <= ScreenColumns)
      writeText(std::string_view(reinterpret_cast<char*>(&ch), 1));
  }
  s.escapeUse = outerEscapeUse;
  newLine();
  return line;
}

void setCursorShape(uint8_t first, uint8_t last) {
  scr().cursorFirst = first;
  scr().cursorLast = last;
}

void disableBreakAbort() {
  scr().breakAbortDisabled = true;
}
