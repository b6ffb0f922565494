// The k-d tree of the nearest-comune search: built by median splits of the
// widest side, searched depth first, the nearer child first.
#include "query/nearest_index.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "query/language.h"

namespace {

constexpr double Radians = std::numbers::pi / 180.0;
constexpr int32_t LeafSize = 8;  // points a leaf holds at most
// The widening of the chord bound: relative and absolute, many orders of
// magnitude above the rounding of the chord and of the haversine term, and
// far below any distance two records can differ by.
constexpr double SlackRelative = 1e-9;
constexpr double SlackKm = 1e-9;

std::array<double, 3> unitVector(double lat, double lon) {
  const double phi = lat * Radians, lambda = lon * Radians;
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// The building of one tree: the points' positions by axis, and the order
// the splits put them in (indexes into the points as collected).
struct Builder {
  NearestTree& tree;
  std::array<std::vector<double>, 3> at;  // at[axis][point]
  std::vector<int32_t> order;

  // Builds the node of order[begin, end) and its subtree; returns its number.
  int32_t node(int32_t begin, int32_t end) {
    assert(begin < end);
    NearestNode n;
    n.begin = begin;
    n.end = end;
    for (int a = 0; a < 3; ++a) {
      const std::vector<double>& c = at[static_cast<std::size_t>(a)];
      double low = std::numeric_limits<double>::infinity(), high = -low;
      for (int32_t i = begin; i < end; ++i) {
        const double v = c[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        low = std::min(low, v);
        high = std::max(high, v);
      }
      n.low[static_cast<std::size_t>(a)] = low;
      n.high[static_cast<std::size_t>(a)] = high;
    }
    const auto self = static_cast<int32_t>(tree.nodes.size());
    tree.nodes.push_back(n);
    if (end - begin <= LeafSize) return self;

    std::size_t axis = 0;
    for (std::size_t a = 1; a < 3; ++a)
      if (n.high[a] - n.low[a] > n.high[axis] - n.low[axis]) axis = a;
    const std::vector<double>& c = at[axis];
    const int32_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [&c](int32_t a, int32_t b) {
                       return c[static_cast<std::size_t>(a)] < c[static_cast<std::size_t>(b)];
                     });
    const int32_t left = node(begin, middle);
    const int32_t right = node(middle, end);
    tree.nodes[static_cast<std::size_t>(self)].left = left;
    tree.nodes[static_cast<std::size_t>(self)].right = right;
    return self;
  }

  void build() {
    const std::size_t count = tree.points.size();
    if (count == 0) return;
    for (std::size_t a = 0; a < 3; ++a) at[a].resize(count);
    order.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const NearestPoint& p = tree.points[i];
      at[0][i] = p.x;
      at[1][i] = p.y;
      at[2][i] = p.z;
      order[i] = static_cast<int32_t>(i);
    }
    tree.nodes.reserve(count / 2 + 1);
    node(0, static_cast<int32_t>(count));
    std::vector<NearestPoint> placed;  // in the order of the leaves
    placed.reserve(count);
    for (int32_t i : order) placed.push_back(tree.points[static_cast<std::size_t>(i)]);
    tree.points = std::move(placed);
  }
};

bool nearer(const NearestHit& a, const NearestHit& b) {
  return a.km < b.km || (a.km == b.km && a.coordIndex < b.coordIndex);
}

// One search: the point, the best k so far (a max-heap under nearer, the
// worst on top) and the squared chord beyond which nothing can enter it.
struct Search {
  const NearestTree& tree;
  uint8_t language;
  double lat, lon;
  std::array<double, 3> q;
  int k;
  std::vector<NearestHit> best;
  double limit2 = std::numeric_limits<double>::infinity();
  int64_t measured = 0;

  double boxDistance2(const NearestNode& n) const {
    double d2 = 0;
    for (int a = 0; a < 3; ++a) {
      const double d = std::max({n.low[a] - q[a], 0.0, q[a] - n.high[a]});
      d2 += d * d;
    }
    return d2;
  }

  // The squared chord of the k-th best distance, widened by the slack.
  void tighten() {
    const double km = best.front().km * (1 + SlackRelative) + SlackKm;
    const double chord = 2 * std::sin(std::min(km / EarthRadiusKm, std::numbers::pi) / 2);
    limit2 = chord * chord * (1 + SlackRelative) + 1e-18;
  }

  void consider(const NearestPoint& p) {
    if (!isNameShownIn(language, p.record.kind)) return;
    const double dx = p.x - q[0], dy = p.y - q[1], dz = p.z - q[2];
    if (dx * dx + dy * dy + dz * dz > limit2) return;  // farther than the k-th best, for certain
    ++measured;
    const NearestHit hit{
        p.coordIndex, p.record,
        greatCircleKm(lat, lon, latitudeOf(p.record.latOffset), longitudeOf(p.record.lonOffset))};
    if (static_cast<int>(best.size()) < k) {
      best.push_back(hit);
      std::push_heap(best.begin(), best.end(), nearer);
    } else if (nearer(hit, best.front())) {
      std::pop_heap(best.begin(), best.end(), nearer);
      best.back() = hit;
      std::push_heap(best.begin(), best.end(), nearer);
    } else {
      return;
    }
    if (static_cast<int>(best.size()) == k) tighten();
  }

  void visit(int32_t at, double distance2) {
    if (distance2 > limit2) return;  // the whole box lies beyond the k-th best
    const NearestNode& n = tree.nodes[static_cast<std::size_t>(at)];
    if (n.left < 0) {
      for (int32_t i = n.begin; i < n.end; ++i) consider(tree.points[static_cast<std::size_t>(i)]);
      return;
    }
    const NearestNode& l = tree.nodes[static_cast<std::size_t>(n.left)];
    const NearestNode& r = tree.nodes[static_cast<std::size_t>(n.right)];
    const double dl = boxDistance2(l), dr = boxDistance2(r);
    if (dl <= dr) {
      visit(n.left, dl);
      visit(n.right, dr);
    } else {
      visit(n.right, dr);
      visit(n.left, dl);
    }
  }
};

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

NearestIndex buildNearestIndex(std::span<const CoordRecord> coords, int32_t nameCount) {
  assert(coords.size() <= static_cast<std::size_t>(MaxRecordCount));
  NearestIndex index;
  index.recordCount = static_cast<int32_t>(coords.size());
  index.built = true;
  for (std::size_t i = 0; i < coords.size(); ++i) {
    const CoordRecord& r = coords[i];
    if (r.nameIndex >= nameCount) continue;
    const std::array<double, 3> v = unitVector(latitudeOf(r.latOffset), longitudeOf(r.lonOffset));
    index.tree.points.push_back({v[0], v[1], v[2], r, static_cast<uint16_t>(i)});
  }
  Builder{index.tree, {}, {}}.build();
  return index;
}

std::vector<NearestHit> nearestHits(const NearestIndex& index, double lat, double lon, int k,
                                    uint8_t language, int64_t* measured) {
  const NearestTree& tree = index.tree;
  Search s{tree, language, lat, lon, unitVector(lat, lon), k, {}};
  if (k > 0 && !tree.nodes.empty()) {
    s.best.reserve(static_cast<std::size_t>(std::min<int64_t>(k, std::ssize(tree.points))));
    s.visit(0, s.boxDistance2(tree.nodes[0]));
  }
  std::sort_heap(s.best.begin(), s.best.end(), nearer);
  if (measured != nullptr) *measured += s.measured;
  return s.best;
}
