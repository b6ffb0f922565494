// Linked reads: from a name record to its coordinate record and back.
#include "query/municipality.h"

#include <cassert>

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

bool readLinkedCoordRecord(const NameRecord& name) {
  if (name.coordIndex >= CoordCount) return false;  // would read past the end
  seekCoordRecord(name.coordIndex);
  readCoordRecord();
  return true;
}

Municipality municipalityOf(uint16_t nameIndex, const NameRecord& name, const CoordRecord& coord) {
  Municipality m = municipalityOfName(nameIndex, name);
  m.latOffset = coord.latOffset;
  m.lonOffset = coord.lonOffset;
  m.population = coord.population;
  m.link = coord.nameIndex == nameIndex ? LinkState::Sound : LinkState::BadBackReference;
  return m;
}

Municipality readMunicipality(uint16_t nameIndex, const NameRecord& name) {
  if (!readLinkedCoordRecord(name)) return municipalityOfName(nameIndex, name);
  return municipalityOf(nameIndex, name, CurrentCoordRecord);
}

NameRecord readNameAt(uint16_t index) {
  assert(index < NameCount);
  seekNameRecord(index);
  readNameRecord();
  return CurrentNameRecord;
}
