// How one cell of the text screen looks on a terminal: colour pair, bold,
// blink, and the glyph shown for its code-page-437 byte.
//
// Pure functions over the terminal's capabilities, so that the mapping is
// tested without a terminal. Colour numbers here are curses numbers (0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; +8 bright).
//
// Colour pairs: with F foreground colours (16 or 8) every (fg, bg) is pair
// (bg * F + fg) XOR 7, so that pair 0, the terminal's default pair, is
// white on black (the program sets it so), and all F * 8 pairs fit in
// 0 .. F * 8 - 1.
#pragma once

#include <cstdint>

struct TerminalColours {
  int colours = 0;     // colours the terminal has (0 without colour)
  int pairs = 0;       // colour pairs it has
  bool blink = false;  // it can blink text
};

struct CellStyle {
  int pair = 0;
  bool bold = false;     // bright foreground on an 8-colour terminal
  bool blink = false;    // bit 7 of the attribute, where the terminal blinks
  bool reverse = false;  // light background on a terminal without colour
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Foreground colours in use: 16, 8, or 0 (no colour: bold and reverse only).
int foregroundCount(const TerminalColours& t);

// The curses colour of attribute colour 0..7 (0 black, 1 blue ... 7 grey).
int cursesColour(int colour);

// The pair number of curses colours fg (0..F-1) on bg (0..7).
int colourPair(int fg, int bg, int foregrounds);

// The look of an attribute byte (bits 0-3 fg, 4-6 bg, 7 blink).
CellStyle cellStyle(uint8_t attribute, const TerminalColours& t);

// The glyph shown for byte b: its Unicode glyph, or an ASCII stand-in when
// the terminal does not speak UTF-8. Never a control character. With
// capital (a cell marked so, forms/console.h) a small accented letter shows
// as its capital on a UTF-8 terminal; elsewhere the stand-in stays as it is.
char32_t cellGlyph(uint8_t b, bool unicode, bool capital = false);
