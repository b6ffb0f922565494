// MemoryConsole and MemoryGraphics.
#include "platform/memory/memory_console.h"

#include "base/cp437.h"

// Keys leave in the order they were pushed, and clicks likewise from a queue of their own. An
// extended key takes two reads, a 0 and then its scan code, and keysRead counts both. Rows and
// columns are 1-based, so the text helpers subtract 1 to index the cells.
uint8_t MemoryConsole::readKey() {
  if (keys.empty()) throw KeysExhausted{};
  uint8_t k = keys.front();
  keys.pop_front();
  ++keysRead;
  return k;
}

void MemoryConsole::pushKeys(std::string_view cp437) {
  for (char c : cp437) keys.push_back(static_cast<uint8_t>(c));
}

void MemoryConsole::pushExtended(uint8_t scanCode) {
  keys.push_back(0);
  keys.push_back(scanCode);
}

std::string MemoryConsole::rowText(int row, int first, int last) const {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(screen.cells[row - 1][c - 1].ch);
  return s;
}

std::string MemoryConsole::shownText(int row, int first, int last) const {
  std::string s;
  for (int c = first; c <= last; ++c) {
    const Cell& cell = screen.cells[row - 1][c - 1];
    const char32_t u = cp437ToUnicode(cell.ch);
    appendUtf8(s, cell.capital ? capitalLetter(u) : u);
  }
  return s;
}

// The code is copied at each opening, so a changed failWith reaches graphicsResult only after the
// next call; failed openings count too.
void MemoryGraphics::openGraphics(int, int, std::string_view) {
  ++opens;
  result = failWith;
  open = (failWith == 0);
}

std::string MemoryGraphics::graphicsErrorText(int code) {
  return code == 0 ? "No error" : "Graphics not available (test)";
}

bool MemoryGraphics::takeGraphicsClick(GraphicsClick& click) {
  if (clicks.empty()) return false;
  click = clicks.front();
  clicks.pop_front();
  return true;
}
