// The scan of the names file in file order, for the search listing and the
// tools: each name record that matches is handed to a visitor.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"
#include "query/dataset.h"
#include "query/keys_file.h"

// True when the stored name contains needle byte for byte.
bool nameContains(const NameRecord& record, std::string_view needle);

// Reads every name record once, from record 0 on, and calls
// visit(index, record) for those whose 35 stored bytes contain needle
// (compared byte for byte: the caller upper-cases it); visit returns false to
// end the scan. The count is tested before each read, so an empty file
// reads nothing; every read is counted in reads when given. Returns the
// number of records visited. (index is the low 16 bits of the record number
// in a file past the record limit.)
template <class Visitor>
int32_t scanNamesContaining(const DataSet& ds, std::string_view needle, Visitor&& visit,
                            RecordReads* reads = nullptr) {
  int32_t visited = 0;
  for (int32_t i = 0; i < ds.nameCount; ++i) {
    const NameRecord r = readNameRecord(ds.names, i, reads);
    if (!nameContains(r, needle)) continue;
    ++visited;
    if (!visit(static_cast<uint16_t>(i), r)) break;
  }
  return visited;
}

// The further keys of the keys file (common names, spellings) in name-index
// order, read one ahead of a scan of the names file.
class FurtherKeyWalk {
 public:
  FurtherKeyWalk(const KeysIndex& keys, RecordReads* reads);
  // True when a further key of name record i contains key; moves the walk
  // past i's keys. Expects i to grow from call to call.
  bool anyContains(int32_t i, std::string_view key);

 private:
  void take();

  const KeysIndex& keys_;
  RecordReads* reads_;
  int64_t left_;
  int64_t next_ = 0;
  bool havePending_ = false;
  KeyRecord pending_;
};

// True when the matching key of the stored name contains key.
bool nameKeyContains(const NameRecord& record, std::string_view key);

// The same pass for the search listing with the keys file: a record is
// visited, once, when its stored name contains needle byte for byte, or its
// matching key contains key, or one of its further keys does. Without the
// keys file, or with an empty key, this is scanNamesContaining.
template <class Visitor>
int32_t scanNamesMatching(const DataSet& ds, std::string_view needle, std::string_view key,
                          Visitor&& visit, RecordReads* reads = nullptr) {
  if (!ds.hasKeys || key.empty()) return scanNamesContaining(ds, needle, visit, reads);
  FurtherKeyWalk further(ds.keys, reads);
  int32_t visited = 0;
  for (int32_t i = 0; i < ds.nameCount; ++i) {
    const NameRecord r = readNameRecord(ds.names, i, reads);
    bool match = nameContains(r, needle) || nameKeyContains(r, key);
    if (further.anyContains(i, key)) match = true;  // also moves the walk past record i
    if (!match) continue;
    ++visited;
    if (!visit(static_cast<uint16_t>(i), r)) break;
  }
  return visited;
}
