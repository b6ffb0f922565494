// The keys file from the table: the own keys, the common names and the
// spellings without umlauts; its checker and its listing.
#include "query/keys_build.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "base/cp437.h"
#include "data/input_text.h"
#include "data/tables.h"
#include "query/keys_file.h"
#include "query/match_key.h"

namespace {

// Makes the bytes of the keys file, checks such bytes and lists them as text. parseCommonNames
// reads the aliases; buildKeysFileBytes joins them with the names' own keys and the umlaut-free
// spellings, sorts them, counts runs of equal keys and encodes a header, a sorted part and a
// further part that repeats the keys which are not a name's own. keysFileMaker ties these steps
// together and runs checkKeysBytes on the result before handing it over. Builder and checker share
// sortedBefore and furtherBefore, so a change of either order changes the file format and its
// check together.
constexpr uint16_t MaxRunCount = 0xFFFF;  // what sameBefore and sameAfter hold

// Yields at least one field, even for an empty line, and a trailing tab gives a last empty field,
// so the caller's field count is exact. The fields are views into line.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Changes only a to z; bytes of accented letters stay as they are.
std::string upperAz(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string storedNameText(const NameRecord& r) {
  return std::string(r.name.data(), r.name.size());
}

// The sorted order of the keys file: key bytes, then name index, then origin.
bool sortedBefore(const KeyRecord& a, const KeyRecord& b) {
  // memcmp covers the whole fixed-width field, padding included, and compares bytes as unsigned,
  // so letters above 0x7F sort after the ASCII ones.
  const int order = std::memcmp(a.key.data(), b.key.data(), KeyTextLength);
  if (order != 0) return order < 0;
  return std::tie(a.nameIndex, a.origin) < std::tie(b.nameIndex, b.origin);
}

// The order of the further part: name index, then key, then origin.
bool furtherBefore(const KeyRecord& a, const KeyRecord& b) {
  // Putting the name index first keeps all further keys of one name next to each other.
  if (a.nameIndex != b.nameIndex) return a.nameIndex < b.nameIndex;
  const int order = std::memcmp(a.key.data(), b.key.data(), KeyTextLength);
  if (order != 0) return order < 0;
  return a.origin < b.origin;
}

bool sameKey(const KeyRecord& a, const KeyRecord& b) {
  return std::memcmp(a.key.data(), b.key.data(), KeyTextLength) == 0;
}

// The name index of every table row: names are sorted by their stored bytes
// and equal names keep the table's order (builder.h), so the k-th row of a
// name is the k-th record of its run.
std::vector<uint16_t> nameIndexOfRows(const std::vector<TableRow>& rows,
                                      const BuiltRecords& built) {
  std::vector<uint16_t> index(rows.size());
  std::map<std::string, int> seen;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Only the name bytes take part in the search below, so the other fields can be zero.
    const NameRecord stored = makeNameRecord(upperAz(rows[r].name), 0, 0, 0, 0);
    auto first =
        std::lower_bound(built.names.begin(), built.names.end(), stored,
                         [](const NameRecord& a, const NameRecord& b) {
                           return std::memcmp(a.name.data(), b.name.data(), RecordNameLength) < 0;
                         });
    // Counts the earlier rows of the same stored name: if its run starts at record 40, the first
    // such row gets 40 and the second 41. Nothing here tests that the name was found, so built
    // must come from these same rows, in the same order.
    const int k = seen[storedNameText(stored)]++;
    index[r] = static_cast<uint16_t>((first - built.names.begin()) + k);
  }
  return index;
}

// One key before encoding, still at its full length so that a key too long for the record can be
// noticed instead of cut.
struct KeyEntry {
  std::string key;
  uint16_t nameIndex;
  uint8_t origin;
};

std::string keyOf(std::string_view cp437) {
  return matchKey(cp437).str();
}

// "common names line 7: alias: what"
std::string commonFault(const CommonName& c, const std::string& what) {
  // keysFileMaker recognises the words "common names" at the start of an error and puts the file's
  // path in their place, so both must change together.
  return "common names line " + std::to_string(c.line) + ": " + what;
}

std::string utf8Of(std::string_view cp437) {
  std::string_view s = cp437;
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return cp437ToUtf8(s);
}

}  // namespace

// ---------------------------------------------------------------------------
// The table of common names
// ---------------------------------------------------------------------------

bool parseCommonNames(std::string_view text, std::vector<CommonName>& names, std::string& error) {
  // On failure names keeps the lines read before the fault, so it is only to be used when the
  // result is true.
  names.clear();
  int lineNumber = 0;
  std::size_t start = 0;
  bool sawHeader = false;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    std::string_view line =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    start = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNumber == 1) {
      if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      if (line != CommonNamesHeader) {
        error = "line 1: the header is not '" + std::string(CommonNamesHeader) + "' (tabs)";
        return false;
      }
      sawHeader = true;
      continue;
    }
    // Skipped lines have been counted already, so the line numbers in errors match those of an
    // editor.
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    const auto f = splitTabs(line);
    if (f.size() != 4) return fail(std::to_string(f.size()) + " tab-separated fields, expected 4");
    CommonName c;
    c.line = lineNumber;
    int dropped = 0;
    c.alias = typedUtf8ToCp437(f[0], &dropped);
    // Refused because the alias would otherwise go on without the letter and give a key nobody
    // meant.
    if (dropped != 0) return fail("alias: a character with no code-page-437 letter");
    if (c.alias.empty() || c.alias.front() == ' ' || c.alias.back() == ' ')
      return fail("alias: empty, or leading or trailing blanks");
    // Only the digits are tested here; whether a comune has the code is found out in
    // buildKeysFileBytes, which has the table rows.
    if (f[1].empty() ||
        !std::all_of(f[1].begin(), f[1].end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return fail("istat: '" + std::string(f[1]) + "' is not an ISTAT code");
    c.istat = std::string(f[1]);
    if (f[2] == "it")
      c.kind = ItalianOnly;
    else if (f[2] == "de")
      c.kind = GermanOnly;
    else if (f[2].empty())
      c.kind = BothLanguages;
    else
      return fail("language: '" + std::string(f[2]) + "' is not it, de or empty");
    if (f[3].empty()) return fail("reason: empty");
    c.reason = std::string(f[3]);
    names.push_back(std::move(c));
  }
  // The first line either sets sawHeader or returns, so this is reached without a header only when
  // the text has no bytes at all.
  if (!sawHeader) {
    error = "line 1: the table is empty (no header)";
    return false;
  }
  return true;
}

// Empty means that there was no umlaut and hence no second spelling, which is how callers know to
// add nothing. A capital umlaut becomes two capitals, so byte 0x9A between M and H gives "MUEH".
std::string umlautFreeSpelling(std::string_view cp437) {
  struct Umlaut {
    char byte;
    const char* spelt;
  };
  // The code page 437 bytes of the small and capital umlauts; any other byte is copied unchanged.
  constexpr Umlaut Umlauts[] = {{'\x84', "ae"}, {'\x94', "oe"}, {'\x81', "ue"},
                                {'\x8E', "AE"}, {'\x99', "OE"}, {'\x9A', "UE"}};
  std::string out;
  bool any = false;
  for (char c : cp437) {
    const Umlaut* u = std::find_if(std::begin(Umlauts), std::end(Umlauts),
                                   [c](const Umlaut& x) { return x.byte == c; });
    if (u == std::end(Umlauts)) {
      out += c;
      continue;
    }
    out += u->spelt;
    any = true;
  }
  return any ? out : std::string();
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

bool buildKeysFileBytes(const std::vector<TableRow>& rows, const BuiltRecords& built,
                        const std::vector<CommonName>& common, std::string& bytes,
                        std::string& error) {
  // Common names are matched to table rows by ISTAT code, while the keys file refers to name
  // records, so rows need translating to record indexes.
  const std::vector<uint16_t> nameIndex = nameIndexOfRows(rows, built);
  std::vector<KeyEntry> entries;
  std::set<std::pair<std::string, uint16_t>> present;  // (key, name index)
  auto add = [&](const std::string& key, uint16_t index, uint8_t origin) {
    // A pair of key and name is kept once, with the origin that came first. The order of the three
    // passes therefore decides the origin: own key, then common name, then spelling.
    if (!present.insert({key, index}).second) return false;
    entries.push_back({key, index, origin});
    return true;
  };
  for (std::size_t i = 0; i < built.names.size(); ++i) {
    const std::string key = keyOf(storedNameText(built.names[i]));
    // An own key that does not fit stops the build, since each name must have one; a spelling that
    // does not fit is merely left out further down.
    if (key.size() > KeyTextLength) {
      error = "name '" + utf8Of(storedNameText(built.names[i])) + "': its key has " +
              std::to_string(key.size()) + " characters, at most " + std::to_string(KeyTextLength);
      return false;
    }
    add(key, static_cast<uint16_t>(i), KeyOfName);  // empty keys too: every name has one
  }
  for (const CommonName& c : common) {
    int found = -1, names = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].istat != c.istat) continue;
      ++names;
      // A comune with an Italian and a German name has two rows with one code, so names counts
      // them while found keeps the row of the wanted language.
      if (c.kind == BothLanguages || rows[r].kind == c.kind) found = static_cast<int>(r);
    }
    if (names == 0) {
      error = commonFault(c, "istat: no comune has the code " + c.istat);
      return false;
    }
    // An alias without a language is accepted only when the comune has a single name: with two
    // rows names is 2, and the table must say it or de. With a language given, there must be a row
    // of just that kind.
    if (found < 0 || (c.kind == BothLanguages && names != 1)) {
      error = commonFault(c, c.kind == BothLanguages
                                 ? "language: comune " + c.istat + " has two names: it or de"
                                 : "language: comune " + c.istat + " has no such name");
      return false;
    }
    const std::string key = keyOf(c.alias);
    if (key.empty() || key.size() > KeyTextLength) {
      error = commonFault(c, "alias: its key has " + std::to_string(key.size()) +
                                 " characters, 1 to " + std::to_string(KeyTextLength));
      return false;
    }
    // Adding nothing is a fault here, which also catches an alias listed twice for one name. The
    // spellings below are derived, not written by hand, so their duplicates pass silently.
    if (!add(key, nameIndex[found], KeyOfCommon)) {
      error = commonFault(c, "alias: '" + key + "' adds nothing, the name has that key already");
      return false;
    }
    const std::string spelt = umlautFreeSpelling(c.alias);
    if (!spelt.empty()) {
      const std::string spelling = keyOf(spelt);
      if (spelling.size() <= KeyTextLength) add(spelling, nameIndex[found], KeyOfSpelling);
    }
  }
  // Comes last, so a spelling that the table already gives as a common name keeps that origin.
  for (std::size_t i = 0; i < built.names.size(); ++i) {
    const std::string spelt = umlautFreeSpelling(storedNameText(built.names[i]));
    if (spelt.empty()) continue;
    const std::string key = keyOf(spelt);
    if (key.size() <= KeyTextLength) add(key, static_cast<uint16_t>(i), KeyOfSpelling);
  }

  std::vector<KeyRecord> sorted;
  sorted.reserve(entries.size());
  for (const KeyEntry& e : entries) {
    KeyRecord r;
    r.key = keyTextOf(e.key);
    r.nameIndex = e.nameIndex;
    r.origin = e.origin;
    sorted.push_back(r);
  }
  std::sort(sorted.begin(), sorted.end(), sortedBefore);
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t end = i + 1;
    while (end < sorted.size() && sameKey(sorted[end], sorted[i])) ++end;
    // The first record of a run holds the count of all the others, so the limit is on the run's
    // length less one: 65536 equal keys still fit, 65537 do not.
    if (end - i - 1 > MaxRunCount) {
      error = "more than " + std::to_string(MaxRunCount + 1) + " names have the key '" +
              std::string(keyView(sorted[i].key)) + "'";
      return false;
    }
    // A run of three gets the pairs 0 and 2, 1 and 1, 2 and 0 (before, after), so from any record
    // of the run its two ends can be computed.
    for (std::size_t j = i; j < end; ++j) {
      sorted[j].sameBefore = static_cast<uint16_t>(j - i);
      sorted[j].sameAfter = static_cast<uint16_t>(end - 1 - j);
    }
    i = end;
  }
  // Copied after the runs are counted, so the further records carry the counts of their places in
  // the sorted part.
  std::vector<KeyRecord> further;
  for (const KeyRecord& r : sorted)
    if (r.origin != KeyOfName) further.push_back(r);
  std::sort(further.begin(), further.end(), furtherBefore);

  // The 1 is the header, which takes a whole record.
  if (1 + static_cast<int64_t>(sorted.size() + further.size()) > MaxKeyRecords) {
    error = std::to_string(sorted.size()) + " keys and " + std::to_string(further.size()) +
            " further keys: more than a keys file holds";
    return false;
  }
  KeysHeader header;
  header.nameCount = static_cast<int64_t>(built.names.size());
  header.keyCount = static_cast<int64_t>(sorted.size());
  header.furtherCount = static_cast<int64_t>(further.size());
  // Every byte starts as zero, and the header is record 0. With 3 sorted and 1 further key there
  // are 5 records: the sorted ones at 1 to 3, the further one at 4.
  bytes.assign((1 + sorted.size() + further.size()) * KeyRecordSize, '\0');
  auto at = [&bytes](std::size_t record) {
    return reinterpret_cast<uint8_t*>(bytes.data() + record * KeyRecordSize);
  };
  encodeKeysHeader(header, at(0));
  for (std::size_t i = 0; i < sorted.size(); ++i) encodeKeyRecord(sorted[i], at(1 + i));
  for (std::size_t i = 0; i < further.size(); ++i)
    encodeKeyRecord(further[i], at(1 + sorted.size() + i));
  return true;
}

FurtherFilesMaker keysFileMaker(const std::string& commonNamesPath) {
  // The path is captured by value, because the returned function may run after the caller's string
  // is gone.
  return [commonNamesPath](const std::vector<TableRow>& rows, const BuiltRecords& built,
                           std::vector<DataSetFile>& files, std::string& error) {
    std::vector<CommonName> common;
    // Without a path the file is built from the names alone, with their own keys and spellings.
    if (!commonNamesPath.empty()) {
      std::string text;
      if (readInputText(commonNamesPath, MaxCommonNamesBytes, MaxTableLineBytes, text, error) != 0)
        return false;
      if (!parseCommonNames(text, common, error)) {
        error = commonNamesPath + ": " + error;
        return false;
      }
    }
    DataSetFile keys{KeysFileName, {}};
    if (!buildKeysFileBytes(rows, built, common, keys.bytes, error)) {
      if (!commonNamesPath.empty() && error.rfind("common names", 0) == 0)
        error = commonNamesPath + ":" + error.substr(std::strlen("common names"));
      return false;
    }
    CheckReport report;  // what the checker would find stops the build too
    // A limit of 1 keeps the text of the first fault, which is what front() needs below;
    // faultCount still counts them all.
    checkKeysBytes(keys.bytes, namesFileBytes(built), report, 1);
    if (report.faultCount != 0) {
      error = "the built keys file would not pass the check: " + report.faults.front();
      return false;
    }
    // Added only after the check, so a failed build leaves files as it was.
    files.push_back(std::move(keys));
    return true;
  };
}

// ---------------------------------------------------------------------------
// Checking
// ---------------------------------------------------------------------------

namespace {

// Does no bounds check: bytes must hold first + count whole records, which both callers make sure
// of beforehand.
std::vector<KeyRecord> decodeKeys(std::string_view bytes, std::size_t first, std::size_t count) {
  std::vector<KeyRecord> out(count);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = decodeKeyRecord(
        reinterpret_cast<const uint8_t*>(bytes.data() + (first + i) * KeyRecordSize));
  return out;
}

// i must be below the number of whole records in nom; callers compare the index before they ask.
NameRecord nameAt(std::string_view nom, std::size_t i) {
  return decodeNameRecord(reinterpret_cast<const uint8_t*>(nom.data() + i * NameRecordSize));
}

// Counts every fault but lists only the first cap of them. Record -1 stands for the file as a
// whole, while 0 is the header record.
struct KeyFaults {
  CheckReport& report;
  std::size_t cap;
  void add(int64_t record, const std::string& what) {
    ++report.faultCount;
    if (report.faults.size() >= cap) return;
    std::string line = KeysFileName;
    if (record >= 0) line += " record " + std::to_string(record);
    report.faults.push_back(line + ": " + what);
  }
};

}  // namespace

void checkKeysBytes(std::string_view keys, std::string_view nom, CheckReport& report,
                    std::size_t maxListed) {
  KeyFaults faults{report, maxListed};
  const int64_t names = static_cast<int64_t>(nom.size() / NameRecordSize);
  KeysHeader h;
  // The size comes first, so that decoding the header does not read past the end of a short file.
  if (keys.size() < static_cast<std::size_t>(KeyRecordSize) ||
      !decodeKeysHeader(reinterpret_cast<const uint8_t*>(keys.data()), h)) {
    faults.add(-1, "no header (not a keys file)");
    return;
  }
  const int64_t records = 1 + h.keyCount + h.furtherCount;
  // The size must agree exactly before any record is decoded, since the counts in the header
  // decide how far decodeKeys reads.
  if (keys.size() != static_cast<std::size_t>(records * KeyRecordSize)) {
    faults.add(-1, std::to_string(keys.size()) + " bytes; its header describes " +
                       std::to_string(records) + " records of " + std::to_string(KeyRecordSize));
    return;
  }
  // Checking goes on after this fault, and the indexes below are measured against the records nom
  // really has, not the header's count.
  if (h.nameCount != names)
    faults.add(0, "built for " + std::to_string(h.nameCount) + " names, " + NamesFileName +
                      " has " + std::to_string(names));
  const std::vector<KeyRecord> sorted = decodeKeys(keys, 1, static_cast<std::size_t>(h.keyCount));
  const std::vector<KeyRecord> further = decodeKeys(keys, 1 + static_cast<std::size_t>(h.keyCount),
                                                    static_cast<std::size_t>(h.furtherCount));
  std::vector<int> ownKeys(static_cast<std::size_t>(std::max<int64_t>(names, 0)), 0);
  std::vector<KeyRecord> furtherInSorted;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const KeyRecord& k = sorted[i];
    const int64_t record = 1 + static_cast<int64_t>(i);
    const std::string key(keyView(k.key));
    // A stored key must already be in normal form: making a key of it again has to give the same
    // text.
    if (matchKey(key).str() != key) faults.add(record, "'" + key + "' is not a matching key");
    // The order is strict, so a record repeated with the same key, name index and origin is
    // reported as well.
    if (i > 0 && !sortedBefore(sorted[i - 1], k)) faults.add(record, "'" + key + "' out of order");
    // The expected count is one more than the neighbour's stored count, or 0 at the edge of a run.
    // Stored counts 0, 5, 2 in a run thus give two faults: the second should be 1, and the third
    // is measured against 5 and expected to be 6.
    const std::size_t before =
        i > 0 && sameKey(sorted[i - 1], k) ? sorted[i - 1].sameBefore + 1u : 0;
    const std::size_t after =
        i + 1 < sorted.size() && sameKey(sorted[i + 1], k) ? sorted[i + 1].sameAfter + 1u : 0;
    if (k.sameBefore != before || k.sameAfter != after)
      faults.add(record, "equal keys " + std::to_string(k.sameBefore) + " before and " +
                             std::to_string(k.sameAfter) + " after, but there are " +
                             std::to_string(before) + " and " + std::to_string(after));
    if (k.origin < KeyOfName || k.origin > KeyOfSpelling)
      faults.add(record, "origin " + std::to_string(k.origin) + " outside 1..3");
    if (k.nameIndex >= names) {
      faults.add(record, "name index " + std::to_string(k.nameIndex) + " beyond the " +
                             std::to_string(names) + " name records");
      // Such an index would reach outside ownKeys and nom, so the rest of the tests are skipped
      // for this record.
      continue;
    }
    if (k.origin != KeyOfName) {
      // Collected to be compared with the further part, which must hold just these records in its
      // own order.
      furtherInSorted.push_back(k);
      continue;
    }
    ++ownKeys[k.nameIndex];
    const std::string own = keyOf(storedNameText(nameAt(nom, k.nameIndex)));
    if (own != key) {
      std::string what = "'" + key + "' for name ";
      what += std::to_string(k.nameIndex);
      what += ", whose key is '" + own + "'";
      faults.add(record, what);
    }
  }
  // Finds names without an own key as well as names with several, neither of which the loop over
  // the records can see.
  for (std::size_t i = 0; i < ownKeys.size(); ++i)
    if (ownKeys[i] != 1)
      faults.add(-1, "name " + std::to_string(i) + " has " + std::to_string(ownKeys[i]) +
                         " own keys, not 1");
  std::sort(furtherInSorted.begin(), furtherInSorted.end(), furtherBefore);
  for (std::size_t i = 0; i < further.size(); ++i) {
    const int64_t record = 1 + h.keyCount + static_cast<int64_t>(i);
    if (i > 0 && !furtherBefore(further[i - 1], further[i]))
      faults.add(record, "out of order (name index, key)");
    // Compares position by position, so one record missing in the middle also puts those after it
    // out of step and can bring a fault for each.
    const bool matches = i < furtherInSorted.size() && sameKey(further[i], furtherInSorted[i]) &&
                         further[i].nameIndex == furtherInSorted[i].nameIndex &&
                         further[i].origin == furtherInSorted[i].origin;
    if (!matches) faults.add(record, "not the same as the sorted part's further keys");
  }
  // Needed because the loop above ends with the further part and would not notice records missing
  // at its end.
  if (further.size() != furtherInSorted.size())
    faults.add(0, std::to_string(further.size()) + " further keys, but the sorted part has " +
                      std::to_string(furtherInSorted.size()));
}

// ---------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------

void dumpKeysBytes(std::string_view keys, std::string_view nom, std::string_view coo,
                   bool collisionsOnly, std::string& out) {
  KeysHeader h;
  if (keys.size() < static_cast<std::size_t>(KeyRecordSize) ||
      !decodeKeysHeader(reinterpret_cast<const uint8_t*>(keys.data()), h))
    return;
  // Lists no more records than the bytes hold, so a cut file can still be shown: with 500 keys in
  // the header but room for 101 records, 100 are listed. The size test above keeps the subtraction
  // from going below zero.
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(h.keyCount), keys.size() / KeyRecordSize - 1);
  const std::vector<KeyRecord> sorted = decodeKeys(keys, 1, count);
  const std::size_t names = nom.size() / NameRecordSize;
  const std::size_t coords = coo.size() / CoordRecordSize;
  constexpr const char* Origins[] = {"?", "name", "common", "spelling"};
  auto line = [&](const KeyRecord& k) {
    std::string name, province;
    // An index beyond the names file leaves name and province empty, but the key is still listed.
    if (k.nameIndex < names) {
      const NameRecord n = nameAt(nom, k.nameIndex);
      name = utf8Of(storedNameText(n));
      province = provinceCode(n.province).str();
    }
    // An origin above the known ones is shown as "?", which keeps the index inside the table.
    out += std::string(keyView(k.key)) + '\t' + std::to_string(k.nameIndex) + '\t' + name + '\t' +
           province + '\t' + Origins[k.origin <= KeyOfSpelling ? k.origin : 0] + '\n';
  };
  // A comune: its province and its place.
  auto comune = [&](const KeyRecord& k) {
    // Without a name record there is no place to compare, so the index itself stands in and each
    // such index counts as a comune of its own. The next case does the same for a coordinate index
    // out of range.
    if (k.nameIndex >= names) return std::tuple<int, int, int>(-1, k.nameIndex, 0);
    const NameRecord n = nameAt(nom, k.nameIndex);
    if (n.coordIndex >= coords) return std::tuple<int, int, int>(n.province, -1, k.nameIndex);
    const CoordRecord c = decodeCoordRecord(
        reinterpret_cast<const uint8_t*>(coo.data() + n.coordIndex * CoordRecordSize));
    return std::tuple<int, int, int>(n.province, c.latOffset, c.lonOffset);
  };
  out += KeysDumpHeader;
  out += '\n';
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t end = i + 1;
    while (end < sorted.size() && sameKey(sorted[end], sorted[i])) ++end;
    // Holds each comune of the run once: two names of one comune that share a key have the same
    // province and place, so they are no collision, while equal keys at two places are.
    std::set<std::tuple<int, int, int>> comuni;
    for (std::size_t j = i; j < end; ++j) comuni.insert(comune(sorted[j]));
    if (!collisionsOnly || comuni.size() > 1) {
      // A blank line goes before each group, to set the collisions apart.
      if (collisionsOnly) out += '\n';
      for (std::size_t j = i; j < end; ++j) line(sorted[j]);
    }
    i = end;
  }
}
