// The map's 640x480 framebuffer as terminal output: where it goes (layout)
// and the bytes that draw it (encoding), in one of four modes.
//
// Both are pure: they depend only on their arguments (never on the
// environment or the terminal), so tests and benchmarks run them without a
// tty. The picture always keeps its 4:3 shape: the framebuffer is centred in
// a padded source whose shape is that of the cell area it is scaled onto
// (pixel modes), or shown on the cell area nearest to 4:3 (symbols).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/map_mode.h"
#include "raster/raster.h"

// Terminal cells assumed when the terminal does not tell their pixel size:
// twice as tall as wide.
constexpr int AssumedCellWidth = 8;
constexpr int AssumedCellHeight = 16;

// The largest sixel image sent for one frame (sixels are shown pixel for
// pixel: a larger cell area keeps a margin). Kitty and iTerm2 images are
// scaled by the terminal and sent at most at the framebuffer's size.
constexpr int MaxCanvasWidth = 1280;
constexpr int MaxCanvasHeight = 960;

struct MapLayout {
  MapMode mode = MapMode::Symbols;
  int left = 0, top = 0;              // 0-based cell of the picture's top-left corner
  int columns = 0, rows = 0;          // cells the picture covers
  int cellWidth = 0, cellHeight = 0;  // pixels of one cell in the encoded canvas
  int sourceWidth = RasterWidth, sourceHeight = RasterHeight;  // framebuffer plus padding
  friend bool operator==(const MapLayout&, const MapLayout&) = default;
};

// Plans the picture on a terminal of terminalColumns x terminalRows cells
// whose cells are cellPixelWidth x cellPixelHeight pixels (0 = unknown).
// Symbols use every row; pixel modes leave the last row free, so that
// drawing never scrolls the terminal. Expects at least 1 x 2 cells.
MapLayout planMapLayout(MapMode mode, int terminalColumns, int terminalRows, int cellPixelWidth,
                        int cellPixelHeight);

// The framebuffer pixels shown in terminal cell (0-based column, row) of
// layout, by the geometry that places the picture (padding and scaling);
// empty when the cell shows none of them.
PixelBox cellPixelBox(const MapLayout& layout, int column, int row);

struct MapOverlay;

// Encodes frames; keeps libchafa's symbol canvas between frames of one layout.
class MapFrameEncoder {
 public:
  MapFrameEncoder();
  ~MapFrameEncoder();
  MapFrameEncoder(const MapFrameEncoder&) = delete;
  MapFrameEncoder& operator=(const MapFrameEncoder&) = delete;

  // The bytes that draw raster at layout: cursor positioning, the picture
  // (pixels, or symbol cells with 16-colour SGR), and an attribute reset.
  // unicode: symbols may use Unicode (else ASCII only); colours: 16 or 8
  // (bright colours are then bold). Symbols with an overlay (map_overlay.h)
  // draw the picture without its texts (raster.shapes) and the overlay's
  // cells over it, inside the picture and beside it.
  std::string encode(const Raster& raster, const MapLayout& layout, bool unicode = true,
                     int colours = 16, const MapOverlay* overlay = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The bytes that blank the cells beside the picture of layout that the
// overlay before wrote and the overlay now leaves empty: a label that moved
// or went leaves nothing behind (the picture's own cells are all redrawn).
std::string blankStaleOverlayCells(const MapOverlay& before, const MapOverlay& now,
                                   const MapLayout& layout);

// Removes every kitty image (and frees its data).
constexpr std::string_view KittyDeleteAll = "\x1b_Ga=d,d=A\x1b\\";
