// The record files: byte layout, scrambling, and the checked read operations.
//
// A record is decoded from its stored bytes in two steps, always in this
// order: descramble (exclusive or with the format's keys), then take the
// little-endian fields apart. Encoding is the same two steps backwards, so
// the builder and the program can never disagree on either.
//
// The open files are read-only mappings: a read decodes one record where it
// lies, and anything short of a whole record ends the program through
// fatalIoError. The heap holds nothing of the files.
#include "data/records.h"

#include <cassert>
#include <cstring>

#include "base/fatal.h"
#include "data/data_file.h"

// ---------------------------------------------------------------------------
// Byte layout and scrambling
// ---------------------------------------------------------------------------

namespace {

uint16_t getWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void putWord(uint8_t* p, uint16_t w) {
  p[0] = static_cast<uint8_t>(w & 0xFF);
  p[1] = static_cast<uint8_t>(w >> 8);
}

void xorWord(uint8_t* p, uint16_t key) {
  putWord(p, getWord(p) ^ key);
}

}  // namespace

// The key of each byte of a name record: the seed, then one step more for
// every byte, modulo 256; as a table the exclusive or is one pass the
// compiler does many bytes at a time (every read of a name record does it).
constexpr std::array<uint8_t, NameRecordSize> NameKeys = [] {
  std::array<uint8_t, NameRecordSize> keys{};
  uint8_t key = NameScrambleSeed;
  for (uint8_t& k : keys) {
    k = key;
    key = static_cast<uint8_t>(key + NameScrambleStep);  // modulo 256
  }
  return keys;
}();

void scrambleNameBytes(uint8_t bytes[NameRecordSize]) {
  for (int i = 0; i < NameRecordSize; ++i) bytes[i] ^= NameKeys[static_cast<std::size_t>(i)];
}

// Offsets 0 lat, 2 lon, 4 nameIndex, 6 kind, 7 population (keyed like lon).
void scrambleCoordBytes(uint8_t bytes[CoordRecordSize]) {
  xorWord(bytes + 0, LatitudeKeyWord);
  xorWord(bytes + 2, LongitudeKeyWord);
  xorWord(bytes + 4, IndexKeyWord);
  bytes[6] ^= KindKeyByte;
  xorWord(bytes + 7, LongitudeKeyWord);
}

void encodeNameRecord(const NameRecord& r, uint8_t out[NameRecordSize]) {
  out[0] = r.region;
  out[1] = r.province;
  putWord(out + 2, r.coordIndex);
  out[4] = r.kind;
  std::memcpy(out + 5, r.name.data(), RecordNameLength);
  scrambleNameBytes(out);
}

NameRecord decodeNameRecord(const uint8_t in[NameRecordSize]) {
  uint8_t b[NameRecordSize];
  std::memcpy(b, in, NameRecordSize);
  scrambleNameBytes(b);
  NameRecord r;
  r.region = b[0];
  r.province = b[1];
  r.coordIndex = getWord(b + 2);
  r.kind = b[4];
  std::memcpy(r.name.data(), b + 5, RecordNameLength);
  return r;
}

void encodeCoordRecord(const CoordRecord& r, uint8_t out[CoordRecordSize]) {
  putWord(out + 0, r.latOffset);
  putWord(out + 2, r.lonOffset);
  putWord(out + 4, r.nameIndex);
  out[6] = r.kind;
  putWord(out + 7, r.population);
  scrambleCoordBytes(out);
}

CoordRecord decodeCoordRecord(const uint8_t in[CoordRecordSize]) {
  uint8_t b[CoordRecordSize];
  std::memcpy(b, in, CoordRecordSize);
  scrambleCoordBytes(b);
  CoordRecord r;
  r.latOffset = getWord(b + 0);
  r.lonOffset = getWord(b + 2);
  r.nameIndex = getWord(b + 4);
  r.kind = b[6];
  r.population = getWord(b + 7);
  return r;
}

NameRecord makeNameRecord(std::string_view name, uint8_t kind, uint8_t province, uint8_t region,
                          uint16_t coordIndex) {
  NameRecord r;
  r.region = region;
  r.province = province;
  r.coordIndex = coordIndex;
  r.kind = kind;
  r.name.fill(' ');
  std::memcpy(r.name.data(), name.data(),
              name.size() < RecordNameLength ? name.size() : RecordNameLength);
  return r;
}

// ---------------------------------------------------------------------------
// The open files
// ---------------------------------------------------------------------------

namespace {

// Opens path into f as a data file (a regular file of at most maxBytes,
// matching its set file) and maps it; false, with f closed, when
// mayBeMissing and there is no file at path.
bool openRecordFile(RecordFile& f, const std::string& path, int recordSize, int64_t maxBytes,
                    bool mayBeMissing) {
  f = RecordFile{};
  DataFile file;
  if (!mayBeMissing) {
    file = openDataFile(path, maxBytes);  // fatal on failure
  } else if (!openOptionalDataFile(path, maxBytes, file)) {
    return false;
  }
  f = recordFileOf(file, path, recordSize);
  return true;
}

}  // namespace

RecordFile recordFileOf(DataFile& file, const std::string& path, int recordSize) {
  RecordFile f;
  f.bytes = mapDataFile(file, path);  // fatal on failure
  f.path = path;
  f.recordSize = recordSize;
  f.count = static_cast<int32_t>(f.bytes.size() / recordSize);  // partial one not counted
  return f;
}

RecordFile openNamesFile(const std::string& path) {
  RecordFile f;
  openRecordFile(f, path, NameRecordSize, recordFileLimit(NameRecordSize), false);
  return f;
}

RecordFile openCoordsFile(const std::string& path) {
  RecordFile f;
  openRecordFile(f, path, CoordRecordSize, recordFileLimit(CoordRecordSize), false);
  return f;
}

bool openOptionalRecordFile(RecordFile& f, const std::string& path, int recordSize,
                            int64_t maxBytes) {
  return openRecordFile(f, path, recordSize, maxBytes, true);
}

// Positioning past the end is allowed: the read there fails.
const uint8_t* recordBytes(const RecordFile& f, int64_t i) {
  assert(f.open() && i >= 0);
  if (i >= f.bytes.size() / f.recordSize) fatalIoError(IoShortRead, f.path.c_str(), "reading");
  return f.bytes.data() + i * f.recordSize;
}

NameRecord readNameRecord(const RecordFile& names, int64_t i, RecordReads* reads) {
  assert(names.recordSize == NameRecordSize);
  const NameRecord r = decodeNameRecord(recordBytes(names, i));
  if (reads != nullptr) {
    ++reads->names;
    reads->lastName = i;
  }
  return r;
}

int compareStoredName(const RecordFile& names, int64_t i, const char* name, RecordReads* reads) {
  assert(names.recordSize == NameRecordSize);
  const uint8_t* stored = recordBytes(names, i) + 5;  // the name's bytes, still scrambled
  if (reads != nullptr) {
    ++reads->names;
    reads->lastName = i;
  }
  for (std::size_t k = 0; k < RecordNameLength; ++k) {
    const uint8_t a = stored[k] ^ NameKeys[5 + k];
    const auto b = static_cast<uint8_t>(name[k]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

CoordRecord readCoordRecord(const RecordFile& coords, int64_t i, RecordReads* reads) {
  assert(coords.recordSize == CoordRecordSize);
  const CoordRecord r = decodeCoordRecord(recordBytes(coords, i));
  if (reads != nullptr) ++reads->coords;
  return r;
}

std::string dataFilePath(const std::string& dir, const char* fileName) {
  if (dir.empty()) return fileName;
  return dir.back() == '/' ? dir + fileName : dir + "/" + fileName;
}
