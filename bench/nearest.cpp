// Benchmarks of the nearest-comune search (near, F5) on the real record
// files: the building of its index, the time per search, and the index
// points each search measures, against the 8,017 records a pass over the
// whole file would.
//
// The points: every comune's own centre; a grid of 0.05 degrees over the
// country's bounding box, split into points on land or near the coast
// (a comune within 10 km) and points at sea or abroad (the rest).
// Counters: measured (mean per search), measured_max and measured_p99 over
// the point set, name_reads (mean).
#include "query/nearest.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records.h"
#include "query/dataset.h"
#include "query/language.h"

namespace {

const std::string DataDir = TERRIX_BINARY_DIR "/data";

struct Point {
  double lat, lon;
};

struct PointSets {
  std::vector<Point> comuni, land, sea;
};

// The benchmarks' data set, opened by startUp.
DataSet& data() {
  static DataSet ds;
  return ds;
}

bool startUp() {
  static bool ready = false;
  if (ready) return true;
  if (access((DataDir + "/" + NamesFileName).c_str(), R_OK) != 0) return false;
  data() = openDataSet(DataDir, DataSetRequest{.keys = false});
  ready = true;
  return true;
}

const NearestIndex& nearestIndex() {
  static const NearestIndex built = readNearestIndex(data());
  return built;
}

const PointSets& points() {
  static const PointSets sets = [] {
    PointSets s;
    for (int32_t i = 0; i < data().coordCount; ++i) {
      const CoordRecord r = readCoordRecord(data().coords, i);
      s.comuni.push_back({latitudeOf(r.latOffset), longitudeOf(r.lonOffset)});
    }
    for (double lat = 35.4; lat <= 47.2; lat += 0.05)
      for (double lon = 6.5; lon <= 18.7; lon += 0.05) {
        const std::vector<Neighbour> n =
            findNearest(data(), nearestIndex(), lat, lon, 1, LanguageItalian);
        (n.front().km <= 10 ? s.land : s.sea).push_back({lat, lon});
      }
    return s;
  }();
  return sets;
}

// The reads of one search of each point: mean, maximum, 99th percentile.
void readStatistics(benchmark::State& state, const std::vector<Point>& set, int k) {
  std::vector<int64_t> reads;
  int64_t names = 0;
  for (const Point& p : set) {
    NearestReads r;
    findNearest(data(), nearestIndex(), p.lat, p.lon, k, LanguageItalian, &r);
    reads.push_back(r.pointsMeasured);
    names += r.nameRecords;
  }
  std::sort(reads.begin(), reads.end());
  double sum = 0;
  for (int64_t r : reads) sum += static_cast<double>(r);
  state.counters["points"] = static_cast<double>(set.size());
  state.counters["measured"] = sum / static_cast<double>(reads.size());
  state.counters["measured_max"] = static_cast<double>(reads.back());
  state.counters["measured_p99"] = static_cast<double>(reads[reads.size() * 99 / 100]);
  state.counters["name_reads"] = static_cast<double>(names) / static_cast<double>(set.size());
}

void runSearches(benchmark::State& state, const std::vector<Point>& set) {
  const int k = static_cast<int>(state.range(0));
  std::size_t next = 0;
  for (auto _ : state) {
    const Point& p = set[next];
    next = (next + 1) % set.size();
    benchmark::DoNotOptimize(findNearest(data(), nearestIndex(), p.lat, p.lon, k, LanguageItalian));
  }
  readStatistics(state, set, k);
}

// The index made from the open coordinates file, as the programs make it.
void BM_NearestIndexBuild(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in the build tree");
  for (auto _ : state) benchmark::DoNotOptimize(readNearestIndex(data()));
}

// The same from records already in memory: the tree alone.
void BM_NearestIndexBuildInMemory(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in the build tree");
  std::vector<CoordRecord> coords;
  for (const NearestPoint& p : nearestIndex().tree.points) coords.push_back(p.record);
  for (auto _ : state) benchmark::DoNotOptimize(buildNearestIndex(coords, data().nameCount));
}

void BM_NearestAtEveryComune(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in the build tree");
  runSearches(state, points().comuni);
}

void BM_NearestOnLand(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in the build tree");
  runSearches(state, points().land);
}

void BM_NearestAtSeaOrAbroad(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in the build tree");
  runSearches(state, points().sea);
}

BENCHMARK(BM_NearestIndexBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestIndexBuildInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestAtEveryComune)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestOnLand)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestAtSeaOrAbroad)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
