// RasterLayer: what the texts and the ruled lines of the picture are, kept
// beside their pixels.
//
// A screen that cannot show the framebuffer's small glyphs (a terminal drawing
// the picture with symbol characters) shows the texts as its own characters
// and the frame and grid as line characters instead. So every text drawn is
// recorded here with its place, box, colour and font, and every line drawn
// while the drawer names it a frame or grid line is recorded as a rule. What
// a text or line is for (its LayerRole) is set by the drawer before drawing;
// the raster only copies it. The lines of the coast, at any slope, are
// recorded as outlines, so such a screen can draw them as line characters
// too. rasterClear empties the lists: they always describe the picture as it
// stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FontId : uint8_t;
enum class LineStyle : uint8_t;

// A box of framebuffer pixels, both corners included.
struct PixelBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // empty by default

  bool empty() const { return right < left || bottom < top; }
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool intersects(const PixelBox& o) const {
    return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom &&
           o.top <= bottom;
  }
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// What a text or a line is on the map; a screen keeps the most important
// texts when they do not all fit.
enum class LayerKind : uint8_t {
  Picture,    // part of the picture (symbols): lines are not recorded
  Frame,      // the outline of the map area
  Grid,       // a lattice line
  Title,      // the program's name
  Help,       // the keys
  Threshold,  // the population threshold
  Scale,      // the scale bar's text
  Label,      // a coordinate label
  Name,       // a comune's name
  Note,       // version and credit lines: kept only where there is room
  Coast,      // a shore or a border: its lines are recorded as outlines
};

struct LayerRole {
  LayerKind kind = LayerKind::Picture;
  int32_t rank = 0;       // among texts of one kind: the larger is kept first (names: population)
  int group = 0;          // > 0: the lines of one stacked label share it
  int tag = -1;           // the drawer's number of what the text labels (the map: a comune), or -1
  bool anchored = false;  // a name: the symbol it labels is at (anchorX, anchorY)
  int anchorX = 0, anchorY = 0;
  friend bool operator==(const LayerRole&, const LayerRole&) = default;
};

// The stroked font's scale as a text was drawn: width x multX/divX, height
// x multY/divY.
struct TextScale {
  int multX = 1, divX = 1, multY = 1, divY = 1;
  friend bool operator==(const TextScale&, const TextScale&) = default;
};

struct LayerText {
  std::string text;  // code page 437, as drawn (trailing blanks included)
  int x = 0, y = 0;  // top-left corner
  PixelBox box;      // its letters' advance by its line height, and all its ink
  PixelBox ink;      // the pixels it set, alone (empty when none landed on the screen)
  int width = 0;     // its advance, trailing blanks included
  uint8_t colour = 15;
  FontId font{};
  int size = 1;
  TextScale scale;
  bool capitals = false;  // drawn in capitals: its small accented letters stand for capitals
  LayerRole role;
  friend bool operator==(const LayerText&, const LayerText&) = default;
};

// A horizontal or vertical line drawn as a frame or grid line (other lines
// are recorded with their two ends all the same).
struct LayerRule {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint8_t colour = 15;
  LineStyle style{};
  LayerKind kind = LayerKind::Frame;
  friend bool operator==(const LayerRule&, const LayerRule&) = default;
};

struct RasterLayer {
  std::vector<LayerText> texts;  // in drawing order
  std::vector<LayerRule> rules;
  // The coast's lines, each cut to the box it was drawn in (a dot: both
  // ends the same), in drawing order; any slope.
  std::vector<LayerRule> outlines;
  LayerRole role;  // what is being drawn now

  bool recordsRules() const {
    return role.kind == LayerKind::Frame || role.kind == LayerKind::Grid;
  }
  bool recordsOutlines() const { return role.kind == LayerKind::Coast; }
};
