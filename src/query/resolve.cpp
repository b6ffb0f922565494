// Name resolution: the exact lookup with the twins beside the record it
// finds, then the keys file.
#include "query/resolve.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/extension_file.h"
#include "data/tables.h"
#include "query/further_names.h"
#include "query/keys_file.h"
#include "query/lookup.h"
#include "query/match_key.h"
#include "query/name_forms.h"

namespace {

// What every step reads: the data set, and the caller's counter (or none).
struct Reader {
  const DataSet& ds;
  RecordReads* reads;
};

// The records of a run of sorted keys in order, none read twice (the one
// the search met is not read again): visit(record) for each.
template <class Visit>
void visitKeyRun(const Reader& rd, const KeyRun& run, Visit&& visit) {
  for (int64_t i = run.first; i < run.first + run.count; ++i)
    visit(i == run.met ? run.metRecord : readSortedKey(rd.ds.keys, i, rd.reads));
}

// The names of the resolution, read in file order.
void readCandidates(const Reader& rd, std::vector<uint16_t> indexes, Resolution& res) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (uint16_t i : indexes)
    res.candidates.push_back(readMunicipality(rd.ds, i, readNameAt(rd.ds, i, rd.reads), rd.reads));
}

// Step 1: the stored name and its twins.
bool resolveExact(const Reader& rd, const Text& query, Resolution& res) {
  uint16_t first = 0;
  std::vector<NameRecord> run;
  if (!findNameRun(rd.ds, recordNameOf(query), &first, run, rd.reads)) return false;
  for (std::size_t k = 0; k < run.size(); ++k)
    res.candidates.push_back(
        readMunicipality(rd.ds, static_cast<uint16_t>(first + k), run[k], rd.reads));
  res.match = ResolveMatch::Exact;
  return true;
}

// The name records a run of sorted keys leads to, those of province alone
// when it is not 0. Indexes beyond the names file (a damaged keys file) lead
// nowhere.
std::vector<uint16_t> namesOfRun(const Reader& rd, const KeyRun& run, uint8_t province) {
  std::vector<uint16_t> indexes;
  visitKeyRun(rd, run, [&](const KeyRecord& k) {
    if (k.nameIndex < rd.ds.nameCount) indexes.push_back(k.nameIndex);
  });
  if (province != 0)
    std::erase_if(indexes,
                  [&](uint16_t i) { return readNameAt(rd.ds, i, rd.reads).province != province; });
  return indexes;
}

// The comuni whose own name (or its spelling) shares the key of a stored
// name found exactly, after the exact ones: Paterno (PZ) then Paternò (CT).
// A common name with that key is not one: the stored name wins.
void addTwinsByKey(const Reader& rd, const Text& key, Resolution& res) {
  std::vector<uint16_t> twins;
  visitKeyRun(rd, findKeyRun(rd.ds.keys, key.view(), rd.reads), [&](const KeyRecord& k) {
    if (k.nameIndex >= rd.ds.nameCount || k.origin == KeyOfCommon) return;
    const bool listed =
        std::any_of(res.candidates.begin(), res.candidates.end(),
                    [&k](const Municipality& m) { return m.nameIndex == k.nameIndex; });
    if (!listed) twins.push_back(k.nameIndex);
  });
  readCandidates(rd, std::move(twins), res);
}

// Steps 1 to 3 on the whole text.
bool resolveWhole(const Reader& rd, const Text& query, bool exactOnly, Resolution& res) {
  std::size_t right = query.size();  // without the trailing blanks the field pads it with
  while (right > 0 && query.chars[right - 1] == ' ') --right;
  if ((exactOnly || right <= RecordNameLength) && resolveExact(rd, query, res)) {
    if (!exactOnly && rd.ds.hasKeys) addTwinsByKey(rd, matchKey(query.view()), res);
    return true;
  }
  if (exactOnly || !rd.ds.hasKeys) return false;
  std::array<char, Text::Capacity> keyChars;  // written by matchKeyInto
  const std::string_view key(keyChars.data(), matchKeyInto(query.view(), keyChars));
  std::vector<uint16_t> names = namesOfRun(rd, findKeyRun(rd.ds.keys, key, rd.reads), 0);
  res.match = ResolveMatch::Key;
  if (names.empty() && right == RecordNameLength) {  // cut by the field
    names = namesOfRun(rd, findKeyPrefixRun(rd.ds.keys, key, rd.reads), 0);
    res.match = ResolveMatch::Prefix;
  }
  if (names.empty()) {
    res.match = ResolveMatch::None;
    return false;
  }
  readCandidates(rd, std::move(names), res);
  return true;
}

// True when m lies in the province of code: by the records' own code
// ("MI" for Monza) or, with the extension file, by today's ("MB").
bool inProvinceOfCode(const Reader& rd, const Municipality& m, std::string_view code) {
  if (provinceCode(m.province) == code) return true;
  const std::optional<ExtensionEntry> e = readExtension(rd.ds.extensionFile, m.nameIndex, rd.reads);
  return e && e->currentCode == code;
}

// The names the sorted keys equal to key lead to, appended to names.
void appendNamesOfKey(const Reader& rd, std::string_view key, std::vector<uint16_t>& names) {
  if (key.empty()) return;
  const std::vector<uint16_t> more = namesOfRun(rd, findKeyRun(rd.ds.keys, key, rd.reads), 0);
  names.insert(names.end(), more.begin(), more.end());
}

// Step 4: the readings of the key (query/name_forms.h), all of them, their
// candidates together in file order: an article after the name, and a
// province code as the last word, with or without an article before it.
bool resolveReadings(const Reader& rd, const Text& query, Resolution& res) {
  const Text key = matchKey(query.view());
  std::vector<uint16_t> byArticle;
  appendNamesOfKey(rd, articleFirst(key.view()), byArticle);
  const KeyAndCode split = splitTrailingCode(key.view());
  std::vector<uint16_t> byCode;
  appendNamesOfKey(rd, split.rest, byCode);
  appendNamesOfKey(rd, articleFirst(split.rest), byCode);
  Resolution coded;
  readCandidates(rd, byCode, coded);
  std::erase_if(coded.candidates,
                [&](const Municipality& m) { return !inProvinceOfCode(rd, m, split.code); });
  for (const Municipality& m : coded.candidates) byArticle.push_back(m.nameIndex);
  if (byArticle.empty()) return false;
  res.match = coded.candidates.size() == byArticle.size() ? ResolveMatch::Key : ResolveMatch::Form;
  if (!coded.candidates.empty()) res.province = provinceOfCode(split.code);
  readCandidates(rd, byArticle, res);
  return true;
}

// The whole text, then its readings: what one part of a double name finds.
bool resolveOne(const Reader& rd, const Text& query, Resolution& res) {
  if (resolveWhole(rd, query, false, res)) return true;
  return resolveReadings(rd, query, res);
}

// Step 5: a double name, each part resolved on its own; one candidate for
// each comune the parts name (the record of the first part that names it).
// Two records are the Italian and the German name of one comune when they
// stand at the same point in the same province (each has its coordinate
// record, with the same figures).
bool resolveDoubleName(const Reader& rd, const Text& query, Resolution& res) {
  const std::vector<std::string> parts = doubleNameParts(query.view());
  if (parts.empty()) return false;
  std::vector<Municipality> found;
  for (const std::string& part : parts) {
    Resolution one;
    if (!resolveOne(rd, Text(part), one)) continue;
    for (const Municipality& m : one.candidates) {
      const bool same = std::any_of(found.begin(), found.end(), [&m](const Municipality& f) {
        return f.nameIndex == m.nameIndex ||
               (f.hasCoordinates() && m.hasCoordinates() && f.province == m.province &&
                f.latOffset == m.latOffset && f.lonOffset == m.lonOffset);
      });
      if (!same) found.push_back(m);
    }
  }
  if (found.empty()) return false;
  res.candidates = std::move(found);
  res.match = ResolveMatch::Form;
  return true;
}

// Step 6: the nearest names to the key, and to the key before a trailing
// province code among that province's names; nearest first, each once.
void resolveSuggestions(const Reader& rd, const Text& query, const ResolveOptions& options,
                        Resolution& res) {
  const Text key = matchKey(query.view());
  std::vector<Suggestion> near =
      suggestNames(*options.suggestions, key.view(), options.suggestionLimit);
  const KeyAndCode split = splitTrailingCode(key.view());
  if (!split.code.empty())
    for (const Suggestion& s :
         suggestNames(*options.suggestions, split.rest, options.suggestionLimit))
      if (inProvinceOfCode(
              rd, municipalityOfName(s.nameIndex, readNameAt(rd.ds, s.nameIndex, rd.reads)),
              split.code))
        near.push_back(s);
  std::stable_sort(near.begin(), near.end(), [](const Suggestion& a, const Suggestion& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.population > b.population;
  });
  for (const Suggestion& s : near) {
    if (res.candidates.size() == options.suggestionLimit) break;
    const bool listed =
        std::any_of(res.candidates.begin(), res.candidates.end(),
                    [&s](const Municipality& m) { return m.nameIndex == s.nameIndex; });
    if (listed) continue;
    const Municipality m =
        readMunicipality(rd.ds, s.nameIndex, readNameAt(rd.ds, s.nameIndex, rd.reads), rd.reads);
    if (options.province != 0 && m.province != options.province) continue;
    res.candidates.push_back(m);
    res.distances.push_back(s.distance);
  }
  if (!res.candidates.empty()) res.match = ResolveMatch::Suggestion;
}

void setStatus(Resolution& res) {
  if (res.match == ResolveMatch::Suggestion) {
    res.status = ResolveStatus::Suggested;
  } else if (res.candidates.empty()) {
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
  const Reader rd{ds, reads};
  Resolution res;
  Text query(typed);  // a..z upper-cased in place
  for (std::size_t i = 0; i < query.size(); ++i)
    if (query.chars[i] >= 'a' && query.chars[i] <= 'z')
      query.chars[i] = static_cast<char>(query.chars[i] - 'a' + 'A');
  if (query.view().find_first_not_of(' ') == std::string_view::npos) {  // blanks alone
    res.status = ResolveStatus::Empty;
    return res;
  }
  const bool found = resolveWhole(rd, query, options.exactOnly, res);
  if (!found && !options.exactOnly && rd.ds.hasKeys && !resolveReadings(rd, query, res))
    resolveDoubleName(rd, query, res);
  const bool named = !res.candidates.empty();  // comuni of today, or a common name
  if (!named && !options.exactOnly && rd.ds.hasKeys) resolveFurtherNames(ds, query, res, reads);
  if (options.province != 0) {  // the former names beside their candidates go with them
    std::size_t kept = 0;
    for (std::size_t i = 0; i < res.candidates.size(); ++i) {
      if (res.candidates[i].province != options.province) continue;
      res.candidates[kept] = res.candidates[i];
      if (!res.formerNames.empty()) {
        res.formerNames[kept] = res.formerNames[i];
        res.formerYears[kept] = res.formerYears[i];
      }
      ++kept;
    }
    res.candidates.resize(kept);
    if (!res.formerNames.empty()) {
      res.formerNames.resize(kept);
      res.formerYears.resize(kept);
    }
  }
  // comuni of today bear this very name: those that bore it once follow
  if (res.match == ResolveMatch::Exact && !res.candidates.empty() && !options.exactOnly &&
      rd.ds.hasKeys)
    appendFormerComuni(ds, query, options.province, res, reads);
  if (res.candidates.empty() && !options.exactOnly && options.suggestions != nullptr)
    resolveSuggestions(rd, query, options, res);
  setStatus(res);
  return res;
}
