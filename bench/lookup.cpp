// Benchmarks of the lookup (F1) and the search scan (F2) on the real record
// files and on a synthetic table of 65,536 names: time per operation, and
// record reads per operation from the files' read counters. The keys file
// is open as the program opens it; the Exact benchmarks run without it.
#include "query/lookup.h"

#include <benchmark/benchmark.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "data/builder.h"
#include "data/records.h"
#include "forms/form.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/dataset.h"
#include "query/keys_build.h"
#include "query/keys_file.h"
#include "query/match_key.h"
#include "query/name_scan.h"
#include "query/resolve.h"
#include "query/suggest.h"

namespace {

const std::string DataDir = TERRIX_BINARY_DIR "/data";
const std::string SyntheticDir = TERRIX_BINARY_DIR "/bench-synthetic";

// Every prompt is answered with an empty line: the scan always runs to the end.
class EnterOnlyConsole : public MemoryConsole {
 public:
  uint8_t readKey() override { return '\r'; }
};

// The benchmarks' data set and interactive state, opened by openData.
struct Bench {
  EnterOnlyConsole console;
  UiContext ui;
  DataSet ds;
};

Bench& bench() {
  static Bench b;
  return b;
}

// The 65,536 names of tools/make_synthetic_table.py, built once into the
// build directory with their keys file.
bool makeSynthetic() {
  static int made = -1;
  if (made >= 0) return made == 1;
  const std::string table = SyntheticDir + "/synthetic.tsv";
  const std::string command =
      "mkdir -p '" + SyntheticDir +
      "' && python3 '" TERRIX_SOURCE_DIR "/tools/make_synthetic_table.py' '" + table + "'";
  std::string error;
  made = std::system(command.c_str()) == 0 &&
         buildDataFiles(table, SyntheticDir, error, nullptr, keysFileMaker("")) == 0;
  return made == 1;
}

// Opens the files of dir (keys: the keys file too) for the benchmarks that
// follow; false when they are not there.
bool openData(const std::string& dir, bool keys = true) {
  if (dir == SyntheticDir && !makeSynthetic()) return false;
  if (access((dir + "/" + NamesFileName).c_str(), R_OK) != 0) return false;
  Bench& b = bench();
  if (b.ui.console == nullptr) {
    b.ui.console = &b.console;
    prepareMainForm(b.ui);
  }
  b.ds = openDataSet(dir, DataSetRequest{.keys = keys});
  return true;
}

bool startUp() {
  return openData(DataDir);
}

Text storedName(int32_t record) {
  const NameRecord r = readNameRecord(bench().ds.names, record);
  return Text(std::string_view(r.name.data(), r.name.size()));
}

void reportReads(benchmark::State& state, int64_t nameReads, int64_t coordReads,
                 int64_t keyReads = 0) {
  state.counters["name_reads"] =
      benchmark::Counter(static_cast<double>(nameReads), benchmark::Counter::kAvgIterations);
  state.counters["coord_reads"] =
      benchmark::Counter(static_cast<double>(coordReads), benchmark::Counter::kAvgIterations);
  state.counters["key_reads"] =
      benchmark::Counter(static_cast<double>(keyReads), benchmark::Counter::kAvgIterations);
}

// One F1 on the given text, from field 15 to the filled form.
void runLookup(benchmark::State& state, const Text& typed) {
  Bench& b = bench();
  const RecordReads before = b.ui.reads;
  for (auto _ : state) {
    setFieldText(b.ui, FieldName, typed);
    lookupByName(b.ds, b.ui);
    benchmark::DoNotOptimize(b.ui.form);
  }
  reportReads(state, b.ui.reads.names - before.names, b.ui.reads.coords - before.coords);
}

// Which record a case looks up: 0 first, 1 middle (two fifths in, not the
// first midpoint), 2 last.
void BM_LookupHit(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const int32_t count = bench().ds.nameCount;
  const int32_t records[] = {0, count * 2 / 5, count - 1};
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
  Bench& b = bench();
  int32_t next = 0;
  int64_t names = 0, coords = 0, most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Text typed = storedName(next);
    next = (next + 1) % b.ds.nameCount;
    const RecordReads before = b.ui.reads;
    state.ResumeTiming();
    setFieldText(b.ui, FieldName, typed);
    lookupByName(b.ds, b.ui);
    names += b.ui.reads.names - before.names;
    coords += b.ui.reads.coords - before.coords;
    most = std::max(most, b.ui.reads.names - before.names);
  }
  reportReads(state, names, coords);
  state.counters["max_name_reads"] = static_cast<double>(most);
}
BENCHMARK(BM_LookupEveryName);

// Every name in turn as the program's F1 does it: keys, terrix.ext and
// today's facts (the exact population, today's province and region, the
// comuni that once bore a name found exactly). Names of several comuni (31
// of 8,014) open the listing, which ends at once without a choice.
void BM_LookupEveryNameToday(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  Bench& b = bench();
  b.ds = openDataSet(DataDir, DataSetRequest{.keys = true, .extension = true});
  int32_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Text typed = storedName(next);
    next = (next + 1) % b.ds.nameCount;
    state.ResumeTiming();
    setFieldText(b.ui, FieldName, typed);
    lookupName(b.ds, b.ui, true);
  }
  b.ds = openDataSet(DataDir, DataSetRequest{.keys = true});  // as the others expect it
}
BENCHMARK(BM_LookupEveryNameToday);

// What a person types that only the matching key finds, one for every name:
// its key as typed ("SAN AGATA DE GOTI" for SANT'AGATA DE' GOTI), or where
// that is the stored name, the name with an apostrophe after it (ROMA').
std::vector<Text> keyOnlyTexts() {
  std::vector<Text> texts;
  for (int32_t i = 0; i < bench().ds.nameCount; ++i) {
    const Text stored = trimBlanks(storedName(i));
    const Text key = matchKey(stored.view());
    texts.push_back(key.view() != stored.view() ? key : stored + "'");
  }
  return texts;
}

// F1 of those texts in turn; exact hits of every name in the same run are
// BM_LookupEveryName. Counters: the most key records a lookup read, and the
// bound ceil(log2(NameCount)) + 2.
void BM_LookupByKey(benchmark::State& state) {
  if (!openData(state.range(0) == 0 ? DataDir : SyntheticDir))
    return state.SkipWithError("no data files");
  Bench& b = bench();
  const std::vector<Text> texts = keyOnlyTexts();
  std::size_t next = 0;
  int64_t names = 0, coords = 0, keys = 0, most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Text& typed = texts[next];
    next = (next + 1) % texts.size();
    const RecordReads before = b.ui.reads;
    state.ResumeTiming();
    setFieldText(b.ui, FieldName, typed);
    lookupByName(b.ds, b.ui);
    names += b.ui.reads.names - before.names;
    coords += b.ui.reads.coords - before.coords;
    keys += b.ui.reads.keys - before.keys;
    most = std::max(most, b.ui.reads.keys - before.keys);
  }
  reportReads(state, names, coords, keys);
  state.counters["max_key_reads"] = static_cast<double>(most);
  state.counters["bound"] = std::ceil(std::log2(static_cast<double>(b.ds.nameCount))) + 2;
}
BENCHMARK(BM_LookupByKey)->Arg(0)->Arg(1);

// One-edit misspellings of every name, one each (a letter changed, dropped,
// doubled, or two swapped, in turn), as keys.
std::vector<Text> misspeltKeys() {
  std::vector<Text> keys;
  for (int32_t i = 0; i < bench().ds.nameCount; ++i) {
    std::string k = matchKey(trimBlanks(storedName(i)).view()).str();
    if (k.size() < 3) continue;
    const std::size_t at = static_cast<std::size_t>(i) % (k.size() - 1);
    switch (i % 4) {
      case 0:
        k[at] = k[at] == 'X' ? 'Y' : 'X';
        break;
      case 1:
        k.erase(at, 1);
        break;
      case 2:
        k.insert(at, 1, k[at]);
        break;
      default:
        std::swap(k[at], k[at + 1]);
    }
    keys.emplace_back(k);
  }
  return keys;
}

// The index of suggestions built from the keys file, as a data set opens it
// (arg 0 the real names, 1 the synthetic ones). Counter: its table entries.
void BM_SuggestionIndexBuild(benchmark::State& state) {
  if (!openData(state.range(0) == 0 ? DataDir : SyntheticDir))
    return state.SkipWithError("no data files");
  std::size_t entries = 0;
  for (auto _ : state) {
    const SuggestionIndex index = readSuggestionIndex(bench().ds);
    entries = index.table.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_SuggestionIndexBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A suggestion for a misspelt name: resolveName when nothing matches, with
// the index (arg 0 the real names, 1 the synthetic ones), every name's
// misspelling in turn. Counter: the suggestions made on average.
void BM_Suggest(benchmark::State& state) {
  if (!openData(state.range(0) == 0 ? DataDir : SyntheticDir))
    return state.SkipWithError("no data files");
  const SuggestionIndex index = readSuggestionIndex(bench().ds);
  const std::vector<Text> keys = misspeltKeys();
  ResolveOptions options;
  options.suggestions = &index;
  std::size_t next = 0;
  int64_t suggested = 0;
  for (auto _ : state) {
    const Resolution r = resolveName(bench().ds, keys[next].view(), options);
    next = (next + 1) % keys.size();
    suggested +=
        static_cast<int64_t>(r.status == ResolveStatus::Suggested ? r.candidates.size() : 0);
    benchmark::DoNotOptimize(r);
  }
  state.counters["suggested"] =
      benchmark::Counter(static_cast<double>(suggested), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Suggest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every name of the synthetic file in turn, exactly: the reference for
// BM_LookupByKey/1.
void BM_LookupEverySyntheticName(benchmark::State& state) {
  if (!openData(SyntheticDir)) return state.SkipWithError("no synthetic data");
  Bench& b = bench();
  int32_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Text typed = storedName(next);
    next = (next + 1) % b.ds.nameCount;
    state.ResumeTiming();
    setFieldText(b.ui, FieldName, typed);
    lookupByName(b.ds, b.ui);
  }
}
BENCHMARK(BM_LookupEverySyntheticName);

// A full scan: "QQ" matches nothing, "SAN" lists hundreds with a prompt per
// page, both read every record once. Argument 1: the scan with the keys
// (the program's F2); 0: the stored names alone (no keys file); argument
// 2: 0 the real names, 1 the synthetic ones.
void BM_SearchScan(benchmark::State& state) {
  const bool keys = state.range(1) == 1;
  if (!openData(state.range(2) == 0 ? DataDir : SyntheticDir, keys))
    return state.SkipWithError("no data files");
  const Text typed = state.range(0) == 0 ? Text("QQ") : Text("SAN");
  state.SetLabel(typed.str() + (keys ? ", keys" : ", exact") +
                 (state.range(2) == 0 ? "" : ", 65,536 names"));
  Bench& b = bench();
  const RecordReads before = b.ui.reads;
  for (auto _ : state) {
    setFieldText(b.ui, FieldName, typed);
    searchByText(b.ds, b.ui);
    benchmark::DoNotOptimize(b.console.screen);
  }
  reportReads(state, b.ui.reads.names - before.names, b.ui.reads.coords - before.coords,
              b.ui.reads.keys - before.keys);
}
BENCHMARK(BM_SearchScan)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// --- the query core against the limits of the machine ---
// The same names, the same order of queries: the exact lookup and the
// matching-key lookup of the core (query/lookup.h, query/resolve.h) beside
// std::lower_bound over the stored names copied into memory, and the scan of
// F2 (query/name_scan.h) beside a memmem scan of the names file's bytes.

// The stored names of the file, in file order (sorted), in memory.
std::vector<RecordName> namesInMemory() {
  const DataSet& ds = bench().ds;
  std::vector<RecordName> names;
  for (int32_t i = 0; i < ds.nameCount; ++i) names.push_back(readNameRecord(ds.names, i).name);
  return names;
}

// std::lower_bound over the names in memory, every name in turn.
void BM_LowerBoundInMemory(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const std::vector<RecordName> names = namesInMemory();
  auto less = [](const RecordName& a, const RecordName& b) {
    return std::memcmp(a.data(), b.data(), RecordNameLength) < 0;
  };
  std::size_t next = 0;
  for (auto _ : state) {
    const RecordName& wanted = names[next];
    next = (next + 1) % names.size();
    benchmark::DoNotOptimize(std::lower_bound(names.begin(), names.end(), wanted, less));
  }
}
BENCHMARK(BM_LowerBoundInMemory);

// The core's exact lookup (the probe sequence, then the linked coordinate
// record read and checked), every stored name in turn.
void BM_ExactLookup(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const std::vector<RecordName> names = namesInMemory();
  const DataSet& ds = bench().ds;
  std::size_t next = 0;
  RecordReads reads;
  for (auto _ : state) {
    const RecordName& wanted = names[next];
    next = (next + 1) % names.size();
    benchmark::DoNotOptimize(
        lookupExact(ds, std::string_view(wanted.data(), wanted.size()), &reads));
  }
  reportReads(state, reads.names, reads.coords);
}
BENCHMARK(BM_ExactLookup);

// The core's resolution of what only the matching key finds (one text for
// every name, as BM_LookupByKey): the key computed, the keys file searched,
// the candidates read with their coordinate records.
void BM_KeyLookup(benchmark::State& state) {
  if (!openData(DataDir)) return state.SkipWithError("no data files");
  const std::vector<Text> texts = keyOnlyTexts();
  const DataSet& ds = bench().ds;
  std::size_t next = 0;
  RecordReads reads;
  for (auto _ : state) {
    const Text& typed = texts[next];
    next = (next + 1) % texts.size();
    benchmark::DoNotOptimize(resolveName(ds, typed.view(), {}, &reads));
  }
  reportReads(state, reads.names, reads.coords, reads.keys);
}
BENCHMARK(BM_KeyLookup);

// The names file's bytes searched whole by memmem for a text that is not in
// it (a full pass, as F2's scan for "QQ").
void BM_MemmemNamesFile(benchmark::State& state) {
  if (!startUp()) return state.SkipWithError("no data files in " TERRIX_BINARY_DIR "/data");
  const std::string_view bytes = bench().ds.names.bytes.view();
  for (auto _ : state) {
    int found = 0;
    const char* at = bytes.data();
    const char* end = bytes.data() + bytes.size();
    while (at < end) {
      const void* hit = memmem(at, static_cast<std::size_t>(end - at), "QQ", 2);
      if (hit == nullptr) break;
      ++found;
      at = static_cast<const char*>(hit) + 1;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemmemNamesFile)->Unit(benchmark::kMicrosecond);

// The core's scan of F2 for "QQ" without the screen: every record read and
// tested; with the keys (range 1) also the matching keys and further keys.
void BM_NameScan(benchmark::State& state) {
  const bool keys = state.range(0) == 1;
  if (!openData(DataDir, keys)) return state.SkipWithError("no data files");
  const DataSet& ds = bench().ds;
  state.SetLabel(keys ? "keys" : "exact");
  const Text key = keys ? matchKey("QQ") : Text();
  for (auto _ : state) {
    int found = 0;
    scanNamesMatching(ds, "QQ", key.view(), [&found](uint16_t, const NameRecord&) {
      ++found;
      return true;
    });
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ds.names.bytes.size());
}
BENCHMARK(BM_NameScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
