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
void readCandidates(std::vector<uint16_t> indexes, Resolution& res) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (uint16_t i : indexes) res.candidates.push_back(readMunicipality(i, readNameAt(i)));
}

// Step 1: the stored name and its twins.
bool resolveExact(const Text& query, Resolution& res) {
  uint16_t first = 0;
  std::vector<NameRecord> run;
  if (!findNameRun(recordNameOf(query), &first, run)) return false;
  for (std::size_t k = 0; k < run.size(); ++k)
    res.candidates.push_back(readMunicipality(static_cast<uint16_t>(first + k), run[k]));
  res.match = ResolveMatch::Exact;
  return true;
}

// The name records a run of sorted keys leads to, those of province alone
// when it is not 0. Indexes beyond the names file (a damaged keys file) lead
// nowhere.
std::vector<uint16_t> namesOfRun(const KeyRun& run, uint8_t province) {
  std::vector<uint16_t> indexes;
  for (const KeyRecord& k : readKeyRun(run))
    if (k.nameIndex < NameCount) indexes.push_back(k.nameIndex);
  if (province != 0)
    std::erase_if(indexes, [province](uint16_t i) { return readNameAt(i).province != province; });
  return indexes;
}

// Steps 1 to 3 on the whole text.
bool resolveWhole(const Text& query, bool exactOnly, Resolution& res) {
  Text right = query;  // without the trailing blanks the field pads it with
  while (right.length > 0 && right.chars[right.length - 1] == ' ') --right.length;
  if ((exactOnly || right.size() <= RecordNameLength) && resolveExact(query, res)) return true;
  if (exactOnly || !keysAvailable()) return false;
  const Text key = matchKey(query.view());
  std::vector<uint16_t> names = namesOfRun(findKeyRun(key.view()), 0);
  res.match = ResolveMatch::Key;
  if (names.empty() && right.size() == RecordNameLength) {  // cut by the field
    names = namesOfRun(findKeyPrefixRun(key.view()), 0);
    res.match = ResolveMatch::Prefix;
  }
  if (names.empty()) {
    res.match = ResolveMatch::None;
    return false;
  }
  readCandidates(names, res);
  return true;
}

// Step 4: a province code as the last word of the key, after at least one
// other word.
bool resolveWithProvince(const Text& query, Resolution& res) {
  const Text key = matchKey(query.view());
  const std::string_view k = key.view();
  const std::size_t blank = k.rfind(' ');
  if (blank == std::string_view::npos || k.size() - blank - 1 != 2) return false;
  const uint8_t province = provinceOfCode(k.substr(blank + 1));
  if (province == 0) return false;
  const std::vector<uint16_t> names = namesOfRun(findKeyRun(k.substr(0, blank)), province);
  if (names.empty()) return false;
  readCandidates(names, res);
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

Resolution resolveName(std::string_view typed, const ResolveOptions& options) {
  Resolution res;
  const Text query = upperText(Text(typed));
  if (trimBlanks(query).empty()) {
    res.status = ResolveStatus::Empty;
    return res;
  }
  const bool found = resolveWhole(query, options.exactOnly, res);
  if (options.province != 0) {
    std::erase_if(res.candidates,
                  [&options](const Municipality& m) { return m.province != options.province; });
  } else if (!found && !options.exactOnly && keysAvailable()) {
    resolveWithProvince(query, res);
  }
  setStatus(res);
  return res;
}
