// Filling the water: crossings of the shores with each row of the map area.
#include "map/coast_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/coast_builder.h"
#include "data/coast_file.h"
#include "map/graphics.h"

namespace {

constexpr std::size_t MaxFillBytes = 4u << 20;  // per redraw, whatever a damaged file claims
constexpr int MaxRowTiles = 1024;

// One bit per kind of shore. A pixel's state is the XOR of the bits of the shores crossed on the
// way to it from the west, so each bit holds the parity of its own kind.
enum : uint8_t { LandBit = 1, LakeBit = 2, IslandBit = 4 };

// Closures toggle the same bit as the shore they complete; left out, a ring cut at the box's edge
// would stay open and the rows across the gap would get the wrong parity.
uint8_t kindBit(uint8_t kind) {
  switch (kind) {
    case CoastSea:
    case CoastSeaClosure:
      return LandBit;
    case CoastLake:
    case CoastLakeClosure:
      return LakeBit;
    case CoastLakeIsland:
    case CoastLakeIslandClosure:
      return IslandBit;
    default:
      return 0;  // borders bound no water
  }
}

struct Crossing {
  float x;
  uint8_t bit;
};

// The window's projection without rounding: pixel coordinates of offsets.
struct Projection {
  double left, width, spanLon, west;
  double bottom, height, spanLat, south;  // bottom: the y of southLat
  double x(int32_t lon) const { return left + width * ((lon - west) / spanLon); }
  double y(int32_t lat) const { return bottom - height * ((lat - south) / spanLat); }
};

struct Fill {
  Graphics& g;
  Projection p;
  int top, bottom, left, right;   // the pixels filled, inclusive
  std::vector<uint8_t> westBits;  // per row: parity toggles of the shores wholly west
  std::vector<std::vector<Crossing>> rows;
  int64_t bytesRead = 0;

  void segment(uint8_t bit, int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    const double y1 = p.y(lat1), y2 = p.y(lat2);
    if (y1 == y2) return;  // along a row: crosses none
    // The half-open range counts a vertex once where two segments meet on a row: y from 10 to 12
    // takes rows 10 and 11, and the segment going on from 12 begins with row 12.
    int lo = static_cast<int>(std::ceil(std::min(y1, y2)));
    int hi = static_cast<int>(std::ceil(std::max(y1, y2))) - 1;  // rows with y1 <= row < y2
    lo = std::max(lo, top);
    hi = std::min(hi, bottom);
    if (lo > hi) return;
    const double x1 = p.x(lon1), x2 = p.x(lon2);
    if (std::max(x1, x2) < left) {  // west of every pixel: a toggle for the rows it spans
      westBits[static_cast<std::size_t>(lo - top)] ^= bit;
      // Undoes the first toggle one row past the last, since fillRows carries the bits downwards:
      // rows 3 to 5 below top toggle entries 3 and 6.
      westBits[static_cast<std::size_t>(hi - top) + 1] ^= bit;
      return;
    }
    if (std::min(x1, x2) > right) return;  // east of every pixel: changes none
    // The division is defined because level segments have already returned. From (100, 10.5) to
    // (110, 15.5) the slope is 2, and row 11 is crossed at x = 101.
    const double slope = (x2 - x1) / (y2 - y1);
    for (int row = lo; row <= hi; ++row)
      rows[static_cast<std::size_t>(row - top)].push_back(
          Crossing{static_cast<float>(x1 + (row - y1) * slope), bit});
  }

  void chunk(const CoastChunk& c) {
    const uint8_t bit = kindBit(c.kind);
    if (bit == 0) return;
    for (int i = 1; i < c.count; ++i) segment(bit, c.lon(i - 1), c.lat(i - 1), c.lon(i), c.lat(i));
  }

  // Runs once, after the last segment: a single missing crossing would invert the rest of its row.
  // The running XOR in west gives the state in which each row enters at the left edge.
  void fillRows() {
    uint8_t west = 0;
    for (int row = top; row <= bottom; ++row) {
      west ^= westBits[static_cast<std::size_t>(row - top)];
      std::vector<Crossing>& xs = rows[static_cast<std::size_t>(row - top)];
      std::sort(xs.begin(), xs.end(),
                [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      uint8_t state = west;
      int start = left;
      auto span = [&](int end) {  // pixels start..end in state
        if (end < start) return;
        // A clear LandBit means sea, whatever the other bits say. Land outside lakes, and islands
        // within them, get no span and keep the colour already there.
        const bool land = state & LandBit, lake = (state & LakeBit) && !(state & IslandBit);
        if (!land)
          fillSpan(g, row, start, end, SeaFillColour);
        else if (lake)
          fillSpan(g, row, start, end, LakeFillColour);
      };
      for (const Crossing& c : xs) {
        const int first = static_cast<int>(std::ceil(c.x));  // the first pixel east of it
        if (first > right) {
          break;
        }
        // Crossings that fall between the same two pixels only toggle: at 10.2 and 10.7 both have
        // first = 11, so pixels up to 10 are filled once and both bits change before pixel 11.
        // Crossings left of the area likewise draw nothing.
        if (first > start) {
          span(first - 1);
          start = first;
        }
        state ^= c.bit;
      }
      span(right);
    }
  }
};

}  // namespace

// Gathers the crossings from all the tiles before drawing anything. Each return ahead of fillRows
// therefore leaves the picture untouched, where a partial set of shores would paint land as water.
int64_t fillCoastWater(const CoastFile& coast, const MapState& v, Graphics& g) {
  if (v.classic || !coast.open()) return 0;
  if (v.eastLon <= v.westLon || v.northLat <= v.southLat) return 0;  // wraps round
  const CoastHeader& h = coast.header;
  const int32_t spanLon = static_cast<uint16_t>(v.eastLon - v.westLon);
  const int32_t spanLat = static_cast<uint16_t>(v.northLat - v.southLat);
  Projection p{double(v.frameLeft),
               double(v.frameWidth),
               double(spanLon),
               double(v.westLon),
               double(v.screenHeight - v.frameTop - 1),
               double(v.frameHeight),
               double(spanLat),
               double(v.southLat)};
  // The map area, less what lies outside the box.
  int left = v.frameLeft, right = v.frameLeft + v.frameWidth - 1;
  int top = v.frameTop, bottom = v.frameTop + v.frameHeight - 1;
  // Rounding inwards keeps only pixels that lie within the box, where the parity has a meaning.
  left = std::max(left, static_cast<int>(std::ceil(p.x(0))));
  right = std::min(right, static_cast<int>(std::floor(p.x(CoastBoxLon))));
  top = std::max(top, static_cast<int>(std::ceil(p.y(CoastBoxLat))));
  bottom = std::min(bottom, static_cast<int>(std::floor(p.y(0))));
  if (left > right || top > bottom) return 0;

  Fill f{g, p, top, bottom, left, right, {}, {}, 0};
  // One entry more than there are rows, for the toggle that ends a segment reaching the bottom
  // row.
  f.westBits.assign(static_cast<std::size_t>(bottom - top) + 2, 0);
  f.rows.resize(static_cast<std::size_t>(bottom - top) + 1);
  // The offsets of those rows and of the east edge, a pixel's worth wider.
  const int32_t marginLat = spanLat / std::max<int32_t>(v.frameHeight, 1) + 1;
  const int32_t marginLon = spanLon / std::max<int32_t>(v.frameWidth, 1) + 1;
  // Latitude is bounded on both sides but longitude only in the east, because shores west of the
  // window still decide the state at its left edge.
  const int32_t south = std::max<int32_t>(v.southLat - marginLat, 0);
  const int32_t north = std::min<int32_t>(v.northLat + marginLat, int32_t{h.rows} * h.tileLat - 1);
  const int32_t east = std::min<int32_t>(v.eastLon + marginLon, int32_t{h.columns} * h.tileLon - 1);
  if (south > north || east < 0) return f.bytesRead;
  const int32_t row0 = south / h.tileLat, row1 = north / h.tileLat, column1 = east / h.tileLon;
  if (column1 + 1 > MaxRowTiles) return f.bytesRead;

  // Offsets of tiles 0 to column1 and one more, which marks where the last tile's bytes end:
  // column1 = 6 needs 8 entries, 32 bytes.
  std::vector<uint8_t> index(4 * static_cast<std::size_t>(column1 + 2));
  std::vector<uint8_t> bytes;
  for (int32_t row = row0; row <= row1; ++row) {
    const int64_t first = int64_t{row} * h.columns;
    if (!readCoastBytes(coast, CoastHeaderSize + 4 * first, index.size(), index.data()))
      return f.bytesRead;
    const uint32_t from = coastOffsetAt(index.data());
    const uint32_t to = coastOffsetAt(index.data() + 4 * (column1 + 1));
    // The order is checked before the subtractions below, which are unsigned and would wrap to a
    // huge length.
    if (from < h.indexEnd() || to < from || to > coast.size) return f.bytesRead;
    if (f.bytesRead + (to - from) > static_cast<int64_t>(MaxFillBytes)) return f.bytesRead;
    bytes.resize(to - from);
    if (!readCoastBytes(coast, from, bytes.size(), bytes.data())) return f.bytesRead;
    f.bytesRead += static_cast<int64_t>(index.size() + bytes.size());
    for (int32_t column = 0; column <= column1; ++column) {
      const uint32_t a = coastOffsetAt(index.data() + 4 * column);
      const uint32_t b = coastOffsetAt(index.data() + 4 * (column + 1));
      if (a < from || b < a || b > to) return f.bytesRead;  // a damaged index
      const uint8_t* block = bytes.data() + (a - from);
      std::size_t at = 0;
      CoastChunk c;
      while (at < b - a && decodeCoastChunk(block, b - a, at, c)) {
        if (c.maxLat < south || c.minLat > north || c.minLon > east) continue;
        // Each chunk once: from the first of its tiles among those read.
        const int32_t firstRow = std::max<int32_t>(c.minLat / h.tileLat, row0);
        // A chunk is stored in each tile it overlaps, and taking it twice would cancel its
        // toggles. One spanning tile rows 2 to 5 is taken at row 4 when row0 is 4; columns need no
        // such clamp as they start at 0.
        if (c.minLon / h.tileLon != column || firstRow != row) continue;
        // The chunk's points lie in bytes, which the next row overwrites, so its segments are
        // worked out now.
        f.chunk(c);
      }
    }
  }
  f.fillRows();
  return f.bytesRead;
}
