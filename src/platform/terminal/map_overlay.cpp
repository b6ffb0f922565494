// Planning the map's texts and frame and grid lines as terminal cells.
//
// Passes over a grid of the terminal's cells. Lines first: each cell a
// frame or grid line crosses collects the directions the lines leave it by
// (left, right, up, down), and the set picks the box-drawing character;
// frame cells are closed to texts. Then the coast's outlines: each is walked
// cell by cell, and the edges it crosses pick a line character of its own
// (over a grid line, under the frame). Texts last, most important first:
// each claims the cells of its characters, a cell once claimed stays its
// own, and a text keeps off the coast's cells where a place near its own is
// free of them.
#include "platform/terminal/map_overlay.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/cp437.h"
#include "platform/terminal/cell_style.h"
#include "raster/raster.h"

namespace {

constexpr int MinKept = 4;  // characters of a text cut short, its '.' included

enum : uint8_t { Left = 1, Right = 2, Up = 4, Down = 8 };

// Line characters of the coast by the edges its lines cross in a cell:
// rounded corners, so a shore reads as a curve. A cell the lines touch
// without leaving it by an edge shows a dot.
struct CoastGlyphs {
  char32_t glyph;
  char ascii;
};
constexpr CoastGlyphs CoastByDirections[16] = {
    {U'·', '.'},   // none: the line stays inside the cell
    {U'─', '-'},   // left
    {U'─', '-'},   // right
    {U'─', '-'},   // left, right
    {U'│', '|'},   // up
    {U'╯', '/'},   // left, up
    {U'╰', '\\'},  // right, up
    {U'┴', '+'},   // left, right, up
    {U'│', '|'},   // down
    {U'╮', '\\'},  // left, down
    {U'╭', '/'},   // right, down
    {U'┬', '+'},   // left, right, down
    {U'│', '|'},   // up, down
    {U'┤', '+'},   // left, up, down
    {U'├', '+'},   // right, up, down
    {U'┼', '+'},   // all four
};

// Box-drawing characters by the directions of the lines in a cell.
struct BoxGlyphs {
  char32_t solid, dotted;
  char ascii, asciiDotted;
};
constexpr BoxGlyphs BoxByDirections[16] = {
    {0, 0, 0, 0},            // none
    {U'─', U'┄', '-', '.'},  // left
    {U'─', U'┄', '-', '.'},  // right
    {U'─', U'┄', '-', '.'},  // left, right
    {U'│', U'┆', '|', ':'},  // up
    {U'┘', U'┘', '+', '+'},  // left, up
    {U'└', U'└', '+', '+'},  // right, up
    {U'┴', U'┴', '+', '+'},  // left, right, up
    {U'│', U'┆', '|', ':'},  // down
    {U'┐', U'┐', '+', '+'},  // left, down
    {U'┌', U'┌', '+', '+'},  // right, down
    {U'┬', U'┬', '+', '+'},  // left, right, down
    {U'│', U'┆', '|', ':'},  // up, down
    {U'┤', U'┤', '+', '+'},  // left, up, down
    {U'├', U'├', '+', '+'},  // right, up, down
    {U'┼', U'┼', '+', '+'},  // all four
};

// Texts by importance: a lower number is placed first.
int importance(LayerKind kind) {
  switch (kind) {
    case LayerKind::Label:
      return 0;
    case LayerKind::Help:
      return 1;
    case LayerKind::Threshold:
      return 2;
    case LayerKind::Title:
      return 3;
    case LayerKind::Scale:
      return 4;
    case LayerKind::Name:
      return 5;
    case LayerKind::Note:
      return 7;
    default:
      return 6;  // a text of no named kind
  }
}

// Texts that may be shown cut short: a name or the help line still says
// something when cut; a number or a title does not.
bool mayCut(LayerKind kind) {
  return kind == LayerKind::Name || kind == LayerKind::Help || kind == LayerKind::Picture;
}

int64_t floorDiv(int64_t a, int64_t b) {
  assert(b > 0);
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One text to place: its characters and the pixels it stands for.
struct Piece {
  std::vector<char32_t> glyphs;
  PixelBox box;
  PixelBox unitBox;  // of every line of its label: they keep one column
  int idealRow = 0;
  bool upperHalf = false;  // its middle lies in the upper half of idealRow
  LayerKind kind = LayerKind::Picture;
  bool anchored = false;
  int anchorRow = 0, anchorColumn = 0;
  int text = -1;  // layer index
};

struct Placement {
  int row = 0, column = 0, count = 0;
  bool cut = false;
};

class Planner {
 public:
  Planner(const RasterLayer& layer, const MapLayout& layout, int columns, int rows, bool unicode)
      : layer_(layer), layout_(layout), columns_(columns), rows_(rows), unicode_(unicode) {
    const std::size_t n = static_cast<std::size_t>(columns) * rows;
    owner_.assign(n, -1);
    glyph_.assign(n, 0);
    lines_.assign(n, 0);
    solid_.assign(n, false);
    closed_.assign(n, false);
    lineColour_.assign(n, 15);
    coast_.assign(n, 0);
    coastColour_.assign(n, 15);
  }

  void planLines();
  void planOutlines();
  void planTexts();
  MapOverlay result(uint8_t background) const;

 private:
  std::size_t at(int column, int row) const {
    return static_cast<std::size_t>(row) * columns_ + column;
  }
  bool inside(int column, int row) const {
    return column >= 0 && column < columns_ && row >= 0 && row < rows_;
  }
  bool takenByText(int column, int row) const {
    return inside(column, row) && owner_[at(column, row)] >= 0;
  }
  bool open(int column, int row) const {
    return inside(column, row) && owner_[at(column, row)] < 0 && !closed_[at(column, row)];
  }

  void markLine(const LayerRule& rule);
  void markOutline(const LayerRule& line);
  void markCoast(int column, int row, uint8_t directions, uint8_t colour);
  bool coversCoast(int row, int column, int count) const;
  Piece pieceOf(const std::vector<int>& texts, int rowFrom, const PixelBox& unitBox) const;
  PixelBox unionBox(const std::vector<int>& texts) const;
  bool fits(int row, int column, int count) const;
  std::optional<Placement> find(const Piece& p, int minRow, bool allowCut) const;
  void commit(const Piece& p, const Placement& at);
  void placeUnit(const std::vector<int>& texts);

  const RasterLayer& layer_;
  const MapLayout& layout_;
  int columns_, rows_;
  bool unicode_;
  std::vector<int> owner_;       // text index of each cell, -1: none
  std::vector<char32_t> glyph_;  // the text's character there
  std::vector<uint8_t> lines_;   // directions of the lines crossing it
  std::vector<bool> solid_;      // a solid line crosses it
  std::vector<bool> closed_;     // a frame line crosses it: no text
  std::vector<uint8_t> lineColour_;
  std::vector<uint8_t> coast_;  // edges the coast's lines cross, CoastTouched: any line
  std::vector<uint8_t> coastColour_;
};

constexpr uint8_t CoastTouched = 16;

void Planner::markLine(const LayerRule& rule) {
  const bool horizontal = rule.y1 == rule.y2, vertical = rule.x1 == rule.x2;
  if (horizontal == vertical) return;  // a dot or a slanting line: left to the picture
  const int fixed = horizontal ? overlayRowOf(layout_, rule.y1) : overlayColumnOf(layout_, rule.x1);
  const int a = horizontal ? overlayColumnOf(layout_, std::min(rule.x1, rule.x2))
                           : overlayRowOf(layout_, std::min(rule.y1, rule.y2));
  const int b = horizontal ? overlayColumnOf(layout_, std::max(rule.x1, rule.x2))
                           : overlayRowOf(layout_, std::max(rule.y1, rule.y2));
  const uint8_t before = horizontal ? Left : Up, after = horizontal ? Right : Down;
  for (int i = std::max(a, 0); i <= b && i < (horizontal ? columns_ : rows_); ++i) {
    const int column = horizontal ? i : fixed, row = horizontal ? fixed : i;
    if (!inside(column, row)) continue;
    const std::size_t c = at(column, row);
    uint8_t directions = (i > a ? before : 0) | (i < b ? after : 0);
    if (a == b) directions = before | after;  // shorter than a cell
    lines_[c] |= directions;
    if (rule.style == LineStyle::Solid) solid_[c] = true;
    if (rule.kind == LayerKind::Frame) closed_[c] = true;
    lineColour_[c] = rule.colour;
  }
}

void Planner::planLines() {
  for (const LayerRule& rule : layer_.rules) markLine(rule);
}

void Planner::markCoast(int column, int row, uint8_t directions, uint8_t colour) {
  if (!inside(column, row)) return;
  const std::size_t c = at(column, row);
  coast_[c] |= directions | CoastTouched;
  coastColour_[c] = colour;  // the later kind (borders last) on top
}

// The cells the line passes through, in order (a walk over the cell grid
// from the cell of one end to that of the other), each marked with the
// edges the line leaves and enters it by.
void Planner::markOutline(const LayerRule& line) {
  // Cell coordinates of the pixels' centres, as fractions of a cell.
  const double offsetX = (layout_.sourceWidth - RasterWidth) / 2.0;
  const double offsetY = (layout_.sourceHeight - RasterHeight) / 2.0;
  auto cellX = [&](int x) {
    return layout_.left + (x + 0.5 + offsetX) * layout_.columns / layout_.sourceWidth;
  };
  auto cellY = [&](int y) {
    return layout_.top + (y + 0.5 + offsetY) * layout_.rows / layout_.sourceHeight;
  };
  const double x0 = cellX(line.x1), y0 = cellY(line.y1), x1 = cellX(line.x2), y1 = cellY(line.y2);
  int column = static_cast<int>(std::floor(x0)), row = static_cast<int>(std::floor(y0));
  const int lastColumn = static_cast<int>(std::floor(x1)),
            lastRow = static_cast<int>(std::floor(y1));
  const double dx = x1 - x0, dy = y1 - y0;
  const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  // The line's parameter at its next crossing of a column and of a row edge.
  double nextX = dx == 0 ? INFINITY : (dx > 0 ? column + 1 - x0 : x0 - column) / std::fabs(dx);
  double nextY = dy == 0 ? INFINITY : (dy > 0 ? row + 1 - y0 : y0 - row) / std::fabs(dy);
  const double deltaX = dx == 0 ? INFINITY : 1 / std::fabs(dx);
  const double deltaY = dy == 0 ? INFINITY : 1 / std::fabs(dy);
  markCoast(column, row, 0, line.colour);
  for (int steps = std::abs(lastColumn - column) + std::abs(lastRow - row); steps > 0; --steps) {
    const bool alongX = row == lastRow || (column != lastColumn && nextX < nextY);
    if (alongX) {
      markCoast(column, row, stepX > 0 ? Right : Left, line.colour);
      column += stepX;
      markCoast(column, row, stepX > 0 ? Left : Right, line.colour);
      nextX += deltaX;
    } else {
      markCoast(column, row, stepY > 0 ? Down : Up, line.colour);
      row += stepY;
      markCoast(column, row, stepY > 0 ? Up : Down, line.colour);
      nextY += deltaY;
    }
  }
}

void Planner::planOutlines() {
  for (const LayerRule& line : layer_.outlines) markOutline(line);
}

// Some of the cells row, column .. column + count - 1 show the coast.
bool Planner::coversCoast(int row, int column, int count) const {
  for (int c = std::max(column, 0); c < column + count && c < columns_; ++c)
    if (inside(c, row) && coast_[at(c, row)] != 0) return true;
  return false;
}

PixelBox Planner::unionBox(const std::vector<int>& texts) const {
  PixelBox b = layer_.texts[texts.front()].box;
  for (int t : texts) {
    const PixelBox& o = layer_.texts[t].box;
    b = PixelBox{std::min(b.left, o.left), std::min(b.top, o.top), std::max(b.right, o.right),
                 std::max(b.bottom, o.bottom)};
  }
  return b;
}

// The piece of the texts given (one text, or the joined lines of a stacked
// label), its ideal row that of the text at rowFrom.
Piece Planner::pieceOf(const std::vector<int>& texts, int rowFrom, const PixelBox& unitBox) const {
  Piece p;
  const LayerText& first = layer_.texts[texts.front()];
  p.kind = first.role.kind;
  p.text = texts.front();
  p.box = unionBox(texts);
  p.unitBox = unitBox;
  for (int t : texts) {
    std::string_view s = layer_.texts[t].text;
    s = s.substr(0, s.find_last_not_of(' ') + 1);
    const bool capitals = layer_.texts[t].capitals;
    for (char c : s) {
      char32_t g = cellGlyph(static_cast<uint8_t>(c), unicode_);
      if (capitals && unicode_) g = capitalLetter(g);
      if (capitals && !unicode_ && g >= U'a' && g <= U'z') g -= U'a' - U'A';  // ù's stand-in u: U
      p.glyphs.push_back(g);
    }
  }
  const PixelBox& rowBox = layer_.texts[rowFrom].box;
  const int64_t middle2 = int64_t{rowBox.top} + rowBox.bottom;  // twice the middle
  const int64_t offset = (layout_.sourceHeight - RasterHeight) / 2;
  const int64_t scaled = (middle2 + 2 * offset) * layout_.rows;  // twice rows x pixel
  const int64_t span = 2 * int64_t{layout_.sourceHeight};
  p.idealRow = layout_.top + static_cast<int>(floorDiv(scaled, span));
  p.upperHalf = 2 * (scaled - floorDiv(scaled, span) * span) < span;
  if (first.role.anchored) {
    p.anchored = true;
    p.anchorRow = overlayRowOf(layout_, first.role.anchorY);
    p.anchorColumn = overlayColumnOf(layout_, first.role.anchorX);
  }
  return p;
}

// The cells row, column .. column + count - 1 are open, with no other text
// right before or after them.
bool Planner::fits(int row, int column, int count) const {
  for (int c = column; c < column + count; ++c)
    if (!open(c, row)) return false;
  return !takenByText(column - 1, row) && !takenByText(column + count, row);
}

// Where the piece goes, rows from minRow on; none when it has no room.
std::optional<Placement> Planner::find(const Piece& p, int minRow, bool allowCut) const {
  const int n = static_cast<int>(p.glyphs.size());
  // The side of every frame or grid line the text lies on.
  int lowest = std::max(minRow, 0), highest = rows_ - 1, leftmost = 0;
  for (const LayerRule& rule : layer_.rules) {
    if (rule.y1 == rule.y2 && std::min(rule.x1, rule.x2) <= p.box.right &&
        std::max(rule.x1, rule.x2) >= p.box.left) {
      const int row = overlayRowOf(layout_, rule.y1);
      if (p.box.bottom < rule.y1) highest = std::min(highest, row - 1);
      if (p.box.top > rule.y1) lowest = std::max(lowest, row + 1);
    } else if (rule.x1 == rule.x2 && std::min(rule.y1, rule.y2) <= p.unitBox.bottom &&
               std::max(rule.y1, rule.y2) >= p.unitBox.top && p.unitBox.left > rule.x1) {
      leftmost = std::max(leftmost, overlayColumnOf(layout_, rule.x1) + 1);
    }
  }
  int column = std::max(overlayColumnOf(layout_, p.box.left), leftmost);
  if (column + n > columns_) column = std::max(leftmost, columns_ - n);

  // Rows: the ideal one, then its neighbours, the nearer first; on each the
  // ideal column, then one to the left and one to the right.
  struct Candidate {
    int row, column;
  };
  std::vector<Candidate> candidates;
  const int near = p.upperHalf ? -1 : 1;
  for (int row : {p.idealRow, p.idealRow + near, p.idealRow - near}) {
    if (row < lowest || row > highest) continue;
    for (int c : {column, column - 1, column + 1})
      if (c >= leftmost && c >= 0 && c + n <= columns_) candidates.push_back({row, c});
    if (p.anchored && row == p.anchorRow && p.anchorColumn >= column)
      candidates.push_back({row, std::max(p.anchorColumn + 1, leftmost)});  // beside its symbol
  }
  auto coversSymbol = [&](const Candidate& c) {
    return p.anchored && c.row == p.anchorRow && p.anchorColumn >= c.column &&
           p.anchorColumn < c.column + n;
  };
  // Clear of its own symbol and of the coast's lines if it can be, then
  // clear of its symbol, then anywhere.
  for (int pass = 0; pass < 3; ++pass)
    for (const Candidate& c : candidates)
      if ((pass == 2 || !coversSymbol(c)) && (pass > 0 || !coversCoast(c.row, c.column, n)) &&
          fits(c.row, c.column, n))
        return Placement{c.row, c.column, n, false};
  if (!allowCut || n <= MinKept) return std::nullopt;
  for (const Candidate& c : candidates) {
    if (!open(c.column, c.row) || takenByText(c.column - 1, c.row)) continue;
    int k = 0;
    while (k < n && open(c.column + k, c.row)) ++k;
    if (takenByText(c.column + k, c.row)) --k;  // keep a blank before the next text
    if (k >= MinKept) return Placement{c.row, c.column, k, true};
  }
  return std::nullopt;  // no room anywhere near
}

void Planner::commit(const Piece& p, const Placement& place) {
  for (int i = 0; i < place.count; ++i) {
    const std::size_t c = at(place.column + i, place.row);
    owner_[c] = p.text;
    glyph_[c] = place.cut && i == place.count - 1 ? U'.' : p.glyphs[static_cast<std::size_t>(i)];
  }
}

// One text, or the lines of one stacked label: each on a row of its own,
// top to bottom, or else joined on the row of the last.
void Planner::placeUnit(const std::vector<int>& texts) {
  const LayerKind kind = layer_.texts[texts.front()].role.kind;
  const PixelBox unitBox = unionBox(texts);
  if (texts.size() > 1) {
    std::vector<std::pair<Piece, Placement>> lines;
    int minRow = 0;
    for (int t : texts) {
      Piece p = pieceOf({t}, t, unitBox);
      std::optional<Placement> place = find(p, minRow, false);
      if (!place) break;
      minRow = place->row + 1;
      lines.emplace_back(std::move(p), *place);
    }
    if (lines.size() == texts.size()) {
      for (const auto& [p, place] : lines) commit(p, place);
      return;
    }
  }
  const Piece p = pieceOf(texts, texts.back(), unitBox);
  if (p.glyphs.empty()) return;  // only blanks
  if (std::optional<Placement> place = find(p, 0, mayCut(kind))) commit(p, *place);
}

void Planner::planTexts() {
  // Units: single texts, and the consecutive texts of one group.
  std::vector<std::vector<int>> units;
  const int count = static_cast<int>(layer_.texts.size());
  for (int i = 0; i < count; ++i) {
    const LayerRole& role = layer_.texts[i].role;
    if (role.group > 0 && !units.empty()) {
      const LayerRole& last = layer_.texts[units.back().back()].role;
      if (last.group == role.group && last.kind == role.kind) {
        units.back().push_back(i);
        continue;
      }
    }
    units.push_back({i});
  }
  // Most important first; among equals the larger rank, then the later drawn
  // (it lies on top in the picture).
  std::stable_sort(units.begin(), units.end(), [&](const auto& a, const auto& b) {
    const LayerRole &ra = layer_.texts[a.front()].role, &rb = layer_.texts[b.front()].role;
    if (importance(ra.kind) != importance(rb.kind))
      return importance(ra.kind) < importance(rb.kind);
    if (ra.rank != rb.rank) return ra.rank > rb.rank;
    return a.front() > b.front();
  });
  for (const auto& unit : units) placeUnit(unit);
}

MapOverlay Planner::result(uint8_t background) const {
  MapOverlay o;
  o.columns = columns_;
  o.rows = rows_;
  o.cells.resize(owner_.size());
  for (const LayerText& t : layer_.texts) o.texts.push_back(OverlayText{t.box, t.role.tag});
  for (std::size_t c = 0; c < owner_.size(); ++c) {
    OverlayCell& cell = o.cells[c];
    cell.bg = background;
    if (owner_[c] >= 0) {
      cell.glyph = glyph_[c];
      cell.fg = layer_.texts[static_cast<std::size_t>(owner_[c])].colour;
      cell.text = owner_[c];
    } else if (coast_[c] != 0 && !closed_[c]) {  // over the grid, under the frame
      const CoastGlyphs& g = CoastByDirections[coast_[c] & 15];
      cell.glyph = unicode_ ? g.glyph : static_cast<char32_t>(g.ascii);
      cell.fg = coastColour_[c];
    } else if (lines_[c] != 0) {
      const BoxGlyphs& g = BoxByDirections[lines_[c]];
      cell.glyph = unicode_ ? (solid_[c] ? g.solid : g.dotted)
                            : static_cast<char32_t>(solid_[c] ? g.ascii : g.asciiDotted);
      cell.fg = lineColour_[c];
    }
  }
  return o;
}

}  // namespace

bool MapOverlay::empty() const {
  return std::all_of(cells.begin(), cells.end(), [](const OverlayCell& c) { return c.glyph == 0; });
}

int overlayColumnOf(const MapLayout& l, int x) {
  const int64_t offset = (l.sourceWidth - RasterWidth) / 2;
  return l.left + static_cast<int>(floorDiv((x + offset) * l.columns, l.sourceWidth));
}

int overlayRowOf(const MapLayout& l, int y) {
  const int64_t offset = (l.sourceHeight - RasterHeight) / 2;
  return l.top + static_cast<int>(floorDiv((y + offset) * l.rows, l.sourceHeight));
}

MapOverlay planMapOverlay(const RasterLayer& layer, uint8_t background, const MapLayout& layout,
                          int terminalColumns, int terminalRows, bool unicode) {
  assert(terminalColumns >= 1 && terminalRows >= 1);
  Planner planner(layer, layout, terminalColumns, terminalRows, unicode);
  planner.planLines();
  planner.planOutlines();
  planner.planTexts();
  return planner.result(background);
}
