// The comuni nearest to a point: a search of the spatial index of the
// coordinate records (query/nearest_index.h), each answer read with its name
// record.
//
// The index is built once, when the data set is opened with
// DataSetRequest::nearest (readNearestIndex), and only read after. The answer is exactly the one a
// pass over every record gives: the same distances, ties in coordinate-record order.
#pragma once

#include <cstdint>
#include <vector>

#include "query/dataset.h"
#include "query/municipality.h"
#include "query/nearest_index.h"

struct Neighbour {
  Municipality municipality;  // with its name record
  double km = 0;              // great-circle distance from the point
};

struct NearestReads {
  int64_t pointsMeasured = 0;  // index points whose distance was looked at
  int64_t nameRecords = 0;
};

// The index of the data set's coordinates file: reads every record once, in
// order. Fatal on a read failure, like any read.
NearestIndex readNearestIndex(const DataSet& ds);

// The k coordinate records nearest to the point (latitude -90..90, any
// longitude) whose kind the name language shows (isNameShownIn), nearest
// first; equal distances in coordinate-record order. Records whose name
// index lay outside the names file when the index was built are passed
// over. Each answer is read with its name record; a name record that does
// not point back at its coordinate record gives link BadBackReference.
// reads, when given, gets the work this search did.
std::vector<Neighbour> findNearest(const DataSet& ds, const NearestIndex& index, double lat,
                                   double lon, int k, uint8_t language,
                                   NearestReads* reads = nullptr);
// The same from the data set's index; ds was opened with its nearest index.
std::vector<Neighbour> findNearest(const DataSet& ds, double lat, double lon, int k,
                                   uint8_t language, NearestReads* reads = nullptr);
