// The coast layer: the window's tiles of terrix.cst, read row by row, and
// their chunks drawn as lines with the map's own projection.
//
// Which tiles: those that the window, widened by a pixel's worth of
// arc-seconds on every side, overlaps; a chunk is stored in every tile its
// box overlaps, so these tiles hold every line that can reach the map
// area, and a chunk met in several of them is drawn from the first one (the
// tile at the larger of its own and the window's first column and row).
// Per row of tiles, one read of that row's index entries and one of its
// bytes. Kinds are drawn one after the other, coast first and borders last,
// so where two lines meet the later kind is on top.
//
// A window whose edges wrap round 65536 holds no coast, as it holds no
// comune. Every offset and count read from the file is checked before it is
// used; what does not check out is skipped.
#include "map/coast_layer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "map/coast_fill.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "map/ui_context.h"

namespace {

constexpr uint8_t White = 15;
// Bounds of one redraw whatever a damaged file claims: the bytes read (rows
// past them are skipped) and the tiles (a window over more draws nothing;
// the built file's tiles put at most 7 x 7 under a window).
constexpr std::size_t MaxWindowBytes = 4u << 20;
constexpr int32_t MaxWindowTiles = 4096;

struct ChunkRef {
  uint8_t kind;
  uint16_t count;
  std::size_t points;  // offset of the first point in the redraw's bytes
};

// What one redraw reads and draws.
struct Redraw {
  const CoastFile& file;
  const MapState& view;
  std::vector<uint8_t> bytes;     // the rows read for this redraw
  std::vector<ChunkRef> visible;  // the chunks to draw
  int64_t indexBytes = 0;         // of this redraw, besides bytes
};

struct TileRange {
  int32_t column0, column1, row0, row1;  // inclusive
  int32_t west, east, south, north;      // offsets of the widened window, inclusive
};

// The tiles the window, widened by a pixel's worth of arc-seconds, overlaps;
// false when it misses every tile or spans too many.
bool windowTiles(const MapState& v, const CoastHeader& h, TileRange& r) {
  const int32_t spanLon = static_cast<uint16_t>(v.eastLon - v.westLon);
  const int32_t spanLat = static_cast<uint16_t>(v.northLat - v.southLat);
  const int32_t marginLon = spanLon / std::max<int32_t>(v.frameWidth, 1) + 1;
  const int32_t marginLat = spanLat / std::max<int32_t>(v.frameHeight, 1) + 1;
  r.west = v.westLon - marginLon;
  r.east = v.eastLon + marginLon;
  r.south = v.southLat - marginLat;
  r.north = v.northLat + marginLat;
  const int32_t boxLon = int32_t{h.columns} * h.tileLon, boxLat = int32_t{h.rows} * h.tileLat;
  if (r.east < 0 || r.west >= boxLon || r.north < 0 || r.south >= boxLat) return false;
  r.column0 = std::max(r.west, 0) / h.tileLon;
  r.column1 = std::min(r.east, boxLon - 1) / h.tileLon;
  r.row0 = std::max(r.south, 0) / h.tileLat;
  r.row1 = std::min(r.north, boxLat - 1) / h.tileLat;
  return int64_t{r.column1 - r.column0 + 1} * (r.row1 - r.row0 + 1) <= MaxWindowTiles;
}

// Collects the chunks of the tiles of one block (the tile at column, row)
// that reach the widened window and are drawn from this tile.
void collectTile(Redraw& d, const TileRange& r, const CoastHeader& h, int32_t column, int32_t row,
                 std::size_t from, std::size_t to) {
  const uint8_t* block = d.bytes.data() + from;
  const std::size_t size = to - from;
  std::size_t at = 0;
  CoastChunk c;
  while (at < size && decodeCoastChunk(block, size, at, c)) {
    if (c.maxLon < r.west || c.minLon > r.east || c.maxLat < r.south || c.minLat > r.north)
      continue;  // misses the window
    const int32_t firstColumn = std::max<int32_t>(c.minLon / h.tileLon, r.column0);
    const int32_t firstRow = std::max<int32_t>(c.minLat / h.tileLat, r.row0);
    if (firstColumn != column || firstRow != row) continue;  // drawn from another tile
    d.visible.push_back({c.kind, c.count, static_cast<std::size_t>(c.points - d.bytes.data())});
  }
}

// Reads row's tiles column0..column1 and collects their chunks.
void collectRow(Redraw& d, const TileRange& r, const CoastHeader& h, int32_t row) {
  const int32_t tiles = r.column1 - r.column0 + 1;
  const int64_t first = int64_t{row} * h.columns + r.column0;
  uint8_t index[4 * 1024];
  if (4 * (tiles + 1) > static_cast<int32_t>(sizeof index)) return;
  const std::size_t indexBytes = 4 * static_cast<std::size_t>(tiles + 1);
  if (!readCoastBytes(d.file, CoastHeaderSize + 4 * first, indexBytes, index)) return;
  d.indexBytes += static_cast<int64_t>(indexBytes);
  std::vector<uint32_t> offsets(static_cast<std::size_t>(tiles + 1));
  for (int32_t i = 0; i <= tiles; ++i) {
    offsets[i] = coastOffsetAt(index + 4 * i);
    if (offsets[i] < h.indexEnd() || offsets[i] > d.file.size ||
        (i > 0 && offsets[i] < offsets[i - 1]))
      return;  // a damaged index: not this row
  }
  const std::size_t length = offsets[tiles] - offsets[0];
  if (length > MaxWindowBytes - d.bytes.size()) return;
  const std::size_t base = d.bytes.size();
  d.bytes.resize(base + length);
  if (!readCoastBytes(d.file, offsets[0], length, d.bytes.data() + base)) {
    d.bytes.resize(base);
    return;
  }
  for (int32_t i = 0; i < tiles; ++i)
    collectTile(d, r, h, r.column0 + i, row, base + (offsets[i] - offsets[0]),
                base + (offsets[i + 1] - offsets[0]));
}

void drawChunk(Graphics& g, const Redraw& d, const ChunkRef& c) {
  const MapState& v = d.view;
  const int left = v.frameLeft, top = v.frameTop;
  const int right = v.frameLeft + v.frameWidth, bottom = v.frameTop + v.frameHeight;
  const uint8_t* p = d.bytes.data() + c.points;
  int32_t lastX = 0, lastY = 0;
  bool drawn = false;
  for (int i = 0; i < c.count; ++i, p += CoastPointSize) {
    const int32_t lon = p[0] | p[1] << 8, lat = p[2] | p[3] << 8;
    const int32_t x = projectX(v, lon - v.westLon), y = projectY(v, lat - v.southLat);
    if (i > 0 && (x != lastX || y != lastY)) {
      drawLineInBox(g, lastX, lastY, x, y, left, top, right, bottom);
      drawn = true;
    }
    lastX = x;
    lastY = y;
  }
  if (!drawn) drawLineInBox(g, lastX, lastY, lastX, lastY, left, top, right, bottom);  // one pixel
}

}  // namespace

bool coastLayerAvailable(const DataSet& ds) {
  return ds.coast.open();
}

void toggleCoastLayer(UiContext& ui) {
  ui.coastShown = !ui.coastShown;
}

uint8_t coastColour(uint8_t kind) {
  switch (kind) {
    case CoastSea:
      return CoastSeaColour;
    case CoastLake:
    case CoastLakeIsland:
      return CoastLakeColour;
    case CoastBorder:
      return CoastBorderColour;
    default:
      return 0;
  }
}

void drawCoastLayer(const DataSet& ds, UiContext& ui) {
  if (!coastLayerAvailable(ds) || !ui.coastShown) return;
  const MapState& v = ui.mapView;
  if (v.eastLon <= v.westLon || v.northLat <= v.southLat) return;  // wraps round
  const CoastHeader& h = ds.coast.header;
  TileRange r{};
  if (!windowTiles(v, h, r)) return;
  Redraw d{ds.coast, v, {}, {}, 0};
  d.indexBytes += fillCoastWater(ds.coast, v, *ui.graphics);  // under the lines
  for (int32_t row = r.row0; row <= r.row1; ++row) collectRow(d, r, h, row);
  ui.reads.coastBytes += d.indexBytes + static_cast<int64_t>(d.bytes.size());
  Graphics& g = *ui.graphics;
  setLineStyle(g, LineStyle::Solid);
  LayerRole role;
  role.kind = LayerKind::Coast;  // a screen of characters draws them as line characters
  setLayerRole(g, role);
  for (uint8_t kind = CoastSea; kind <= CoastBorder; ++kind) {
    setDrawColor(g, coastColour(kind));
    for (const ChunkRef& c : d.visible)
      if (c.kind == kind) drawChunk(g, d, c);
  }
  setLayerRole(g, LayerRole{});
  setDrawColor(g, White);
}
