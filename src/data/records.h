// The two record files: terrix.nom (names, 40-byte records, sorted by name)
// and terrix.coo (coordinates, 9-byte records, sorted by latOffset).
//
// Records are stored scrambled and descrambled on every read. Files are
// mapped read-only and never copied: every access decodes one record from
// the mapping. Every failure is fatal (fatalIoError); a read shorter than a
// record is error 100.
// The scrambling constants below are part of the file format and are shared
// by the program and the builder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/mapped_file.h"

constexpr int NameRecordSize = 40;
constexpr int CoordRecordSize = 9;
constexpr int RecordNameLength = 35;
constexpr int32_t MaxRecordCount = 65536;  // record numbers are 16 bits

// The largest size a file of recordSize-byte records may have: the most
// records 16-bit numbers address, and a partial record that is not counted.
constexpr int64_t recordFileLimit(int recordSize) {
  return int64_t{MaxRecordCount} * recordSize + recordSize - 1;
}

// The origin of the coordinate offsets, in arc-seconds: latOffset 0 is
// 35 N, lonOffset 0 is 5 E.
constexpr int32_t LatitudeOriginSeconds = 35 * 3600;
constexpr int32_t LongitudeOriginSeconds = 5 * 3600;

constexpr const char* NamesFileName = "terrix.nom";
constexpr const char* CoordsFileName = "terrix.coo";

// Scrambling constants (file format).
constexpr uint8_t NameScrambleSeed = 0xA7;
constexpr uint8_t NameScrambleStep = 0x35;
constexpr uint16_t LatitudeKeyWord = 0x5C3B;
constexpr uint16_t LongitudeKeyWord = 0xE18D;
constexpr uint16_t IndexKeyWord = 0x2A96;
constexpr uint8_t KindKeyByte = 0xC4;

enum NameKind : uint8_t { ItalianOnly = 1, BothLanguages = 2, GermanOnly = 3 };

struct NameRecord {
  uint8_t region = 0;
  uint8_t province = 0;
  uint16_t coordIndex = 0;
  uint8_t kind = 0;
  std::array<char, RecordNameLength> name{};  // blank-padded, no terminator
};

struct CoordRecord {
  uint16_t latOffset = 0;  // arc-seconds north of 35 N
  uint16_t lonOffset = 0;  // arc-seconds east of 5 E
  uint16_t nameIndex = 0;
  uint8_t kind = 0;
  uint16_t population = 0;  // units of 50 inhabitants, 0 = unknown
};

// --- byte layout and scrambling (pure; shared with the builder) ---
void encodeNameRecord(const NameRecord& r, uint8_t out[NameRecordSize]);  // scrambled
NameRecord decodeNameRecord(const uint8_t in[NameRecordSize]);            // descrambles
void encodeCoordRecord(const CoordRecord& r, uint8_t out[CoordRecordSize]);
CoordRecord decodeCoordRecord(const uint8_t in[CoordRecordSize]);
void scrambleNameBytes(uint8_t bytes[NameRecordSize]);    // its own inverse
void scrambleCoordBytes(uint8_t bytes[CoordRecordSize]);  // its own inverse

// A NameRecord with name (code page 437, stored as given: the caller
// upper-cases it) blank-padded to 35 characters, cut at 35 if longer.
NameRecord makeNameRecord(std::string_view name, uint8_t kind, uint8_t province, uint8_t region,
                          uint16_t coordIndex);

// --- the open files ---
// A record file is mapped read-only when it is opened (mapped_file.h) and
// never changes afterwards: a read is a decode of the record's bytes in the
// mapping, with no position and no current record, so any number of
// threads may read one file at once. A read that does not find a whole
// record inside the file as it was opened is error 100 (fatalIoError).
struct RecordFile {
  MappedFile bytes;    // the whole file as opened
  std::string path;    // as opened, for reports
  int recordSize = 0;  // 0 when nothing is open
  int32_t count = 0;   // whole records; a trailing partial one is not counted
  bool open() const { return recordSize > 0; }
};

// The records a caller read, by file: given to a read as a counter the
// caller owns (tests and benchmarks hold the searches to their bounds).
struct RecordReads {
  int64_t names = 0;
  int64_t coords = 0;
  int64_t keys = 0;
  int64_t extension = 0;   // entries of terrix.ext (data/extension_file.h)
  int64_t coastBytes = 0;  // bytes of terrix.cst (data/coast_file.h)
  int64_t lastName = -1;   // the name record read last
};

// dir/fileName; fileName alone when dir is empty.
std::string dataFilePath(const std::string& dir, const char* fileName);

// Opens the file at path read-only and counts its whole records; a
// trailing partial record is not counted. Fatal on any failure
// (openDataFile): 2 missing, 5 unreadable, 101 not a regular file, 102 more
// than MaxRecordCount records, 103 not of the build its set file names.
RecordFile openNamesFile(const std::string& path);
RecordFile openCoordsFile(const std::string& path);

// The open data file at path (tryOpenDataFile, checked by the caller) as a
// record file of recordSize-byte records: mapped (its descriptor closed) and
// its whole records counted. Fatal when it cannot be mapped.
RecordFile recordFileOf(DataFile& file, const std::string& path, int recordSize);

// A further record file of recordSize-byte records, at most maxBytes: opened
// like the two above (openDataFile) and its whole records counted; false,
// with f closed, when there is no file at path. Any other failure is fatal.
bool openOptionalRecordFile(RecordFile& f, const std::string& path, int recordSize,
                            int64_t maxBytes);

// The recordSize bytes of record i of f; fatal (error 100) unless the whole
// record lies inside the file. Counts nothing.
const uint8_t* recordBytes(const RecordFile& f, int64_t i);

// Record i, decoded; fatal as recordBytes. Counted in reads when given.
NameRecord readNameRecord(const RecordFile& names, int64_t i, RecordReads* reads = nullptr);
CoordRecord readCoordRecord(const RecordFile& coords, int64_t i, RecordReads* reads = nullptr);

// The stored name of name record i against name (35 bytes, compared as
// unsigned): negative, 0 or positive as memcmp. A read of the record like
// readNameRecord (fatal as recordBytes, counted in reads when given), but
// only the bytes up to the first that differs are descrambled: the probes
// of a binary search decode nothing else.
int compareStoredName(const RecordFile& names, int64_t i, const char* name,
                      RecordReads* reads = nullptr);
