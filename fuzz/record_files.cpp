// Fuzz target: arbitrary bytes as terrix.nom and terrix.coo.
//
// The input is split by a 2-byte little-endian length prefix: that many
// bytes (at most what is there) become the names file, the rest the
// coordinates file. Both are written into a per-process scratch directory
// (under /dev/shm when it exists) and opened as the program opens them.
// Then the checker and the dumper, a few lookups, two searches and one map
// run on them. None may crash, hang, or read outside the files: every index
// taken from a record is checked before the program uses it, so a read
// shorter than a record (fatal error 100) is a finding here. Any other fatal
// error number is a legitimate end of one run.
//
// Oracles: the listing lists every name that contains the text, whatever
// the files hold. When the checker finds no fault at all, looking up any
// stored name finds a record of that name whose links agree, and a redraw
// draws exactly the records of its window.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "data/checker.h"
#include "data/records.h"
#include "forms/console.h"
#include "forms/form.h"
#include "map/frame.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "map/plot.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/dataset.h"
#include "query/lookup.h"
#include "tests/support/listing.h"

namespace {

// Keeps one execution fast: a few hundred records at most.
constexpr std::size_t MaxNamesBytes = 200 * NameRecordSize;
constexpr std::size_t MaxCoordsBytes = 200 * CoordRecordSize;

std::string ScratchDir;

void removeScratchDir() {
  std::error_code ignored;
  if (!ScratchDir.empty()) std::filesystem::remove_all(ScratchDir, ignored);
}

void makeScratchDir() {
  std::string pattern =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm/terrix-fuzz-XXXXXX" : "/tmp/terrix-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  ScratchDir = pattern;
  std::atexit(removeScratchDir);
}

// Writes bytes as dir/name, replacing what was there (no fsync: scratch).
void writeScratchFile(const char* name, std::string_view bytes) {
  std::string path = ScratchDir + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// A read past the last whole record is the fault this target looks for;
// any other fatal error (none is expected on a scratch file) ends the run.
void fatalSeen(const FatalIoErrorThrown& e) {
  if (e.code == IoShortRead) {
    std::fprintf(stderr, "read outside a record file (fatal I/O error 100)\n");
    std::abort();
  }
}

MemoryConsole Keys;
MemoryGraphics Screen;
UiContext Ui;  // the program's state on Keys and Screen
DataSet Data;  // the files of one input

void startRun() {
  Keys.keys.clear();
  Screen.open = false;
  loadForm(Ui, StoredMainForm);
  prepareForm(Ui, MainFormSeed);
  clearFormValues(Ui);
  Ui.nameLanguage = LanguageItalian;
}

RecordName storedName(std::string_view nom, std::size_t record) {
  NameRecord r =
      decodeNameRecord(reinterpret_cast<const uint8_t*>(nom.data()) + record * NameRecordSize);
  return r.name;
}

// F1 on a typed text; returns what the lookup came to.
LookupOutcome lookupText(std::string_view typed) {
  startRun();
  setFieldText(Ui, FieldName, Text(typed));
  Keys.pushKeys("1\r");  // a listing of several comuni takes the first
  const LookupOutcome outcome = lookupName(Data, Ui);
  Keys.keys.clear();
  return outcome;
}

// The exact lookup of the stored names alone (terrix-data find --exact).
LookupOutcome lookupStored(std::string_view typed) {
  startRun();
  setFieldText(Ui, FieldName, Text(typed));
  return lookupNameAsStored(Data, Ui);
}

// How many stored names contain typed, compared the way the listing
// compares: upper-cased a-z, blanks trimmed at both ends.
int32_t namesContaining(std::string_view nom, std::string_view typed) {
  std::string query(typed);
  for (char& c : query)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t first = query.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  query = query.substr(first, query.find_last_not_of(' ') - first + 1);
  int32_t count = 0;
  for (std::size_t i = 0; i < nom.size() / NameRecordSize; ++i) {
    const RecordName name = storedName(nom, i);
    if (std::string_view(name.data(), name.size()).find(query) != std::string_view::npos) ++count;
  }
  return count;
}

// F2 on a typed text; every prompt answered with `answer` then Enter. The
// number of prompts is bounded by the records: one per 40 matches, plus one.
// Without a choice every match is listed; the numbers run on across the
// pages (41-80 on the second).
void searchText(std::string_view nom, std::string_view typed, std::string_view answer) {
  startRun();
  setFieldText(Ui, FieldName, Text(typed));
  const int32_t prompts = Data.nameCount / MatchesPerPage + 2;
  for (int32_t i = 0; i < prompts; ++i) {
    Keys.pushKeys(answer);
    Keys.pushKey('\r');
  }
  Keys.keepTranscript = true;
  Keys.transcript.clear();
  searchByText(Data, Ui);
  int32_t listed = 0;
  for (const ListedEntry& e : listedEntries(Keys)) {
    if (e.number != listed + 1) std::abort();
    ++listed;
  }
  Keys.transcript.clear();
  if (answer.empty() && listed != namesContaining(nom, typed)) std::abort();
}

// On sound files one redraw draws exactly the records of the window that
// pass the threshold and the language rule (each reads its name once).
void checkSoundPlot(std::string_view coo, const CoordRecord& at) {
  openMapView(Ui.mapView, MapCentre{at.latOffset, at.lonOffset}, 640, 480);
  drawMapFrame(Data, Ui);
  const MapState& v = Ui.mapView;
  int64_t expected = 0;
  for (std::size_t j = 0; j < coo.size() / CoordRecordSize; ++j) {
    const CoordRecord r =
        decodeCoordRecord(reinterpret_cast<const uint8_t*>(coo.data()) + j * CoordRecordSize);
    if (r.latOffset >= v.southLat && r.latOffset < v.northLat && r.lonOffset >= v.westLon &&
        r.lonOffset < v.eastLon && r.population >= v.minPopulation &&
        isNameShownIn(Ui.nameLanguage, r.kind))
      ++expected;
  }
  const int64_t before = Ui.reads.names;
  plotMunicipalities(Data, Ui);
  if (Ui.reads.names - before != expected) std::abort();
}

// F10 around the coordinates that the lookup left in the form, through a
// short key sequence (every key is a whole redraw): zoom out twice and in
// once, the threshold, points, one arrow; sometimes the widest window, the
// thresholds; then Esc. German names for half the picks.
void showMapOfForm(uint8_t variant) {
  static constexpr uint8_t Arrows[] = {72, 80, 75, 77};
  Keys.keys.clear();
  Keys.pushKeys("XXZ+P");
  Keys.pushExtended(Arrows[(variant >> 3) & 3]);
  if ((variant & 3) == 3) Keys.pushKeys("XXXXXX");  // the widest window
  if ((variant & 3) == 2) Keys.pushKeys("++++--");  // the thresholds
  Keys.pushKey(27);
  Ui.nameLanguage = (variant & 4) ? LanguageGerman : LanguageItalian;
  showMap(Data, Ui);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeScratchDir();
  setFatalIoErrorThrows(true);
  Ui.console = &Keys;
  Ui.graphics = &Screen;
  initForms(Ui);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t namesSize = data[0] | (data[1] << 8);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  if (namesSize > rest.size()) namesSize = rest.size();
  std::string_view nom = rest.substr(0, namesSize);
  std::string_view coo = rest.substr(namesSize);
  if (nom.size() > MaxNamesBytes || coo.size() > MaxCoordsBytes) return 0;

  // The checker and the dumper work on the bytes alone.
  CheckReport report = checkRecordBytes(nom, coo, 20);
  std::string dump;
  dumpRecordBytes(nom, coo, dump);
  if (report.nameCount != static_cast<int64_t>(nom.size() / NameRecordSize)) std::abort();

  writeScratchFile(NamesFileName, nom);
  writeScratchFile(CoordsFileName, coo);
  try {
    Data = openDataSet(ScratchDir, DataSetRequest{.keys = false});
  } catch (const FatalIoErrorThrown& e) {
    fatalSeen(e);
    return 0;
  }
  const std::size_t names = nom.size() / NameRecordSize;
  const uint8_t pick = size > 2 ? data[size - 1] : 0;  // chooses records and map keys

  try {
    lookupText("");
    lookupText("a");
    if (names > 0) {
      for (std::size_t record : {std::size_t{0}, names - 1, pick % names}) {
        RecordName wanted = storedName(nom, record);
        lookupText(std::string_view(wanted.data(), wanted.size()));  // F1, twins listed
        LookupOutcome outcome = lookupStored(std::string_view(wanted.data(), wanted.size()));
        // On files without a single fault every stored name is found, and
        // found as itself, with links that agree.
        const LookupAnswer answer =
            lookupExact(Data, std::string_view(wanted.data(), wanted.size()));
        if (report.faultCount == 0 &&
            (outcome != LookupOutcome::Found ||
             std::memcmp(answer.municipality.name.data(), wanted.data(), RecordNameLength) != 0))
          std::abort();
      }
      // A search for three characters of a stored name, listing to the end,
      // then one for a single letter of it that picks the first entry.
      RecordName wanted = storedName(nom, pick % names);
      searchText(nom, std::string_view(wanted.data() + pick % 3, 3), "");
      searchText(nom, std::string_view(wanted.data() + 1, 1), "1");
    }
    if (Data.coordCount > 0) {
      // The map around a coordinate record the pick chooses, its fields
      // written the way a lookup writes them.
      startRun();
      const CoordRecord at = decodeCoordRecord(reinterpret_cast<const uint8_t*>(coo.data()) +
                                               (pick % Data.coordCount) * CoordRecordSize);
      showMunicipality(Data, Ui, municipalityOf(0, NameRecord{}, at));
      showMapOfForm(pick);
      if (report.faultCount == 0) checkSoundPlot(coo, at);
    }
  } catch (const FatalIoErrorThrown& e) {
    fatalSeen(e);
  } catch (const KeysExhausted&) {
    // a prompt more than the records allow: harmless, the run ends here
  }
  Data = DataSet{};
  return 0;
}
