// Shared helpers of the reliability tests: a scratch directory, record
// files forged from records as given, the main form on a memory console,
// and a runner for the real programs that reports how they ended.
//
// Every test runs with fatal I/O errors turned into exceptions, so a read
// beyond the last whole record of a file (fatal error 100) fails the test
// instead of ending the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "map/map_view.h"
#include "platform/memory/memory_console.h"

// A directory that is removed with everything in it at the end of the test.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

// The stored (scrambled) bytes of records as given: nothing is sorted,
// linked or checked, so any damage can be forged.
std::string namesBytes(const std::vector<NameRecord>& names);
std::string coordsBytes(const std::vector<CoordRecord>& coords);

// One municipality of a sound pair of files, before damage.
struct Place {
  std::string name;  // stored as given (upper case)
  uint16_t lat = 0, lon = 0;
  uint16_t population = 100;
  uint8_t kind = 2, province = 1, region = 1;
};

// Name i and coordinate record i of places, linked both ways (places given
// in name order and latitude order at once).
void linkedRecords(const std::vector<Place>& places, std::vector<NameRecord>& names,
                   std::vector<CoordRecord>& coords);

// How a program run ended.
struct RunResult {
  bool signalled = false;
  int signal = 0;
  bool timedOut = false;  // killed after the time allowed
  int exitStatus = -1;    // when it exited
  std::string output;     // standard output and standard error together
};

// Runs program with args (no shell), with the given seconds allowed. In a
// sanitizer build the child aborts (a signal) on the first fault found.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     int seconds = 60);

class ReliabilityTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes dir/terrix.nom and dir/terrix.coo from the bytes and opens them.
  void openBytes(const std::string& nom, const std::string& coo);
  void openRecords(const std::vector<NameRecord>& names, const std::vector<CoordRecord>& coords) {
    openBytes(namesBytes(names), coordsBytes(coords));
  }

  // MapView opened around centre on 640x480, then widened or narrowed to
  // cells lattice cells across (odd, 1..15), and the frame drawn.
  static void openMapWindow(MapCentre centre, int cells);

  // Field n's text without its trailing blanks.
  static std::string field(uint8_t n);

  // The record reads of both files since the files were opened or since
  // the last call.
  struct Reads {
    int64_t names, coords;
  };
  static Reads takeReads();

  MemoryConsole console;
  MemoryGraphics graphics;
  ScratchDir dir;
};
