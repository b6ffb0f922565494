// The data-file checker and dumper (terrix-data check, dump).
//
// Both work on the whole files held in memory. Records are decoded with the
// program's own decoders; every record number and index is compared with the
// counts before it is used to look anything up.
#include "data/checker.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/cp437.h"
#include "data/records.h"
#include "data/tables.h"

namespace {

std::vector<NameRecord> decodeNames(std::string_view bytes) {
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
  std::size_t n = RecordNameLength;
  while (n > 0 && r.name[n - 1] == ' ') --n;
  return cp437ToUtf8(std::string_view(r.name.data(), n));
}

bool validKind(uint8_t k) {
  return k >= ItalianOnly && k <= GermanOnly;
}

// Collects faults: lists the first `cap`, counts all.
struct FaultList {
  CheckReport& report;
  std::size_t cap;
  void add(const char* file, int64_t record, const std::string& what) {
    ++report.faultCount;
    if (report.faults.size() >= cap) return;
    std::string line = file;
    if (record >= 0) line += " record " + std::to_string(record);
    report.faults.push_back(line + ": " + what);
  }
};

void checkSizes(std::string_view nom, std::string_view coo, FaultList& f) {
  const CheckReport& r = f.report;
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
    for (char c : n.name)
      if (c >= 'a' && c <= 'z') {
        add("name '" + nameText(n) + "' holds lower-case letters");
        break;
      }
    if (i > 0 && std::memcmp(names[i - 1].name.data(), n.name.data(), RecordNameLength) > 0)
      add("name '" + nameText(n) + "' sorts before '" + nameText(names[i - 1]) +
          "' of the record before (names out of order)");
    if (n.coordIndex >= coords.size()) {
      add("coordIndex " + std::to_string(n.coordIndex) + " beyond the " +
          std::to_string(coords.size()) + " coordinate records");
      continue;
    }
    const CoordRecord& c = coords[n.coordIndex];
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
    if (j > 0 && coords[j - 1].latOffset > c.latOffset)
      add("latOffset " + std::to_string(c.latOffset) + " below " +
          std::to_string(coords[j - 1].latOffset) + " of the record before (out of order)");
    if (c.nameIndex >= names.size()) {
      add("nameIndex " + std::to_string(c.nameIndex) + " beyond the " +
          std::to_string(names.size()) + " name records");
      continue;
    }
    if (names[c.nameIndex].coordIndex != j)
      add("nameIndex " + std::to_string(c.nameIndex) + " points at a name record whose " +
          "coordIndex is " + std::to_string(names[c.nameIndex].coordIndex) + " (link not mutual)");
  }
}

bool readWhole(const std::string& path, std::string& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  out = s.str();
  return true;
}

}  // namespace

CheckReport checkRecordBytes(std::string_view nom, std::string_view coo, std::size_t maxListed) {
  CheckReport report;
  report.nameCount = static_cast<int64_t>(nom.size() / NameRecordSize);
  report.coordCount = static_cast<int64_t>(coo.size() / CoordRecordSize);
  FaultList faults{report, maxListed};
  checkSizes(nom, coo, faults);
  std::vector<NameRecord> names = decodeNames(nom);
  std::vector<CoordRecord> coords = decodeCoords(coo);
  checkNames(names, coords, faults);
  checkCoords(names, coords, faults);
  return report;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  return readWhole(path, bytes, error);
}

bool readRecordFiles(const std::string& dir, std::string& nom, std::string& coo,
                     std::string& error) {
  return readWhole(dir + "/" + NamesFileName, nom, error) &&
         readWhole(dir + "/" + CoordsFileName, coo, error);
}

void dumpRecordBytes(std::string_view nom, std::string_view coo, std::string& out) {
  std::vector<NameRecord> names = decodeNames(nom);
  std::vector<CoordRecord> coords = decodeCoords(coo);
  out += DumpHeader;
  out += '\n';
  for (std::size_t i = 0; i < names.size(); ++i) {
    const NameRecord& n = names[i];
    out += std::to_string(i) + '\t' + nameText(n) + '\t' + std::to_string(n.kind) + '\t' +
           std::to_string(n.province) + '\t' + std::to_string(n.region) + '\t' +
           std::to_string(n.coordIndex) + '\t';
    if (n.coordIndex < coords.size()) {
      const CoordRecord& c = coords[n.coordIndex];
      out += std::to_string(c.latOffset) + '\t' + std::to_string(c.lonOffset) + '\t' +
             std::to_string(c.kind) + '\t' + std::to_string(c.population);
    } else {
      out += "\t\t\t";  // four empty columns
    }
    out += '\n';
  }
}
