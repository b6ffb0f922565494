// Linked reads: from a name record to its coordinate record and back.
#include "query/municipality.h"

#include <cassert>

// The offsets and population keep their zero defaults here, and hasCoordinates() stays false until
// municipalityOf replaces the link.
Municipality municipalityOfName(uint16_t nameIndex, const NameRecord& name) {
  Municipality m;
  m.name = name.name;
  m.kind = name.kind;
  m.province = name.province;
  m.region = name.region;
  m.nameIndex = nameIndex;
  m.coordIndex = name.coordIndex;
  m.link = LinkState::BadCoordIndex;  // until the coordinate record is read
  return m;
}

bool readLinkedCoordRecord(const DataSet& ds, const NameRecord& name, CoordRecord& coord,
                           RecordReads* reads) {
  // Record numbers start at 0: with a coordCount of 100, index 99 is read and 100 is refused,
  // leaving coord untouched.
  if (name.coordIndex >= ds.coordCount) return false;  // would read past the end
  coord = readCoordRecord(ds.coords, name.coordIndex, reads);
  return true;
}

Municipality municipalityOf(uint16_t nameIndex, const NameRecord& name, const CoordRecord& coord) {
  Municipality m = municipalityOfName(nameIndex, name);
  m.latOffset = coord.latOffset;
  m.lonOffset = coord.lonOffset;
  m.population = coord.population;
  // Name record 12 linking to coordinate record 40 is Sound only if record 40 holds nameIndex 12.
  // On a mismatch the coordinates are kept, so hasCoordinates() is still true.
  m.link = coord.nameIndex == nameIndex ? LinkState::Sound : LinkState::BadBackReference;
  return m;
}

Municipality readMunicipality(const DataSet& ds, uint16_t nameIndex, const NameRecord& name,
                              RecordReads* reads) {
  CoordRecord coord;
  // An index out of range still gives an answer with the name's own fields, marked BadCoordIndex.
  if (!readLinkedCoordRecord(ds, name, coord, reads)) return municipalityOfName(nameIndex, name);
  return municipalityOf(nameIndex, name, coord);
}

NameRecord readNameAt(const DataSet& ds, uint16_t index, RecordReads* reads) {
  assert(index < ds.nameCount);
  return readNameRecord(ds.names, index, reads);
}
