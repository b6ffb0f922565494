// The scan of the names file in file order, for the search listing and the
// tools: each name record that matches is handed to a visitor.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/records.h"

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
