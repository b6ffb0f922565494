// terrix.cst: byte layout, the checker, and the open file's checked reads.
//
// The decoders take a pointer and the number of bytes behind it and never
// look past them; the checker runs them over a whole file held in memory,
// the map over the bytes of the tiles it reads. The open file is read with
// positioned reads only, so a file that shrinks under the program gives
// short reads (refused), never a fault.
#include "data/coast_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "data/data_file.h"

// ---------------------------------------------------------------------------
// Byte layout
// ---------------------------------------------------------------------------

namespace {

constexpr int32_t OffsetRange = 65536;  // lonOffset and latOffset are 16 bits

// Built from single bytes, so neither the machine's byte order nor the alignment of p matters. The
// caller must know that two bytes are there.
uint16_t wordAt(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void putWord(uint8_t* p, uint16_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
}
void putLong(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Relies on the kinds being consecutive from CoastSea to CoastLakeIslandClosure; a kind added
// after the last one needs a new upper bound here.
bool validKind(uint8_t k) {
  return k >= CoastSea && k <= CoastLakeIslandClosure;
}

}  // namespace

bool decodeCoastHeader(const uint8_t* bytes, std::size_t size, int64_t fileSize, CoastHeader& h) {
  // The size test must come first: the comparison and the field reads below, up to byte 23, rely
  // on it.
  if (size < CoastHeaderSize || std::memcmp(bytes, CoastMagic, sizeof CoastMagic) != 0)
    return false;
  CoastHeader d;
  d.tileLon = wordAt(bytes + 8);
  d.tileLat = wordAt(bytes + 10);
  d.columns = wordAt(bytes + 12);
  d.rows = wordAt(bytes + 14);
  d.chunkCount = coastOffsetAt(bytes + 16);
  d.pointCount = coastOffsetAt(bytes + 20);
  // Readers divide by these values: checkCopies by the tile sizes, checkTile by the columns.
  if (d.tileLon == 0 || d.tileLat == 0 || d.columns == 0 || d.rows == 0) return false;
  // Multiplied in 64 bits, since two 16-bit values can exceed an int32_t. 256 columns of 256 end
  // exactly at 65536 and pass; 257 reach 65792 and are refused.
  if (int64_t{d.columns} * d.tileLon > OffsetRange || int64_t{d.rows} * d.tileLat > OffsetRange)
    return false;  // tiles past the offsets' range
  // Measured against the whole file, not against size, because coastFileOf passes only the first
  // 32 bytes. A grid of 2 x 2 needs 32 + 4 * 5 = 52 bytes.
  if (d.indexEnd() > fileSize) return false;
  h = d;
  return true;
}

void encodeCoastHeader(const CoastHeader& h, uint8_t out[CoastHeaderSize]) {
  // Clears bytes 24 to 31 as well, which no field fills and which checkHeader wants zero.
  std::memset(out, 0, CoastHeaderSize);
  std::memcpy(out, CoastMagic, sizeof CoastMagic);
  putWord(out + 8, h.tileLon);
  putWord(out + 10, h.tileLat);
  putWord(out + 12, h.columns);
  putWord(out + 14, h.rows);
  putLong(out + 16, h.chunkCount);
  putLong(out + 20, h.pointCount);
}

bool decodeCoastChunk(const uint8_t* block, std::size_t size, std::size_t& at, CoastChunk& c) {
  // at is compared first because size - at is unsigned and would wrap to a huge number if at lay
  // past the end.
  if (at > size || size - at < CoastChunkHeadSize) return false;
  const uint8_t* p = block + at;
  CoastChunk d;
  d.kind = p[0];
  d.count = wordAt(p + 2);
  d.minLon = wordAt(p + 4);
  d.minLat = wordAt(p + 6);
  d.maxLon = wordAt(p + 8);
  d.maxLat = wordAt(p + 10);
  if (!validKind(d.kind) || d.count < 2) return false;
  // The count comes from the file, so the full length, 12 + 3 * 4 = 24 bytes for 3 points, is
  // compared with what is left before points is set. Byte 1 of the record is not judged here;
  // checkTile reports it.
  const std::size_t length = CoastChunkHeadSize + std::size_t{d.count} * CoastPointSize;
  if (size - at < length) return false;  // runs past the block
  // Points into block, nothing is copied: the block must outlive the chunk.
  d.points = p + CoastChunkHeadSize;
  c = d;
  at += length;
  return true;
}

// ---------------------------------------------------------------------------
// The checker
// ---------------------------------------------------------------------------

namespace {

// Collects faults into a report it only refers to. faultCount goes on rising once cap texts are
// listed, so a badly damaged file cannot fill the memory with messages.
struct CoastFaults {
  CoastCheckReport& report;
  std::size_t cap;
  void add(const std::string& what) {
    ++report.faultCount;
    if (report.faults.size() < cap)
      report.faults.push_back(std::string(CoastFileName) + ": " + what);
  }
};

// The header's own faults, one by one (decodeCoastHeader only says no).
bool checkHeader(std::string_view bytes, CoastHeader& h, CoastFaults& f) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (bytes.size() < CoastHeaderSize) {
    f.add("shorter than its " + std::to_string(CoastHeaderSize) + "-byte header");
    return false;
  }
  if (std::memcmp(b, CoastMagic, sizeof CoastMagic) != 0) {
    f.add("not a coast file (no TRXCST01 at the start)");
    return false;
  }
  if (!decodeCoastHeader(b, bytes.size(), static_cast<int64_t>(bytes.size()), h)) {
    // Reads the raw words again, since decodeCoastHeader leaves h untouched when it refuses.
    f.add("header: tiles of " + std::to_string(wordAt(b + 8)) + " x " +
          std::to_string(wordAt(b + 10)) + " arc-seconds, " + std::to_string(wordAt(b + 12)) +
          " x " + std::to_string(wordAt(b + 14)) +
          " of them: empty, past the 16-bit offsets, or an index longer than the file");
    return false;
  }
  // A byte that should be zero is a fault but does not hinder decoding, so the check goes on and
  // returns true. Only the first such byte is listed.
  for (int i = 24; i < CoastHeaderSize; ++i)
    if (b[i] != 0) {
      f.add("header: byte " + std::to_string(i) + " is not zero");
      break;
    }
  return true;
}

// The index: from its own end to the end of the file, never falling.
bool checkIndex(std::string_view bytes, const CoastHeader& h, CoastFaults& f) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t tiles = h.tileCount();
  uint32_t previous = 0;
  // Runs to t == tiles inclusive, as the index has one entry more than there are tiles;
  // decodeCoastHeader has proved that they all fit in the file.
  for (int32_t t = 0; t <= tiles; ++t) {
    uint32_t offset = coastOffsetAt(b + CoastHeaderSize + 4 * t);
    if (t == 0 && offset != h.indexEnd()) {
      f.add("index: tile 0 starts at " + std::to_string(offset) + ", not at the index's end " +
            std::to_string(h.indexEnd()));
      return false;
    }
    // Equal offsets are allowed and mean an empty tile: 60, 84, 84 gives tile 0 24 bytes and tile
    // 1 none. checkCoastBytes later subtracts neighbouring offsets without a test of its own and
    // so depends on this one.
    if (offset < previous || offset > bytes.size()) {
      f.add("index: tile " + std::to_string(t) + " starts at " + std::to_string(offset) +
            ", before the tile ahead of it or past the end of the file");
      return false;
    }
    previous = offset;
  }
  if (previous != bytes.size()) {
    f.add("index: the tiles end at " + std::to_string(previous) + ", the file at " +
          std::to_string(bytes.size()));
    return false;
  }
  return true;
}

// The chunk records of each tile, as their bytes, for the check that each
// chunk is stored in every tile its box overlaps.
using TileRecords = std::vector<std::set<std::string_view>>;

void checkTile(const uint8_t* block, std::size_t size, int32_t tile, const CoastHeader& h,
               CoastFaults& f, TileRecords& records) {
  // Tiles are numbered row by row from the south-west: with 3 columns, tile 7 is column 1, row 2,
  // and with tiles of 900 x 450 its corner lies at 900, 900.
  const int32_t column = tile % h.columns, row = tile / h.columns;
  const int32_t west = column * h.tileLon, south = row * h.tileLat;
  const int32_t boxLon = int32_t{h.columns} * h.tileLon, boxLat = int32_t{h.rows} * h.tileLat;
  const std::string where = "tile " + std::to_string(tile) + " (column " + std::to_string(column) +
                            ", row " + std::to_string(row) + ")";
  std::size_t at = 0;
  uint8_t lastKind = 0;
  while (at < size) {
    const std::size_t start = at;
    CoastChunk c;
    // Without a valid record its length is unknown, and so is the start of the next one. The rest
    // of this tile is given up; the other tiles are still checked.
    if (!decodeCoastChunk(block, size, at, c)) {
      f.add(where + ": no whole chunk record at byte " + std::to_string(start) +
            " of the tile (a bad kind, fewer than 2 points, or past the tile's end)");
      return;
    }
    ++f.report.chunkCount;
    f.report.pointCount += c.count;
    const std::string chunk = where + ", chunk at byte " + std::to_string(start);
    if (block[start + 1] != 0) f.add(chunk + ": byte 1 is not zero");
    if (c.kind < lastKind)
      f.add(chunk + ": kind " + std::to_string(c.kind) + " after " + std::to_string(lastKind));
    // Updated even after a fault, so the kinds 1, 4, 2, 3 give one fault, at the 2, and not a
    // second at the 3.
    lastKind = c.kind;
    uint16_t minLon = UINT16_MAX, minLat = UINT16_MAX, maxLon = 0, maxLat = 0;
    bool outside = false;
    for (int i = 0; i < c.count; ++i) {
      minLon = std::min(minLon, c.lon(i));
      maxLon = std::max(maxLon, c.lon(i));
      minLat = std::min(minLat, c.lat(i));
      maxLat = std::max(maxLat, c.lat(i));
      outside = outside || c.lon(i) >= boxLon || c.lat(i) >= boxLat;
    }
    // Entered even when the record has faults, so that checkCopies can still find it from other
    // tiles.
    records[tile].insert(
        std::string_view(reinterpret_cast<const char*>(block + start), at - start));
    if (outside) f.add(chunk + ": a point outside the tiles");
    // Whether the box meets the tile is asked only once the box is known to be right. The west and
    // south edges belong to the tile, the east and north ones do not: in a tile from 900 to 1800,
    // maxLon 900 overlaps and minLon 1800 misses.
    if (minLon != c.minLon || minLat != c.minLat || maxLon != c.maxLon || maxLat != c.maxLat)
      f.add(chunk + ": its box is not the box of its points");
    else if (c.maxLon < west || c.minLon >= west + h.tileLon || c.maxLat < south ||
             c.minLat >= south + h.tileLat)
      f.add(chunk + ": its box misses the tile");
  }
}

}  // namespace

// Every chunk is also stored in the other tiles its box overlaps (within
// the tiles), so that a window sees it from any of them.
void checkCopies(const CoastHeader& h, const TileRecords& records, CoastFaults& f) {
  for (int32_t t = 0; t < h.tileCount(); ++t)
    for (std::string_view record : records[t]) {
      const auto* p = reinterpret_cast<const uint8_t*>(record.data());
      // A box may reach past the last tile, which checkTile has reported by then; the clamp keeps
      // the lookups in records within its bounds.
      const int32_t column1 = std::min<int32_t>(wordAt(p + 8) / h.tileLon, h.columns - 1);
      const int32_t row1 = std::min<int32_t>(wordAt(p + 10) / h.tileLat, h.rows - 1);
      bool missing = false;
      // Stops at the first tile without the record, so each stored copy gives at most one fault. A
      // chunk due in three tiles and absent from one is reported twice, once from each tile that
      // has it. Copies must match byte for byte.
      for (int32_t row = wordAt(p + 6) / h.tileLat; row <= row1 && !missing; ++row)
        for (int32_t column = wordAt(p + 4) / h.tileLon; column <= column1 && !missing; ++column)
          missing = records[row * h.columns + column].count(record) == 0;
      if (missing)
        f.add("tile " + std::to_string(t) + ": a chunk missing from another tile its box overlaps");
    }
}

CoastCheckReport checkCoastBytes(std::string_view bytes, std::size_t maxListed) {
  CoastCheckReport report;
  CoastFaults f{report, maxListed};
  CoastHeader h;
  // The tile loop uses the index without further tests, so a fault that makes the header or index
  // unusable ends the check here, with the counts still 0.
  if (!checkHeader(bytes, h, f) || !checkIndex(bytes, h, f)) return report;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  TileRecords records(static_cast<std::size_t>(h.tileCount()));
  for (int32_t t = 0; t < h.tileCount(); ++t) {
    uint32_t from = coastOffsetAt(b + CoastHeaderSize + 4 * t);
    uint32_t to = coastOffsetAt(b + CoastHeaderSize + 4 * (t + 1));
    checkTile(b + from, to - from, t, h, f, records);
  }
  checkCopies(h, records, f);
  // A tile given up halfway leaves the totals short, so one bad record often brings this fault
  // along too.
  if (report.chunkCount != h.chunkCount || report.pointCount != h.pointCount)
    f.add("header: " + std::to_string(h.chunkCount) + " chunks and " +
          std::to_string(h.pointCount) + " points, the tiles hold " +
          std::to_string(report.chunkCount) + " and " + std::to_string(report.pointCount));
  return report;
}

// ---------------------------------------------------------------------------
// The open file
// ---------------------------------------------------------------------------

namespace {

// size bytes at offset; false on an error or a short read.
bool preadAll(int fd, uint8_t* out, std::size_t size, int64_t offset) {
  std::size_t got = 0;
  // pread may deliver less than asked, so the rest is requested from where it stopped. A call
  // broken off by a signal is repeated; 0 means the end of the file.
  while (got < size) {
    ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error, or the end of the file
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

CoastFile::~CoastFile() {
  if (fd >= 0) ::close(fd);  // read-only: nothing to lose
}

// The -1 left in other keeps its destructor from closing the descriptor that now belongs here.
CoastFile::CoastFile(CoastFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)), size(other.size), header(other.header) {}

CoastFile& CoastFile::operator=(CoastFile&& other) noexcept {
  // Without this test, moving an object onto itself would close its own descriptor.
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
    size = other.size;
    header = other.header;
  }
  return *this;
}

bool openCoastFile(const std::string& path, CoastFile& coast) {
  coast = CoastFile{};
  DataFile file;
  if (tryOpenDataFile(path, MaxCoastFileBytes, file) != 0) return false;  // regular files only
  return coastFileOf(file, coast);
}

// Either way file gives up its descriptor and ends with fd -1, so the caller has nothing left to
// close. Only the header is checked here; index entries and chunks are not looked at.
bool coastFileOf(DataFile& file, CoastFile& coast) {
  coast = CoastFile{};
  uint8_t head[CoastHeaderSize];
  CoastHeader h;
  if (!preadAll(file.fd, head, sizeof head, 0) ||
      !decodeCoastHeader(head, sizeof head, file.size, h)) {
    ::close(file.fd);
    file.fd = -1;
    return false;
  }
  coast.fd = std::exchange(file.fd, -1);
  coast.size = file.size;
  coast.header = h;
  return true;
}

bool readCoastBytes(const CoastFile& coast, int64_t offset, std::size_t size, uint8_t* out) {
  // Compared by subtraction, so that offset + size cannot overflow: in a file of 100 bytes, 20
  // bytes at 90 are refused because only 10 are left. If the read itself fails, out may already be
  // partly filled.
  if (coast.fd < 0 || offset < 0 || offset > coast.size ||
      static_cast<int64_t>(size) > coast.size - offset)
    return false;  // outside the file as it was opened
  return preadAll(coast.fd, out, size, offset);
}
