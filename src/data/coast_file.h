// terrix.cst: the coast, lakes and national borders the map draws under the
// comuni, cut into tiles of the records' offset plane so that a redraw reads
// only the tiles of its window. Optional: without the file the map has no
// such layer.
//
// Layout, all numbers little-endian:
//   header (CoastHeaderSize bytes)
//     0  8  CoastMagic
//     8  2  tileLon     arc-seconds of longitude one tile spans
//    10  2  tileLat     arc-seconds of latitude
//    12  2  columns     tiles from west to east, the first at lonOffset 0
//    14  2  rows        tiles from south to north, the first at latOffset 0
//    16  4  chunkCount  chunk records stored, copies included
//    20  4  pointCount  points stored, copies included
//    24  8  zero
//   index: columns * rows + 1 offsets (u32) from the start of the file; tile
//     row * columns + column holds the bytes [index[t], index[t + 1]). The
//     first offset is the end of the index, the last the size of the file.
//   tiles, row after row: chunk records, coast first and borders last:
//     0  1  kind (CoastKind)
//     1  1  zero
//     2  2  count, 2 or more
//     4  8  minLon, minLat, maxLon, maxLat: the bounding box of the points
//    12     count points of 4 bytes: lonOffset, latOffset
// A chunk is a run of a polyline; the next chunk of the same polyline starts
// at its last point. A chunk is stored in every tile its bounding box
// overlaps, so the tiles of a window hold every line that can cross it; a
// reader that meets a chunk in several tiles draws it from one of them.
//
// Nothing here is fatal: the file is optional, and a damaged one costs at
// most its lines. Every offset and count read from the file is checked
// against the file before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DataFile;

constexpr const char* CoastFileName = "terrix.cst";
constexpr char CoastMagic[8] = {'T', 'R', 'X', 'C', 'S', 'T', '0', '1'};
constexpr int CoastHeaderSize = 32;
constexpr int CoastChunkHeadSize = 12;
constexpr int CoastPointSize = 4;
constexpr int64_t MaxCoastFileBytes = int64_t{1} << 28;  // far more than the real one needs

enum CoastKind : uint8_t {
  CoastSea = 1,         // the sea's shore, lagoons included
  CoastLake = 2,        // lake shores
  CoastLakeIsland = 3,  // shores of islands in lakes
  CoastBorder = 4,      // national borders
  // Not drawn: where a shore runs out of the box, the run along the box's
  // edge that closes its ring, land on the same side, so that the water can
  // be filled (coast_builder.h). Each closes a shore of kind - 4.
  CoastSeaClosure = 5,
  CoastLakeClosure = 6,
  CoastLakeIslandClosure = 7,
};
constexpr int CoastKindCount = 7;
constexpr int CoastClosureOffset = 4;  // closure kind - kind of the shore it closes

struct CoastHeader {
  uint16_t tileLon = 0, tileLat = 0;
  uint16_t columns = 0, rows = 0;
  uint32_t chunkCount = 0, pointCount = 0;

  int32_t tileCount() const { return int32_t{columns} * rows; }
  int64_t indexEnd() const { return CoastHeaderSize + 4 * (int64_t{tileCount()} + 1); }
};

// One chunk record as stored; points points at its count points in the
// bytes it was decoded from.
struct CoastChunk {
  uint8_t kind = 0;
  uint16_t count = 0;
  uint16_t minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
  const uint8_t* points = nullptr;

  uint16_t lon(int i) const {
    return static_cast<uint16_t>(points[4 * i] | points[4 * i + 1] << 8);
  }
  uint16_t lat(int i) const {
    return static_cast<uint16_t>(points[4 * i + 2] | points[4 * i + 3] << 8);
  }
};

// --- byte layout (pure; shared by the builder, the checker and the map) ---

// The header of a file of fileSize bytes from its first bytes; false when it
// is not one of ours or cannot describe that file: wrong magic, a tile of
// zero size, no tiles, tiles reaching past offset 65535, an index that does
// not fit in the file.
bool decodeCoastHeader(const uint8_t* bytes, std::size_t size, int64_t fileSize, CoastHeader& h);
void encodeCoastHeader(const CoastHeader& h, uint8_t out[CoastHeaderSize]);

// The chunk record at block[at]; on success at moves past it. False, with at
// unchanged, when the record does not fit in size bytes, has fewer than two
// points or a kind outside CoastKind.
bool decodeCoastChunk(const uint8_t* block, std::size_t size, std::size_t& at, CoastChunk& c);

// The u32 at p.
inline uint32_t coastOffsetAt(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Every fault of a whole file given as its bytes: the header, an index that
// rises and stays within the file, tiles made exactly of chunk records, each
// chunk's box equal to its points' box, overlapping its tile and its points
// inside the tiles, each chunk stored in every tile its box overlaps, the
// counts of the header. Lists at most maxListed faults, counts all.
struct CoastCheckReport {
  std::vector<std::string> faults;
  int64_t faultCount = 0;
  int64_t chunkCount = 0, pointCount = 0;
};
CoastCheckReport checkCoastBytes(std::string_view bytes, std::size_t maxListed = 1000);

// --- the open file (a part of DataSet, query/dataset.h) ---

// The open coast file: a read-only descriptor, read by pread (any number of
// threads at once), so that a file that shrinks while open costs lines and
// never more. Owns the descriptor: moved, never copied, closed when it goes.
struct CoastFile {
  int fd = -1;
  int64_t size = 0;
  CoastHeader header;

  CoastFile() = default;
  ~CoastFile();
  CoastFile(CoastFile&& other) noexcept;
  CoastFile& operator=(CoastFile&& other) noexcept;
  CoastFile(const CoastFile&) = delete;
  CoastFile& operator=(const CoastFile&) = delete;
  bool open() const { return fd >= 0; }
};

// Opens the file at path read-only, as the record files are opened (without
// blocking, regular files of at most MaxCoastFileBytes only). False, with
// coast closed, when there is no such file, it is refused, or its header
// does not describe it: the map then goes without the layer.
bool openCoastFile(const std::string& path, CoastFile& coast);
// The same for a file already open (tryOpenDataFile; openDataSet proves it
// against the set file first): coast takes its descriptor, or file is closed.
bool coastFileOf(DataFile& file, CoastFile& coast);

// Reads size bytes at offset into out; false on any failure or a short read
// (the file shrank since it was opened).
bool readCoastBytes(const CoastFile& coast, int64_t offset, std::size_t size, uint8_t* out);
