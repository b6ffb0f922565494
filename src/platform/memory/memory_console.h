// MemoryConsole and MemoryGraphics: a console and a graphics screen that
// only remember, for tests and for the command-line tools.
//
// Keys come from a scripted queue; when the queue runs dry readKey throws
// KeysExhausted, so a test never hangs waiting for input it did not script.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "forms/console.h"
#include "map/graphics.h"

struct KeysExhausted {};

class MemoryConsole : public Console {
 public:
  bool keyWaiting() override { return !keys.empty(); }
  uint8_t readKey() override;

  // Queue helpers: plain characters, and extended keys (0 then scan code).
  void pushKeys(std::string_view cp437);
  void pushKey(uint8_t ch) { keys.push_back(ch); }
  void pushExtended(uint8_t scanCode);

  // The characters of a row (1-based), columns first..last, as cp437 text.
  std::string rowText(int row, int first = 1, int last = ScreenColumns) const;
  // The same, in UTF-8 as a screen draws it: a cell marked capital as its
  // capital (CANTÙ).
  std::string shownText(int row, int first = 1, int last = ScreenColumns) const;
  const Cell& cell(int column, int row) const { return screen.cells[row - 1][column - 1]; }

  void textWritten(std::string_view cp437) override {
    if (keepTranscript) transcript.emplace_back(cp437);
  }

  std::deque<uint8_t> keys;
  int64_t keysRead = 0;
  // With keepTranscript, every text written, in order (the listing's
  // entries among them, also those scrolled off the screen).
  bool keepTranscript = false;
  std::vector<std::string> transcript;
};

class MemoryGraphics : public Graphics {
 public:
  void openGraphics(int, int, std::string_view) override;
  int graphicsResult() override { return result; }
  std::string graphicsErrorText(int code) override;
  void closeGraphics() override { open = false; }
  bool takeGraphicsClick(GraphicsClick& click) override;

  int failWith = 0;  // a non-zero value makes openGraphics fail with it
  int result = 0;
  bool open = false;
  int opens = 0;
  std::deque<GraphicsClick> clicks;  // handed out one for each ScanGraphicsClick key
};
