// Fixture record files: places -> linked records -> terrix.nom, terrix.coo.
#include "support/record_files.h"

#include <filesystem>

#include "support/scratch_dir.h"

// Takes places through records and bytes to the two data files, with each writeRecordFiles
// overload handing on to a simpler one. linkedRecords either leaves order and links to the builder
// or joins record i to record i itself. Damage comes after linking and before encoding, so that
// nothing repairs it.
BuiltRecords linkedRecords(const std::vector<Place>& places, RecordOrder order) {
  // An empty list skips the builder and falls through to the loop below, which gives empty
  // records.
  if (order == RecordOrder::AsBuilt && !places.empty()) {
    std::vector<TableRow> rows;
    for (const Place& p : places) {
      TableRow r;
      r.name = p.name;
      r.kind = p.kind;
      r.province = p.province;
      r.region = p.region;
      r.latOffset = p.lat;
      r.lonOffset = p.lon;
      r.population = p.population;
      rows.push_back(r);
    }
    return buildRecords(rows);
  }
  BuiltRecords built;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    // The one number serves both links, name i to coordinate record i and back. It has 16 bits, so
    // a fixture holds at most 65536 places.
    const auto index = static_cast<uint16_t>(i);
    built.names.push_back(makeNameRecord(p.name, p.kind, p.province, p.region, index));
    built.coords.push_back(CoordRecord{p.lat, p.lon, index, p.kind, p.population});
  }
  return built;
}

std::string namesBytes(const std::vector<NameRecord>& names) {
  // With the coordinate list left empty, the names may carry links that point nowhere.
  return namesFileBytes(BuiltRecords{names, {}, {}});
}

std::string coordsBytes(const std::vector<CoordRecord>& coords) {
  return coordsFileBytes(BuiltRecords{{}, coords, {}});
}

void writeRecordFiles(const std::string& dir, const std::string& nom, const std::string& coo) {
  writeFile(dataFilePath(dir, NamesFileName), nom);
  writeFile(dataFilePath(dir, CoordsFileName), coo);
}

void writeRecordFiles(const std::string& dir, const BuiltRecords& records) {
  writeRecordFiles(dir, namesFileBytes(records), coordsFileBytes(records));
}

void writeRecordFiles(const std::string& dir, const std::vector<Place>& places, RecordOrder order,
                      const RecordDamage& damage) {
  BuiltRecords records = linkedRecords(places, order);
  // An empty std::function tests false, so the default argument leaves the records sound.
  if (damage) damage(records.names, records.coords);
  writeRecordFiles(dir, records);
}

DataSet openRecordFiles(const std::string& dir) {
  return openDataSet(dir, DataSetRequest{.keys = false});
}

const std::string& builtDataDir() {
  // Being static, the string outlives the call and the returned reference stays valid.
  static const std::string dir = TERRIX_BINARY_DIR "/data";
  return dir;
}

::testing::AssertionResult builtDataFilesPresent() {
  for (const char* name : {NamesFileName, CoordsFileName}) {
    const std::string path = dataFilePath(builtDataDir(), name);
    if (!std::filesystem::exists(path))
      return ::testing::AssertionFailure() << path << " is missing: the build makes it";
  }
  return ::testing::AssertionSuccess();
}
