// Exact lookup by name: the binary search over the names file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "query/municipality.h"

// What one lookup came to.
enum class LookupOutcome : uint8_t {
  EmptyQuery,        // nothing but blanks was typed
  NotFound,          // no record holds the name
  Found,             // found, linked both ways
  BadBackReference,  // found; its coordinate record points at another name
  BadCoordIndex,     // found; its coordinate record is outside the file
};

struct LookupAnswer {
  LookupOutcome outcome = LookupOutcome::NotFound;
  Municipality municipality;  // meaningful unless EmptyQuery or NotFound
  int64_t nameReads = 0;      // name records the search read
};

// The query as compared: the first 35 bytes of text, blank-padded.
RecordName recordNameOf(const Text& text);

// The binary search over the names file. Returns true with *index set and
// the record found as CurrentNameRecord. Reads only records 0..NameCount-1,
// at most ceil(log2(NameCount)) + 2 of them; finds nothing in an empty file.
bool findNameRecord(const RecordName& query, uint16_t* index);

// The typed text (code page 437) looked up as stored: a..z upper-cased, the
// first 35 bytes compared with the records; then the linked coordinate
// record read and checked.
LookupAnswer lookupExact(std::string_view typed);
