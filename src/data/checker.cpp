// The data-file checker and dumper (terrix-data check, dump).
//
// Both work on the whole files held in memory. Records are decoded with the
// program's own decoders; every record number and index is compared with the
// counts before it is used to look anything up.
#include "data/checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "base/cp437.h"
#include "base/fatal.h"
#include "data/data_file.h"
#include "data/records.h"
#include "data/tables.h"

namespace {

std::vector<NameRecord> decodeNames(std::string_view bytes) {
  // Integer division drops an incomplete record at the end, so bytes for two records and a half
  // give two decoded records. The decoder therefore stays inside the buffer, and checkSizes
  // reports the leftover bytes.
  std::vector<NameRecord> out(bytes.size() / NameRecordSize);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = decodeNameRecord(reinterpret_cast<const uint8_t*>(bytes.data() + i * NameRecordSize));
  return out;
}

std::vector<CoordRecord> decodeCoords(std::string_view bytes) {
  std::vector<CoordRecord> out(bytes.size() / CoordRecordSize);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] =
        decodeCoordRecord(reinterpret_cast<const uint8_t*>(bytes.data() + i * CoordRecordSize));
  return out;
}

// The stored name without its trailing blanks, as UTF-8 (every byte a glyph).
std::string nameText(const NameRecord& r) {
  // A name of nothing but blanks brings n down to 0 and gives an empty text. The trimmed form
  // serves messages and the dump; sorting and duplicate checks use the full stored bytes.
  std::size_t n = RecordNameLength;
  while (n > 0 && r.name[n - 1] == ' ') --n;
  return cp437ToUtf8(std::string_view(r.name.data(), n));
}

// Relies on the kind values being contiguous from ItalianOnly to GermanOnly, the 1..3 that the
// messages print.
bool validKind(uint8_t k) {
  return k >= ItalianOnly && k <= GermanOnly;
}

// Collects faults: lists the first `cap`, counts all.
struct FaultList {
  // Held by reference, so the report must outlive this list, and several checks can add to one
  // report in turn.
  CheckReport& report;
  std::size_t cap;
  // A record of -1 marks a fault of the file as a whole and leaves the number out; 4 gives "FILE
  // record 4: what".
  void add(const char* file, int64_t record, const std::string& what) {
    // Counted before the cap is tested, so the total stays right once the list is full.
    ++report.faultCount;
    // The cap is measured against the whole report, not against what this list added, so a report
    // already filled by an earlier check takes no further lines.
    if (report.faults.size() >= cap) return;
    std::string line = file;
    if (record >= 0) line += " record " + std::to_string(record);
    report.faults.push_back(line + ": " + what);
  }
};

void checkSizes(std::string_view nom, std::string_view coo, FaultList& f) {
  const CheckReport& r = f.report;
  // The fault carries nameCount as its record number: records count from 0, so with 10 whole
  // records the incomplete one is record 10.
  if (nom.size() % NameRecordSize != 0)
    f.add(NamesFileName, r.nameCount,
          "partial record of " + std::to_string(nom.size() % NameRecordSize) + " bytes at the end");
  if (coo.size() % CoordRecordSize != 0)
    f.add(
        CoordsFileName, r.coordCount,
        "partial record of " + std::to_string(coo.size() % CoordRecordSize) + " bytes at the end");
  if (r.nameCount != r.coordCount)
    f.add(NamesFileName, -1,
          std::to_string(r.nameCount) + " records, but " + CoordsFileName + " has " +
              std::to_string(r.coordCount));
  if (r.nameCount == 0) f.add(NamesFileName, -1, "no records");
  if (r.coordCount == 0) f.add(CoordsFileName, -1, "no records");
  if (r.nameCount > MaxRecordCount)
    f.add(NamesFileName, -1,
          std::to_string(r.nameCount) + " records; 16-bit record numbers reach " +
              std::to_string(MaxRecordCount));
  if (r.coordCount > MaxRecordCount)
    f.add(CoordsFileName, -1,
          std::to_string(r.coordCount) + " records; 16-bit record numbers reach " +
              std::to_string(MaxRecordCount));
}

void checkNames(const std::vector<NameRecord>& names, const std::vector<CoordRecord>& coords,
                FaultList& f) {
  // The tests on a record are independent, so one damaged record can yield several faults.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const NameRecord& n = names[i];
    auto add = [&](const std::string& what) {
      f.add(NamesFileName, static_cast<int64_t>(i), what);
    };
    if (n.region < 1 || n.region > RegionTableSize)
      add("region " + std::to_string(n.region) + " outside 1.." + std::to_string(RegionTableSize));
    if (n.province < 1 || n.province > ProvinceTableSize)
      add("province " + std::to_string(n.province) + " outside 1.." +
          std::to_string(ProvinceTableSize));
    if (!validKind(n.kind)) add("kind " + std::to_string(n.kind) + " outside 1..3");
    // Tests the letters a to z alone; accented code page 437 bytes are not looked at. The break
    // keeps it to one fault per name, however many letters are lower-case.
    for (char c : n.name)
      if (c >= 'a' && c <= 'z') {
        add("name '" + nameText(n) + "' holds lower-case letters");
        break;
      }
    // memcmp compares bytes as unsigned, so accented letters at 128 and above sort after Z. A
    // plain comparison of signed chars would put them first. Equal neighbours pass, because the
    // order of equal names is free.
    if (i > 0 && std::memcmp(names[i - 1].name.data(), n.name.data(), RecordNameLength) > 0)
      add("name '" + nameText(n) + "' sorts before '" + nameText(names[i - 1]) +
          "' of the record before (names out of order)");
    // What follows reads the coordinate record, so a bad index has to end the work on this name
    // here.
    if (n.coordIndex >= coords.size()) {
      add("coordIndex " + std::to_string(n.coordIndex) + " beyond the " +
          std::to_string(coords.size()) + " coordinate records");
      continue;
    }
    const CoordRecord& c = coords[n.coordIndex];
    // Kinds are compared only once the link is known to be mutual; otherwise the coordinate record
    // belongs to another name and a differing kind would mean nothing.
    if (c.nameIndex != i)
      add("coordIndex " + std::to_string(n.coordIndex) + " points at a coordinate record whose " +
          "nameIndex is " + std::to_string(c.nameIndex) + " (link not mutual)");
    else if (c.kind != n.kind)
      add("kind " + std::to_string(n.kind) + " but its coordinate record " +
          std::to_string(n.coordIndex) + " has kind " + std::to_string(c.kind));
  }
}

void checkCoords(const std::vector<NameRecord>& names, const std::vector<CoordRecord>& coords,
                 FaultList& f) {
  for (std::size_t j = 0; j < coords.size(); ++j) {
    const CoordRecord& c = coords[j];
    auto add = [&](const std::string& what) {
      f.add(CoordsFileName, static_cast<int64_t>(j), what);
    };
    if (!validKind(c.kind)) add("kind " + std::to_string(c.kind) + " outside 1..3");
    // Equal latitudes are in order, so only a real step down is a fault: 500 after 500 passes, 499
    // after 500 does not.
    if (j > 0 && coords[j - 1].latOffset > c.latOffset)
      add("latOffset " + std::to_string(c.latOffset) + " below " +
          std::to_string(coords[j - 1].latOffset) + " of the record before (out of order)");
    if (c.nameIndex >= names.size()) {
      add("nameIndex " + std::to_string(c.nameIndex) + " beyond the " +
          std::to_string(names.size()) + " name records");
      continue;
    }
    // The reverse of the link test in checkNames, needed because a coordinate record that no name
    // points at would go unnoticed from the names side. Kinds are not compared again here.
    if (names[c.nameIndex].coordIndex != j)
      add("nameIndex " + std::to_string(c.nameIndex) + " points at a name record whose " +
          "coordIndex is " + std::to_string(names[c.nameIndex].coordIndex) + " (link not mutual)");
  }
}

// Kinds 1 and 3 are two languages; every other pair of kinds shares one.
bool shareALanguage(uint8_t a, uint8_t b) {
  return !((a == ItalianOnly && b == GermanOnly) || (a == GermanOnly && b == ItalianOnly));
}

// Region of each province, names that cannot be told apart, partners.
void checkConsistency(const std::vector<NameRecord>& names, const std::vector<CoordRecord>& coords,
                      FaultList& f) {
  using NameKey = std::pair<std::string, uint8_t>;  // stored name, province
  // Holds the earlier records of valid kind under their name and province, so a record is compared
  // with its predecessors and a clashing pair is reported once, at the later record.
  std::map<NameKey, std::vector<std::size_t>> sameName;
  using PlaceKey = std::tuple<uint8_t, uint8_t, uint16_t, uint16_t>;  // province, region, lat, lon
  // firstItalian and firstGerman mean something only while the matching count is above 0, since 0
  // is also a valid record number.
  struct Place {
    std::size_t first = 0;  // first record seen there
    int italian = 0, german = 0;
    std::size_t firstItalian = 0, firstGerman = 0;
  };
  std::map<PlaceKey, Place> places;
  // The map iterates in key order; this list keeps the places in the order the names file first
  // reaches them, so faults come out in file order.
  std::vector<PlaceKey> placeOrder;
  // The coordinate record of name i when the two are linked both ways.
  auto linkedCoord = [&](std::size_t i) -> const CoordRecord* {
    // The range test must come first, as it guards the lookup after it. A one-way link gives
    // nullptr just as an index out of range does.
    const uint16_t k = names[i].coordIndex;
    return k < coords.size() && coords[k].nameIndex == i ? &coords[k] : nullptr;
  };

  for (std::size_t i = 0; i < names.size(); ++i) {
    const NameRecord& n = names[i];
    auto add = [&](const std::string& what) {
      f.add(NamesFileName, static_cast<int64_t>(i), what);
    };
    const uint8_t home = provinceRegion(n.province);
    // A home of 0 leaves nothing to compare with. The range test on region keeps the region table
    // lookup valid and avoids a second fault for a region checkNames has already reported.
    if (home != 0 && n.region >= 1 && n.region <= RegionTableSize && n.region != home)
      add("province " + std::to_string(n.province) + " (" + provinceName(n.province).str() +
          ") lies in region " + std::to_string(home) + " (" + regionName(home).str() +
          "), not in region " + std::to_string(n.region) + " (" + regionName(n.region).str() + ")");
    // Language tests make no sense for an unknown kind, which checkNames reports. The region test
    // above does not depend on the kind and so comes before this.
    if (!validKind(n.kind)) continue;

    // The key takes the full fixed-length name with its padding, so two names match only when
    // their stored bytes are identical.
    std::vector<std::size_t>& twins =
        sameName[{std::string(n.name.data(), n.name.size()), n.province}];
    for (std::size_t j : twins) {
      // Example: kinds 1 and 3 under one name do not clash here, but a kind 2 record after them
      // clashes with the first and stops there, giving one fault.
      if (shareALanguage(names[j].kind, n.kind)) {
        add("name '" + nameText(n) + "' of province " + std::to_string(n.province) +
            " is also record " + std::to_string(j) +
            " in the same language: the two cannot be told apart");
        break;
      }
      // Places can be compared only when both names have mutual links. The same name in the two
      // languages at different coordinates is accepted as two places.
      const CoordRecord* here = linkedCoord(i);
      const CoordRecord* there = linkedCoord(j);
      if (here && there && here->latOffset == there->latOffset &&
          here->lonOffset == there->lonOffset) {
        add("name '" + nameText(n) + "' is also record " + std::to_string(j) +
            " in the other language at the same place: one name for both languages has kind 2");
        break;
      }
    }
    // Added even after a fault, so a third copy of a name is reported as well.
    twins.push_back(i);

    // A name without a mutual link has no place of its own and is not counted. Its partner may
    // then be reported as lacking one, a consequence of the broken link.
    if (n.coordIndex >= coords.size() || coords[n.coordIndex].nameIndex != i) continue;
    const CoordRecord& c = coords[n.coordIndex];
    // Province and region are part of the key, so names at the same coordinates but with different
    // regions count as different places and do not pair up.
    const PlaceKey key{n.province, n.region, c.latOffset, c.lonOffset};
    auto [at, isNew] = places.try_emplace(key);
    if (isNew) {
      at->second.first = i;
      placeOrder.push_back(key);
    }
    Place& p = at->second;
    // The count goes up inside the condition, and the record number is kept just for the first of
    // its kind. A kind 2 name raises neither count.
    if (n.kind == ItalianOnly && p.italian++ == 0) p.firstItalian = i;
    if (n.kind == GermanOnly && p.german++ == 0) p.firstGerman = i;
  }

  for (const PlaceKey& key : placeOrder) {
    const Place& p = places[key];
    // With exactly one name of each language the pairing is certain. With two and two it is not,
    // so populations are left uncompared. linkedCoord cannot return nullptr here, because only
    // mutually linked names were counted.
    if (p.italian == 1 && p.german == 1) {
      const uint16_t italian = linkedCoord(p.firstItalian)->population;
      const uint16_t german = linkedCoord(p.firstGerman)->population;
      if (italian != german)
        f.add(NamesFileName, static_cast<int64_t>(p.firstGerman),
              "population " + std::to_string(german) + " of '" + nameText(names[p.firstGerman]) +
                  "' differs from " + std::to_string(italian) + " of its Italian-only partner '" +
                  nameText(names[p.firstItalian]) + "'");
    }
    // Equal counts need no more, including 0 and 0 for a place with kind 2 names alone. Counts of
    // 2 and 1 reach the last branch, which cannot say which name lacks its partner.
    if (p.italian == p.german) continue;
    if (p.italian == 0)
      f.add(NamesFileName, static_cast<int64_t>(p.firstGerman),
            "German-only name '" + nameText(names[p.firstGerman]) +
                "' (kind 3) without an Italian-only name (kind 1) at its place");
    else if (p.german == 0)
      f.add(NamesFileName, static_cast<int64_t>(p.firstItalian),
            "Italian-only name '" + nameText(names[p.firstItalian]) +
                "' (kind 1) without a German-only name (kind 3) at its place");
    else
      f.add(NamesFileName, static_cast<int64_t>(p.first),
            std::to_string(p.italian) + " Italian-only and " + std::to_string(p.german) +
                " German-only names at the place of '" + nameText(names[p.first]) +
                "': each needs one partner");
  }
}

// The whole of dir/name, within limit bytes; 0 or the error number.
int readInto(const std::string& dir, const char* name, int64_t limit, std::string& out,
             std::string& error) {
  const std::string path = dir + "/" + name;
  const int code = readDataFile(path, limit, out);
  if (code != 0) error = path + ": " + ioErrorText(code);
  return code;
}

}  // namespace

CheckReport checkRecordBytes(std::string_view nom, std::string_view coo, std::size_t maxListed) {
  CheckReport report;
  // Both counts must be set before checkSizes runs, as it reads them from the report.
  report.nameCount = static_cast<int64_t>(nom.size() / NameRecordSize);
  report.coordCount = static_cast<int64_t>(coo.size() / CoordRecordSize);
  FaultList faults{report, maxListed};
  checkSizes(nom, coo, faults);
  std::vector<NameRecord> names = decodeNames(nom);
  std::vector<CoordRecord> coords = decodeCoords(coo);
  checkNames(names, coords, faults);
  checkCoords(names, coords, faults);
  checkConsistency(names, coords, faults);
  return report;
}

// Adds to the report it is given without clearing it, so it can follow checkRecordBytes on the
// same report.
void checkDataSet(const std::string& dir, CheckReport& report, std::size_t maxListed) {
  FaultList f{report, maxListed};
  bool present = false;
  std::vector<DataSetEntry> entries;
  const int code = readDataSet(dir, present, entries);
  if (code != 0) {
    f.add(DataSetFileName, -1,
          code == IoMixedSet ? std::string("damaged: not a list of files with sizes and CRC-32")
                             : std::string(ioErrorText(code)));
    return;
  }
  if (!present) return;  // files of no build: nothing to hold them to
  for (const char* member : DataSetMembers) {
    struct stat st {};
    // lstat does not follow links, so even a symbolic link that leads nowhere counts as a file
    // being there.
    const bool listed = std::any_of(entries.begin(), entries.end(),
                                    [&](const DataSetEntry& e) { return e.name == member; });
    if (!listed && ::lstat((dir + "/" + member).c_str(), &st) == 0)
      f.add(member, -1,
            std::string("there, but ") + DataSetFileName +
                " does not list it: not of the same build as the other files");
  }
  // This is 64 MiB, or 67108864 bytes. It bounds how much is read into memory whatever size the
  // set file's entry claims.
  constexpr int64_t MostBytesRead = int64_t{1} << 26;  // far above any data file
  for (const DataSetEntry& e : entries) {
    std::string bytes;
    const int read = readDataFile(dir + "/" + e.name, std::min(e.size, MostBytesRead), bytes);
    if (read == IoTooLarge) {
      f.add(e.name.c_str(), -1,
            std::string("larger than the ") + std::to_string(e.size) + " bytes " + DataSetFileName +
                " lists: not of the same build as the other files");
    } else if (read != 0) {
      f.add(e.name.c_str(), -1,
            std::string(ioErrorText(read)) + ", but " + DataSetFileName + " lists it");
    } else {
      // An empty text means that size and CRC-32 agree with the entry; otherwise the text becomes
      // the start of the fault.
      const std::string what =
          dataSetMismatch(entries, e.name, static_cast<int64_t>(bytes.size()), crc32(bytes));
      if (!what.empty())
        f.add(e.name.c_str(), -1, what + ": not of the same build as the other files");
    }
  }
}

int readRecordFiles(const std::string& dir, std::string& nom, std::string& coo,
                    std::string& error) {
  // The names file goes first, and its failure returns before coo is touched. When the second read
  // fails, nom already holds the names file, so callers must go by the return code.
  const int code = readInto(dir, NamesFileName, recordFileLimit(NameRecordSize), nom, error);
  if (code != 0) return code;
  return readInto(dir, CoordsFileName, recordFileLimit(CoordRecordSize), coo, error);
}

void dumpRecordBytes(std::string_view nom, std::string_view coo, std::string& out) {
  std::vector<NameRecord> names = decodeNames(nom);
  std::vector<CoordRecord> coords = decodeCoords(coo);
  out += DumpHeader;
  out += '\n';
  for (std::size_t i = 0; i < names.size(); ++i) {
    const NameRecord& n = names[i];
    // to_string takes the one-byte fields as integers, so they come out as digits; appended
    // directly they would become raw characters.
    out += std::to_string(i) + '\t' + nameText(n) + '\t' + std::to_string(n.kind) + '\t' +
           std::to_string(n.province) + '\t' + std::to_string(n.region) + '\t' +
           std::to_string(n.coordIndex) + '\t';
    // Only the range matters here. A link that is not mutual is still followed, so the dump shows
    // what a damaged record really points at.
    if (n.coordIndex < coords.size()) {
      const CoordRecord& c = coords[n.coordIndex];
      out += std::to_string(c.latOffset) + '\t' + std::to_string(c.lonOffset) + '\t' +
             std::to_string(c.kind) + '\t' + std::to_string(c.population);
    } else {
      // Three tabs separate four empty columns, which keeps the line at the ten columns of
      // DumpHeader.
      out += "\t\t\t";  // four empty columns
    }
    out += '\n';
  }
}
