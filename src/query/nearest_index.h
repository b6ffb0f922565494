// The spatial index of the nearest-comune search: a k-d tree over the
// coordinate records.
//
// Each record becomes a point on the unit sphere (x, y, z). The straight
// chord between two such points grows with the great-circle distance, so a
// box of the tree whose nearest corner or face lies farther, as a chord,
// than the k-th best distance found holds no better answer and is passed
// over. Distances themselves are measured as everywhere else, by
// greatCircleKm on the records' decimal degrees, and the bound is widened by
// a slack far above the rounding of either measure: the answer is the one a
// pass over every record gives, to the last bit of the distance, ties in
// coordinate-record order.
//
// An index is built once from the records (at open) and only read after:
// any number of threads may search one index at once. It holds copies of
// the records, not references into the files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/records.h"

constexpr double EarthRadiusKm = 6371.0088;  // mean radius (IUGG)

// Great-circle (haversine) distance between two points in decimal degrees.
double greatCircleKm(double lat1, double lon1, double lat2, double lon2);

// A record's position in decimal degrees.
double latitudeOf(uint16_t latOffset);
double longitudeOf(uint16_t lonOffset);

struct NearestPoint {
  double x = 0, y = 0, z = 0;  // on the unit sphere
  CoordRecord record;
  uint16_t coordIndex = 0;  // the record's number in the coordinates file
};

struct NearestNode {
  std::array<double, 3> low{}, high{};  // the box of the node's points
  int32_t begin = 0, end = 0;           // its points: points[begin, end)
  int32_t left = -1, right = -1;        // children; -1 for a leaf
};

// The points in the order of the leaves; nodes[0] is the root (no nodes
// when there is no point).
struct NearestTree {
  std::vector<NearestPoint> points;
  std::vector<NearestNode> nodes;
};

// One tree for both name languages: the records only one language shows
// are a few hundred of 8,000, and the search passes over them where they
// are; a tree each would cost twice the building.
struct NearestIndex {
  NearestTree tree;
  int32_t recordCount = 0;  // coordinate records it was built from
  bool built = false;       // by buildNearestIndex: an empty index is not a built one
};

// A record the search found: its number, its record and its distance.
struct NearestHit {
  uint16_t coordIndex = 0;
  CoordRecord record;
  double km = 0;
};

// The index of coords (record i is coordinate record i; at most
// MaxRecordCount). A record enters it when its nameIndex lies inside the
// names file (below nameCount); the others are left out, as the search
// passes them over.
NearestIndex buildNearestIndex(std::span<const CoordRecord> coords, int32_t nameCount);

// The k records nearest to the point (latitude -90..90, any longitude) of
// those the language shows, nearest first; equal distances in record order.
// Fewer than k when the tree holds fewer. measured, when given, is raised by
// the number of points whose distance the search looked at.
std::vector<NearestHit> nearestHits(const NearestIndex& index, double lat, double lon, int k,
                                    uint8_t language, int64_t* measured = nullptr);
