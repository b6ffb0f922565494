// The scan of the names file in file order, for the search listing and the
// tools: each name record that matches is handed to a visitor.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"
#include "query/keys_file.h"

// True when the stored name contains needle byte for byte.
bool nameContains(const NameRecord& record, std::string_view needle);

// Reads every name record once, from record 0 on, and calls
// visit(index, record) for those whose 35 stored bytes contain needle
// (compared byte for byte: the caller upper-cases it); visit returns false to
// end the scan. The record is CurrentNameRecord: a visitor that reads other
// name records copies it first. The count is tested before each read, so an
// empty file reads nothing. Returns the number of records visited. (index is
// the low 16 bits of the record number in a file past the record limit.)
template <class Visitor>
int32_t scanNamesContaining(std::string_view needle, Visitor&& visit) {
  int32_t visited = 0;
  seekNameRecord(0);
  for (int32_t i = 0; i < NameCount; ++i) {
    readNameRecord();
    if (!nameContains(CurrentNameRecord, needle)) continue;
    ++visited;
    if (!visit(static_cast<uint16_t>(i), CurrentNameRecord)) break;
  }
  return visited;
}

// The further keys of the keys file (common names, spellings) in name-index
// order, read one ahead of a scan of the names file. A read continues from
// the last one unless something else has moved the keys file.
class FurtherKeyWalk {
 public:
  FurtherKeyWalk();
  // True when a further key of name record i contains key; moves the walk
  // past i's keys. Expects i to grow from call to call.
  bool anyContains(int32_t i, std::string_view key);

 private:
  void take();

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
int32_t scanNamesMatching(std::string_view needle, std::string_view key, Visitor&& visit) {
  if (!keysAvailable() || key.empty()) return scanNamesContaining(needle, visit);
  FurtherKeyWalk further;
  int32_t visited = 0;
  seekNameRecord(0);
  for (int32_t i = 0; i < NameCount; ++i) {
    readNameRecord();
    bool match = nameContains(CurrentNameRecord, needle) || nameKeyContains(CurrentNameRecord, key);
    if (further.anyContains(i, key)) match = true;  // also moves the walk past record i
    if (!match) continue;
    ++visited;
    if (!visit(static_cast<uint16_t>(i), CurrentNameRecord)) break;
  }
  return visited;
}
