// Record files for tests: a list of places turned into linked name and
// coordinate records, encoded as the builder encodes them, written as
// terrix.nom and terrix.coo, and the files the build made from the real
// table.
//
// The records come out sound (every name points at its coordinate record
// and back); a test that needs damage changes them before they are written,
// and namesBytes/coordsBytes encode any records as given, so a fault can be
// forged at will.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/builder.h"
#include "data/records.h"
#include "query/dataset.h"

// One municipality of a fixture pair of files: what its name record holds,
// then what its coordinate record holds.
struct Place {
  std::string name{};  // code page 437, stored as given (upper case)
  uint8_t kind = BothLanguages;
  uint8_t province = 1;
  uint8_t region = 1;
  uint16_t population = 100;  // units of 50 inhabitants
  uint16_t lat = 0;           // offset from 35 N, arc-seconds
  uint16_t lon = 0;           // offset from 5 E
};

enum class RecordOrder {
  // Name i and coordinate record i are place i: the files in the order the
  // places are given, sorted or not.
  AsGiven,
  // As the builder orders and links them: names by their stored bytes
  // (a-z upper-cased), coordinate records by latitude, both stable.
  AsBuilt,
};

// The linked records of places.
BuiltRecords linkedRecords(const std::vector<Place>& places,
                           RecordOrder order = RecordOrder::AsGiven);

// The stored (scrambled) bytes of records as given: nothing is sorted,
// linked or checked.
std::string namesBytes(const std::vector<NameRecord>& names);
std::string coordsBytes(const std::vector<CoordRecord>& coords);

// Deliberate damage done to sound records before they are written.
using RecordDamage = std::function<void(std::vector<NameRecord>&, std::vector<CoordRecord>&)>;

// Writes dir/terrix.nom and dir/terrix.coo from the bytes, the records or
// the places (linked in order, then damaged when damage is given).
void writeRecordFiles(const std::string& dir, const std::string& nom, const std::string& coo);
void writeRecordFiles(const std::string& dir, const BuiltRecords& records);
void writeRecordFiles(const std::string& dir, const std::vector<Place>& places,
                      RecordOrder order = RecordOrder::AsGiven, const RecordDamage& damage = {});

// The data set of dir/terrix.nom and dir/terrix.coo alone (no keys file).
DataSet openRecordFiles(const std::string& dir);

// The directory where the build puts the terrix.nom and terrix.coo made from
// data/comuni.tsv. A full build always makes them, so a test that needs them
// fails (never skips) when they are missing.
const std::string& builtDataDir();
::testing::AssertionResult builtDataFilesPresent();
