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
#include "raster/raster.h"

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;
constexpr int TextImageWidth = ScreenColumns * GlyphWidth;  // 640
constexpr int TextImageHeight = ScreenRows * GlyphHeight;   // 400

// Both pictures are shown in a 4:3 area of this logical size.
constexpr int DisplayWidth = 640;
constexpr int DisplayHeight = 480;

static_assert(sizeof(Rgb) == 3, "an RgbImage row is packed 3-byte colours");

// A rectangle of pixels: of a picture, or of the window.
struct DisplayRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const DisplayRect&) const = default;
};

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

// Brings out, the picture of `before` at blink phase blinkBefore, up to the
// picture of `now` at blinkNow by drawing again only the cells whose look
// can differ: changed cells, blinking cells on a phase change, and the
// cursor's old and new cell. Returns the pixel box of the cells drawn (w = 0
// when none). The result equals renderTextScreen(now, blinkNow).
DisplayRect updateTextScreen(const TextScreen& before, bool blinkBefore, const TextScreen& now,
                             bool blinkNow, RgbImage& out);

// The 640x480 picture of the framebuffer in the standard palette.
void renderRaster(const Raster& raster, RgbImage& out);

// Where the picture goes in an output of outWidth x outHeight pixels: the
// largest whole multiple of 640x480 that fits, centred; when not even
// 640x480 fits, the largest 4:3 rectangle that does. The rest stays black.
DisplayRect fitDisplayRect(int outWidth, int outHeight);

// The framebuffer pixels around the point (x, y) of an output whose picture
// is at dest (as fitDisplayRect places it): the pixel shown there, widened
// by reach pixels each way and kept on the framebuffer. Empty when the
// point lies beside the picture.
PixelBox framebufferProbe(const DisplayRect& dest, int x, int y, int reach);

// The bounding box of the pixels that differ between two images of the same
// size; w = 0 when the images are equal.
DisplayRect changedArea(const RgbImage& a, const RgbImage& b);

// The source pixel shown at offset i of a destination n pixels long, when
// length sourceLength is stretched over it (nearest neighbour).
inline int sourceOf(int i, int n, int sourceLength) {
  return static_cast<int>(int64_t{i} * sourceLength / n);
}

// The destination pixels showing source pixels [area) when the image is
// stretched over dest: a rectangle that covers every one of them.
DisplayRect destinationOf(const DisplayRect& area, const RgbImage& image, const DisplayRect& dest);

// Draws image stretched over dest (nearest neighbour) into a canvas of
// 0x00RRGGBB pixels, but only the pixels inside region; pitch is the
// canvas's row length in pixels. Pixels outside dest are left alone.
void scaleImage(const RgbImage& image, const DisplayRect& dest, const DisplayRect& region,
                uint32_t* canvas, int pitch);
