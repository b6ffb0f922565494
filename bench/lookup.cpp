// Benchmarks of the lookup (F1) and the search scan (F2) on the real record
// files: time per operation, and record reads per operation from the
// files' read counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/text.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "data/records.h"
#include "forms/form.h"
#include "platform/memory/memory_console.h"

namespace {

const std::string DataDir = TERRIX_BINARY_DIR "/data";

// Every prompt is answered with an empty line: the scan always runs to the end.
class EnterOnlyConsole : public MemoryConsole {
 public:
  uint8_t readKey() override { return '\r'; }
};

EnterOnlyConsole BenchConsole;

bool startUp() {
  static bool ready = false;
  if (ready) return true;
  if (access((DataDir + "/" + NamesFileName).c_str(), R_OK) != 0) return false;
  ActiveConsole = &BenchConsole;
  prepareMainForm();
  openNamesFile(DataDir + "/" + NamesFileName);
  openCoordsFile(DataDir + "/" + CoordsFileName);
  ready = true;
  return true;
}

Text storedName(int32_t record) {
  seekNameRecord(static_cast<uint16_t>(record));
  readNameRecord();
  return Text(std::string_view(CurrentNameRecord.name.data(), CurrentNameRecord.name.size()));
}

void reportReads(benchmark::State& state, int64_t nameReads, int64_t coordReads) {
  state.counters["name_reads"] =
      benchmark::Counter(static_cast<double>(nameReads), benchmark::Counter::kAvgIterations);
  state.counters["coord_reads"] =
      benchmark::Counter(static_cast<double>(coordReads), benchmark::Counter::kAvgIterations);
}

// One F1 on the given text, from field 15 to the filled form.
void runLookup(benchmark::State& state, const Text& typed) {
  const int64_t names0 = NamesFile.reads, coords0 = CoordsFile.reads;
  for (auto _ : state) {
    setFieldText(FieldName, typed);
    lookupByName();
    benchmark::DoNotOptimize(WorkingForm);
  }
  reportReads(state, NamesFile.reads - names0, CoordsFile.reads - coords0);
}

// Which record a case looks up: 0 first, 1 middle (two fifths in, not the
// first midpoint), 2 last.
void BM_LookupHit(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const int32_t records[] = {0, NameCount * 2 / 5, NameCount - 1};
  const Text typed = storedName(records[state.range(0)]);
  state.SetLabel(trimBlanks(typed).str());
  runLookup(state, typed);
}
BENCHMARK(BM_LookupHit)->Arg(0)->Arg(1)->Arg(2);

void BM_LookupMiss(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  runLookup(state, Text("NESSUNO"));
}
BENCHMARK(BM_LookupMiss);

// Every name of the file in turn: the average over all hits.
void BM_LookupEveryName(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  int32_t next = 0;
  int64_t names = 0, coords = 0, most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Text typed = storedName(next);
    next = (next + 1) % NameCount;
    const int64_t names0 = NamesFile.reads, coords0 = CoordsFile.reads;
    state.ResumeTiming();
    setFieldText(FieldName, typed);
    lookupByName();
    names += NamesFile.reads - names0;
    coords += CoordsFile.reads - coords0;
    most = std::max(most, NamesFile.reads - names0);
  }
  reportReads(state, names, coords);
  state.counters["max_name_reads"] = static_cast<double>(most);
}
BENCHMARK(BM_LookupEveryName);

// A full scan: "QQ" matches nothing, "SAN" lists hundreds with a prompt per
// page, both read every record once.
void BM_SearchScan(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const Text typed = state.range(0) == 0 ? Text("QQ") : Text("SAN");
  state.SetLabel(typed.str());
  const int64_t names0 = NamesFile.reads, coords0 = CoordsFile.reads;
  for (auto _ : state) {
    setFieldText(FieldName, typed);
    searchByText();
    benchmark::DoNotOptimize(BenchConsole.screen);
  }
  reportReads(state, NamesFile.reads - names0, CoordsFile.reads - coords0);
}
BENCHMARK(BM_SearchScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
