// Benchmarks of opening the data files as start-up does: the checks of a
// data file (regular, within the format's limit) and the comparison with
// the set file, which reads each listed file once for its CRC-32; and the
// same files without a set file, copied into a scratch directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/data_file.h"
#include "data/records.h"
#include "query/dataset.h"

namespace {

const std::string RealData = TERRIX_BINARY_DIR "/data";

void openBoth(benchmark::State& state, const std::string& dir) {
  if (access((dir + "/" + NamesFileName).c_str(), R_OK) != 0)
    return state.SkipWithError(("no data files in " + dir).c_str());
  for (auto _ : state) {
    benchmark::DoNotOptimize(openDataSet(dir, DataSetRequest{.keys = false}).nameCount);
  }
  state.counters["bytes"] = benchmark::Counter(
      static_cast<double>(std::filesystem::file_size(dir + "/" + NamesFileName) +
                          std::filesystem::file_size(dir + "/" + CoordsFileName)));
}

// The real files with their set file, and the same files without it.
void BM_OpenRealFiles(benchmark::State& state) {
  if (state.range(0) == 1) return openBoth(state, RealData);
  struct Scratch {
    std::string path;
    Scratch() {
      std::string pattern = "/tmp/terrix-bench-XXXXXX";
      if (mkdtemp(pattern.data()) == nullptr) return;
      path = pattern;
      std::error_code ignored;
      for (const char* name : {NamesFileName, CoordsFileName})
        std::filesystem::copy_file(RealData + "/" + name, path + "/" + name, ignored);
    }
    ~Scratch() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static Scratch bare;
  if (bare.path.empty()) return state.SkipWithError("no scratch directory");
  openBoth(state, bare.path);
  state.SetLabel("without terrix.set");
}
BENCHMARK(BM_OpenRealFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
