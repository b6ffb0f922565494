// The cost of one busy map screen: clear, 2000 squares and 2000 labels.
#include <benchmark/benchmark.h>

#include <memory>

#include "raster/raster.h"

namespace {

void BM_BusyMapScreen(benchmark::State& state) {
  auto r = std::make_unique<Raster>();
  r->backgroundColor = 1;
  r->drawColor = 15;
  for (auto _ : state) {
    rasterClear(*r);
    rasterSetTextStyle(*r, FontId::SmallStroked, 4);
    rasterSetTextScale(*r, 2, 3, 2, 3);
    for (int i = 0; i < 2000; ++i) {
      // The strides spread the squares over x 0 to 599 and y 0 to 439, with sides of 2 to 10. For
      // i = 20 the square runs from (140, 180) to (144, 184) and its label starts at x 146.
      int x = (i * 37) % 600, y = (i * 53) % 440, side = 2 + i % 9;
      rasterRectangle(*r, x, y, x + side, y + side);
      rasterText(*r, x + side + 2, y, "Citt\x85 di Castello");
    }
    benchmark::DoNotOptimize(r->pixels.data());
  }
}
BENCHMARK(BM_BusyMapScreen)->Unit(benchmark::kMillisecond);

void BM_FarOffLines(benchmark::State& state) {
  auto r = std::make_unique<Raster>();
  for (auto _ : state) {
    // Both ends lie beyond the signed 16-bit range, and every line crosses x = 0 halfway, at y
    // 239.5, whatever i is.
    for (int i = 0; i < 1000; ++i) rasterLine(*r, -40000, i % 480, 40000, 479 - i % 480);
    benchmark::DoNotOptimize(r->pixels.data());
  }
}
BENCHMARK(BM_FarOffLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
