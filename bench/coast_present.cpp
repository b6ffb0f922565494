// bench_coast_present: what the coast layer costs a terminal frame. Real
// maps of the build tree's data with and without the layer, encoded in
// each mode at 80x25 and 200x60 cells (10x20-pixel cells): time and bytes
// per frame. The pixel protocols grow with the detail of the picture; the
// symbols frame holds its overlay of characters (texts, frame, grid and the
// coast's lines).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "commands/main_form.h"
#include "data/coast_file.h"
#include "data/records.h"
#include "map/coast_layer.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "platform/terminal/map_frame.h"
#include "platform/terminal/map_overlay.h"
#include "query/dataset.h"
#include "raster/raster.h"

namespace {

const std::string DataDir = TERRIX_BINARY_DIR "/data/";

struct Sample {
  const char* name;
  const char* lat;
  const char* lon;
  const char* keys;
};

// The most intricate coast, a lake, a border, a strait, and the sea round
// Napoli as the golden picture shows it.
constexpr Sample Samples[] = {
    {"Venezia, 15 cells", "45:26:00", "12:20:00", "xxxxxx"},
    {"Como, 5 cells", "45:59:00", "9:16:00", "x"},
    {"Trieste, 5 cells", "45:39:00", "13:46:00", "x"},
    {"Messina, 3 cells", "38:12:00", "15:36:00", ""},
    {"Napoli, 15 cells, points", "40:51:00", "14:15:00", "xxxxxx+++p"},
};
constexpr int SampleCount = sizeof Samples / sizeof Samples[0];

// The last frame of the map of sample after its keys, with or without the
// coast layer; false without the data files.
bool drawSample(const Sample& sample, bool coast, Raster& out) {
  MemoryConsole console;
  MemoryGraphics graphics;
  UiContext ui;
  ui.console = &console;
  ui.graphics = &graphics;
  prepareMainForm(ui);
  const DataSet ds = openDataSet(DataDir, DataSetRequest{.keys = false, .coast = coast});
  if (coast && !ds.hasCoast) return false;
  writeCoordinateFields(ui, *parseCoordinateText(sample.lat, 2),
                        *parseCoordinateText(sample.lon, 3));
  console.pushKeys(*mapKeyScript(sample.keys));
  console.pushKey(27);
  showMap(ds, ui);
  out = graphics.raster;
  return graphics.opens > 0;
}

// Frames by sample, without (0) and with (1) the layer; drawn once.
const Raster* sampleFrame(int sample, int coast) {
  static std::array<std::array<Raster, 2>, SampleCount> frames;
  static std::array<std::array<int, 2>, SampleCount> state{};  // 0 not yet, 1 drawn, 2 failed
  int& s = state[sample][coast];
  if (s == 0) s = drawSample(Samples[sample], coast != 0, frames[sample][coast]) ? 1 : 2;
  return s == 1 ? &frames[sample][coast] : nullptr;
}

// Args: sample, coast (0 or 1), terminal columns, rows.
void presentSample(benchmark::State& state, MapMode mode) {
  const int sample = static_cast<int>(state.range(0)), coast = static_cast<int>(state.range(1));
  const Raster* frame = sampleFrame(sample, coast);
  if (frame == nullptr) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const MapLayout layout = planMapLayout(mode, static_cast<int>(state.range(2)),
                                         static_cast<int>(state.range(3)), 10, 20);
  MapFrameEncoder encoder;
  size_t bytes = 0;
  for (auto _ : state) {
    // Symbols: the texts, frame, grid and coast lines as characters over the
    // picture, planned for each frame as the terminal does.
    const MapOverlay overlay =
        mode == MapMode::Symbols
            ? planMapOverlay(frame->layer, frame->backgroundColor, layout,
                             static_cast<int>(state.range(2)), static_cast<int>(state.range(3)),
                             true)
            : MapOverlay{};
    std::string out =
        encoder.encode(*frame, layout, true, 16, mode == MapMode::Symbols ? &overlay : nullptr);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(Samples[sample].name);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

void BM_CoastKitty(benchmark::State& s) {
  presentSample(s, MapMode::Kitty);
}
void BM_CoastSixel(benchmark::State& s) {
  presentSample(s, MapMode::Sixel);
}
void BM_CoastIterm2(benchmark::State& s) {
  presentSample(s, MapMode::Iterm2);
}
void BM_CoastSymbols(benchmark::State& s) {
  presentSample(s, MapMode::Symbols);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"sample", "coast", "columns", "rows"});
  for (int sample = 0; sample < SampleCount; ++sample)
    for (int coast = 0; coast <= 1; ++coast) {
      b->Args({sample, coast, 80, 25});
      b->Args({sample, coast, 200, 60});
    }
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_CoastKitty)->Apply(sizes);
BENCHMARK(BM_CoastSixel)->Apply(sizes);
BENCHMARK(BM_CoastIterm2)->Apply(sizes);
BENCHMARK(BM_CoastSymbols)->Apply(sizes);
BENCHMARK_MAIN();
