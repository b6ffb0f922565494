// Raster: the indexed 640x480 framebuffer and the software drawing on it.
//
// One framebuffer, one drawing state (colours, line style, text style), and
// plain functions that draw into it. The terminal, the window, the PNG writer
// and the tests all read these same pixels. Coordinates are 0-based pixels;
// everything off the screen is clipped, never an error.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

  uint8_t at(int x, int y) const { return pixels[y * RasterWidth + x]; }
};

void rasterClear(Raster& r);                                   // every pixel := backgroundColor
void rasterPutPixel(Raster& r, int x, int y, uint8_t colour);  // clipped
void rasterLine(Raster& r, int x1, int y1, int x2, int y2);    // drawColor, lineStyle
void rasterRectangle(Raster& r, int x1, int y1, int x2, int y2);
// The pixels of the line (x1,y1)-(x2,y2) inside the inclusive box
// left..right x top..bottom: exactly those the whole line would set there.
void rasterLineInBox(Raster& r, int x1, int y1, int x2, int y2, int left, int top, int right,
                     int bottom);
// Font and size (1..10; Bitmap: 8n x 8n a character; SmallStroked: capitals
// 7 rows tall at 4, descenders 2 more). Also resets the stroked scale to 1/1.
void rasterSetTextStyle(Raster& r, FontId font, int size);
// Stroked font only: width x multX/divX, height x multY/divY.
void rasterSetTextScale(Raster& r, int multX, int divX, int multY, int divY);
int rasterTextWidth(const Raster& r, std::string_view cp437);
// Text with its top-left corner (the stroked font's cap line) at (x, y), in
// drawColor over what is there; stroked lines are solid in any line style.
void rasterText(Raster& r, int x, int y, std::string_view cp437);
