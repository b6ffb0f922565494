// The window's pictures: text cells and framebuffer to RGB, and the 4:3 fit.
#include "platform/window/window_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "raster/fonts.h"

namespace {

// Exact match of the three channels, without tolerance; both the cell checks and the whole-picture
// comparison rest on it.
bool sameRgb(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Expects the 8x16 block of cell (column, row), 1-based, to be the glyph of
// ch in fg on bg, with scan lines [cursorFirst, cursorLast] solid fg.
void expectCell(const RgbImage& img, int column, int row, uint8_t ch, int fg, int bg,
                bool glyphShown, int cursorFirst = 16, int cursorLast = -1, bool capital = false) {
  const uint8_t* glyph = capital ? textModeCapital(ch) : textModeGlyph(ch);
  for (int line = 0; line < GlyphHeight; ++line) {
    // A hidden glyph counts as an empty row of bits, so the whole line is expected in bg.
    uint8_t bits = glyphShown ? glyph[line] : 0;
    // The cursor is laid over the bits after the glyph, so its lines are solid whatever the
    // character. The defaults 16 and -1 match no line of 0..15, which means no cursor.
    if (line >= cursorFirst && line <= cursorLast) bits = 0xFF;
    for (int x = 0; x < GlyphWidth; ++x) {
      // The top bit of a glyph row is the leftmost pixel: bits 0x81 would give fg at x 0 and x 7
      // and bg between them.
      const Rgb want = StandardPalette[(bits & (0x80 >> x)) ? fg : bg];
      // Cells count from 1 and pixels from 0, so cell (10, 5) starts at pixel (72, 64).
      const Rgb got = img.at((column - 1) * GlyphWidth + x, (row - 1) * GlyphHeight + line);
      // A failed ASSERT leaves only this helper, so one wrong pixel ends the check of this cell
      // while the calling test goes on.
      ASSERT_TRUE(sameRgb(got, want))
          << "cell " << column << "," << row << " line " << line << " x " << x;
    }
  }
}

TEST(WindowRender, EveryCellIsItsGlyphInItsAttributeColours) {
  TextScreen s;
  s.cursorColumn = 81;  // off the screen: no cursor anywhere
  // The 2000 cells run through all 256 character codes, as the cast wraps every 256 cells. The
  // mask 0x7F keeps the blink bit clear, and every second row is marked capital. Row 3, column 16
  // gets code 0 and attribute 37 (0x25), which is colour 5 on 2.
  for (int row = 0; row < ScreenRows; ++row)
    for (int col = 0; col < ScreenColumns; ++col)
      s.cells[row][col] = Cell{static_cast<uint8_t>(row * ScreenColumns + col),
                               static_cast<uint8_t>((row * 7 + col) & 0x7F), row % 2 == 1};
  RgbImage img;
  // With no blinking attribute and no cursor, both phases must give the same picture. The second
  // pass draws into the image left by the first.
  for (bool blink : {true, false}) {
    renderTextScreen(s, blink, img);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);
    for (int row = 1; row <= ScreenRows; ++row)
      for (int col = 1; col <= ScreenColumns; ++col) {
        const Cell& c = s.cells[row - 1][col - 1];
        // The low four bits of the attribute are the foreground and bits 4 to 6 the background;
        // bit 7 is blink and must not leak into the colour.
        expectCell(img, col, row, c.ch, c.attribute & 15, (c.attribute >> 4) & 7, true, 16, -1,
                   c.capital);
      }
  }
  // a cell marked capital: ù drawn as Ù, a letter without a capital form as it is
  EXPECT_NE(std::memcmp(textModeCapital(0x97), textModeGlyph(0x97), GlyphHeight), 0);
  EXPECT_EQ(std::memcmp(textModeCapital('T'), textModeGlyph('T'), GlyphHeight), 0);
}

TEST(WindowRender, BlinkAndCursorFollowThePhase) {
  struct Case {
    const char* name;
    uint8_t attribute;
    bool blinkOn;
    uint8_t first, last;  // cursor shape
    bool glyphShown;
    int cursorFirst, cursorLast;  // expected solid scan lines (none: 16, -1)
  };
  // Attribute 0x9E is the blink bit with colour 14 on 1, while 0x1F and 0x4E do not blink. In the
  // off phase a steady cell loses only its cursor, but a blinking one loses its glyph too.
  const Case cases[] = {
      {"underline cursor, on", 0x1F, true, 14, 15, true, 14, 15},
      {"underline cursor, off phase", 0x1F, false, 14, 15, true, 16, -1},
      {"block cursor, on", 0x4E, true, 0, 15, true, 0, 15},
      {"middle lines", 0x07, true, 6, 9, true, 6, 9},
      {"first above last: no cursor", 0x07, true, 9, 6, true, 16, -1},
      {"blinking cell, on phase", 0x9E, true, 14, 15, true, 14, 15},
      {"blinking cell, off phase: background only", 0x9E, false, 14, 15, false, 16, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen s;
    // Array indexes count from 0, so [4][9] is the cell at column 10, row 5, where the cursor is
    // put below.
    s.cells[4][9] = Cell{0xDB, c.attribute};  // a full block where fonts have one
    s.cells[4][10] = Cell{'A', 0x9E};         // a blinking neighbour, cursor not on it
    s.cursorColumn = 10;
    s.cursorRow = 5;
    s.cursorFirst = c.first;
    s.cursorLast = c.last;
    RgbImage img;
    renderTextScreen(s, c.blinkOn, img);
    expectCell(img, 10, 5, 0xDB, c.attribute & 15, (c.attribute >> 4) & 7, c.glyphShown,
               c.cursorFirst, c.cursorLast);
    // The neighbour blinks by its own attribute, so its glyph follows the phase in every case,
    // whatever the cell under the cursor does.
    expectCell(img, 11, 5, 'A', 14, 1, c.blinkOn);
    // This cell was never set, so it also pins the default: a blank in colour 7 on 0.
    expectCell(img, 1, 1, ' ', 7, 0, true);  // the rest is untouched by the cursor
  }
}

TEST(WindowRender, RasterPixelsAreThePaletteColours) {
  auto raster = std::make_unique<Raster>();
  // Runs of three equal pixels, shifted by five colours a row: a picture one row off differs at
  // every pixel, one column off at every third. Pixel (7, 2) gets (2 + 10) % 16 = 12.
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      raster->pixels[y * RasterWidth + x] = static_cast<uint8_t>((x / 3 + y * 5) % 16);
  RgbImage img;
  renderRaster(*raster, img);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      ASSERT_TRUE(sameRgb(img.at(x, y), StandardPalette[raster->at(x, y)])) << x << "," << y;
}

TEST(WindowRender, StandardPaletteIsExact) {
  // Colour 6 breaks the regular pattern: its green is 0x55 rather than 0xAA, which makes it brown
  // instead of dark yellow.
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) {
    const Rgb c = StandardPalette[i];
    // Packs the channels as 0xRRGGBB, so a swap of red and blue shows up as a wrong number.
    EXPECT_EQ((uint32_t{c.r} << 16) | (c.g << 8) | c.b, expected[i]) << "colour " << i;
  }
}

TEST(WindowRender, PictureFitsTheWindowAtFourToThree) {
  // From 640x480 up, only whole multiples are used and the rest becomes bars, halved with integer
  // division. At 1279x959 the factor 2 would need 1280x960, so 1x is centred at (1279 - 640) / 2 =
  // 319 and (959 - 480) / 2 = 239.
  const struct {
    int w, h;
    DisplayRect expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {800, 480, {80, 0, 640, 480}},       // wider: bars left and right
      {640, 600, {0, 60, 640, 480}},       // taller: bars above and below
      {1279, 959, {319, 239, 640, 480}},   // 2x does not quite fit: 1x centred
      {1920, 1080, {320, 60, 1280, 960}},  // whole multiple, centred
      {2000, 1500, {40, 30, 1920, 1440}},  // 3x
      {320, 240, {0, 0, 320, 240}},        // below 640x480: the largest 4:3 area
      {400, 240, {40, 0, 320, 240}},
      {320, 400, {0, 80, 320, 240}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(fitDisplayRect(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

bool sameImage(const RgbImage& a, const RgbImage& b) {
  // Sizes are compared first, because the loop below indexes b by the pixel count of a.
  if (a.width != b.width || a.height != b.height) return false;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if (!sameRgb(a.pixels[i], b.pixels[i])) return false;
  return true;
}

TEST(WindowRender, UpdatingOnlyChangedCellsGivesTheFullPicture) {
  TextScreen base;
  for (int row = 0; row < ScreenRows; ++row)
    for (int col = 0; col < ScreenColumns; ++col)
      base.cells[row][col] = Cell{static_cast<uint8_t>('A' + (row + col) % 26), 0x1F};
  // Column 4, row 4 counted from 1, so its block starts at pixel (24, 48).
  base.cells[3][3].attribute = 0x9E;  // blinking
  base.cursorColumn = 10;
  base.cursorRow = 5;
  // Each box is the smallest rectangle around all cells that must be redrawn. For the phase change
  // it joins the blinking cell at (24, 48) with the cursor cell at (72, 64), giving 24..79 by
  // 48..79, or 56 x 32. A moved cursor covers both the old and the new cell: columns 10 to 12 are
  // 24 pixels.
  const struct {
    const char* name;
    void (*change)(TextScreen&);
    bool blinkAfter;
    DisplayRect box;  // in picture pixels
  } cases[] = {
      {"nothing", [](TextScreen&) {}, true, {}},
      {"phase: blinking cell and cursor", [](TextScreen&) {}, false, {24, 48, 56, 32}},
      {"one character", [](TextScreen& s) { s.cells[20][70].ch = 'z'; }, true, {560, 320, 8, 16}},
      {"an attribute", [](TextScreen& s) { s.cells[0][0].attribute = 0x4E; }, true, {0, 0, 8, 16}},
      {"a capital mark", [](TextScreen& s) { s.cells[0][1].capital = true; }, true, {8, 0, 8, 16}},
      {"cursor moved", [](TextScreen& s) { s.cursorColumn = 12; }, true, {72, 64, 24, 16}},
      {"cursor shape", [](TextScreen& s) { s.cursorFirst = 0; }, true, {72, 64, 8, 16}},
      {"cursor off the screen", [](TextScreen& s) { s.cursorColumn = 81; }, true, {72, 64, 8, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from its own copy, so changes do not add up from one case to the next.
    TextScreen now = base;
    c.change(now);
    RgbImage updated, full;
    // updateTextScreen changes an existing picture, so the image must first hold base drawn in the
    // same phase that is passed as the old one.
    renderTextScreen(base, true, updated);
    EXPECT_EQ(updateTextScreen(base, true, now, c.blinkAfter, updated), c.box);
    renderTextScreen(now, c.blinkAfter, full);
    EXPECT_TRUE(sameImage(updated, full));
  }
}

TEST(WindowRender, RepaintingTheChangedAreaGivesTheFullStretch) {
  // Stretch a picture into a window, change a few pixels, repaint only the
  // window area destinationOf gives: the window must equal a full stretch.
  const struct {
    int srcW, srcH;
    DisplayRect dest;
    DisplayRect change;
  } cases[] = {
      {640, 400, {0, 0, 640, 480}, {8, 16, 8, 16}},      // text at 1x: rows 1.2 high
      {640, 400, {80, 0, 640, 480}, {632, 384, 8, 16}},  // letterboxed, last cell
      {640, 400, {3, 2, 1280, 960}, {0, 0, 1, 1}},       // 2x
      {640, 480, {0, 0, 427, 320}, {100, 101, 3, 7}},    // shrunk
      {640, 480, {0, 0, 640, 480}, {639, 479, 1, 1}},
  };
  for (const auto& c : cases) {
    RgbImage img;
    img.width = c.srcW;
    img.height = c.srcH;
    img.pixels.assign(static_cast<size_t>(c.srcW) * c.srcH, Rgb{1, 2, 3});
    // The canvas reaches five pixels past dest on the right and at the bottom, so drawing outside
    // dest would be seen there as well.
    const int cw = c.dest.x + c.dest.w + 5, ch = c.dest.y + c.dest.h + 5;
    std::vector<uint32_t> canvas(static_cast<size_t>(cw) * ch, 0);
    scaleImage(img, c.dest, {0, 0, cw, ch}, canvas.data(), cw);
    for (int y = c.change.y; y < c.change.y + c.change.h; ++y)
      for (int x = c.change.x; x < c.change.x + c.change.w; ++x)
        img.pixels[static_cast<size_t>(y) * c.srcW + x] = Rgb{0xFF, 0x80, 0x01};
    // The fourth argument limits what is painted. If destinationOf gave too small an area, old
    // pixels would remain and differ from the full stretch. In the first case source rows 16..31
    // land on window rows 20..38, since 20 * 400 / 480 = 16 and 38 * 400 / 480 = 31.
    scaleImage(img, c.dest, destinationOf(c.change, img, c.dest), canvas.data(), cw);
    std::vector<uint32_t> full(canvas.size(), 0);
    scaleImage(img, c.dest, {0, 0, cw, ch}, full.data(), cw);
    EXPECT_EQ(canvas, full) << c.dest.w << "x" << c.dest.h;
    // and every window pixel of dest shows its nearest source pixel
    for (int y = 0; y < c.dest.h; y += 7)
      for (int x = 0; x < c.dest.w; x += 5) {
        // Integer division rounds down, and this fixes which source pixel a window pixel takes.
        const Rgb p = img.at(x * c.srcW / c.dest.w, y * c.srcH / c.dest.h);
        ASSERT_EQ(full[static_cast<size_t>(c.dest.y + y) * cw + c.dest.x + x],
                  (uint32_t{p.r} << 16) | (p.g << 8) | p.b);
      }
    // Both image colours are nonzero, so a zero in the corner can only be a bar, which exists
    // there when dest is moved right or down.
    EXPECT_EQ(full[0] == 0, c.dest.x > 0 || c.dest.y > 0);  // bars stay black
  }
}

TEST(WindowRender, ChangedAreaIsTheBoxOfDifferentPixels) {
  RgbImage a;
  a.width = 64;
  a.height = 32;
  a.pixels.assign(64 * 32, Rgb{0, 0, 0});
  RgbImage b = a;
  EXPECT_EQ(changedArea(a, b), DisplayRect{});
  // A difference of one step in one channel must already count.
  b.pixels[5 * 64 + 7] = Rgb{0, 0, 1};
  EXPECT_EQ(changedArea(a, b), (DisplayRect{7, 5, 1, 1}));
  b.pixels[20 * 64 + 2] = Rgb{9, 0, 0};
  // The box now spans both pixels, (7, 5) and (2, 20): columns 2..7 are 6 wide and rows 5..20 are
  // 16 high.
  EXPECT_EQ(changedArea(a, b), (DisplayRect{2, 5, 6, 16}));
}

}  // namespace
