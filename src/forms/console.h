// Console: the text screen and keyboard the core talks to.
//
// The 80x25 cell buffer, the cursor and the current attribute live here, in
// TextScreen, and every screen operation (clearScreen, writeText, newLine,
// readLine ...) is a plain function over a console's TextScreen.
// A platform (terminal, window, memory) only presents the cells and turns
// its own key events into character codes and scan codes: readKey returns
// one byte; a key without a character returns 0 and then its scan code.
//
// Invariant: 1 <= cursorColumn <= 80 (81 just after writing column 80) and
// 1 <= cursorRow <= 25.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';          // code-page-437 character
  uint8_t attribute = 0x07;  // bits 0-3 fg, 4-6 bg, 7 blink
  // Drawn as its capital (base/cp437.h capitalLetter): a small accented
  // letter in a word written in capitals ("CANTù" shows as CANTÙ). Set by
  // writeText when the screen's accentedCapitals is on, false otherwise.
  bool capital = false;
};

// What Esc does at the key the core now waits for. The core says so for a
// platform that must hide the screen for a while (a terminal too small for
// it) and name the one way out that still works there.
enum class EscapeUse : uint8_t {
  Nothing,     // Esc means nothing here (a typed line)
  EndProgram,  // the main form: Esc ends the program
  LeaveMap,    // the map: back to the form
  LeaveList,   // the listing's prompt: back to the form
  Continue,    // a notice that waits for any key
};

struct TextScreen {
  Cell cells[ScreenRows][ScreenColumns];  // [row-1][column-1]
  int cursorColumn = 1;
  int cursorRow = 1;
  uint8_t currentAttribute = 0x07;
  uint8_t cursorFirst = 14;  // scan lines of the cursor, 0..15
  uint8_t cursorLast = 15;
  bool breakAbortDisabled = false;
  EscapeUse escapeUse = EscapeUse::Nothing;
  // Names are stored in capitals with their accented letters small (code
  // page 437 lacks À È Ì Ò Ù): with this on, writeText marks such a letter
  // in a word written in capitals to be drawn as its capital (Cell::capital).
  // Off (the screen as first made) unless the program turns it on.
  bool accentedCapitals = false;
};

class Console {
 public:
  virtual ~Console() = default;

  // True when a key is waiting; consumes nothing. Never blocks.
  virtual bool keyWaiting() = 0;
  // Shows the screen as it now stands, then waits (blocking, without using
  // the CPU) for one key: its character code, or 0 followed on the next call
  // by its scan code. Ctrl-C and Ctrl-Break give 3.
  virtual uint8_t readKey() = 0;
  // Told of every text writeText put on the screen; nothing by default.
  virtual void textWritten(std::string_view /*cp437*/) {}

  TextScreen screen;
};

// --- screen operations, over con.screen (a program's console is
// FormContext::console, forms/form_context.h) ---
void clearScreen(Console& con);                      // blanks in currentAttribute, cursor to 1,1
void setBackground(Console& con, uint8_t colour);    // bits 4-6 of currentAttribute
void setTextColour(Console& con, uint8_t colour);    // bits 0-3, bit 7 cleared
void moveCursor(Console& con, int column, int row);  // off-screen positions are ignored
int cursorColumn(const Console& con);
int cursorRow(const Console& con);
uint8_t currentAttribute(const Console& con);
void setCurrentAttribute(Console& con, uint8_t attribute);
// At the cursor, advancing it; with accentedCapitals, the words of the row
// it touches get their capital marks again (markCapitals).
void writeText(Console& con, std::string_view cp437);
void newLine(Console& con);  // next row, scrolling on row 25
bool keyWaiting(Console& con);
uint8_t readKey(Console& con);
// Echoed at the cursor, Backspace edits, ends on Enter. With escaped given,
// Esc ends it too: *escaped is then true, the line is dropped and the cursor
// stays; otherwise Esc is a control character like the others and ignored.
Text readLine(Console& con, bool* escaped = nullptr);
// As readLine(escaped), and an extended key whose scan code is in endScans
// (a zero-ended list) ends the line too: *endScan is then that scan code,
// the line is dropped and the cursor stays. *endScan is 0 when Enter or Esc
// ended the line.
Text readLine(Console& con, bool* escaped, const uint8_t* endScans, uint8_t* endScan);
void setCursorShape(Console& con, uint8_t first, uint8_t last);

// Sets Cell::capital in row (1..25) for the words that have a cell in
// columns first..last: a word is a run of letters in one attribute (a-z,
// A-Z and code page 437's accented letters); in a word that has a capital
// and no letter a-z, each small accented letter is marked, every other
// cell of the word is not. Letters are told apart by their Unicode glyph.
void markCapitals(TextScreen& s, int row, int first, int last);
void disableBreakAbort(Console& con);
