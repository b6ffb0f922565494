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
// records, upper-case names. Lists at most maxListed faults, counts all.
CheckReport checkRecordBytes(std::string_view nom, std::string_view coo,
                             std::size_t maxListed = 1000);

// Reads dir/terrix.nom and dir/terrix.coo whole. Returns false with error
// ("DIR/terrix.nom: No such file or directory") when either cannot be read.
bool readRecordFiles(const std::string& dir, std::string& nom, std::string& coo,
                     std::string& error);

// Reads the file at path whole; false with error ("PATH: No such file or
// directory") when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);

constexpr const char* DumpHeader =
    "name_index\tname\tkind\tprovince\tregion\tcoord_index\tlat_offset\tlon_offset\tcoord_kind\t"
    "population";

// Appends the header and one line per whole name record, in names-file
// order: the name (trailing blanks trimmed) as UTF-8, its fields and those of
// the coordinate record it points at; empty coordinate columns when that
// index is beyond the coordinates file.
void dumpRecordBytes(std::string_view nom, std::string_view coo, std::string& out);
