// Software drawing into the framebuffer: pixels, lines, rectangles, text.
//
// Lines are Bresenham lines with both end points, walked step by step from
// their start point; step i lies at i along the major axis and i*minor/major
// (halves rounded away from the start) along the minor one. Clipping never
// changes which pixels a line has: the range of steps that fall on the screen
// (or in a box on it) is found first (the minor offset grows monotonically
// with the step), and only those steps are visited, so a line from -40000 to
// +40000 costs what its visible part costs. The dotted style is the 16-bit pattern DotPattern
// indexed by the step count, the same for every direction.
//
// Text is drawn from its top-left corner in the draw colour, background left
// as it is. The bitmap font scales by whole multiples (size n: 8n x 8n a
// character). The stroked font is in font units, capitals 21 units tall;
// at size 4 and scale 1/1 they span 7 pixel rows (6 steps), so a unit is
// size*mult / (14*div) pixels on each axis. Each glyph starts on a whole
// pixel and advances by its rounded width. Its strokes are always solid.
// Below its normal height the strokes run together (at two thirds, capitals
// of 5 rows read as blots): there the stroked font is drawn with the small
// face, a bitmap face of 6-row capitals, whatever the size and scale asked.
// A text drawn in capitals takes each font's table of capitals, where the
// small accented letters hold their capitals; every other byte is the same.
#include "raster/raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "raster/font_data.h"
#include "raster/small_face.h"

namespace {

__extension__ using Wide = __int128;  // products of two 64-bit coordinates

constexpr uint16_t DotPattern = 0xCCCC;  // 2 pixels on, 2 off; bit 15 is step 0
constexpr int MinTextSize = 1, MaxTextSize = 10;
constexpr int StrokedNormalSize = 4;  // capitals 7 rows tall

bool patternOn(LineStyle style, int64_t step) {
  if (style == LineStyle::Solid) return true;
  return (DotPattern >> (15 - step % 16)) & 1;
}

void plot(Raster& r, int64_t x, int64_t y) {
  assert(x >= 0 && x < RasterWidth && y >= 0 && y < RasterHeight);
  const auto at = static_cast<size_t>(y * RasterWidth + x);
  r.pixels[at] = r.drawColor;
  if (!r.shapesPaused) {
    r.shapes[at] = r.drawColor;
  } else if (r.drawingText) {  // the text's ink, for its box in the layer
    PixelBox& b = r.textInk;
    b = b.empty() ? PixelBox{int(x), int(y), int(x), int(y)}
                  : PixelBox{std::min(b.left, int(x)), std::min(b.top, int(y)),
                             std::max(b.right, int(x)), std::max(b.bottom, int(y))};
  }
}

// n / d rounded, halves away from zero; d > 0.
int64_t roundDiv(int64_t n, int64_t d) {
  assert(d > 0);
  return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

// --- lines ----------------------------------------------------------------------

// One line in the terms of its walk: step i (0..major) is at major
// coordinate a0 + i*sa and minor coordinate b0 + sb*offset(i).
struct LineWalk {
  int64_t a0, b0, sa, sb, major, minor;
  bool xMajor;

  int64_t offset(int64_t i) const {
    if (major == 0) return 0;
    return static_cast<int64_t>((static_cast<Wide>(2) * i * minor + major) / (2 * major));
  }
};

LineWalk makeWalk(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  LineWalk w{};
  w.xMajor = xMajor;
  w.a0 = xMajor ? x1 : y1;
  w.b0 = xMajor ? y1 : x1;
  int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  w.sa = da < 0 ? -1 : 1;
  w.sb = db < 0 ? -1 : 1;
  w.major = std::llabs(da);
  w.minor = std::llabs(db);
  return w;
}

// The pixels a line may set: an inclusive box, the screen or a part of it.
struct ClipBox {
  int64_t left, top, right, bottom;
};
constexpr ClipBox ScreenBox{0, 0, RasterWidth - 1, RasterHeight - 1};

// Steps i with a0 + sa*i inside [low, high].
void clipMajor(const LineWalk& w, int64_t low, int64_t high, int64_t& lo, int64_t& hi) {
  if (w.sa > 0) {
    lo = std::max(lo, low - w.a0);
    hi = std::min(hi, high - w.a0);
  } else {
    lo = std::max(lo, w.a0 - high);
    hi = std::min(hi, w.a0 - low);
  }
}

// Steps i with b0 + sb*offset(i) inside [low, high]; offset is nondecreasing.
void clipMinor(const LineWalk& w, int64_t low, int64_t high, int64_t& lo, int64_t& hi) {
  int64_t offLo = w.sb > 0 ? low - w.b0 : w.b0 - high;
  int64_t offHi = w.sb > 0 ? high - w.b0 : w.b0 - low;
  if (lo > hi) return;
  // first step with offset >= offLo
  int64_t a = lo, b = hi + 1;
  while (a < b) {
    int64_t m = a + (b - a) / 2;
    if (w.offset(m) >= offLo)
      b = m;
    else
      a = m + 1;
  }
  int64_t first = a;
  // last step with offset <= offHi
  a = lo - 1, b = hi;
  while (a < b) {
    int64_t m = a + (b - a + 1) / 2;
    if (w.offset(m) <= offHi)
      a = m;
    else
      b = m - 1;
  }
  lo = first;
  hi = a;
}

// Draws the steps fromStep..toStep of the line (x1,y1)-(x2,y2) that fall in
// box (which lies on the screen).
void drawSteps(Raster& r, int64_t x1, int64_t y1, int64_t x2, int64_t y2, LineStyle style,
               int64_t fromStep, int64_t toStep, const ClipBox& box = ScreenBox) {
  LineWalk w = makeWalk(x1, y1, x2, y2);
  int64_t lo = std::max<int64_t>(fromStep, 0), hi = std::min(toStep, w.major);
  if (w.xMajor) {
    clipMajor(w, box.left, box.right, lo, hi);
    clipMinor(w, box.top, box.bottom, lo, hi);
  } else {
    clipMajor(w, box.top, box.bottom, lo, hi);
    clipMinor(w, box.left, box.right, lo, hi);
  }
  for (int64_t i = lo; i <= hi; ++i) {
    if (!patternOn(style, i)) continue;
    int64_t a = w.a0 + w.sa * i, b = w.b0 + w.sb * w.offset(i);
    if (w.xMajor)
      plot(r, a, b);
    else
      plot(r, b, a);
  }
}

void drawWholeLine(Raster& r, int64_t x1, int64_t y1, int64_t x2, int64_t y2, LineStyle style) {
  drawSteps(r, x1, y1, x2, y2, style, 0, INT64_MAX);
}

// --- bitmap text ------------------------------------------------------------------

// Fills the clipped n x n block at (x, y).
void fillBlock(Raster& r, int64_t x, int64_t y, int n) {
  int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + n, RasterWidth);
  int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + n, RasterHeight);
  for (int64_t yy = y0; yy < y1; ++yy)
    for (int64_t xx = x0; xx < x1; ++xx) plot(r, xx, yy);
}

void drawBitmapText(Raster& r, int64_t x, int64_t y, std::string_view text) {
  const int n = r.fontSize, cell = 8 * n;
  if (y >= RasterHeight || y + cell <= 0) return;
  for (unsigned char c : text) {
    if (x >= RasterWidth) break;  // the rest is off the right edge
    if (x + cell > 0) {
      const uint8_t* rows = r.capitals ? BitmapCapitals[c] : BitmapGlyphs[c];
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if (rows[row] & (0x80 >> col)) fillBlock(r, x + col * n, y + row * n, n);
    }
    x += cell;
  }
}

// --- stroked text -----------------------------------------------------------------

struct StrokeScale {
  int64_t xNum, xDen, yNum, yDen;  // pixels per font unit, per axis
};

StrokeScale strokeScale(const Raster& r) {
  return {static_cast<int64_t>(r.fontSize) * r.scaleMultX, 14 * static_cast<int64_t>(r.scaleDivX),
          static_cast<int64_t>(r.fontSize) * r.scaleMultY, 14 * static_cast<int64_t>(r.scaleDivY)};
}

// The glyph of byte c; a byte the font lacks takes the room of a blank.
const StrokedGlyph& strokedGlyph(const Raster& r, unsigned char c) {
  const StrokedGlyph* table = r.capitals ? StrokedCapitals : StrokedGlyphs;
  const StrokedGlyph& g = table[c];
  return g.present ? g : table[static_cast<unsigned char>(' ')];
}

// Advance of glyph g in pixels: every glyph starts on a whole pixel, so a
// glyph looks the same wherever it stands.
int64_t strokedAdvance(const StrokedGlyph& g, const StrokeScale& s) {
  return roundDiv((g.right - g.left) * s.xNum, s.xDen);
}

void drawStrokedGlyph(Raster& r, int64_t x, int64_t y, const StrokedGlyph& g,
                      const StrokeScale& s) {
  bool down = false;
  int64_t lastX = 0, lastY = 0;
  for (int k = 0; k < g.count; ++k) {
    const StrokePoint& p = StrokePoints[g.first + k];
    if (p.x == StrokePenUp) {
      down = false;
      continue;
    }
    int64_t px = x + roundDiv((p.x - g.left) * s.xNum, s.xDen);
    int64_t py = y + roundDiv((p.y - StrokeCapTop) * s.yNum, s.yDen);
    bool lone = !down && (k + 1 == g.count || StrokePoints[g.first + k + 1].x == StrokePenUp);
    if (down) drawWholeLine(r, lastX, lastY, px, py, LineStyle::Solid);
    if (lone) drawWholeLine(r, px, py, px, py, LineStyle::Solid);  // a dot
    down = true;
    lastX = px;
    lastY = py;
  }
}

// --- the small face ---------------------------------------------------------------

// True when the stroked font is set below its normal height. Measured with
// an OCR engine on the map, capitals of 7 rows read and those of 5 do not.
bool usesSmallFace(const Raster& r) {
  return !r.classicGlyphs && r.font == FontId::SmallStroked &&
         static_cast<int64_t>(r.fontSize) * r.scaleMultY <
             static_cast<int64_t>(StrokedNormalSize) * r.scaleDivY;
}

// The glyph of byte c; a byte the face lacks takes the room of a blank.
const SmallGlyph& smallGlyph(const Raster& r, unsigned char c) {
  const std::array<SmallGlyph, 256>& face = r.capitals ? SmallCapitals : SmallFace;
  const SmallGlyph& g = face[c];
  return g.present ? g : face[static_cast<unsigned char>(' ')];
}

void drawSmallText(Raster& r, int64_t x, int64_t y, std::string_view text) {
  if (y + SmallFaceBottom < 0 || y + SmallFaceTop >= RasterHeight) return;
  for (unsigned char c : text) {
    if (x >= RasterWidth) break;  // the rest is off the right edge
    const SmallGlyph& g = smallGlyph(r, c);
    if (x + g.width > 0)
      for (int row = 0; row < g.height; ++row) {
        const int64_t py = y + g.top + row;
        if (py < 0 || py >= RasterHeight) continue;
        for (int col = 0; col < g.width; ++col) {
          const int64_t px = x + col;
          if ((g.rows[static_cast<size_t>(row)] & (0x80 >> col)) && px >= 0 && px < RasterWidth)
            plot(r, px, py);
        }
      }
    x += g.advance();
  }
}

void drawStrokedText(Raster& r, int64_t x, int64_t y, std::string_view text) {
  if (usesSmallFace(r)) {
    drawSmallText(r, x, y, text);
    return;
  }
  const StrokeScale s = strokeScale(r);
  for (unsigned char c : text) {
    const StrokedGlyph& g = strokedGlyph(r, c);
    drawStrokedGlyph(r, x, y, g, s);
    x += strokedAdvance(g, s);
  }
}

// --- the layer ---------------------------------------------------------------------

void recordRule(Raster& r, int x1, int y1, int x2, int y2) {
  if (!r.layer.recordsRules()) return;
  r.layer.rules.push_back(LayerRule{x1, y1, x2, y2, r.drawColor, r.lineStyle, r.layer.role.kind});
}

// Records the part of the line (x1,y1)-(x2,y2) inside box as an outline
// (Liang-Barsky: the line's parameter range inside each side's half-plane);
// nothing when it misses the box.
void recordOutline(Raster& r, int x1, int y1, int x2, int y2, const ClipBox& box) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - static_cast<double>(box.left), box.right - static_cast<double>(x1),
                       y1 - static_cast<double>(box.top), box.bottom - static_cast<double>(y1)};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return;  // parallel to that side and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return;
  auto at = [](double a, double d, double t) { return static_cast<int>(std::lround(a + d * t)); };
  r.layer.outlines.push_back(LayerRule{at(x1, dx, t0), at(y1, dy, t0), at(x1, dx, t1),
                                       at(y1, dy, t1), r.drawColor, r.lineStyle, LayerKind::Coast});
}

// Records a text just drawn, whose ink is r.textInk: its box is the advance
// of its letters (trailing blanks left out) by its line height, widened to
// every pixel it drew (strokes may reach past the advance and above the cap
// line); its ink is those pixels alone.
void recordText(Raster& r, int x, int y, std::string_view cp437) {
  LayerText t;
  t.text.assign(cp437);
  t.x = x;
  t.y = y;
  const std::string_view letters = cp437.substr(0, cp437.find_last_not_of(' ') + 1);
  const int64_t width = rasterTextWidth(r, letters), height = rasterTextHeight(r);
  t.box = PixelBox{x, y, static_cast<int>(std::min<int64_t>(x + width - 1, INT32_MAX)),
                   static_cast<int>(std::min<int64_t>(y + height - 1, INT32_MAX))};
  const PixelBox& ink = r.textInk;
  t.ink = ink;
  t.width = rasterTextWidth(r, cp437);
  if (!ink.empty() && width > 0)
    t.box = PixelBox{std::min(t.box.left, ink.left), std::min(t.box.top, ink.top),
                     std::max(t.box.right, ink.right), std::max(t.box.bottom, ink.bottom)};
  t.colour = r.drawColor;
  t.font = r.font;
  t.size = r.fontSize;
  t.scale = TextScale{r.scaleMultX, r.scaleDivX, r.scaleMultY, r.scaleDivY};
  t.capitals = r.capitals;
  t.role = r.layer.role;
  r.layer.texts.push_back(std::move(t));
}

}  // namespace

// --- public operations ------------------------------------------------------------

void rasterClear(Raster& r) {
  r.pixels.fill(r.backgroundColor);
  r.shapes.fill(r.backgroundColor);
  r.layer.texts.clear();
  r.layer.rules.clear();
  r.layer.outlines.clear();
}

void rasterPutPixel(Raster& r, int x, int y, uint8_t colour) {
  if (x < 0 || x >= RasterWidth || y < 0 || y >= RasterHeight) return;
  const size_t at = static_cast<size_t>(y) * RasterWidth + static_cast<size_t>(x);
  r.pixels[at] = colour;
  r.shapes[at] = colour;
}

void rasterFillSpan(Raster& r, int y, int x0, int x1, uint8_t colour) {
  if (y < 0 || y >= RasterHeight) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, RasterWidth - 1);
  if (x0 > x1) return;
  const auto at = static_cast<std::ptrdiff_t>(y) * RasterWidth;
  std::fill(r.pixels.begin() + at + x0, r.pixels.begin() + at + x1 + 1, colour);
  std::fill(r.shapes.begin() + at + x0, r.shapes.begin() + at + x1 + 1, colour);
}

void rasterLine(Raster& r, int x1, int y1, int x2, int y2) {
  recordRule(r, x1, y1, x2, y2);
  r.shapesPaused = r.layer.recordsRules();  // a rule is not one of the shapes
  drawWholeLine(r, x1, y1, x2, y2, r.lineStyle);
  r.shapesPaused = false;
}

void rasterLineInBox(Raster& r, int x1, int y1, int x2, int y2, int left, int top, int right,
                     int bottom) {
  ClipBox box{std::max(left, 0), std::max(top, 0), std::min(right, RasterWidth - 1),
              std::min(bottom, RasterHeight - 1)};
  if (box.left > box.right || box.top > box.bottom) return;
  const bool outline = r.layer.recordsOutlines();
  if (outline) recordOutline(r, x1, y1, x2, y2, box);
  r.shapesPaused = outline;  // an outline is not one of the shapes
  drawSteps(r, x1, y1, x2, y2, r.lineStyle, 0, INT64_MAX, box);
  r.shapesPaused = false;
}

// The four sides, each corner drawn once: the top and bottom sides hold the
// corners, the left and right sides their inner steps. Every side keeps the
// dot pattern of a line drawn from its top or left corner.
void rasterRectangle(Raster& r, int x1, int y1, int x2, int y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const LineStyle style = r.lineStyle;
  recordRule(r, left, top, right, top);
  if (bottom != top) {
    recordRule(r, left, bottom, right, bottom);
    recordRule(r, left, top, left, bottom);
    if (right != left) recordRule(r, right, top, right, bottom);
  }
  r.shapesPaused = r.layer.recordsRules();  // rules are not among the shapes
  drawWholeLine(r, left, top, right, top, style);
  const int64_t inner = bottom - top - 1;  // steps 1..inner of the vertical sides
  if (bottom != top) drawWholeLine(r, left, bottom, right, bottom, style);
  if (bottom != top && inner >= 1) {
    drawSteps(r, left, top, left, bottom, style, 1, inner);
    if (right != left) drawSteps(r, right, top, right, bottom, style, 1, inner);
  }
  r.shapesPaused = false;
}

// Selects the font and size (clamped to 1..10) and resets the stroked
// font's scale to 1/1, so a caller sets its scale after its style.
void rasterSetTextStyle(Raster& r, FontId font, int size) {
  r.font = font;
  r.fontSize = std::clamp(size, MinTextSize, MaxTextSize);
  r.scaleMultX = r.scaleDivX = r.scaleMultY = r.scaleDivY = 1;
  r.capitals = false;
}

void rasterSetCapitals(Raster& r, bool capitals) {
  r.capitals = capitals;
}

// Scales the stroked font by multX/divX and multY/divY (the bitmap font
// ignores it). An axis given a zero or negative term is set to 1/1.
void rasterSetTextScale(Raster& r, int multX, int divX, int multY, int divY) {
  bool xValid = multX > 0 && divX > 0, yValid = multY > 0 && divY > 0;
  r.scaleMultX = xValid ? multX : 1;
  r.scaleDivX = xValid ? divX : 1;
  r.scaleMultY = yValid ? multY : 1;
  r.scaleDivY = yValid ? divY : 1;
}

int rasterTextWidth(const Raster& r, std::string_view cp437) {
  int64_t width;
  if (r.font == FontId::Bitmap) {
    width = static_cast<int64_t>(cp437.size()) * 8 * r.fontSize;
  } else if (usesSmallFace(r)) {
    width = 0;
    for (unsigned char c : cp437) width += smallGlyph(r, c).advance();
  } else {
    const StrokeScale s = strokeScale(r);
    width = 0;
    for (unsigned char c : cp437) width += strokedAdvance(strokedGlyph(r, c), s);
  }
  return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
}

int rasterTextHeight(const Raster& r) {
  if (r.font == FontId::Bitmap) return 8 * r.fontSize;
  if (usesSmallFace(r)) return SmallFaceBottom + 1;  // cap line to the lowest row
  const StrokeScale s = strokeScale(r);
  return static_cast<int>(roundDiv((StrokeDescent - StrokeCapTop) * s.yNum, s.yDen) + 1);
}

namespace {

void drawAnyText(Raster& r, int x, int y, std::string_view cp437) {
  if (r.font == FontId::Bitmap)
    drawBitmapText(r, x, y, cp437);
  else
    drawStrokedText(r, x, y, cp437);
}

}  // namespace

PixelBox rasterTextBounds(const Raster& r, int x, int y, std::string_view cp437) {
  const std::string_view letters = cp437.substr(0, cp437.find_last_not_of(' ') + 1);
  const int64_t width = rasterTextWidth(r, letters);
  if (width <= 0) return PixelBox{};
  int64_t left = x, top = y, right = x + width - 1, bottom = y + rasterTextHeight(r) - 1;
  if (r.font == FontId::SmallStroked && usesSmallFace(r)) {
    int64_t at = x;
    for (unsigned char c : letters) {
      const SmallGlyph& g = smallGlyph(r, c);
      if (g.height > 0) {
        top = std::min<int64_t>(top, y + g.top);
        bottom = std::max<int64_t>(bottom, y + g.top + g.height - 1);
        right = std::max<int64_t>(right, at + g.width - 1);
      }
      at += g.advance();
    }
  } else if (r.font == FontId::SmallStroked) {
    const StrokeScale s = strokeScale(r);
    int64_t at = x;
    for (unsigned char c : letters) {
      const StrokedGlyph& g = strokedGlyph(r, c);
      for (int k = 0; k < g.count; ++k) {
        const StrokePoint& p = StrokePoints[g.first + k];
        if (p.x == StrokePenUp) continue;
        const int64_t px = at + roundDiv((p.x - g.left) * s.xNum, s.xDen);
        const int64_t py = y + roundDiv((p.y - StrokeCapTop) * s.yNum, s.yDen);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
      }
      at += strokedAdvance(g, s);
    }
  }
  auto clampInt = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return PixelBox{clampInt(left), clampInt(top), clampInt(right), clampInt(bottom)};
}

void rasterText(Raster& r, int x, int y, std::string_view cp437) {
  r.shapesPaused = true;  // texts are not among the shapes
  r.drawingText = true;
  r.textInk = PixelBox{};
  drawAnyText(r, x, y, cp437);
  r.shapesPaused = false;
  r.drawingText = false;
  recordText(r, x, y, cp437);
}
