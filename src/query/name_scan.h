// The scan of the names file in file order, for the search listing and the
// tools: each name record that matches is handed to a visitor.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

// The name records that a key of the keys file (its own key, a common
// name's, a spelling's) leads to, where that key contains key: a bit for
// each record number below nameCount. One pass over the sorted keys as one
// block of bytes; every sorted key counts as read.
std::vector<uint64_t> namesWithKeyContaining(const KeysIndex& keys, int32_t nameCount,
                                             std::string_view key, RecordReads* reads);

// The same pass for the search listing with the keys file: a record is
// visited, once, when its stored name contains needle byte for byte, or its
// matching key contains key, or one of its further keys does (the keys as
// the keys file holds them, built from these names). Without the keys
// file, or with an empty key, this is scanNamesContaining.
template <class Visitor>
int32_t scanNamesMatching(const DataSet& ds, std::string_view needle, std::string_view key,
                          Visitor&& visit, RecordReads* reads = nullptr) {
  if (!ds.hasKeys || key.empty()) return scanNamesContaining(ds, needle, visit, reads);
  const std::vector<uint64_t> byKey = namesWithKeyContaining(ds.keys, ds.nameCount, key, reads);
  int32_t visited = 0;
  for (int32_t i = 0; i < ds.nameCount; ++i) {
    const NameRecord r = readNameRecord(ds.names, i, reads);
    const bool match =
        nameContains(r, needle) ||
        ((byKey[static_cast<std::size_t>(i) / 64] >> (static_cast<unsigned>(i) % 64)) & 1) != 0;
    if (!match) continue;
    ++visited;
    if (!visit(static_cast<uint16_t>(i), r)) break;
  }
  return visited;
}
