// Helpers shared by the framebuffer tests: a cleared raster on the heap,
// the set of drawn pixels, and the box around them.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "raster/raster.h"

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// A raster cleared to colour 0, drawing in colour 15, solid lines.
inline std::unique_ptr<Raster> blankRaster() {
  auto r = std::make_unique<Raster>();
  r->backgroundColor = 0;
  r->drawColor = 15;
  rasterClear(*r);
  return r;
}

// Every pixel whose colour is not the background's.
inline PixelSet drawnPixels(const Raster& r) {
  PixelSet set;
  for (int y = 0; y < RasterHeight; ++y)
    for (int x = 0; x < RasterWidth; ++x)
      if (r.at(x, y) != r.backgroundColor) set.insert({x, y});
  return set;
}

struct Box {
  int left = RasterWidth, top = RasterHeight, right = -1, bottom = -1;
  bool empty() const { return right < left; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

inline Box boxOf(const PixelSet& set) {
  Box b;
  for (auto [x, y] : set) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

inline Box drawnBox(const Raster& r) {
  return boxOf(drawnPixels(r));
}
