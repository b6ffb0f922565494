// terrix.ext: what the two record files do not hold about each name (its
// ISTAT code, the name as ISTAT writes it in UTF-8, the province of today
// and the exact census population), one entry per name record.
//
// The file is optional: without it every program works as before, and the
// data tools leave those columns empty. It is plain (not scrambled),
// little-endian, and mapped read-only like the record files:
//
//   header, 16 bytes:  0 "TRXEXT" 0x01 0x00   signature and format version
//                      8 u32 entry count      equals the names file's records
//                     12 u32 CRC-32 of terrix.nom as built beside it
//   entry i, 24 bytes at 16 + 24 i, for name record i:
//                      0 u32 population       inhabitants, 0 = unknown
//                      4 u32 offset, 8 u8 length      ISTAT code
//                      9 u32 offset, 13 u8 length     UTF-8 name
//                     14 u32 offset, 18 u8 length     current province code
//                     19 u32 offset, 23 u8 length     current province name
//   the text pool:     the texts the entries point at, offsets counted from
//                      the first byte after the last entry; shared texts are
//                      stored once.
//
// The CRC ties the file to the names file it was built with: a names file
// of another build makes the whole file refused, never misread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"

constexpr const char* ExtensionFileName = "terrix.ext";
constexpr char ExtensionSignature[8] = {'T', 'R', 'X', 'E', 'X', 'T', 1, 0};
constexpr int ExtensionHeaderSize = 16;
constexpr int ExtensionEntrySize = 24;
constexpr int ExtensionTextCount = 4;
constexpr int64_t MaxExtensionFileBytes = 64 << 20;  // far above what 65,536 entries need

// One entry, its texts as stored (UTF-8 or ASCII, at most 255 bytes each).
struct ExtensionEntry {
  uint32_t population = 0;  // inhabitants; 0 unknown
  std::string istat;        // "013041"
  std::string name;         // "Cantù"
  std::string currentCode;  // "CO"; empty when the table did not give it
  std::string currentProvince;
};

// --- the bytes (pure; the builder and the checker) ---

// The whole file for entries (in names-file order) built beside a names
// file of the given bytes.
std::string extensionFileBytes(const std::vector<ExtensionEntry>& entries,
                               std::string_view namesFileBytes);

// The faults of a file's bytes against the names file's bytes: signature,
// count, CRC, sizes, every text inside the pool and valid; one line each
// ("terrix.ext entry 12: ..."), the first maxListed of them. Returns the
// number of faults.
int64_t checkExtensionBytes(std::string_view ext, std::string_view namesFileBytes,
                            std::vector<std::string>& faults, std::size_t maxListed);

// Entry i decoded from the file's bytes; nothing when it or one of its
// texts lies outside them.
std::optional<ExtensionEntry> decodeExtensionEntry(std::string_view ext, uint32_t i);

// --- the open file (a part of DataSet, query/dataset.h) ---

enum class ExtensionState : uint8_t {
  Absent,   // no such file: the columns stay empty
  Open,     // ready to read
  Refused,  // there, but not a sound file of this names file (why says so)
};

struct ExtensionFile {
  MappedFile bytes;    // the whole file as opened, mapped read-only
  uint32_t count = 0;  // entries
  bool open() const { return bytes.size() > 0; }
};

// Opens path when it exists, as every data file is opened (data_file.h:
// read-only, a regular file within MaxExtensionFileBytes, the file its
// directory's set file lists; fatal otherwise), and checks its header
// against the open names file (the CRC of its bytes): a damaged header or a
// foreign file is Refused, why says so, ext stays closed and the program
// goes on without it.
ExtensionState openExtensionFile(const std::string& path, const RecordFile& names,
                                 ExtensionFile& ext, std::string& why);

// The entry of name record nameIndex; nothing when the file is not open or
// that entry is damaged. Counted in reads (extension) when given.
std::optional<ExtensionEntry> readExtension(const ExtensionFile& ext, uint16_t nameIndex,
                                            RecordReads* reads = nullptr);
