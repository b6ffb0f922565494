// The coast builder: data/coast/coast.txt (polylines as text, written by
// tools/make_coast.py) -> terrix.cst (tiles of chunks, coast_file.h).
//
// The text: '#' comment lines and blank lines are skipped; a polyline
// starts with "KIND LON LAT" (KIND one of coast, lake, island, border; its
// first point in whole arc-seconds east of 5 E and north of 35 N), and every
// following line "DLON DLAT" adds the point that far from the one before.
// Every point must lie within the 16-bit offsets and every polyline hold two
// points or more; the first fault stops the build with its line number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/coast_file.h"

struct CoastPoint {
  uint16_t lon = 0, lat = 0;
  bool operator==(const CoastPoint&) const = default;
};

struct CoastPolyline {
  uint8_t kind = 0;  // CoastKind
  std::vector<CoastPoint> points;
};

// The tiles of the built file: 3 x 3 map cells of 5' x 2'30''.
constexpr uint16_t CoastTileLon = 900;
constexpr uint16_t CoastTileLat = 450;
// Longest chunk; a chunk also ends where its polyline leaves its tile.
constexpr int CoastChunkPoints = 64;
constexpr std::size_t MaxCoastTextBytes = std::size_t{1} << 30;  // more than a coast file holds
constexpr std::size_t MaxCoastLineBytes = 1024;                  // far above any real line

// Parses the whole text; false with error "line N: what is wrong" on the
// first bad line (polylines then holds those before it).
bool parseCoastText(std::string_view text, std::vector<CoastPolyline>& polylines,
                    std::string& error);

// The bytes of terrix.cst for polylines, in tiles of tileLon x tileLat
// arc-seconds covering every point. Expects each polyline to hold two
// points or more. The same polylines always give the same bytes.
std::string coastFileBytes(const std::vector<CoastPolyline>& polylines,
                           uint16_t tileLon = CoastTileLon, uint16_t tileLat = CoastTileLat);

// Reads the text at sourcePath (at most MaxCoastTextBytes, as a stream) and
// writes dir/terrix.cst (dir created when missing): as a file of the
// directory's set (data_set.h, the other files' entries kept) unless dir
// holds record files without a set file, and then on its own through a
// temporary file (base/output_file.h). Returns 0 on success (polylines and
// points then set), 2 when the text cannot be read, 1 for a bad text or a
// failed write, 128 + N after signal N (SIGTERM, SIGINT, SIGHUP, SIGQUIT:
// the caller then ends by it); error then says why, and dir is as it was.
int buildCoastFile(const std::string& sourcePath, const std::string& dir, std::string& error,
                   int64_t* polylines = nullptr, int64_t* points = nullptr);
