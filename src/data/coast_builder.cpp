// The coast builder: the polylines' text -> chunks -> tiles -> terrix.cst.
//
// Each polyline is cut into chunks: a chunk starts at a point and takes the
// points after it while they stay in the first point's tile, up to
// CoastChunkPoints; the first point outside that tile still belongs to the
// chunk (so the segment that leaves the tile is drawn) and starts the next
// one. Each chunk is then listed in every tile its bounding box overlaps,
// and each tile's chunks are ordered by kind (stable), coast first.
#include "data/coast_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/interrupt.h"
#include "base/output_file.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/input_text.h"
#include "data/records.h"

namespace {

struct KindWord {
  const char* word;
  uint8_t kind;
};

// Closure kinds have no word here, so the text can't ask for one: an unlisted word falls into the
// point branch of parseCoastText and is refused there. No entry has kind 0, which the parser uses
// for "no polyline open yet".
constexpr KindWord KindWords[] = {
    {"coast", CoastSea},
    {"lake", CoastLake},
    {"island", CoastLakeIsland},
    {"border", CoastBorder},
};

// The whole of field as a decimal integer (optional '-'), or false.
bool wholeNumber(std::string_view field, int64_t& value) {
  // Twelve characters at most keep the value far inside int64_t, so adding it to an offset of
  // 0..65535 in parseCoastText cannot overflow.
  if (field.empty() || field.size() > 12) return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  // The <= lets a trailing space yield one more, empty field: "12 5 " gives "12", "5" and "",
  // which the field counts then refuse. At least one field always comes back, so the caller may
  // read f[0] unasked.
  while (at <= line.size()) {
    std::size_t space = line.find(' ', at);
    if (space == std::string_view::npos) space = line.size();
    fields.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return fields;
}

bool fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

bool parseCoastText(std::string_view text, std::vector<CoastPolyline>& polylines,
                    std::string& error) {
  polylines.clear();
  // Polylines gather in done and are handed over only after the last line has passed; after a
  // failure the caller's list is empty.
  std::vector<CoastPolyline> done;
  CoastPolyline current;
  int64_t lon = 0, lat = 0;
  int number = 0;
  // Closes the polyline being read. Kind 0 means none is open, so the first kind line and a text
  // of comments alone both pass. The reset after the move brings kind back to 0 and leaves the
  // points empty for the next polyline.
  auto finish = [&](int line) {
    if (current.kind == 0) return true;
    if (current.points.size() < 2) return fail(error, line, "a polyline of one point");
    done.push_back(std::move(current));
    current = CoastPolyline{};
    return true;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos) newline = text.size();
    std::string_view line = text.substr(at, newline - at);
    at = newline + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> f = splitFields(line);
    int64_t a = 0, b = 0;
    const KindWord* kind = nullptr;
    for (const KindWord& k : KindWords)
      if (f[0] == k.word) kind = &k;
    if (kind != nullptr) {
      if (f.size() != 3 || !wholeNumber(f[1], a) || !wholeNumber(f[2], b))
        return fail(error, number, "expected KIND LON LAT");
      if (!finish(number - 1)) return false;
      current.kind = kind->kind;
      lon = a;
      lat = b;
    } else {
      if (f.size() != 2 || !wholeNumber(f[0], a) || !wholeNumber(f[1], b))
        return fail(error, number, "expected DLON DLAT, or a kind (coast, lake, island, border)");
      if (current.kind == 0) return fail(error, number, "a point before the first kind");
      lon += a;
      lat += b;
    }
    // Tested on the 64-bit sums, before the casts below: 65530 + 10 is refused as 65540, where a
    // cast alone would wrap it to 4.
    if (lon < 0 || lon > UINT16_MAX || lat < 0 || lat > UINT16_MAX)
      return fail(error, number,
                  "point " + std::to_string(lon) + " " + std::to_string(lat) +
                      " outside the offsets 0..65535");
    current.points.push_back({static_cast<uint16_t>(lon), static_cast<uint16_t>(lat)});
  }
  if (!finish(number)) return false;
  polylines = std::move(done);
  return true;
}

// ---------------------------------------------------------------------------
// Chunks and tiles
// ---------------------------------------------------------------------------

namespace {

struct Chunk {
  uint8_t kind;
  std::vector<CoastPoint> points;
  uint16_t minLon, minLat, maxLon, maxLat;
};

// last is the chunk's final point, not one past it, hence last + 1. The box starts inside out
// (minimum 65535, maximum 0), so the first point sets all four sides.
Chunk makeChunk(uint8_t kind, const CoastPoint* first, const CoastPoint* last) {
  Chunk c{kind, std::vector<CoastPoint>(first, last + 1), UINT16_MAX, UINT16_MAX, 0, 0};
  for (const CoastPoint& p : c.points) {
    c.minLon = std::min(c.minLon, p.lon);
    c.maxLon = std::max(c.maxLon, p.lon);
    c.minLat = std::min(c.minLat, p.lat);
    c.maxLat = std::max(c.maxLat, p.lat);
  }
  return c;
}

std::vector<Chunk> cutIntoChunks(const std::vector<CoastPolyline>& polylines, uint16_t tileLon,
                                 uint16_t tileLat) {
  std::vector<Chunk> chunks;
  for (const CoastPolyline& line : polylines) {
    const std::vector<CoastPoint>& p = line.points;
    std::size_t start = 0;
    // At least two points must remain, so no chunk has fewer, and the last point of a polyline
    // never starts a chunk of its own. With tiles 900 wide, longitudes 880, 890, 905, 910 on one
    // latitude give the chunks 880, 890, 905 and 905, 910.
    while (start + 1 < p.size()) {
      const int tileX = p[start].lon / tileLon, tileY = p[start].lat / tileLat;
      std::size_t end = start + 1;
      // The tile test looks at p[end], already in the chunk, not at the point about to be added.
      // That is how the first point outside gets in and then stops the loop. end - start + 1 is
      // the number of points held so far.
      while (end + 1 < p.size() && end - start + 1 < CoastChunkPoints &&
             p[end].lon / tileLon == tileX && p[end].lat / tileLat == tileY)
        ++end;
      chunks.push_back(makeChunk(line.kind, &p[start], &p[end]));
      start = end;  // shared with the next chunk
    }
  }
  return chunks;
}

void appendWord(std::string& out, uint16_t w) {
  out += static_cast<char>(w & 0xFF);
  out += static_cast<char>(w >> 8);
}

// Writes the record in the order decodeCoastChunk reads it: 12 bytes of head, then 4 per point, so
// 3 points take 24 bytes. The count fits its 16 bits because cutIntoChunks stops at
// CoastChunkPoints.
void appendChunk(std::string& out, const Chunk& c) {
  out += static_cast<char>(c.kind);
  out += '\0';
  appendWord(out, static_cast<uint16_t>(c.points.size()));
  appendWord(out, c.minLon);
  appendWord(out, c.minLat);
  appendWord(out, c.maxLon);
  appendWord(out, c.maxLat);
  for (const CoastPoint& p : c.points) {
    appendWord(out, p.lon);
    appendWord(out, p.lat);
  }
}

}  // namespace

std::string coastFileBytes(const std::vector<CoastPolyline>& polylines, uint16_t tileLon,
                           uint16_t tileLat) {
  uint16_t maxLon = 0, maxLat = 0;
  for (const CoastPolyline& line : polylines)
    for (const CoastPoint& p : line.points) {
      maxLon = std::max(maxLon, p.lon);
      maxLat = std::max(maxLat, p.lat);
    }
  CoastHeader h;
  h.tileLon = tileLon;
  h.tileLat = tileLat;
  // The quotient is the index of the last tile, so the count is one more: with maxLon 1800 and
  // tiles of 900 the last column is 2 and there are 3. Both tile sizes must be non-zero. Without
  // polylines one empty tile remains.
  h.columns = static_cast<uint16_t>(maxLon / tileLon + 1);
  h.rows = static_cast<uint16_t>(maxLat / tileLat + 1);

  std::vector<Chunk> chunks = cutIntoChunks(polylines, tileLon, tileLat);
  // The tiles hold pointers into chunks, which must not grow or move from here on.
  std::vector<std::vector<const Chunk*>> tiles(static_cast<std::size_t>(h.tileCount()));
  // Goes by the bounding box, not by the line: a box from 880 to 905 in longitude, within one row,
  // lands in columns 0 and 1. A slanting chunk may so be listed in a tile it never enters.
  for (const Chunk& c : chunks)
    for (int y = c.minLat / tileLat; y <= c.maxLat / tileLat; ++y)
      for (int x = c.minLon / tileLon; x <= c.maxLon / tileLon; ++x)
        tiles[static_cast<std::size_t>(y) * h.columns + static_cast<std::size_t>(x)].push_back(&c);

  std::string body;
  std::vector<uint32_t> index;
  const auto indexEnd = static_cast<uint32_t>(h.indexEnd());
  for (std::vector<const Chunk*>& tile : tiles) {
    // Taken before the tile's chunks are appended, so an empty tile has the same offset as the one
    // after it. Offsets count from the start of the file: with 3 x 2 tiles the index ends at 32 +
    // 4 * 7 = 60, where tile 0 starts.
    index.push_back(indexEnd + static_cast<uint32_t>(body.size()));
    std::stable_sort(tile.begin(), tile.end(),
                     [](const Chunk* a, const Chunk* b) { return a->kind < b->kind; });
    for (const Chunk* c : tile) {
      appendChunk(body, *c);
      // Counted per stored copy, so a chunk in two tiles counts twice. The header can therefore be
      // encoded only after this loop.
      ++h.chunkCount;
      h.pointCount += static_cast<uint32_t>(c->points.size());
    }
  }
  index.push_back(indexEnd + static_cast<uint32_t>(body.size()));

  std::string out(CoastHeaderSize, '\0');
  encodeCoastHeader(h, reinterpret_cast<uint8_t*>(out.data()));
  for (uint32_t offset : index)
    for (int i = 0; i < 4; ++i) out += static_cast<char>(offset >> (8 * i));
  return out + body;
}

// ---------------------------------------------------------------------------
// The file
// ---------------------------------------------------------------------------

int buildCoastFile(const std::string& sourcePath, const std::string& dir, std::string& error,
                   int64_t* polylineCount, int64_t* pointCount) {
  const InterruptGuard guard;
  std::string text;
  if (const int status =
          readInputText(sourcePath, MaxCoastTextBytes, MaxCoastLineBytes, text, error);
      status != 0)
    return status;
  std::vector<CoastPolyline> polylines;
  if (!parseCoastText(text, polylines, error)) {
    error = sourcePath + ": " + error;
    return 1;
  }
  // Swapping with an empty string gives the memory back, which clear() need not do, before the
  // output is built. The polylines hold numbers, no views into the text.
  std::string().swap(text);
  std::string bytes = coastFileBytes(polylines);
  // coastFileBytes narrows its offsets to 32 bits without a test. No offset exceeds the total
  // size, so this one comparison, made before anything is written, shows that none wrapped.
  if (bytes.size() > UINT32_MAX) {
    error = sourcePath + ": too many points for the file's 32-bit offsets";
    return 1;
  }
  // Into the directory's set when it has one (or has no record files yet);
  // beside record files made without a set, on its own as they are.
  const std::string path = dir + "/" + CoastFileName;
  struct stat st {};
  const bool handMade = ::stat((dir + "/" + DataSetFileName).c_str(), &st) != 0 &&
                        ::stat((dir + "/" + NamesFileName).c_str(), &st) == 0;
  bool written = false;
  removeOutputLeftovers(path);  // of a coast file written on its own
  if (handMade) {
    removeDataSetLeftovers(dir);
    written = replaceOutputFile(path, bytes, error, 0644, true);
  } else {
    written = writeDataSet(dir, {{CoastFileName, std::move(bytes)}}, error);
    if (!written) error = path + ": " + error;
  }
  // A write that failed after a signal returns 128 + its number, 130 for SIGINT; other failures
  // return 1.
  if (!written) return interruptingSignal() != 0 ? 128 + interruptingSignal() : 1;
  if (polylineCount) *polylineCount = static_cast<int64_t>(polylines.size());
  // Counts the points of the text. The header's pointCount is larger where chunks share a point or
  // are stored in several tiles.
  if (pointCount) {
    *pointCount = 0;
    for (const CoastPolyline& p : polylines) *pointCount += static_cast<int64_t>(p.points.size());
  }
  return 0;
}
