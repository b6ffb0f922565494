// Attribute bytes to colour pairs and attributes; bytes to glyphs.
#include "platform/terminal/cell_style.h"

#include <cassert>

#include "base/cp437.h"

namespace {
// Attribute colour order (blue is 1, red 4) to curses order (red 1, blue 4).
constexpr int CursesOfColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

int foregroundCount(const TerminalColours& t) {
  // Both limits must hold, since 16 foregrounds on 8 backgrounds need 128 pairs: 256 colours with
  // only 64 pairs gives 8.
  if (t.colours >= 16 && t.pairs >= 128) return 16;
  if (t.colours >= 8 && t.pairs >= 64) return 8;
  return 0;
}

int cursesColour(int colour) {
  assert(colour >= 0 && colour < 8);
  return CursesOfColour[colour];
}

int colourPair(int fg, int bg, int foregrounds) {
  assert(fg >= 0 && fg < foregrounds && bg >= 0 && bg < 8);
  // The XOR flips only the low three bits, so pairs stay distinct and in range: fg 1 on bg 4 of 16
  // gives 65 ^ 7 = 70.
  return (bg * foregrounds + fg) ^ 7;
}

CellStyle cellStyle(uint8_t attribute, const TerminalColours& t) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  const bool bright = fg >= 8;
  CellStyle s;
  s.blink = (attribute & 0x80) != 0 && t.blink;
  switch (foregroundCount(t)) {
    case 16:
      // Brightness is added after the lookup, which takes 0..7 only. For 0x1E, fg 14 becomes 3 + 8
      // = 11 and bg 1 becomes 4, pair 76.
      s.pair = colourPair(cursesColour(fg & 7) + (bright ? 8 : 0), cursesColour(bg), 16);
      break;
    case 8:
      s.pair = colourPair(cursesColour(fg & 7), cursesColour(bg), 8);
      s.bold = bright;
      break;
    default:  // no colour: light backgrounds show reversed
      s.bold = bright;
      // Black on any other background reverses too, so 0x20 does, while 0x1F is only bold.
      s.reverse = bg == 7 || (bg != 0 && fg == 0);
      break;
  }
  return s;
}

char32_t cellGlyph(uint8_t b, bool unicode, bool capital) {
  if (!unicode) return static_cast<char32_t>(cp437ToAscii(b));
  return capital ? capitalLetter(cp437ToUnicode(b)) : cp437ToUnicode(b);
}
