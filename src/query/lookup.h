// Exact lookup by name: the binary search over the names file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "query/municipality.h"

// What one lookup came to.
enum class LookupOutcome : uint8_t {
  EmptyQuery,        // nothing but blanks was typed
  NotFound,          // no record holds the name
  Found,             // found, linked both ways
  BadBackReference,  // found; its coordinate record points at another name
  BadCoordIndex,     // found; its coordinate record is outside the file
  NotChosen,         // several found, and the listing of them left without a choice
};

struct LookupAnswer {
  LookupOutcome outcome = LookupOutcome::NotFound;
  Municipality municipality;  // meaningful unless EmptyQuery or NotFound
  int64_t nameReads = 0;      // name records the search read
};

// The query as compared: the first 35 bytes of text, blank-padded.
RecordName recordNameOf(const Text& text);

// The binary search over the names file. Returns true with *index set and
// the record found in *record (when given). Reads only records
// 0..nameCount-1, at most ceil(log2(nameCount)) + 2 of them; finds nothing
// in an empty file. Every read is counted in reads when given.
bool findNameRecord(const DataSet& ds, const RecordName& query, uint16_t* index,
                    NameRecord* record = nullptr, RecordReads* reads = nullptr);

// Every record holding query, first to last (equal names lie next to each
// other): a lower-bound binary search for the first, then the records after
// it until one differs, none read twice. Returns false when no record holds
// it; otherwise *first is the first's index and run holds copies of them
// all. Reads only records 0..nameCount-1: at most ceil(log2(nameCount)) + 2
// of them when one record holds the name, one more for each further one.
bool findNameRun(const DataSet& ds, const RecordName& query, uint16_t* first,
                 std::vector<NameRecord>& run, RecordReads* reads = nullptr);

// The typed text (code page 437) looked up as stored: a..z upper-cased, the
// first 35 bytes compared with the records; then the linked coordinate
// record read and checked.
LookupAnswer lookupExact(const DataSet& ds, std::string_view typed, RecordReads* reads = nullptr);
