// Raster: the indexed 640x480 framebuffer and the software drawing on it.
//
// One framebuffer, one drawing state (colours, line style, text style), and
// plain functions that draw into it. The terminal, the window, the PNG writer
// and the tests all read these same pixels. Coordinates are 0-based pixels;
// everything off the screen is clipped, never an error.
//
// Beside the pixels the raster keeps the same picture without its texts and
// its frame and grid lines (shapes), and the list of those texts and lines
// (layer, layer.h): a screen that shows them as characters of its own
// draws shapes under them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster/layer.h"

constexpr int RasterWidth = 640;
constexpr int RasterHeight = 480;

enum class LineStyle : uint8_t { Solid, Dotted };
enum class FontId : uint8_t { Bitmap, SmallStroked };

struct Rgb {
  uint8_t r, g, b;
};

// The standard 16-colour palette (0 black, 1 blue ... 15 white).
extern const std::array<Rgb, 16> StandardPalette;

struct Raster {
  std::array<uint8_t, RasterWidth * RasterHeight> pixels{};  // colour index, row-major
  uint8_t drawColor = 15;
  uint8_t backgroundColor = 0;
  LineStyle lineStyle = LineStyle::Solid;
  FontId font = FontId::Bitmap;
  int fontSize = 1;
  int scaleMultX = 1, scaleDivX = 1, scaleMultY = 1, scaleDivY = 1;

  // The picture as pixels has it, less the texts and the lines recorded as
  // rules: everything else is drawn into both.
  std::array<uint8_t, RasterWidth * RasterHeight> shapes{};
  RasterLayer layer;
  bool shapesPaused = false;  // drawing a text or a rule: shapes are left alone
  bool drawingText = false;   // inside rasterText: its ink is gathered
  PixelBox textInk;           // the pixels the text being drawn has set

  // The stroked font scaled down at every size, as the classic picture
  // draws its small names, instead of the small face.
  bool classicGlyphs = false;
  // Texts drawn in capitals: a small accented letter (the names store them
  // so, code page 437 having few capitals of them) drawn as its capital.
  bool capitals = false;

  uint8_t at(int x, int y) const { return pixels[y * RasterWidth + x]; }
};

// Every pixel := backgroundColor; empties the layer.
void rasterClear(Raster& r);
void rasterPutPixel(Raster& r, int x, int y, uint8_t colour);  // clipped
// In drawColor and lineStyle. While the layer's role is a frame or grid
// line, each line (each side of a rectangle) is also recorded as a rule.
void rasterLine(Raster& r, int x1, int y1, int x2, int y2);
void rasterRectangle(Raster& r, int x1, int y1, int x2, int y2);
// Pixels x0..x1 of row y := colour, in pixels and shapes (clipped).
void rasterFillSpan(Raster& r, int y, int x0, int x1, uint8_t colour);
// The pixels of the line (x1,y1)-(x2,y2) inside the inclusive box
// left..right x top..bottom: exactly those the whole line would set there.
// While the layer's role is the coast, the part inside the box is also
// recorded as an outline, and left out of the shapes.
void rasterLineInBox(Raster& r, int x1, int y1, int x2, int y2, int left, int top, int right,
                     int bottom);
// Font and size (1..10; Bitmap: 8n x 8n a character; SmallStroked: capitals
// 7 rows tall at 4, descenders 2 more, and below that height the small face,
// capitals 6 rows tall). Also resets the stroked scale to 1/1 and leaves
// capitals.
void rasterSetTextStyle(Raster& r, FontId font, int size);
// The following texts drawn in capitals (every font): à as À, ç as Ç,
// ÿ as Ÿ; every other byte as it is. Until the next rasterSetTextStyle.
void rasterSetCapitals(Raster& r, bool capitals);
// Stroked font only: width x multX/divX, height x multY/divY.
void rasterSetTextScale(Raster& r, int multX, int divX, int multY, int divY);
int rasterTextWidth(const Raster& r, std::string_view cp437);
// Height in pixels of a line of text in the current style, descenders
// included (Bitmap: 8n; SmallStroked: cap line to the lowest descender).
int rasterTextHeight(const Raster& r);
// The box a text drawn at (x, y) in the current style would be recorded
// with (LayerText::box): its letters' advance (trailing blanks left out) by
// its line height, widened to every pixel its glyphs can set, off-screen
// parts included; empty for a text of blanks. Draws nothing.
PixelBox rasterTextBounds(const Raster& r, int x, int y, std::string_view cp437);
// Text with its top-left corner (the stroked font's cap line) at (x, y), in
// drawColor over what is there; stroked lines are solid in any line style.
// Also records the text in r.layer with the current role.
void rasterText(Raster& r, int x, int y, std::string_view cp437);
