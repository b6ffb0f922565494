// The query core's answers: a municipality as a plain value, and the reads
// that make one from the record files.
//
// Nothing here touches a form, a console or a graphics screen: the commands
// of the main form, terrix-data and the tests turn these values into fields,
// text or JSON. Every read goes through the data set's record files
// (query/dataset.h), one record at a time, counted in reads when given.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"
#include "query/dataset.h"

// The 35 bytes a name is compared by, blank-padded like a stored name.
using RecordName = std::array<char, RecordNameLength>;

// How a name record's link to its coordinate record held up.
enum class LinkState : uint8_t {
  Sound,             // the coordinate record points back at the name
  BadBackReference,  // read, but its nameIndex names another record
  BadCoordIndex,     // coordIndex lies outside the coordinates file: nothing read
};

struct Municipality {
  RecordName name{};  // as stored: code page 437, blank-padded
  uint8_t kind = 0;   // of the name record (NameKind)
  uint8_t province = 0;
  uint8_t region = 0;
  uint16_t nameIndex = 0;
  uint16_t coordIndex = 0;
  // From the coordinate record; all 0 when link is BadCoordIndex.
  uint16_t latOffset = 0;
  uint16_t lonOffset = 0;
  uint16_t population = 0;  // units of 50 inhabitants, 0 = unknown
  LinkState link = LinkState::Sound;

  bool hasCoordinates() const { return link != LinkState::BadCoordIndex; }
};

// The name record as a municipality without its coordinate record.
Municipality municipalityOfName(uint16_t nameIndex, const NameRecord& name);

// The municipality of a name record and the coordinate record it links to,
// both already read; the link is checked both ways.
Municipality municipalityOf(uint16_t nameIndex, const NameRecord& name, const CoordRecord& coord);

// Reads the coordinate record that name points to into coord. Returns
// false, reading nothing, when coordIndex lies outside the coordinates file.
bool readLinkedCoordRecord(const DataSet& ds, const NameRecord& name, CoordRecord& coord,
                           RecordReads* reads = nullptr);

// The municipality of name record nameIndex (already read as name): its
// coordinate record read and the link checked both ways.
Municipality readMunicipality(const DataSet& ds, uint16_t nameIndex, const NameRecord& name,
                              RecordReads* reads = nullptr);

// The name record at index, read. Requires index < ds.nameCount.
NameRecord readNameAt(const DataSet& ds, uint16_t index, RecordReads* reads = nullptr);
