// Name resolution: the exact lookup with the twins beside the record it
// finds, then the keys file.
#include "query/resolve.h"

#include <algorithm>
#include <cstring>

#include "data/tables.h"
#include "query/keys_file.h"
#include "query/lookup.h"
#include "query/match_key.h"

namespace {

// The names of the resolution, read in file order.
void readCandidates(const DataSet& ds, std::vector<uint16_t> indexes, Resolution& res,
                    RecordReads* reads) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (uint16_t i : indexes) res.candidates.push_back(readMunicipality(ds, i, readNameAt(ds, i, reads), reads));
}

// Step 1: the stored name and its twins.
bool resolveExact(const DataSet& ds, const Text& query, Resolution& res, RecordReads* reads) {
  uint16_t first = 0;
  std::vector<NameRecord> run;
  if (!findNameRun(ds, recordNameOf(query), &first, run, reads)) return false;
  for (std::size_t k = 0; k < run.size(); ++k)
    res.candidates.push_back(
        readMunicipality(ds, static_cast<uint16_t>(first + k), run[k], reads));
  res.match = ResolveMatch::Exact;
  return true;
}

// The name records a run of sorted keys leads to, those of province alone
// when it is not 0. Indexes beyond the names file (a damaged keys file) lead
// nowhere.
std::vector<uint16_t> namesOfRun(const DataSet& ds, const KeyRun& run, uint8_t province,
                                 RecordReads* reads) {
  std::vector<uint16_t> indexes;
  for (const KeyRecord& k : readKeyRun(ds.keys, run, reads))
    if (k.nameIndex < ds.nameCount) indexes.push_back(k.nameIndex);
  if (province != 0)
    std::erase_if(indexes, [&](uint16_t i) { return readNameAt(ds, i, reads).province != province; });
  return indexes;
}

// Steps 1 to 3 on the whole text.
bool resolveWhole(const DataSet& ds, const Text& query, bool exactOnly, Resolution& res,
                  RecordReads* reads) {
  Text right = query;  // without the trailing blanks the field pads it with
  while (right.length > 0 && right.chars[right.length - 1] == ' ') --right.length;
  if ((exactOnly || right.size() <= RecordNameLength) && resolveExact(ds, query, res, reads))
    return true;
  if (exactOnly || !ds.hasKeys) return false;
  const Text key = matchKey(query.view());
  std::vector<uint16_t> names = namesOfRun(ds, findKeyRun(ds.keys, key.view(), reads), 0, reads);
  res.match = ResolveMatch::Key;
  if (names.empty() && right.size() == RecordNameLength) {  // cut by the field
    names = namesOfRun(ds, findKeyPrefixRun(ds.keys, key.view(), reads), 0, reads);
    res.match = ResolveMatch::Prefix;
  }
  if (names.empty()) {
    res.match = ResolveMatch::None;
    return false;
  }
  readCandidates(ds, names, res, reads);
  return true;
}

// Step 4: a province code as the last word of the key, after at least one
// other word.
bool resolveWithProvince(const DataSet& ds, const Text& query, Resolution& res,
                         RecordReads* reads) {
  const Text key = matchKey(query.view());
  const std::string_view k = key.view();
  const std::size_t blank = k.rfind(' ');
  if (blank == std::string_view::npos || k.size() - blank - 1 != 2) return false;
  const uint8_t province = provinceOfCode(k.substr(blank + 1));
  if (province == 0) return false;
  const std::vector<uint16_t> names = namesOfRun(ds, findKeyRun(ds.keys, k.substr(0, blank), reads), province, reads);
  if (names.empty()) return false;
  readCandidates(ds, names, res, reads);
  res.match = ResolveMatch::Key;
  res.province = province;
  return true;
}

void setStatus(Resolution& res) {
  if (res.candidates.empty()) {
    res.status = ResolveStatus::Missing;
    res.match = ResolveMatch::None;
  } else {
    res.status = res.candidates.size() == 1 ? ResolveStatus::Found : ResolveStatus::Ambiguous;
  }
}

}  // namespace

uint8_t provinceOfCode(std::string_view code) {
  if (code.size() != 2) return 0;
  const Text upper = upperText(Text(code));
  for (int p = 1; p <= ProvinceTableSize; ++p)
    if (provinceCode(static_cast<uint8_t>(p)) == upper) return static_cast<uint8_t>(p);
  return 0;
}

Resolution resolveName(const DataSet& ds, std::string_view typed, const ResolveOptions& options,
                       RecordReads* reads) {
  Resolution res;
  const Text query = upperText(Text(typed));
  if (trimBlanks(query).empty()) {
    res.status = ResolveStatus::Empty;
    return res;
  }
  const bool found = resolveWhole(ds, query, options.exactOnly, res, reads);
  if (options.province != 0) {
    std::erase_if(res.candidates,
                  [&options](const Municipality& m) { return m.province != options.province; });
  } else if (!found && !options.exactOnly && ds.hasKeys) {
    resolveWithProvince(ds, query, res, reads);
  }
  setStatus(res);
  return res;
}
