// The partner name of a bilingual comune, found by its place.
#include "query/partner_name.h"

#include "data/records.h"
#include "query/latitude_search.h"

std::optional<Municipality> otherLanguageName(const DataSet& ds, const Municipality& m,
                                              RecordReads* reads) {
  if ((m.kind != ItalianOnly && m.kind != GermanOnly) || !m.hasCoordinates()) return std::nullopt;
  if (ds.coordCount <= 0) return std::nullopt;
  const uint8_t wanted = m.kind == ItalianOnly ? GermanOnly : ItalianOnly;
  const int32_t start = findLatitudeStart(ds.coords, m.latOffset, reads);
  for (int32_t i = start; i < ds.coordCount; ++i) {
    const CoordRecord c = readCoordRecord(ds.coords, i, reads);  // the next in latitude order
    if (c.latOffset != m.latOffset) break;  // past the latitude: the band is read
    if (c.lonOffset != m.lonOffset || c.kind != wanted || c.nameIndex >= ds.nameCount) continue;
    const NameRecord name = readNameAt(ds, c.nameIndex, reads);
    if (name.kind != wanted || name.province != m.province || name.region != m.region ||
        name.coordIndex != i)
      continue;  // not linked back, or another comune at the same point
    return municipalityOf(c.nameIndex, name, c);
  }
  return std::nullopt;
}
