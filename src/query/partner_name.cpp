// The partner name of a bilingual comune, found by its place.
#include "query/partner_name.h"

#include "data/records.h"
#include "query/latitude_search.h"

std::optional<Municipality> otherLanguageName(const Municipality& m) {
  if ((m.kind != ItalianOnly && m.kind != GermanOnly) || !m.hasCoordinates()) return std::nullopt;
  if (CoordCount <= 0) return std::nullopt;
  const uint8_t wanted = m.kind == ItalianOnly ? GermanOnly : ItalianOnly;
  const int32_t start = findLatitudeStart(m.latOffset);
  if (start < CoordCount) seekCoordRecord(static_cast<uint16_t>(start));
  for (int32_t i = start; i < CoordCount; ++i) {
    readCoordRecord();  // the next record in latitude order
    const CoordRecord c = CurrentCoordRecord;
    if (c.latOffset != m.latOffset) break;  // past the latitude: the band is read
    if (c.lonOffset != m.lonOffset || c.kind != wanted || c.nameIndex >= NameCount) continue;
    const NameRecord name = readNameAt(c.nameIndex);
    if (name.kind != wanted || name.province != m.province || name.region != m.region ||
        name.coordIndex != i)
      continue;  // not linked back, or another comune at the same point
    return municipalityOf(c.nameIndex, name, c);
  }
  return std::nullopt;
}
