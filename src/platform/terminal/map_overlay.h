// MapOverlay: the map's texts and ruled lines as terminal characters, laid
// over the symbol picture.
//
// A terminal cell is far larger than the framebuffer's glyphs, so symbols
// cannot draw the texts, and a one-pixel line in a 19-pixel row is easily
// lost. The raster's layer (raster/layer.h) says what the texts and the
// frame and grid lines are; this plans them as cells of the terminal:
//  - every frame or grid line becomes box-drawing characters in the cells
//    it crosses, joined where lines meet (corners, tees, crossings);
//  - every line of the coast (shore, lake, border: raster outlines) becomes
//    line characters in the cells it passes through, chosen by the cell
//    edges it crosses, in its own colour;
//  - every text goes, as characters, to the cell nearest its pixel place,
//    the most important first (coordinate labels, help line, threshold,
//    title, scale, then the names by population, the version and credit
//    lines last); a text keeps the side of each frame or grid line it lies
//    on, never covers a frame line, and keeps a blank between itself and
//    another text. A text without room moves a column left or right, or a
//    row up or down, else a
//    name or the help line is cut short (ending in '.'), else it is left
//    out; a name moves off the cell of its own symbol when it can. The
//    lines of a stacked label (latitude degrees, minutes, seconds) that
//    have no rows of their own are joined on the row of the last one.
// Pure: the same layer and layout give the same cells.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/terminal/map_frame.h"
#include "raster/layer.h"

struct OverlayCell {
  char32_t glyph = 0;  // 0: the symbol picture shows through
  uint8_t fg = 15, bg = 1;
  int text = -1;  // the layer text shown here, or -1
  friend bool operator==(const OverlayCell&, const OverlayCell&) = default;
};

// What a clicked text stands for: its pixels and the tag its drawer gave it.
struct OverlayText {
  PixelBox box;
  int tag = -1;
  friend bool operator==(const OverlayText&, const OverlayText&) = default;
};

struct MapOverlay {
  int columns = 0, rows = 0;       // the terminal
  std::vector<OverlayCell> cells;  // row-major, columns x rows
  std::vector<OverlayText> texts;  // by layer index

  const OverlayCell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
  bool empty() const;
  friend bool operator==(const MapOverlay&, const MapOverlay&) = default;
};

// Plans the overlay of layer on a terminal of terminalColumns x
// terminalRows showing the symbol picture at layout; background is the
// colour behind texts and lines (the map's cleared screen). unicode: box
// drawing and the texts' own glyphs; else ASCII stand-ins.
MapOverlay planMapOverlay(const RasterLayer& layer, uint8_t background, const MapLayout& layout,
                          int terminalColumns, int terminalRows, bool unicode);

// The terminal cell (0-based column, row) of framebuffer pixel (x, y) in a
// symbols layout.
int overlayColumnOf(const MapLayout& layout, int x);
int overlayRowOf(const MapLayout& layout, int y);
