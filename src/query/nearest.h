// The comuni nearest to a point: a search of the coordinates file in its
// latitude order, not a pass over every record.
//
// The binary search of the map finds where the point's latitude falls; the
// search then reads outwards, north and south in turn, always the nearer of
// the two next records in latitude. A record that lies d degrees of
// latitude away is at least R * d (radians) away on the sphere, whatever
// its longitude, so a direction ends as soon as that bound passes the k-th
// best distance found: every record it has not read is farther still. The
// answer is exactly the brute-force one over every record, with far fewer
// reads.
#pragma once

#include <cstdint>
#include <vector>

#include "query/municipality.h"

constexpr double EarthRadiusKm = 6371.0088;  // mean radius (IUGG)

struct Neighbour {
  Municipality municipality;  // with its name record
  double km = 0;              // great-circle distance from the point
};

struct NearestReads {
  int64_t coordRecords = 0;
  int64_t nameRecords = 0;
};

// Great-circle (haversine) distance between two points in decimal degrees.
double greatCircleKm(double lat1, double lon1, double lat2, double lon2);

// A record's position in decimal degrees.
double latitudeOf(uint16_t latOffset);
double longitudeOf(uint16_t lonOffset);

// The k coordinate records nearest to the point (latitude -90..90, any
// longitude) whose kind the name language shows (isNameShownIn), nearest
// first; equal distances in coordinate-record order. Records whose name
// index lies outside the names file are passed over. Each answer is read
// with its name record; a name record that does not point back at its
// coordinate record gives link BadBackReference. reads, when given, gets
// the records this search read.
std::vector<Neighbour> findNearest(const DataSet& ds, double lat, double lon, int k,
                                   uint8_t language, NearestReads* reads = nullptr);
