// Benchmark of one complete map redraw (frame, grid, labels and every
// municipality of the window) on the real record files, around the densest
// 3-cell window of the data, at 1, 3 and 15 cells: time per redraw, and the
// coordinate and name records each redraw reads. With the coast layer: the
// densest window and the lagoon of Venezia (the most intricate coast) at
// every zoom level, with the coast bytes each redraw reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "commands/language_command.h"
#include "data/coast_file.h"
#include "data/format.h"
#include "data/records.h"
#include "map/coast_layer.h"
#include "map/coordinates.h"
#include "map/frame.h"
#include "map/map_view.h"
#include "map/plot.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/dataset.h"

namespace {

const std::string DataDir = TERRIX_BINARY_DIR "/data";

// The benchmarks' data set and interactive state, opened by startUp.
struct Bench {
  MemoryGraphics graphics;
  UiContext ui;
  DataSet ds;
};

Bench& bench() {
  static Bench b;
  return b;
}

struct Densest {
  MapCentre centre;
  int records = 0;  // shown in Italian mode, in the 3x3 cells round centre
};

// Scans every record once: counts the records of each lattice cell, then
// the 3x3 block round each occupied cell.
Densest findDensestWindow() {
  std::map<std::pair<int, int>, int> cells;  // (lat cell, lon cell) -> records
  const DataSet& ds = bench().ds;
  for (int32_t i = 0; i < ds.coordCount; ++i) {
    const CoordRecord r = readCoordRecord(ds.coords, i);
    if (isNameShownIn(LanguageItalian, r.kind))
      ++cells[{r.latOffset / CellLat, r.lonOffset / CellLon}];
  }
  Densest best;
  for (const auto& [cell, count] : cells) {
    int sum = 0;
    for (int dLat = -1; dLat <= 1; ++dLat)
      for (int dLon = -1; dLon <= 1; ++dLon) {
        auto it = cells.find({cell.first + dLat, cell.second + dLon});
        if (it != cells.end()) sum += it->second;
      }
    if (sum > best.records) {
      best.records = sum;
      best.centre.centreLat = static_cast<uint16_t>(cell.first * CellLat + CellLat / 2);
      best.centre.centreLon = static_cast<uint16_t>(cell.second * CellLon + CellLon / 2);
    }
  }
  return best;
}

bool startUp(Densest& densest) {
  static bool ready = false;
  static Densest found;
  if (!ready) {
    if (access((DataDir + "/" + CoordsFileName).c_str(), R_OK) != 0) return false;
    Bench& b = bench();
    b.ui.graphics = &b.graphics;
    b.ds = openDataSet(DataDir, DataSetRequest{.keys = false, .coast = true});
    found = findDensestWindow();
    LatLonDms c = offsetsToDms(found.centre.centreLat, found.centre.centreLon);
    std::fprintf(stderr,
                 "densest 3-cell window: centre %02d:%02d:%02d N %02d:%02d:%02d E, %d records\n",
                 c.latDeg, c.latMin, c.latSec, c.lonDeg, c.lonMin, c.lonSec, found.records);
    ready = true;
  }
  densest = found;
  return true;
}

// Opens the map on centre and zooms it to cells, as the keys do.
void openZoomed(MapCentre centre, int cells) {
  MapState& v = bench().ui.mapView;
  openMapView(v, centre, 640, 480);
  int grow = (cells - 3) / 2;
  v.westLon = static_cast<uint16_t>(v.westLon - grow * CellLon);
  v.eastLon = static_cast<uint16_t>(v.eastLon + grow * CellLon);
  v.southLat = static_cast<uint16_t>(v.southLat - grow * CellLat);
  v.northLat = static_cast<uint16_t>(v.northLat + grow * CellLat);
}

// One redraw as the map loop does it, at state.range(0) cells.
void BM_MapRedraw(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  Bench& b = bench();
  b.ui.coastShown = false;  // the map as described, without the layer
  openZoomed(densest.centre, static_cast<int>(state.range(0)));
  const RecordReads before = b.ui.reads;
  for (auto _ : state) {
    drawMapFrame(b.ds, b.ui);
    plotMunicipalities(b.ds, b.ui);
    benchmark::DoNotOptimize(b.graphics.raster.pixels.data());
  }
  state.counters["coord_reads"] = benchmark::Counter(
      static_cast<double>(b.ui.reads.coords - before.coords), benchmark::Counter::kAvgIterations);
  state.counters["name_reads"] = benchmark::Counter(
      static_cast<double>(b.ui.reads.names - before.names), benchmark::Counter::kAvgIterations);
  b.ui.coastShown = true;
}
// The redraw with the coast file open: state.range(0) cells, around the
// densest window (range(1) 0) or the lagoon of Venezia, 45 26 00 N
// 12 20 00 E (range(1) 1), the layer shown (range(2) 1) or switched off
// with C (0). Counter: bytes of the coast file read per redraw.
void BM_MapRedrawWithCoast(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  Bench& b = bench();
  if (!b.ds.hasCoast) return state.SkipWithError("no coast file in " TERRIX_BINARY_DIR "/data");
  b.ui.coastShown = state.range(2) != 0;
  TypedCoordinates lagoon;
  lagoon.latDeg = 45;
  lagoon.latMin = 26;
  lagoon.lonDeg = 12;
  lagoon.lonMin = 20;
  const MapCentre venezia = snapToLattice(lagoon);
  openZoomed(state.range(1) == 0 ? densest.centre : venezia, static_cast<int>(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) {
    const int64_t before = b.ui.reads.coastBytes;
    drawMapFrame(b.ds, b.ui);
    bytes = b.ui.reads.coastBytes - before;
    plotMunicipalities(b.ds, b.ui);
    benchmark::DoNotOptimize(b.graphics.raster.pixels.data());
  }
  state.counters["coast_bytes"] = static_cast<double>(bytes);
  b.ui.coastShown = true;
}

// The frame alone (no records read), for comparison.
void BM_MapFrameOnly(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  Bench& b = bench();
  openMapView(b.ui.mapView, densest.centre, 640, 480);
  for (auto _ : state) {
    drawMapFrame(b.ds, b.ui);
    benchmark::DoNotOptimize(b.graphics.raster.pixels.data());
  }
}
BENCHMARK(BM_MapFrameOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRedraw)->ArgName("cells")->Arg(1)->Arg(3)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRedrawWithCoast)
    ->ArgNames({"cells", "venezia", "shown"})
    ->ArgsProduct({{1, 3, 5, 7, 9, 11, 13, 15}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
