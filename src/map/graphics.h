// Graphics: the 640x480 16-colour screen the map draws on.
//
// All drawing is done in software into one indexed framebuffer (Raster, in
// raster); a platform only opens and closes the graphics screen and
// presents that framebuffer (a terminal with pixels or symbols, a window, a
// PNG file, or nothing at all in tests). The drawing operations below work on
// the raster of the Graphics they are given (a program's is UiContext::graphics).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/keys.h"
#include "raster/raster.h"

constexpr int VgaDriver = 9;  // driver number the map asks for
constexpr int VgaHiMode = 2;  // its 640x480 16-colour mode

// Results of openGraphics, on every platform.
enum : int {
  GraphicsOk = 0,
  GraphicsTerminalTooSmall = -3,  // the terminal has fewer than 80x25 cells
  GraphicsInvalidMode = -10,      // a driver or mode other than VgaDriver/VgaHiMode
};

// True for the one driver and mode every platform draws: VgaDriver, VgaHiMode.
bool isSupportedGraphicsMode(int driver, int mode);

// The failure screen's text for an openGraphics result (Italian, like the
// rest of the screen).
std::string graphicsFailureText(int code);

// A click on the graphics screen, as the platform saw it: the framebuffer
// pixels under the pointer (a terminal cell covers several), and the tag of
// the layer text shown there when the platform shows texts as characters
// of its own (-1 otherwise).
struct GraphicsClick {
  PixelBox probe;
  int tag = -1;
};

// While graphics is open a platform announces a click as the extended key
// ScanGraphicsClick (base/keys.h); takeGraphicsClick then gives where it was.

// Framebuffer pixels a pointer's click reaches each way from the pixel under
// it: a map point (3x3 pixels) is then a 7x7 target.
constexpr int PointerReach = 2;

class Graphics {
 public:
  virtual ~Graphics() = default;

  // Start-up registration of the built-in driver and stroked font; a
  // negative result means refused.
  virtual int registerGraphicsDriver() { return 0; }
  virtual int registerGraphicsFont() { return 0; }

  // Switches to the graphics screen; graphicsResult() tells how it went.
  virtual void openGraphics(int driver, int mode, std::string_view directory) = 0;
  virtual int graphicsResult() = 0;  // 0 after success
  virtual std::string graphicsErrorText(int code) { return graphicsFailureText(code); }
  virtual void closeGraphics() = 0;  // back to the text screen

  // The click announced by the last ScanGraphicsClick key; false when there
  // is none (a platform without a pointer has none).
  virtual bool takeGraphicsClick(GraphicsClick& click) {
    (void)click;
    return false;
  }

  Raster raster;
};

// --- drawing operations, over g.raster ---
void openGraphics(Graphics& g, int driver, int mode, std::string_view directory);
int graphicsResult(Graphics& g);
std::string graphicsErrorText(Graphics& g, int code);
int graphicsMaxX(const Graphics& g);
int graphicsMaxY(const Graphics& g);
void closeGraphics(Graphics& g);
void setDrawColor(Graphics& g, uint8_t colour);
void setBackgroundColor(Graphics& g, uint8_t colour);
void clearGraphics(Graphics& g);
void drawLine(Graphics& g, int x1, int y1, int x2, int y2);
void drawRectangle(Graphics& g, int x1, int y1, int x2, int y2);
// drawLine, but only its pixels inside the inclusive box left..right x
// top..bottom (the coast layer keeps to the map area this way).
void drawLineInBox(Graphics& g, int x1, int y1, int x2, int y2, int left, int top, int right,
                   int bottom);
// Pixels x0..x1 of row y in colour (the water of the coast layer).
void fillSpan(Graphics& g, int y, int x0, int x1, uint8_t colour);
void setLineStyle(Graphics& g, LineStyle style);
void setTextStyle(Graphics& g, FontId font, int size);
void setTextScale(Graphics& g, int multX, int divX, int multY, int divY);
// The following texts in capitals: a small accented letter drawn as its
// capital (rasterSetCapitals), until the next setTextStyle.
void setTextCapitals(Graphics& g, bool capitals);
int textWidth(const Graphics& g, std::string_view cp437);
void drawText(Graphics& g, int x, int y, std::string_view cp437);
// The box drawText(x, y, cp437) would give the text, without drawing it.
PixelBox textBounds(const Graphics& g, int x, int y, std::string_view cp437);
// The pixels the last text drawn spans: its letters (trailing blanks left
// out) and every pixel it set; empty before any text.
PixelBox lastTextBox(const Graphics& g);
// What the following texts and lines are (recorded in the raster's layer).
void setLayerRole(Graphics& g, const LayerRole& role);
