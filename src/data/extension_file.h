// terrix.ext: what the two record files do not hold about each name (its
// ISTAT code, the name as written in UTF-8, the province and region of
// today, the cadastral code, the CAPs, and the exact population with its
// date and source), one entry per name record.
//
// The file is optional: without it every program works as before, and the
// data tools leave those columns empty. It is plain (not scrambled),
// little-endian, and mapped read-only like the record files:
//
//   header, 16 bytes:  0 "TRXEXT" 0x02 0x00   signature and format version
//                      8 u32 entry count      equals the names file's records
//                     12 u32 CRC-32 of terrix.nom as built beside it
//   entry i, 49 bytes at 16 + 49 i, for name record i:
//                      0 u32 population       inhabitants, 0 = unknown
//   then nine texts, text t at 4 + 5 t: u32 offset, u8 length, in this order:
//                      ISTAT code, UTF-8 name, current province code,
//                      current province name, current region name,
//                      cadastral code, CAPs ("20121-20162 20100"),
//                      population date (YYYY-MM-DD), population source
//   the text pool:     the texts the entries point at, offsets counted from
//                      the first byte after the last entry; shared texts are
//                      stored once.
//   the further names: N records of 48 bytes, sorted by their text (bytes
//                      compared unsigned), then by name index: 0 the text,
//                      40 bytes of code page 437 as upper-casing a typed name
//                      gives it, blank-padded; 40 u16 the name record it
//                      leads to; 42 u16 a year (when a former name ended:
//                      the year of the day after its last);
//                      44 u8 its ExtraNameKind; 45 three zero bytes
//   the last 4 bytes:  u32 N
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
constexpr char ExtensionSignature[8] = {'T', 'R', 'X', 'E', 'X', 'T', 3, 0};
constexpr int ExtensionHeaderSize = 16;
constexpr int ExtensionTextCount = 9;
constexpr int ExtensionEntrySize = 4 + 5 * ExtensionTextCount;
constexpr int64_t MaxExtensionFileBytes = 64 << 20;  // far above what 65,536 entries need

// One entry, its texts as stored (UTF-8 or ASCII, at most 255 bytes each).
struct ExtensionEntry {
  uint32_t population = 0;  // inhabitants; 0 unknown
  std::string istat;        // "013041"
  std::string name;         // "Cantù"
  std::string currentCode;  // "CO"; empty when the table did not give it
  std::string currentProvince;
  std::string currentRegion;     // "Emilia-Romagna"; empty when the table did not give it
  std::string catastale;         // "H501"
  std::string caps;              // "00118-00199"
  std::string populationDate;    // "2021-01-01": the date of population
  std::string populationSource;  // "ISTAT"

  // The texts in file order.
  std::string* text(int t);
  const std::string* text(int t) const;
};

// A further name of the file: a former name or former comune, or a code
// people type for a comune of today.
enum ExtraNameKind : uint8_t {
  ExtraFormerName = 1,    // the comune's own name before (same cadastral code)
  ExtraFormerComune = 2,  // a suppressed comune, now part of nameIndex's
  ExtraIstatCode = 3,     // "058091" and "58091"
  ExtraCadastral = 4,     // "H501"
  ExtraCap = 5,           // "00118": one record for each comune it serves
};
constexpr int ExtraNameSize = 48;
constexpr int ExtraNameTextLength = 40;

struct ExtraName {
  std::string text;  // code page 437, upper-cased, at most 40 bytes, no trailing blank
  uint16_t nameIndex = 0;
  uint16_t year = 0;
  uint8_t kind = ExtraIstatCode;
};

// --- the bytes (pure; the builder and the checker) ---

// Whether text is a list of CAPs as stored: five digits each or a run
// "first-last" going upwards, blank-separated (empty is).
bool validCapList(std::string_view text);

// The whole file for entries (in names-file order) built beside a names
// file of the given bytes.
std::string extensionFileBytes(const std::vector<ExtensionEntry>& entries,
                               std::string_view namesFileBytes, std::vector<ExtraName> extras = {});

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
  MappedFile bytes;         // the whole file as opened, mapped read-only
  uint32_t count = 0;       // entries
  uint32_t extraCount = 0;  // further names (ExtraName records)
  int64_t extraStart = 0;   // the byte offset of the first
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
// The same for the file at path already open and mapped (openDataSet, which
// proves it against the set file first); namesCrc, when given, is the names
// file's CRC-32 as its set file lists it (else its bytes are read for it).
ExtensionState extensionFileOf(MappedFile bytes, const std::string& path, const RecordFile& names,
                               std::optional<uint32_t> namesCrc, ExtensionFile& ext,
                               std::string& why);

// The entry of name record nameIndex; nothing when the file is not open or
// that entry is damaged. Counted in reads (extension) when given.
std::optional<ExtensionEntry> readExtension(const ExtensionFile& ext, uint16_t nameIndex,
                                            RecordReads* reads = nullptr);

// The further names whose text is text (code page 437, upper-cased, trailing
// blanks ignored), in name-index order; none without the file.
std::vector<ExtraName> findExtraNames(const ExtensionFile& ext, std::string_view text);
