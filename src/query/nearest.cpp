// The nearest comuni: the index's hits, each read with its name record.
#include "query/nearest.h"

#include <algorithm>
#include <cassert>

#include "data/records.h"

NearestIndex readNearestIndex(const DataSet& ds) {
  std::vector<CoordRecord> coords;
  const int32_t count = std::min(ds.coordCount, MaxRecordCount);
  // A negative count would turn into a huge size_t, so it is raised to 0 first.
  coords.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // A record's position in coords becomes its coordIndex, so none may be skipped here;
  // buildNearestIndex leaves out those with a bad nameIndex.
  for (int32_t i = 0; i < count; ++i) coords.push_back(readCoordRecord(ds.coords, i));
  return buildNearestIndex(coords, ds.nameCount);
}

std::vector<Neighbour> findNearest(const DataSet& ds, const NearestIndex& index, double lat,
                                   double lon, int k, uint8_t language, NearestReads* reads) {
  RecordReads counted;
  int64_t measured = 0;
  std::vector<Neighbour> answer;
  for (const NearestHit& hit : nearestHits(index, lat, lon, k, language, &measured)) {
    const NameRecord name = readNameAt(ds, hit.record.nameIndex, &counted);
    Neighbour n{municipalityOf(hit.record.nameIndex, name, hit.record), hit.km};
    // municipalityOf was given the hit's own nameIndex, so its check cannot fail here; the name
    // record's link is tested instead. If coordinate record 7 names record 3 but that one links to
    // 9, the result is BadBackReference.
    if (name.coordIndex != hit.coordIndex) n.municipality.link = LinkState::BadBackReference;
    answer.push_back(n);
  }
  if (reads != nullptr) {
    // Both counts are overwritten, not added to earlier ones.
    reads->pointsMeasured = measured;
    reads->nameRecords = counted.names;
  }
  return answer;
}

std::vector<Neighbour> findNearest(const DataSet& ds, double lat, double lon, int k,
                                   uint8_t language, NearestReads* reads) {
  assert(ds.nearest.built);  // opened with DataSetRequest::nearest
  return findNearest(ds, ds.nearest, lat, lon, k, language, reads);
}
