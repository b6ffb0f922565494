// Window rendering: cells and framebuffer to RGB, and the 4:3 placement.
#include "platform/window/window_render.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "raster/fonts.h"

namespace {

bool sameRgb(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A resize to the same size keeps the old pixels and the storage, so a caller must write every
// pixel afterwards, as renderTextScreen and renderRaster do.
void sizeImage(RgbImage& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
}

// Cursor positions count from 1 while cells count from 0, hence the + 1 wherever the two are
// compared.
bool cursorOnScreen(const TextScreen& s) {
  return s.cursorColumn >= 1 && s.cursorColumn <= ScreenColumns && s.cursorRow >= 1 &&
         s.cursorRow <= ScreenRows && s.cursorFirst <= s.cursorLast;
}

// One cell's 8x16 block; bit 7 of a glyph row is its leftmost pixel.
void renderCell(const TextScreen& s, int column, int row, bool blinkOn, RgbImage& out) {
  const Cell& cell = s.cells[row][column];
  const Rgb fg = StandardPalette[cell.attribute & 0x0F];
  // Bit 7 is the blink flag, so only three bits are left for the background: attribute 0x9E gives
  // foreground 14, background 1, blinking.
  const Rgb bg = StandardPalette[(cell.attribute >> 4) & 0x07];
  const bool hidden = (cell.attribute & 0x80) != 0 && !blinkOn;  // blink off phase
  const bool cursorHere =
      blinkOn && cursorOnScreen(s) && s.cursorColumn == column + 1 && s.cursorRow == row + 1;
  const uint8_t* glyph = cell.capital ? textModeCapital(cell.ch) : textModeGlyph(cell.ch);
  assert(glyph != nullptr);
  for (int line = 0; line < GlyphHeight; ++line) {
    uint8_t bits = hidden ? 0 : glyph[line];
    // This cannot clash with hidden: the cursor needs the blink phase on, hidden needs it off.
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

DisplayRect updateTextScreen(const TextScreen& before, bool blinkBefore, const TextScreen& now,
                             bool blinkNow, RgbImage& out) {
  // out must already hold the complete picture of before, because cells that are not redrawn keep
  // their pixels.
  assert(out.width == TextImageWidth && out.height == TextImageHeight);
  const bool phaseChanged = blinkBefore != blinkNow;
  // A phase change counts as a cursor change, since the cursor appears or vanishes with the phase
  // even when it stands still.
  const bool cursorChanged = phaseChanged || before.cursorColumn != now.cursorColumn ||
                             before.cursorRow != now.cursorRow ||
                             before.cursorFirst != now.cursorFirst ||
                             before.cursorLast != now.cursorLast;
  // The box starts inside out, so the first redrawn cell sets all four bounds and c1 stays -1 when
  // nothing is drawn.
  int c0 = ScreenColumns, c1 = -1, r0 = ScreenRows, r1 = -1;
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      const Cell& a = before.cells[row][column];
      const Cell& b = now.cells[row][column];
      // The old cell is redrawn to erase the cursor and the new one to show it; a position off the
      // screen matches no cell.
      const bool cursorCell = (before.cursorColumn == column + 1 && before.cursorRow == row + 1) ||
                              (now.cursorColumn == column + 1 && now.cursorRow == row + 1);
      // Testing the blink bit of b alone is enough: if only a had it, the attributes differ and
      // the cell is redrawn anyway.
      const bool redraw = a.ch != b.ch || a.attribute != b.attribute || a.capital != b.capital ||
                          (phaseChanged && (b.attribute & 0x80)) || (cursorChanged && cursorCell);
      if (!redraw) continue;
      renderCell(now, column, row, blinkNow, out);
      c0 = std::min(c0, column);
      c1 = std::max(c1, column);
      r0 = std::min(r0, row);
      r1 = std::max(r1, row);
    }
  if (c1 < 0) return {};
  // Columns 3 to 5 of row 2 give {24, 32, 24, 16}. Cells far apart give one large box that also
  // spans unchanged cells.
  return {c0 * GlyphWidth, r0 * GlyphHeight, (c1 - c0 + 1) * GlyphWidth,
          (r1 - r0 + 1) * GlyphHeight};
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
  // For 1500x1000 the scale is min(2, 2) = 2, so the picture is 1280x960 at (110, 20).
  if (scale >= 1) {  // whole multiples keep every pixel the same size
    w = DisplayWidth * scale;
    h = DisplayHeight * scale;
  } else {  // smaller than 640x480: the largest 4:3 area
    // 500x400 gives w = min(500, 533) = 500 and h = 375, placed at (0, 12). An output one pixel
    // wide gives h = 0, an empty rectangle.
    w = std::min(outWidth, outHeight * 4 / 3);
    h = w * 3 / 4;
  }
  assert(w <= outWidth && h <= outHeight);
  return {(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}

PixelBox framebufferProbe(const DisplayRect& dest, int x, int y, int reach) {
  // The right and bottom edges are exclusive. An empty dest also returns here, before sourceOf
  // would divide by zero.
  if (x < dest.x || y < dest.y || x >= dest.x + dest.w || y >= dest.y + dest.h) return {};
  const int px = sourceOf(x - dest.x, dest.w, RasterWidth);  // as scaleImage shows it
  const int py = sourceOf(y - dest.y, dest.h, RasterHeight);
  return PixelBox{std::max(px - reach, 0), std::max(py - reach, 0),
                  std::min(px + reach, RasterWidth - 1), std::min(py + reach, RasterHeight - 1)};
}

DisplayRect changedArea(const RgbImage& a, const RgbImage& b) {
  assert(a.width == b.width && a.height == b.height);
  int x0 = a.width, x1 = -1, y0 = a.height, y1 = -1;
  for (int y = 0; y < a.height; ++y) {
    const Rgb* ra = &a.pixels[static_cast<size_t>(y) * a.width];
    const Rgb* rb = &b.pixels[static_cast<size_t>(y) * b.width];
    // Comparing bytes is exact because Rgb is packed without padding; only rows that differ are
    // searched pixel by pixel.
    if (std::memcmp(ra, rb, sizeof(Rgb) * a.width) == 0) continue;  // row unchanged
    y0 = std::min(y0, y);
    y1 = y;
    for (int x = 0; x < a.width; ++x)
      if (!sameRgb(ra[x], rb[x])) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
  }
  if (y1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

DisplayRect destinationOf(const DisplayRect& area, const RgbImage& image, const DisplayRect& dest) {
  // Destination pixel i shows source floor(i * len / n): the pixels showing
  // [a, b) run from ceil(a * n / len) to ceil(b * n / len) - 1.
  auto first = [](int a, int n, int len) { return static_cast<int>(int64_t{a} * n / len); };
  // Adding len - 1 rounds up, giving an exclusive end that still covers a partly reached pixel.
  auto end = [](int b, int n, int len) {
    return static_cast<int>((int64_t{b} * n + len - 1) / len);
  };
  const int x0 = first(area.x, dest.w, image.width);
  const int x1 = end(area.x + area.w, dest.w, image.width);
  // Source rows 16 to 31 of 400 over 480 give 19 and 39. Rounding the start down may include one
  // extra row, which is simply painted again with its own content.
  const int y0 = first(area.y, dest.h, image.height);
  const int y1 = end(area.y + area.h, dest.h, image.height);
  return {dest.x + x0, dest.y + y0, x1 - x0, y1 - y0};
}

void scaleImage(const RgbImage& image, const DisplayRect& dest, const DisplayRect& region,
                uint32_t* canvas, int pitch) {
  // region, dest and canvas share one coordinate system; dest may start at a negative position, as
  // when paint shifts it for a partial repaint.
  const int x0 = std::max(region.x, dest.x), x1 = std::min(region.x + region.w, dest.x + dest.w);
  const int y0 = std::max(region.y, dest.y), y1 = std::min(region.y + region.h, dest.y + dest.h);
  if (x0 >= x1 || y0 >= y1) return;
  // The column mapping is the same for every row, so it is worked out once instead of dividing for
  // each pixel.
  std::vector<int> column(x1 - x0);
  // Offsets count from dest, not from region, so a partial repaint picks the same source pixels as
  // a full one.
  for (int x = x0; x < x1; ++x) column[x - x0] = sourceOf(x - dest.x, dest.w, image.width);
  for (int y = y0; y < y1; ++y) {
    const Rgb* src =
        &image
             .pixels[static_cast<size_t>(sourceOf(y - dest.y, dest.h, image.height)) * image.width];
    uint32_t* out = canvas + static_cast<size_t>(y) * pitch;
    for (int x = x0; x < x1; ++x) {
      const Rgb c = src[column[x - x0]];
      out[x] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
  }
}
