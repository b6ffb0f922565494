// The query core's answers: a municipality as a plain value, and the reads
// that make one from the record files.
//
// Nothing here touches a form, a console or a graphics screen: the commands
// of the main form, terrix-data and the tests turn these values into fields,
// text or JSON. Every read goes through the open record files (records.h),
// one record at a time; nothing of the files is held in memory.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"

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

// Positions and reads the coordinate record that name points to, making it
// CurrentCoordRecord. Returns false, reading nothing, when coordIndex lies
// outside the coordinates file.
bool readLinkedCoordRecord(const NameRecord& name);

// The municipality of name record nameIndex (already read as name): its
// coordinate record read and the link checked both ways.
Municipality readMunicipality(uint16_t nameIndex, const NameRecord& name);

// The name record at index, read. Requires index < NameCount.
NameRecord readNameAt(uint16_t index);
