// The keys file (terrix.key): the matching key of every name, and the keys
// of the common names, for finding what people type (query/resolve.h,
// query/name_scan.h).
//
// It stands beside terrix.nom and terrix.coo, is built with them by
// `terrix-data build` (query/keys_build.h) and is opened read-only like
// them; a data directory without it is used with exact names alone. Like
// them it is mapped read-only, never loaded: every access decodes one record. It is a plain
// sequence of KeyRecordSize-byte records, not scrambled (it holds keys and
// record numbers only):
//   record 0             the header: the signature, the number of name
//                        records it was built for, the number K of sorted
//                        keys and A of further keys;
//   records 1 .. K       every key, sorted by its 40 bytes compared unsigned,
//                        then by name index: the own key of each name record,
//                        and the further keys (common names, spellings);
//   records K+1 .. K+A   the further keys again, sorted by name index and
//                        key: the search listing walks them beside the names
//                        file, in its order.
// A sorted record also says how many equal keys come before and after it,
// so a probe that meets one key of a run knows the whole run at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "data/records.h"
#include "query/match_key.h"

constexpr const char* KeysFileName = "terrix.key";
constexpr int KeyRecordSize = 48;
constexpr int KeyTextLength = static_cast<int>(MatchKeyLength);  // 40, blank-padded
constexpr std::string_view KeysSignature = "terrix keys 1";      // NUL-padded to 16 bytes
// The most records a keys file may hold: its header, and for every name of
// the largest names file its own key and a spelling, twice (both parts),
// with room for common names.
constexpr int64_t MaxKeyRecords = 1 + 4 * int64_t{MaxRecordCount};

// Where a key comes from.
enum KeyOrigin : uint8_t {
  KeyOfName = 1,      // the name record's own name
  KeyOfCommon = 2,    // a common name of the table of common names
  KeyOfSpelling = 3,  // the name spelt without umlauts (ä ö ü as ae oe ue)
};

using KeyText = std::array<char, KeyTextLength>;

struct KeyRecord {
  KeyText key{};  // blank-padded
  uint16_t nameIndex = 0;
  uint8_t origin = KeyOfName;
  uint16_t sameBefore = 0;  // equal keys just before this one (sorted part)
  uint16_t sameAfter = 0;   // and just after it
};

struct KeysHeader {
  int64_t nameCount = 0;     // name records the keys were built for
  int64_t keyCount = 0;      // K
  int64_t furtherCount = 0;  // A
};

// --- byte layout (pure; shared with the builder and the checker) ---
void encodeKeyRecord(const KeyRecord& r, uint8_t out[KeyRecordSize]);
KeyRecord decodeKeyRecord(const uint8_t in[KeyRecordSize]);
void encodeKeysHeader(const KeysHeader& h, uint8_t out[KeyRecordSize]);
// False when the bytes do not start with the signature.
bool decodeKeysHeader(const uint8_t in[KeyRecordSize], KeysHeader& h);

// A key as the file holds it: the first 40 bytes, blank-padded. Keys longer
// than that are never stored.
KeyText keyTextOf(std::string_view key);
std::string_view keyView(const KeyText& key);  // without the padding

// --- the open file (a part of DataSet, query/dataset.h) ---
struct KeysIndex {
  RecordFile file;  // not open when the directory has no keys file
  KeysHeader header;
  bool available() const { return file.open(); }
};

// Opens the keys file at path, when there is one, for a names file of
// nameCount records. A file whose header does not describe it, or that was
// built for another number of names, is of another build: fatal
// (IoMixedSet), like every other failure of a data file. No file: the
// index is not available.
KeysIndex openKeysFile(const std::string& path, int32_t nameCount);
// The same for a keys file already open as a record file (openDataSet,
// which proves it against the set file first).
KeysIndex keysIndexOf(RecordFile file, int32_t nameCount);

// Sorted key i (0 .. K-1) and further key i (0 .. A-1). Counted in reads
// when given, like every read below.
KeyRecord readSortedKey(const KeysIndex& keys, int64_t i, RecordReads* reads = nullptr);
KeyRecord readFurtherKey(const KeysIndex& keys, int64_t i, RecordReads* reads = nullptr);

// A run of sorted keys: first and count (0 when there is none), and the one
// record of it the search has read already (met, -1 when none).
struct KeyRun {
  int64_t first = 0;
  int64_t count = 0;
  int64_t met = -1;
  KeyRecord metRecord;
};

// The sorted keys equal to key: a binary search in the probe sequence of the
// names file's lookup, at most ceil(log2(K)) + 2 reads, and the run from the
// counts of the record it meets. Nothing without the keys file.
KeyRun findKeyRun(const KeysIndex& keys, std::string_view key, RecordReads* reads = nullptr);

// The sorted keys that begin with prefix (two binary searches).
KeyRun findKeyPrefixRun(const KeysIndex& keys, std::string_view prefix,
                        RecordReads* reads = nullptr);
