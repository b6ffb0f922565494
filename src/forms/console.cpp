// Screen operations over a console's cell buffer.
#include "forms/console.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/keys.h"

namespace {

enum class LetterClass : uint8_t { None, Small, Capital, Accented, Other };

// What byte b is in a word: a letter a-z (Small), a capital (Capital: A-Z,
// Ä É Ñ ...), a small letter that has a capital (Accented: à è ì ò ù ...),
// a letter of neither case (Other: ß), or no letter (None).
LetterClass letterClass(uint8_t b) {
  if (b >= 'a' && b <= 'z') return LetterClass::Small;
  if (b >= 'A' && b <= 'Z') return LetterClass::Capital;
  if (b < 0x80) return LetterClass::None;
  const char32_t u = cp437ToUnicode(b);
  if (capitalLetter(u) != u) return LetterClass::Accented;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return LetterClass::Capital;  // Latin-1, not ×
  if (u == 0xDF) return LetterClass::Other;                              // ß
  return LetterClass::None;
}

bool inWord(const Cell* row, int i, uint8_t attribute) {
  return row[i].attribute == attribute && letterClass(row[i].ch) != LetterClass::None;
}

}  // namespace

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
  const int firstColumn = s.cursorColumn;
  for (char c : cp437) {
    if (s.cursorColumn > ScreenColumns) break;  // nothing is written past column 80
    s.cells[s.cursorRow - 1][s.cursorColumn - 1] =
        Cell{static_cast<uint8_t>(c), s.currentAttribute};
    ++s.cursorColumn;
  }
  if (s.accentedCapitals && !cp437.empty())
    markCapitals(s, s.cursorRow, firstColumn, s.cursorColumn - 1);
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
          if (s.accentedCapitals) markCapitals(s, s.cursorRow, s.cursorColumn, s.cursorColumn);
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

void markCapitals(TextScreen& s, int row, int first, int last) {
  if (row < 1 || row > ScreenRows) return;
  first = std::max(first, 1) - 1;
  last = std::min(last, ScreenColumns) - 1;
  if (first > last) return;  // nothing written (past column 80)
  Cell* cells = s.cells[row - 1];
  auto letter = [cells](int i) { return letterClass(cells[i].ch) != LetterClass::None; };
  auto joined = [&](int a, int b) {  // b continues the word of a (or a's blank ends one there)
    return letter(b) && (!letter(a) || cells[a].attribute == cells[b].attribute);
  };
  // Widened to the whole words at both ends, and to those beside a blank
  // written, which it may have split.
  while (first > 0 && joined(first, first - 1)) --first;
  while (last + 1 < ScreenColumns && joined(last, last + 1)) ++last;
  for (int i = first; i <= last;) {
    const uint8_t attribute = cells[i].attribute;
    if (!inWord(cells, i, attribute)) {
      cells[i++].capital = false;
      continue;
    }
    int end = i;
    bool capital = false, small = false;
    for (; end <= last && inWord(cells, end, attribute); ++end) {
      const LetterClass c = letterClass(cells[end].ch);
      capital |= c == LetterClass::Capital;
      small |= c == LetterClass::Small;
    }
    for (int k = i; k < end; ++k)
      cells[k].capital = capital && !small && letterClass(cells[k].ch) == LetterClass::Accented;
    i = end;
  }
}
