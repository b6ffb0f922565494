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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/language_command.h"
#include "data/coast_file.h"
#include "data/format.h"
#include "data/records.h"
#include "map/coast_layer.h"
#include "map/coordinates.h"
#include "map/frame.h"
#include "map/map_view.h"
#include "map/marker.h"
#include "map/plot.h"
#include "platform/memory/memory_console.h"

namespace {

const std::string DataDir = TERRIX_BINARY_DIR "/data";

MemoryGraphics BenchGraphics;

struct Densest {
  MapCentre centre;
  int records = 0;  // shown in Italian mode, in the 3x3 cells round centre
};

// Scans every record once: counts the records of each lattice cell, then
// the 3x3 block round each occupied cell.
Densest findDensestWindow() {
  std::map<std::pair<int, int>, int> cells;  // (lat cell, lon cell) -> records
  seekCoordRecord(0);
  for (int32_t i = 0; i < CoordCount; ++i) {
    readCoordRecord();
    if (isNameShown(CurrentCoordRecord.kind))
      ++cells[{CurrentCoordRecord.latOffset / CellLat, CurrentCoordRecord.lonOffset / CellLon}];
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
    ActiveGraphics = &BenchGraphics;
    openNamesFile(DataDir + "/" + NamesFileName);
    openCoordsFile(DataDir + "/" + CoordsFileName);
    NameLanguage = LanguageItalian;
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
  openMapView(centre, 640, 480);
  int grow = (cells - 3) / 2;
  MapView.westLon = static_cast<uint16_t>(MapView.westLon - grow * CellLon);
  MapView.eastLon = static_cast<uint16_t>(MapView.eastLon + grow * CellLon);
  MapView.southLat = static_cast<uint16_t>(MapView.southLat - grow * CellLat);
  MapView.northLat = static_cast<uint16_t>(MapView.northLat + grow * CellLat);
}

// One redraw as the map loop does it, at state.range(0) cells.
void BM_MapRedraw(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  closeCoastFile();  // the map as described, without the layer
  openZoomed(densest.centre, static_cast<int>(state.range(0)));
  const int64_t names0 = NamesFile.reads, coords0 = CoordsFile.reads;
  for (auto _ : state) {
    drawMapFrame();
    plotMunicipalities();
    benchmark::DoNotOptimize(BenchGraphics.raster.pixels.data());
  }
  state.counters["coord_reads"] = benchmark::Counter(
      static_cast<double>(CoordsFile.reads - coords0), benchmark::Counter::kAvgIterations);
  state.counters["name_reads"] = benchmark::Counter(static_cast<double>(NamesFile.reads - names0),
                                                    benchmark::Counter::kAvgIterations);
}
// The redraw with the coast file open: state.range(0) cells, around the
// densest window (range(1) 0) or the lagoon of Venezia, 45 26 00 N
// 12 20 00 E (range(1) 1), the layer shown (range(2) 1) or switched off
// with C (0). Counter: bytes of the coast file read per redraw.
void BM_MapRedrawWithCoast(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  if (!openCoastFile(DataDir + "/" + CoastFileName))
    return state.SkipWithError("no coast file in " TERRIX_BINARY_DIR "/data");
  CoastShown = state.range(2) != 0;
  TypedCoordinates lagoon;
  lagoon.latDeg = 45;
  lagoon.latMin = 26;
  lagoon.lonDeg = 12;
  lagoon.lonMin = 20;
  const MapCentre venezia = snapToLattice(lagoon);
  openZoomed(state.range(1) == 0 ? densest.centre : venezia, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    drawMapFrame();
    plotMunicipalities();
    benchmark::DoNotOptimize(BenchGraphics.raster.pixels.data());
  }
  state.counters["coast_bytes"] = static_cast<double>(coastBytesRead());
  closeCoastFile();
  CoastShown = true;
}

// The redraw beyond the classic picture, as terrix and terrix-data map draw
// it: the coast file open and shown, the names placed clear of each other,
// the typed point marked, at state.range(0) cells, around the densest
// window (range(1) 0) or the lagoon of Venezia (1). Counters: names drawn,
// coast bytes read (the water's fill included).
void BM_MapRedrawPlaced(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  if (!openCoastFile(DataDir + "/" + CoastFileName))
    return state.SkipWithError("no coast file in " TERRIX_BINARY_DIR "/data");
  CoastShown = true;
  TypedCoordinates lagoon;
  lagoon.latDeg = 45;
  lagoon.latMin = 26;
  lagoon.lonDeg = 12;
  lagoon.lonMin = 20;
  const MapCentre centre = state.range(1) == 0 ? densest.centre : snapToLattice(lagoon);
  openZoomed(centre, static_cast<int>(state.range(0)));
  MapView.classic = false;
  MapView.marked = true;
  MapView.markLat = centre.centreLat;
  MapView.markLon = centre.centreLon;
  MapView.openLat = centre.centreLat;
  MapView.openLon = centre.centreLon;
  for (auto _ : state) {
    drawMapFrame();
    std::vector<PixelBox> obstacles;
    if (std::optional<PixelBox> marker = markerBox(MapView)) obstacles.push_back(*marker);
    plotMunicipalities(obstacles);
    drawMarker(MapView);
    benchmark::DoNotOptimize(BenchGraphics.raster.pixels.data());
  }
  int names = 0;
  for (const LayerText& t : BenchGraphics.raster.layer.texts)
    names += t.role.kind == LayerKind::Name;
  state.counters["names"] = names;
  state.counters["coast_bytes"] = static_cast<double>(coastBytesRead());
  closeCoastFile();
}

// The frame alone (no records read), for comparison.
void BM_MapFrameOnly(benchmark::State& state) {
  Densest densest;
  if (!startUp(densest)) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  openMapView(densest.centre, 640, 480);
  for (auto _ : state) {
    drawMapFrame();
    benchmark::DoNotOptimize(BenchGraphics.raster.pixels.data());
  }
}
BENCHMARK(BM_MapFrameOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRedraw)->ArgName("cells")->Arg(1)->Arg(3)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRedrawPlaced)
    ->ArgNames({"cells", "venezia"})
    ->ArgsProduct({{1, 3, 5, 7, 9, 11, 13, 15}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapRedrawWithCoast)
    ->ArgNames({"cells", "venezia", "shown"})
    ->ArgsProduct({{1, 3, 5, 7, 9, 11, 13, 15}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
