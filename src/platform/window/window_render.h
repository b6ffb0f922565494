// Window rendering: text cells and the framebuffer turned into RGB images.
//
// Pure functions, no SDL: what the window shows is computed here from the
// cell buffer (with its cursor and the blink phase) or from the indexed
// framebuffer, so tests compare the pixels the user sees with the cells and
// the raster exactly. Also the placement of the 4:3 picture in a window.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/console.h"
#include "platform/raster/raster.h"

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;
constexpr int TextImageWidth = ScreenColumns * GlyphWidth;  // 640
constexpr int TextImageHeight = ScreenRows * GlyphHeight;   // 400

// Both pictures are shown in a 4:3 area of this logical size.
constexpr int DisplayWidth = 640;
constexpr int DisplayHeight = 480;

static_assert(sizeof(Rgb) == 3, "RgbImage rows are uploaded as packed 24-bit pixels");

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row-major, top row first

  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The 640x400 picture of the text screen. blinkOn is the blink phase shared
// by the cursor and attribute bit 7: when false, blinking characters show
// only their background and the cursor is hidden. The cursor covers scan
// lines cursorFirst..cursorLast of its cell in the cell's foreground colour;
// none is drawn when first > last or the cursor stands off the screen.
void renderTextScreen(const TextScreen& screen, bool blinkOn, RgbImage& out);

// The 640x480 picture of the framebuffer in the standard palette.
void renderRaster(const Raster& raster, RgbImage& out);

// Where the picture goes in an output of outWidth x outHeight pixels: the
// largest whole multiple of 640x480 that fits, centred; when not even
// 640x480 fits, the largest 4:3 rectangle that does. The rest stays black.
struct DisplayRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const DisplayRect&) const = default;
};
DisplayRect fitDisplayRect(int outWidth, int outHeight);
