// The reliability tests' helpers: scratch directory, forged record files,
// the main form on a memory console, and the program runner.
#include "reliability_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "commands/search_listing.h"
#include "forms/console.h"
#include "forms/form.h"
#include "map/frame.h"
#include "map/graphics.h"

ScratchDir::ScratchDir() {
  std::string pattern = ::testing::TempDir() + "terrix-reliability-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string namesBytes(const std::vector<NameRecord>& names) {
  std::string out;
  for (const NameRecord& n : names) {
    uint8_t bytes[NameRecordSize];
    encodeNameRecord(n, bytes);
    out.append(reinterpret_cast<const char*>(bytes), NameRecordSize);
  }
  return out;
}

std::string coordsBytes(const std::vector<CoordRecord>& coords) {
  std::string out;
  for (const CoordRecord& c : coords) {
    uint8_t bytes[CoordRecordSize];
    encodeCoordRecord(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes), CoordRecordSize);
  }
  return out;
}

void linkedRecords(const std::vector<Place>& places, std::vector<NameRecord>& names,
                   std::vector<CoordRecord>& coords) {
  names.clear();
  coords.clear();
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Place& p = places[i];
    const auto index = static_cast<uint16_t>(i);
    names.push_back(makeNameRecord(p.name, p.kind, p.province, p.region, index));
    coords.push_back(CoordRecord{p.lat, p.lon, index, p.kind, p.population});
  }
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     int seconds) {
  RunResult result;
  char outPattern[] = "/tmp/terrix-run-XXXXXX";
  const int out = mkstemp(outPattern);
  if (out < 0) return result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // In a sanitizer build a fault found in the child ends it by a signal
    // too, instead of an exit status that could pass for its own.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char* given = getenv(name);
      std::string options = given != nullptr ? std::string(given) + ":" : std::string();
      setenv(name, (options + "abort_on_error=1:halt_on_error=1").c_str(), 1);
    }
    dup2(out, 1);
    dup2(out, 2);
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) {
      close(out);
      unlink(outPattern);
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFSIGNALED(status) && !result.timedOut) {
    result.signalled = true;
    result.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  }
  close(out);
  result.output = readBytes(outPattern);
  unlink(outPattern);
  return result;
}

void ReliabilityTest::SetUp() {
  ASSERT_FALSE(dir.path.empty());
  setFatalIoErrorThrows(true);  // a read outside the files fails the test
  ActiveConsole = &console;
  ActiveGraphics = &graphics;
  initForms();
  loadForm(StoredMainForm);
  prepareForm(MainFormSeed);
  clearFormValues();
  NameLanguage = LanguageItalian;
}

void ReliabilityTest::TearDown() {
  closeDataFiles();
  ActiveConsole = nullptr;
  ActiveGraphics = nullptr;
  setFatalIoErrorThrows(false);
}

void ReliabilityTest::openBytes(const std::string& nom, const std::string& coo) {
  writeBytes(dir.file(NamesFileName), nom);
  writeBytes(dir.file(CoordsFileName), coo);
  openNamesFile(dir.file(NamesFileName));
  openCoordsFile(dir.file(CoordsFileName));
}

void ReliabilityTest::openMapWindow(MapCentre centre, int cells) {
  openMapView(centre, 640, 480);
  const int grow = (cells - 3) / 2;
  MapView.westLon = static_cast<uint16_t>(MapView.westLon - grow * CellLon);
  MapView.eastLon = static_cast<uint16_t>(MapView.eastLon + grow * CellLon);
  MapView.southLat = static_cast<uint16_t>(MapView.southLat - grow * CellLat);
  MapView.northLat = static_cast<uint16_t>(MapView.northLat + grow * CellLat);
  drawMapFrame();
}

std::string ReliabilityTest::field(uint8_t n) {
  std::string s = fieldText(n).str();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

ReliabilityTest::Reads ReliabilityTest::takeReads() {
  Reads r{NamesFile.reads, CoordsFile.reads};
  NamesFile.reads = 0;
  CoordsFile.reads = 0;
  return r;
}
