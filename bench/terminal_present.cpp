// bench_terminal_present: encoding one 640x480 map frame for a terminal, in
// each mode and at two terminal sizes, into memory (no tty): time and bytes
// per frame. Symbols are measured as the terminal shows them (the picture
// without its texts, with the texts and lines planned as characters over
// it) and as the bare picture. The frame is the real map around Milan (from the record files
// of the build tree) when they are there.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <string>

#include "commands/main_form.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/map_view.h"
#include "map/position_text.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "platform/terminal/map_frame.h"
#include "platform/terminal/map_overlay.h"
#include "query/dataset.h"
#include "raster/raster.h"

namespace {

// A synthetic frame like the map's: blue ground, white frame, dotted grid,
// squares and labels of a few dozen places.
Raster syntheticFrame() {
  Raster f;
  f.backgroundColor = 1;
  rasterClear(f);
  f.drawColor = 15;
  rasterRectangle(f, 60, 55, 579, 424);
  f.lineStyle = LineStyle::Dotted;
  for (int y = 100; y < 424; y += 64) rasterLine(f, 60, y, 579, y);
  for (int x = 110; x < 579; x += 86) rasterLine(f, x, 55, x, 424);
  f.lineStyle = LineStyle::Solid;
  for (int i = 0; i < 40; ++i) {
    const int x = 70 + (i * 97) % 480, y = 70 + (i * 53) % 330, s = 2 + i % 9;
    rasterRectangle(f, x, y, x + s, y + s);
    rasterText(f, x + s + 3, y, "Comune");
  }
  return f;
}

bool RealMap = false;  // the sample is the real map

// The real F10 map around Milan when the build tree holds the record files,
// else the synthetic frame.
const Raster& sampleFrame() {
  static const Raster frame = [] {
    const std::string dir = TERRIX_BINARY_DIR "/data/";
    struct stat st {};
    if (stat((dir + NamesFileName).c_str(), &st) != 0 ||
        stat((dir + CoordsFileName).c_str(), &st) != 0)
      return syntheticFrame();
    MemoryConsole console;
    MemoryGraphics graphics;
    UiContext ui;
    ui.console = &console;
    ui.graphics = &graphics;
    prepareMainForm(ui);
    const DataSet ds = openDataSet(dir, DataSetRequest{.keys = false});
    writeCoordinateFields(ui, *parseCoordinateText("45:28:00", 2),
                          *parseCoordinateText("9:11:00", 3));
    console.pushKey(27);  // Esc: the map ends on its first frame
    showMap(ds, ui);
    RealMap = graphics.opens > 0;
    return RealMap ? graphics.raster : syntheticFrame();
  }();
  return frame;
}

void presentFrame(benchmark::State& state, MapMode mode, bool texts = false) {
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const MapLayout layout = planMapLayout(mode, columns, rows, 10, 20);  // cells of 10x20 pixels
  MapFrameEncoder encoder;
  const Raster& frame = sampleFrame();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    if (texts) {
      const MapOverlay overlay =
          planMapOverlay(frame.layer, frame.backgroundColor, layout, columns, rows, true);
      out = encoder.encode(frame, layout, true, 16, &overlay);
    } else {
      out = encoder.encode(frame, layout);
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes);
  state.counters["cells"] = layout.columns * layout.rows;
  state.counters["real_map"] = RealMap ? 1 : 0;
}

void BM_PresentKitty(benchmark::State& s) {
  presentFrame(s, MapMode::Kitty);
}
void BM_PresentSixel(benchmark::State& s) {
  presentFrame(s, MapMode::Sixel);
}
void BM_PresentIterm2(benchmark::State& s) {
  presentFrame(s, MapMode::Iterm2);
}
void BM_PresentSymbols(benchmark::State& s) {
  presentFrame(s, MapMode::Symbols, true);
}
void BM_PresentSymbolsPictureOnly(benchmark::State& s) {
  presentFrame(s, MapMode::Symbols);
}

}  // namespace

BENCHMARK(BM_PresentKitty)->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentSixel)->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentIterm2)->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentSymbols)->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentSymbolsPictureOnly)
    ->Args({80, 25})
    ->Args({200, 60})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
