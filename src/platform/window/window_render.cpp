// Window rendering: cells and framebuffer to RGB, and the 4:3 placement.
#include "platform/window/window_render.h"

#include <algorithm>
#include <cassert>

#include "platform/raster/fonts.h"

namespace {

void sizeImage(RgbImage& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
}

bool cursorOnScreen(const TextScreen& s) {
  return s.cursorColumn >= 1 && s.cursorColumn <= ScreenColumns && s.cursorRow >= 1 &&
         s.cursorRow <= ScreenRows && s.cursorFirst <= s.cursorLast;
}

// One cell's 8x16 block; bit 7 of a glyph row is its leftmost pixel.
void renderCell(const TextScreen& s, int column, int row, bool blinkOn, RgbImage& out) {
  const Cell& cell = s.cells[row][column];
  const Rgb fg = StandardPalette[cell.attribute & 0x0F];
  const Rgb bg = StandardPalette[(cell.attribute >> 4) & 0x07];
  const bool hidden = (cell.attribute & 0x80) != 0 && !blinkOn;  // blink off phase
  const bool cursorHere =
      blinkOn && cursorOnScreen(s) && s.cursorColumn == column + 1 && s.cursorRow == row + 1;
  const uint8_t* glyph = textModeGlyph(cell.ch);
  assert(glyph != nullptr);
  for (int line = 0; line < GlyphHeight; ++line) {
    uint8_t bits = hidden ? 0 : glyph[line];
    if (cursorHere && line >= s.cursorFirst && line <= s.cursorLast) bits = 0xFF;
    Rgb* dst = &out.pixels[static_cast<size_t>(row * GlyphHeight + line) * out.width +
                           column * GlyphWidth];
    for (int x = 0; x < GlyphWidth; ++x) dst[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

}  // namespace

void renderTextScreen(const TextScreen& screen, bool blinkOn, RgbImage& out) {
  sizeImage(out, TextImageWidth, TextImageHeight);
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      renderCell(screen, column, row, blinkOn, out);
}

void renderRaster(const Raster& raster, RgbImage& out) {
  sizeImage(out, RasterWidth, RasterHeight);
  for (size_t i = 0; i < raster.pixels.size(); ++i)
    out.pixels[i] = StandardPalette[raster.pixels[i] & 0x0F];
}

DisplayRect fitDisplayRect(int outWidth, int outHeight) {
  if (outWidth <= 0 || outHeight <= 0) return {};
  const int scale = std::min(outWidth / DisplayWidth, outHeight / DisplayHeight);
  int w, h;
  if (scale >= 1) {  // whole multiples keep every pixel the same size
    w = DisplayWidth * scale;
    h = DisplayHeight * scale;
  } else {  // smaller than 640x480: the largest 4:3 area
    w = std::min(outWidth, outHeight * 4 / 3);
    h = w * 3 / 4;
  }
  assert(w <= outWidth && h <= outHeight);
  return {(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}
