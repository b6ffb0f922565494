// Fuzz target: arbitrary text as the table of comuni, through the builder.
//
// The parser either refuses the table with an error naming a line ("line N:
// ...") or accepts it; every accepted table builds into a pair of files that
// the checker finds sound: whole records, equal counts, both orders, mutual
// links, every number within its table, upper-case names, each province in
// its region, names that can be told apart, partners of the bilingual
// comuni; and terrix.ext built beside them passes its own check. The first
// line of the input is replaced by the header (or by the header with the
// extension's columns when the input starts with 'X'; kept when it starts
// with 'H'), so the rows get tried at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/builder.h"
#include "data/checker.h"
#include "data/extension_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string table = std::string(ComuniTableHeader) + "\n";
  if (!input.empty() && input[0] == 'H') {
    table.assign(input.substr(1));  // the header too is under test
  } else if (!input.empty() && input[0] == 'X') {
    table = std::string(ComuniTableHeader) + "\t" + ComuniTableExtraHeader + "\n";
    table += input.substr(1);
  } else {
    table += input;
  }

  std::vector<TableRow> rows;
  std::string error;
  if (!parseComuniTable(table, rows, error)) {
    if (error.rfind("line ", 0) != 0 && error != "the table holds no names") std::abort();
    return 0;
  }
  if (rows.empty() || static_cast<int64_t>(rows.size()) > MaxRecordCount) std::abort();
  const BuiltRecords built = buildRecords(rows);
  const std::string nom = namesFileBytes(built);
  const CheckReport report = checkRecordBytes(nom, coordsFileBytes(built), 5);
  if (report.faultCount != 0) std::abort();  // the builder wrote something the checker refuses
  if (report.nameCount != static_cast<int64_t>(rows.size())) std::abort();
  std::vector<std::string> faults;
  const std::string ext = extensionFileBytes(extensionEntries(rows, built), nom);
  if (checkExtensionBytes(ext, nom, faults, 5) != 0) std::abort();
  return 0;
}
