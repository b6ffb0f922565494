// The nearest comuni: the latitude band widened until the distance bound
// closes it on both sides.
#include "query/nearest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "data/records.h"
#include "query/language.h"
#include "query/latitude_search.h"

namespace {

constexpr double Radians = std::numbers::pi / 180.0;
// Rounding may put the bound a hair above the distance it bounds.
constexpr double BoundSlackKm = 1e-9;

struct Candidate {
  double km = 0;
  uint16_t coordIndex = 0;
  CoordRecord coord;
};

bool nearer(const Candidate& a, const Candidate& b) {
  return a.km < b.km || (a.km == b.km && a.coordIndex < b.coordIndex);
}

// One direction of the widening: the next record to look at, read ahead.
struct Cursor {
  int32_t next = 0;   // record number of the next record to read
  int32_t step = 1;   // +1 north, -1 south
  bool done = false;  // nothing left this way, or the bound closed it
  bool loaded = false;
  CoordRecord record;
};

void load(const DataSet& ds, Cursor& c, int32_t count, RecordReads& reads) {
  if (c.done || c.loaded) return;
  if (c.next < 0 || c.next >= count) {
    c.done = true;
    return;
  }
  c.record = readCoordRecord(ds.coords, c.next, &reads);
  c.loaded = true;
}

// The target offset of a latitude, held to the offsets' range.
uint16_t latitudeTarget(double lat) {
  const double seconds = std::round(lat * 3600.0) - LatitudeOriginSeconds;
  return static_cast<uint16_t>(std::clamp(seconds, 0.0, 65535.0));
}

}  // namespace

double greatCircleKm(double lat1, double lon1, double lat2, double lon2) {
  const double dLat = (lat2 - lat1) * Radians;
  const double dLon = (lon2 - lon1) * Radians;
  const double s = std::sin(dLat / 2), t = std::sin(dLon / 2);
  const double a = s * s + std::cos(lat1 * Radians) * std::cos(lat2 * Radians) * t * t;
  return 2 * EarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

double latitudeOf(uint16_t latOffset) {
  return (latOffset + LatitudeOriginSeconds) / 3600.0;
}

double longitudeOf(uint16_t lonOffset) {
  return (lonOffset + LongitudeOriginSeconds) / 3600.0;
}

std::vector<Neighbour> findNearest(const DataSet& ds, double lat, double lon, int k,
                                   uint8_t language, NearestReads* reads) {
  RecordReads counted;
  std::vector<Neighbour> answer;
  const int32_t count = std::min(ds.coordCount, MaxRecordCount);
  if (k > 0 && count > 0) {
    std::vector<Candidate> best;  // a max-heap under nearer: the worst on top
    auto worstKm = [&] {
      return static_cast<int>(best.size()) < k ? std::numeric_limits<double>::infinity()
                                               : best.front().km;
    };
    // A record is first measured by the haversine term a (sin^2 of half
    // the central angle), which grows with the distance and costs two sines
    // and a square root; only one that may enter the best k gets its exact
    // distance, computed as everywhere else by greatCircleKm.
    const double cosLat = std::cos(lat * Radians), sinLat = std::sin(lat * Radians);
    double worstA = std::numeric_limits<double>::infinity();  // a of the k-th best so far
    auto consider = [&](const Cursor& c) {
      const CoordRecord& r = c.record;
      if (!isNameShownIn(language, r.kind) || r.nameIndex >= ds.nameCount) return;
      const double recordLat = latitudeOf(r.latOffset), recordLon = longitudeOf(r.lonOffset);
      const double s = std::sin((recordLat - lat) * Radians / 2);
      const double t = std::sin((recordLon - lon) * Radians / 2);
      // cos(recordLat) from cos(lat + dLat), with cos dLat = 1 - 2s^2 and
      // sin dLat = 2s cos(dLat / 2)
      const double cosRecord =
          cosLat * (1 - 2 * s * s) - sinLat * 2 * s * std::sqrt(std::max(0.0, 1 - s * s));
      const double a = s * s + cosLat * cosRecord * t * t;
      if (a > worstA * (1 + 1e-9) + 1e-18) return;  // farther than the k-th best, for certain
      Candidate cand{greatCircleKm(lat, lon, recordLat, recordLon), static_cast<uint16_t>(c.next),
                     r};
      if (static_cast<int>(best.size()) < k) {
        best.push_back(cand);
        std::push_heap(best.begin(), best.end(), nearer);
      } else if (nearer(cand, best.front())) {
        std::pop_heap(best.begin(), best.end(), nearer);
        best.back() = cand;
        std::push_heap(best.begin(), best.end(), nearer);
      } else {
        return;
      }
      if (static_cast<int>(best.size()) == k) {
        const double half = std::sin(best.front().km / EarthRadiusKm / 2);
        worstA = half * half;
      }
    };
    // The least distance any record of the cursor's side can have.
    auto bound = [&](const Cursor& c) {
      return EarthRadiusKm * std::fabs(latitudeOf(c.record.latOffset) - lat) * Radians;
    };

    const int32_t start = findLatitudeStart(ds.coords, latitudeTarget(lat), &counted);
    Cursor north, south;
    north.next = start;
    south.next = start - 1;
    south.step = -1;
    for (;;) {
      load(ds, north, count, counted);
      load(ds, south, count, counted);
      if (north.done && south.done) break;
      Cursor* c = &north;
      if (north.done || (!south.done && bound(south) < bound(north))) c = &south;
      if (bound(*c) - BoundSlackKm > worstKm()) {
        c->done = true;  // every record beyond is farther: this side is closed
        continue;
      }
      consider(*c);
      c->loaded = false;
      c->next += c->step;
    }

    std::sort_heap(best.begin(), best.end(), nearer);
    for (const Candidate& cand : best) {
      const NameRecord name = readNameAt(ds, cand.coord.nameIndex, &counted);
      Neighbour n{municipalityOf(cand.coord.nameIndex, name, cand.coord), cand.km};
      if (name.coordIndex != cand.coordIndex) n.municipality.link = LinkState::BadBackReference;
      answer.push_back(n);
    }
  }
  if (reads != nullptr) {
    reads->coordRecords = counted.coords;
    reads->nameRecords = counted.names;
  }
  return answer;
}
