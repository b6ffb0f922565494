// The record files: byte layout, scrambling, and the checked read operations.
//
// A record is decoded from its stored bytes in two steps, always in this
// order: descramble (exclusive or with the format's keys), then take the
// little-endian fields apart. Encoding is the same two steps backwards, so
// the builder and the program can never disagree on either.
//
// The open files keep a descriptor, the byte offset of the next read and a
// small read-ahead block for scans; a positioned read is one pread of one
// record, and anything short of a whole record ends the program through
// fatalIoError. Memory stays the same whatever the size of the files.
#include "data/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "base/fatal.h"
#include "data/data_file.h"

RecordFile NamesFile;
RecordFile CoordsFile;
int32_t NameCount = 0;
int32_t CoordCount = 0;
NameRecord CurrentNameRecord;
CoordRecord CurrentCoordRecord;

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

void scrambleNameBytes(uint8_t bytes[NameRecordSize]) {
  uint8_t key = NameScrambleSeed;
  for (int i = 0; i < NameRecordSize; ++i) {
    bytes[i] ^= key;
    key = static_cast<uint8_t>(key + NameScrambleStep);  // modulo 256
  }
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

// Opens path into f as a data file (a regular file of at most MaxRecordCount
// whole records, matching its set file) and returns its number of whole
// records.
int32_t openRecordFile(RecordFile& f, const std::string& path, int recordSize) {
  if (f.fd >= 0) ::close(f.fd);  // reopened (tests): the old one is done with
  f = RecordFile{};
  f.path = path;
  f.recordSize = recordSize;
  const DataFile file = openDataFile(path, recordFileLimit(recordSize));  // fatal on failure
  f.fd = file.fd;
  return static_cast<int32_t>(file.size / recordSize);  // partial one not counted
}

// Reads up to size bytes at offset into out; returns how many (fewer only at
// the end of the file). Fatal on a read error.
int readBytesAt(RecordFile& f, uint8_t* out, int size, int64_t offset) {
  int got = 0;
  while (got < size) {
    ssize_t n =
        ::pread(f.fd, out + got, static_cast<size_t>(size - got), static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fatalIoError(ioErrorNumber(errno), f.path.c_str(), "reading");
    if (n == 0) break;  // end of file
    got += static_cast<int>(n);
  }
  return got;
}

// Reads exactly one record at f.position into out; fatal otherwise. A read
// right after a seek reads just that record; a read that continues from the
// last one is served from a read-ahead block, refilled as the scan moves on.
void readRecord(RecordFile& f, uint8_t* out) {
  assert(f.fd >= 0 && f.recordSize > 0);
  const int size = f.recordSize;
  if (!f.resident.empty()) {
    if (f.position + size > static_cast<int64_t>(f.resident.size()))
      fatalIoError(IoShortRead, f.path.c_str(), "reading");
    std::memcpy(out, f.resident.data() + f.position, static_cast<size_t>(size));
  } else if (f.seeked) {
    f.aheadSize = 0;  // nothing read before a seek is used after it
    if (readBytesAt(f, out, size, f.position) < size)
      fatalIoError(IoShortRead, f.path.c_str(), "reading");
  } else {
    int64_t inBlock = f.position - f.aheadStart;
    if (inBlock < 0 || inBlock + size > f.aheadSize) {
      const int block = (ReadAheadBytes / size) * size;  // whole records only
      f.aheadStart = f.position;
      f.aheadSize = readBytesAt(f, f.ahead.data(), block, f.position);
      inBlock = 0;
      if (f.aheadSize < size) fatalIoError(IoShortRead, f.path.c_str(), "reading");
    }
    std::memcpy(out, f.ahead.data() + inBlock, static_cast<size_t>(size));
  }
  f.seeked = false;
  f.position += size;
  ++f.reads;
}

void closeRecordFile(RecordFile& f) {
  f.resident = std::string();
  if (f.fd < 0) return;
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && errno != EINTR)
    fatalIoError(ioErrorNumber(errno), f.path.c_str(), "closing");
}

}  // namespace

void keepResident(RecordFile& f) {
  assert(f.fd >= 0 && f.recordSize > 0);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) fatalIoError(ioErrorNumber(errno), f.path.c_str(), "reading");
  const int64_t whole = std::min<int64_t>(st.st_size / f.recordSize, MaxRecordCount) * f.recordSize;
  std::string bytes(static_cast<std::size_t>(whole), '\0');
  if (readBytesAt(f, reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(whole), 0) < whole)
    fatalIoError(IoShortRead, f.path.c_str(), "reading");
  f.resident = std::move(bytes);
}

void openNamesFile(const std::string& path) {
  NameCount = openRecordFile(NamesFile, path, NameRecordSize);
}

void openCoordsFile(const std::string& path) {
  CoordCount = openRecordFile(CoordsFile, path, CoordRecordSize);
}

void closeDataFiles() {
  closeRecordFile(NamesFile);
  closeRecordFile(CoordsFile);
}

// Positioning past the end is allowed: the read that follows fails.
void seekNameRecord(uint16_t i) {
  NamesFile.position = int64_t{i} * NameRecordSize;
  NamesFile.seeked = true;
}
void seekCoordRecord(uint16_t i) {
  CoordsFile.position = int64_t{i} * CoordRecordSize;
  CoordsFile.seeked = true;
}

void readNameRecord() {
  uint8_t bytes[NameRecordSize];
  readRecord(NamesFile, bytes);
  CurrentNameRecord = decodeNameRecord(bytes);
}

void readCoordRecord() {
  uint8_t bytes[CoordRecordSize];
  readRecord(CoordsFile, bytes);
  CurrentCoordRecord = decodeCoordRecord(bytes);
}

std::string dataFilePath(const std::string& dir, const char* fileName) {
  if (dir.empty()) return fileName;
  return dir.back() == '/' ? dir + fileName : dir + "/" + fileName;
}
