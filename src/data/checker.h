// The data-file checker and dumper: whole record files as bytes -> a list of
// faults, or a UTF-8 table of every record.
//
// Unlike the program's record operations, nothing here is fatal: the files
// are read whole into memory by readRecordFiles, and every index taken from a
// record is range-checked before it is used, so any bytes at all (damaged,
// truncated, random) give a report and never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CheckReport {
  std::vector<std::string> faults;  // the first ones, one line each, in finding order
  int64_t faultCount = 0;           // all of them, listed or not
  int64_t nameCount = 0;            // whole records
  int64_t coordCount = 0;
};

// Checks every invariant of the two files given as their stored (scrambled)
// bytes: whole records, equal and addressable counts, both sort orders,
// mutual links, index, region, province and kind ranges, equal kinds in both
// records, upper-case names; and the consistency of what they hold: each
// province in its own region, no two names that the listing and the lookup
// could not tell apart (the same name in one province and one language),
// and at each place as many Italian-only names (kind 1) as German-only names
// (kind 3), since each is the partner of the other. Lists at most maxListed
// faults, counts all.
CheckReport checkRecordBytes(std::string_view nom, std::string_view coo,
                             std::size_t maxListed = 1000);

// Adds a fault for every file that dir's set file lists and that is missing
// or differs from its entry (a set of files of different builds), and for a
// damaged set file. Nothing when dir has no set file.
void checkDataSet(const std::string& dir, CheckReport& report, std::size_t maxListed = 1000);

// Reads dir/terrix.nom and dir/terrix.coo whole, opened as the program opens
// them (regular files within the format's limits). Returns 0, or the error
// number (2 missing, 5 access denied, 101 not a regular file, 102 too large)
// with error saying which file and why ("DIR/terrix.nom: not a regular file").
int readRecordFiles(const std::string& dir, std::string& nom, std::string& coo, std::string& error);

constexpr const char* DumpHeader =
    "name_index\tname\tkind\tprovince\tregion\tcoord_index\tlat_offset\tlon_offset\tcoord_kind\t"
    "population";

// Appends the header and one line per whole name record, in names-file
// order: the name (trailing blanks trimmed) as UTF-8, its fields and those of
// the coordinate record it points at; empty coordinate columns when that
// index is beyond the coordinates file.
void dumpRecordBytes(std::string_view nom, std::string_view coo, std::string& out);
