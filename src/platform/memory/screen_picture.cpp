// drawTextScreenPicture: cells -> 640x480 indexed pixels.
#include "platform/memory/screen_picture.h"

#include "raster/fonts.h"

namespace {

constexpr int GlyphRows = 16;

// Is pixel (px, line) of the cell lit: glyph bit or cursor scan line.
bool cellPixel(const TextScreen& s, int column, int row, int px, int line) {
  const Cell& cell = s.cells[row][column];
  const uint8_t* glyph = cell.capital ? textModeCapital(cell.ch) : textModeGlyph(cell.ch);
  if (glyph[line] & (0x80 >> px)) return true;
  bool cursorHere = (s.cursorColumn == column + 1 && s.cursorRow == row + 1);
  return cursorHere && line >= s.cursorFirst && line <= s.cursorLast;
}

}  // namespace

void drawTextScreenPicture(const TextScreen& s, Raster& out) {
  constexpr int textHeight = ScreenRows * GlyphRows;  // 400 lines stretched to 480
  for (int y = 0; y < RasterHeight; ++y) {
    int textLine = y * textHeight / RasterHeight;
    int row = textLine / GlyphRows, line = textLine % GlyphRows;
    for (int x = 0; x < RasterWidth; ++x) {
      int column = x / 8, px = x % 8;
      uint8_t attribute = s.cells[row][column].attribute;
      bool lit = cellPixel(s, column, row, px, line);
      out.pixels[y * RasterWidth + x] =
          static_cast<uint8_t>(lit ? (attribute & 0x0F) : ((attribute >> 4) & 0x07));
    }
  }
}
