// The two record files: terrix.nom (names, 40-byte records, sorted by name)
// and terrix.coo (coordinates, 9-byte records, sorted by latOffset).
//
// Records are stored scrambled and descrambled on every read. Files are
// opened read-only and never loaded: every access reads one record. Every
// failure is fatal (fatalIoError); a read shorter than a record is error 100.
// The scrambling constants below are part of the file format and are shared
// by the program and the builder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// --- the open files (program-wide) ---
// Read-ahead block for sequential reads (a scan); a seek drops it, so every
// positioned read is a fresh read of the file.
constexpr int ReadAheadBytes = 4096;

struct RecordFile {
  int fd = -1;
  int recordSize = 0;
  std::string path;        // as opened, for reports
  int64_t position = 0;    // byte offset of the next read
  int64_t reads = 0;       // records read so far (benchmarks, tests)
  bool seeked = true;      // positioned since the last read
  int64_t aheadStart = 0;  // file offset of ahead[0]
  int aheadSize = 0;       // valid bytes in ahead
  std::array<uint8_t, ReadAheadBytes> ahead{};
  std::string resident;  // the whole file, once keepResident has read it
};

extern RecordFile NamesFile;
extern RecordFile CoordsFile;
extern int32_t NameCount;
extern int32_t CoordCount;
extern NameRecord CurrentNameRecord;
extern CoordRecord CurrentCoordRecord;

// dir/fileName; fileName alone when dir is empty.
std::string dataFilePath(const std::string& dir, const char* fileName);

// Opens the file at path read-only and sets NameCount (CoordCount) to its
// number of whole records; a trailing partial record is not counted. Fatal
// on any failure (openDataFile): 2 missing, 5 unreadable, 101 not a regular
// file, 102 more than MaxRecordCount records, 103 not of the build its set
// file names.
void openNamesFile(const std::string& path);
void openCoordsFile(const std::string& path);
void closeDataFiles();  // checked; fatal on failure

// From now on serves every read of f from one copy of the whole file, read
// at once (fatal on failure, like any read): for the batch tools, which make
// many lookups in a row. Reads are still counted, and a read past the end
// is still error 100; memory grows by the file's size, which the 16-bit
// record numbers bound, and not by the number of reads.
void keepResident(RecordFile& f);

void seekNameRecord(uint16_t i);
void seekCoordRecord(uint16_t i);
void readNameRecord();   // -> CurrentNameRecord, position moves on one record
void readCoordRecord();  // -> CurrentCoordRecord
