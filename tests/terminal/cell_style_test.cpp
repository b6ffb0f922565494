// Tests of how cells look on a terminal: attribute bytes to colour pairs,
// bold and blink on 16-, 8- and no-colour terminals, and the glyphs of bytes.
#include "platform/terminal/cell_style.h"

#include <gtest/gtest.h>

#include <set>

#include "base/cp437.h"

namespace {
constexpr TerminalColours Colours256{256, 65536, true};
constexpr TerminalColours Colours16{16, 256, true};
constexpr TerminalColours Colours8{8, 64, true};
constexpr TerminalColours Colours8NoBlink{8, 64, false};
constexpr TerminalColours Mono{0, 0, true};

// Curses colour numbers.
enum { Black = 0, Red = 1, Green = 2, Yellow = 3, Blue = 4, Magenta = 5, Cyan = 6, White = 7 };
}  // namespace

TEST(CellStyle, AttributesOnEachKindOfTerminal) {
  struct Case {
    uint8_t attribute;
    TerminalColours terminal;
    CellStyle style;
  } cases[] = {
      // the form's three attributes
      {0x1F, Colours16, {colourPair(White + 8, Blue, 16), false, false, false}},
      {0x70, Colours16, {colourPair(Black, White, 16), false, false, false}},
      {0x9E, Colours16, {colourPair(Yellow + 8, Blue, 16), false, true, false}},
      {0x9E, Colours256, {colourPair(Yellow + 8, Blue, 16), false, true, false}},
      // attribute colour order differs from the terminal's: 1 blue, 4 red, 6 brown
      {0x14, Colours16, {colourPair(Red, Blue, 16), false, false, false}},
      {0x46, Colours16, {colourPair(Yellow, Red, 16), false, false, false}},
      {0x03, Colours16, {colourPair(Cyan, Black, 16), false, false, false}},
      {0x05, Colours16, {colourPair(Magenta, Black, 16), false, false, false}},
      {0x0A, Colours16, {colourPair(Green + 8, Black, 16), false, false, false}},
      // 8 colours: bright is bold
      {0x1F, Colours8, {colourPair(White, Blue, 8), true, false, false}},
      {0x9E, Colours8, {colourPair(Yellow, Blue, 8), true, true, false}},
      {0x9E, Colours8NoBlink, {colourPair(Yellow, Blue, 8), true, false, false}},
      {0x07, Colours8, {0, false, false, false}},  // the terminal's default pair
      // too few pairs for 16 foregrounds: 8 colours and bold
      {0x1F, TerminalColours{16, 64, true}, {colourPair(White, Blue, 8), true, false, false}},
      // no colour: bold for bright, reverse for light backgrounds
      {0x1F, Mono, {0, true, false, false}},
      {0x70, Mono, {0, false, false, true}},
      {0x07, Mono, {0, false, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cellStyle(c.attribute, c.terminal), c.style)
        << "attribute " << int(c.attribute) << ", " << c.terminal.colours << " colours";
  }
}

TEST(CellStyle, PairsAreDistinctAndFitTheTerminal) {
  for (int foregrounds : {8, 16}) {
    std::set<int> pairs;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < foregrounds; ++fg) {
        const int p = colourPair(fg, bg, foregrounds);
        EXPECT_GE(p, 0);
        EXPECT_LT(p, foregrounds * 8);
        pairs.insert(p);
      }
    EXPECT_EQ(pairs.size(), static_cast<size_t>(foregrounds * 8));
    EXPECT_EQ(colourPair(White, Black, foregrounds), 0);  // pair 0 is set to white on black
  }
}

TEST(CellStyle, ControlBytesShowAsTheirGlyphsNeverAsControls) {
  struct Case {
    uint8_t byte;
    char32_t unicode;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'},
      {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
      {0x7F, U'\u2302'}, {0x9B, U'\u00A2'}, {0x85, U'\u00E0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cellGlyph(c.byte, true), c.unicode) << int(c.byte);
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cellGlyph(static_cast<uint8_t>(b), true);
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << b;
    const char32_t a = cellGlyph(static_cast<uint8_t>(b), false);
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << b;
  }
  EXPECT_EQ(cellGlyph('A', false), U'A');
  EXPECT_EQ(cellGlyph(0x8A, false), U'e');  // è
  // a cell marked capital: its capital where the terminal has it
  EXPECT_EQ(cellGlyph(0x97, true, true), U'\u00D9');  // ù as Ù
  EXPECT_EQ(cellGlyph('T', true, true), U'T');
  EXPECT_EQ(cellGlyph(0x97, false, true), U'u');  // the stand-in as it was
}
