// The data builder: the table of comuni (data/comuni.tsv) -> terrix.nom and
// terrix.coo.
//
// The table is UTF-8, tab-separated, one line per name, with the header
//   istat name kind province region latitude longitude population
// optionally followed by the columns only terrix.ext takes up
//   current_code current_province istat_name
// and after them, optionally, today's facts (tools/convert_sources.py)
//   current_region catastale cap population_date population_source
// It is read as a stream of lines of at most MaxTableLineBytes, and every
// line is checked before anything is written; the first bad line stops the
// build with its line number, the field and what is wrong (quoting at most
// a short excerpt of it). Besides each field on its own, the table must be
// consistent: no line twice, each province in its own region, the names of
// one comune (one ISTAT code) either one name of kind 2 or an Italian-only
// name (kind 1) and a German-only name (kind 3) at one place with one
// population, and no two names of one province and one language that the
// listing could not tell apart. What the checker would find in the built
// files stops the build too. The files are written as one set (data_set.h):
// a failed or interrupted build leaves the directory as it was.
//
// Order and links: names sorted by their 35 stored bytes (upper-cased a-z,
// blank-padded, compared unsigned; equal names keep the table's order);
// coordinate records made in names-file order, then stably sorted by
// latOffset; each name points at its coordinate record and back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_set.h"
#include "data/records.h"

constexpr const char* ComuniTableHeader =
    "istat\tname\tkind\tprovince\tregion\tlatitude\tlongitude\tpopulation";
constexpr const char* ComuniTableExtraHeader = "current_code\tcurrent_province\tistat_name";
constexpr const char* ComuniTableTodayHeader =
    "current_region\tcatastale\tcap\tpopulation_date\tpopulation_source";
constexpr std::size_t MaxTableLineBytes = 1024;    // far above any real line
constexpr uint32_t MaxInhabitants = 65535u * 50u;  // 16-bit population units

// One line of the table, converted and checked.
struct TableRow {
  int line = 0;             // 1 is the header
  std::string istat;        // the ISTAT code, as written
  std::string name;         // code page 437, as written (mixed case)
  uint8_t kind = 0;         // NameKind
  uint8_t province = 0;     // 1..103
  uint8_t region = 0;       // 1..20
  uint16_t latOffset = 0;   // arc-seconds north of 35 N
  uint16_t lonOffset = 0;   // arc-seconds east of 5 E
  uint16_t population = 0;  // units of 50 inhabitants, 0 unknown
  // For terrix.ext only (extension_table.h):
  uint32_t inhabitants = 0;      // as written
  std::string currentCode;       // today's province code, empty when not given
  std::string currentProvince;   // today's province name (UTF-8)
  std::string istatName;         // the full name when name is a short form (UTF-8)
  std::string currentRegion;     // ISTAT's region name of today (UTF-8), or empty
  std::string catastale;         // the cadastral code ("H501"), or empty
  std::string caps;              // CAPs and runs of CAPs ("00118-00199"), or empty
  std::string populationDate;    // the date of the figure ("2021-01-01"), or empty
  std::string populationSource;  // who gives the figure ("ISTAT"), or empty
};

struct BuiltRecords {
  std::vector<NameRecord> names;       // in file order
  std::vector<CoordRecord> coords;     // in file order
  std::vector<std::size_t> rowOfName;  // the table row of each name record
};

// Inhabitants -> units of 50, halves away from zero, at least 1 for any
// known population (0 stays 0: unknown). Expects inhabitants <= MaxInhabitants.
uint16_t populationUnits(uint32_t inhabitants);

// Decimal degrees -> arc-second offset from originSeconds, rounded to the
// nearest second; nothing when the result is outside 0..65535.
std::optional<uint16_t> degreesToOffset(double degrees, int32_t originSeconds);

// Parses and checks the whole table. On the first bad line returns false
// with error "line N: FIELD: what is wrong" (or "line N: what is wrong").
bool parseComuniTable(std::string_view text, std::vector<TableRow>& rows, std::string& error);

// Sorts and links. Expects 1..MaxRecordCount rows.
BuiltRecords buildRecords(const std::vector<TableRow>& rows);

// The scrambled bytes of the two files.
std::string namesFileBytes(const BuiltRecords& built);
std::string coordsFileBytes(const BuiltRecords& built);

// Further files of the set, made from the checked table and the built
// records (the keys file of the name matching is one): appended to files,
// which holds the two record files; false with error when one cannot be
// made.
using FurtherFilesMaker =
    std::function<bool(const std::vector<TableRow>& rows, const BuiltRecords& built,
                       std::vector<DataSetFile>& files, std::string& error)>;

// Reads the table at tablePath (any file a stream can be read from) and
// writes dir/terrix.nom, dir/terrix.coo and dir/terrix.ext, and the files
// further makes if given, with their set file (dir is created when
// missing). Returns 0 on success with *count set to the number of names
// (error may then hold a warning); 2 when the table cannot be read; 1 for a
// bad table, a further file that cannot be made, or a failed write; 128 + N
// when signal N interrupted it (SIGTERM, SIGINT, SIGHUP, SIGQUIT: the caller
// then ends by that signal). error then says why; the directory is as it
// was.
// formerPath, when given, is the table of former names (extension_table.h)
// whose further names terrix.ext takes up beside the codes of the comuni.
int buildDataFiles(const std::string& tablePath, const std::string& dir, std::string& error,
                   int32_t* count = nullptr, const FurtherFilesMaker& further = {},
                   const std::string& formerPath = {});
