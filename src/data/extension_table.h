// The table's columns for terrix.ext, and the entries the builder makes of
// a table for it (extension_file.h holds the file itself).
//
// The extended table adds, after the described columns:
//   current_code      today's province code: two capitals, or empty
//   current_province  today's province name (UTF-8), empty with the code
//   istat_name        the name as ISTAT writes it when the name column holds
//                     a short form of it, otherwise empty
// and, after them, today's facts:
//   current_region    ISTAT's region name of today (UTF-8)
//   catastale         the cadastral code: a capital and three digits
//   cap               the CAPs: five digits each, or a run "first-last" of
//                     them, blank-separated
//   population_date   the date of the population figure, YYYY-MM-DD
//   population_source who gives the figure ("ISTAT")
// each of them possibly empty. A described table without them still gets a
// terrix.ext: the ISTAT code, the name and the population are in every table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/builder.h"
#include "data/extension_file.h"

constexpr std::size_t ExtensionColumnCount = 3;
constexpr std::size_t TodayColumnCount = 5;

// Parses the three columns into row; returns "FIELD: what" or empty.
std::string parseExtensionColumns(std::span<const std::string_view> fields, TableRow& row);
// Parses the five columns of today's facts into row; returns "FIELD: what"
// or empty.
std::string parseTodayColumns(std::span<const std::string_view> fields, TableRow& row);

// The further names of terrix.ext made of the table: each comune's ISTAT
// code (with and without its leading zeros), cadastral code and CAPs, for
// its Italian or only name record.
std::vector<ExtraName> codeNames(const std::vector<TableRow>& rows, const BuiltRecords& built);

// The table of former names and former comuni (data/former.tsv, made by
// tools/convert_sources.py): UTF-8, tab-separated, the header FormerHeader,
// one former name a line. Those with a successor become further names
// leading to its Italian or only name record, appended to extras; the name
// in code page 437 as upper-casing gives it (a capital accented vowel as its
// small letter, the way the records store it). False with "former line N:
// what" for a bad line or a successor that is no comune of the table.
constexpr const char* FormerHeader =
    "name\tistat\tcatastale\tprovince\tstart\tend\tkind\tsuccessor\trule";
constexpr std::size_t MaxFormerTableBytes = std::size_t{8} << 20;
bool formerNames(std::string_view text, const std::vector<TableRow>& rows,
                 const BuiltRecords& built, std::vector<ExtraName>& extras, std::string& error);

// One entry per name record, in names-file order.
std::vector<ExtensionEntry> extensionEntries(const std::vector<TableRow>& rows,
                                             const BuiltRecords& built);
