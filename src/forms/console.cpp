// Screen operations over a console's cell buffer.
#include "forms/console.h"

#include "base/keys.h"

void clearScreen(Console& con) {
  TextScreen& s = con.screen;
  for (auto& row : s.cells)
    for (Cell& c : row) c = Cell{' ', s.currentAttribute};
  s.cursorColumn = 1;
  s.cursorRow = 1;
}

void setBackground(Console& con, uint8_t colour) {
  TextScreen& s = con.screen;
  s.currentAttribute = static_cast<uint8_t>((s.currentAttribute & 0x8F) | ((colour & 7) << 4));
}

void setTextColour(Console& con, uint8_t colour) {
  TextScreen& s = con.screen;
  s.currentAttribute = static_cast<uint8_t>((s.currentAttribute & 0x70) | (colour & 0x0F));
}

void moveCursor(Console& con, int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;  // ignored
  con.screen.cursorColumn = column;
  con.screen.cursorRow = row;
}

int cursorColumn(const Console& con) {
  return con.screen.cursorColumn;
}
int cursorRow(const Console& con) {
  return con.screen.cursorRow;
}
uint8_t currentAttribute(const Console& con) {
  return con.screen.currentAttribute;
}
void setCurrentAttribute(Console& con, uint8_t attribute) {
  con.screen.currentAttribute = attribute;
}

void writeText(Console& con, std::string_view cp437) {
  TextScreen& s = con.screen;
  for (char c : cp437) {
    if (s.cursorColumn > ScreenColumns) break;  // nothing is written past column 80
    s.cells[s.cursorRow - 1][s.cursorColumn - 1] =
        Cell{static_cast<uint8_t>(c), s.currentAttribute};
    ++s.cursorColumn;
  }
  con.textWritten(cp437);
}

void newLine(Console& con) {
  TextScreen& s = con.screen;
  s.cursorColumn = 1;
  if (s.cursorRow < ScreenRows) {
    ++s.cursorRow;
    return;
  }
  for (int r = 0; r < ScreenRows - 1; ++r)  // scroll up one row
    for (int c = 0; c < ScreenColumns; ++c) s.cells[r][c] = s.cells[r + 1][c];
  for (Cell& c : s.cells[ScreenRows - 1]) c = Cell{' ', s.currentAttribute};
}

bool keyWaiting(Console& con) {
  return con.keyWaiting();
}
uint8_t readKey(Console& con) {
  return con.readKey();
}

Text readLine(Console& con, bool* escaped) {
  return readLine(con, escaped, nullptr, nullptr);
}

Text readLine(Console& con, bool* escaped, const uint8_t* endScans, uint8_t* endScan) {
  TextScreen& s = con.screen;
  Text line;
  if (escaped) *escaped = false;
  if (endScan) *endScan = 0;
  const int startColumn = s.cursorColumn;
  const EscapeUse outerEscapeUse = s.escapeUse;
  // Esc is one more control character here, unless it ends the line
  s.escapeUse = escaped ? EscapeUse::LeaveList : EscapeUse::Nothing;
  for (;;) {
    uint8_t ch = con.readKey();
    if (ch == 0) {  // extended keys mean nothing here, unless they end the line
      const uint8_t scan = con.readKey();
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
      writeText(con, std::string_view(reinterpret_cast<char*>(&ch), 1));
  }
  s.escapeUse = outerEscapeUse;
  newLine(con);
  return line;
}

void setCursorShape(Console& con, uint8_t first, uint8_t last) {
  con.screen.cursorFirst = first;
  con.screen.cursorLast = last;
}

void disableBreakAbort(Console& con) {
  con.screen.breakAbortDisabled = true;
}
