// The nearest comuni: the index's hits, each read with its name record.
#include "query/nearest.h"

#include <algorithm>
#include <cassert>

#include "data/records.h"

NearestIndex readNearestIndex() {
  std::vector<CoordRecord> coords;
  const int32_t count = std::min(CoordCount, MaxRecordCount);
  coords.reserve(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) seekCoordRecord(0);
  for (int32_t i = 0; i < count; ++i) {
    readCoordRecord();  // in order: the read-ahead serves the file in blocks
    coords.push_back(CurrentCoordRecord);
  }
  return buildNearestIndex(coords, NameCount);
}

std::vector<Neighbour> findNearest(const NearestIndex& index, double lat, double lon, int k,
                                   uint8_t language, NearestReads* reads) {
  const int64_t namesBefore = NamesFile.reads;
  int64_t measured = 0;
  std::vector<Neighbour> answer;
  for (const NearestHit& hit : nearestHits(index, lat, lon, k, language, &measured)) {
    const NameRecord name = readNameAt(hit.record.nameIndex);
    Neighbour n{municipalityOf(hit.record.nameIndex, name, hit.record), hit.km};
    if (name.coordIndex != hit.coordIndex) n.municipality.link = LinkState::BadBackReference;
    answer.push_back(n);
  }
  if (reads != nullptr) {
    reads->pointsMeasured = measured;
    reads->nameRecords = NamesFile.reads - namesBefore;
  }
  return answer;
}

std::vector<Neighbour> findNearest(const DataSet& ds, double lat, double lon, int k,
                                   uint8_t language, NearestReads* reads) {
  assert(ds.nearest.built);  // opened with DataSetRequest::nearest
  return findNearest(ds.nearest, lat, lon, k, language, reads);
}
