// Shared helpers of the reliability tests: the main form on a memory
// console over record files forged in the scratch directory (the shared
// program-state fixture), the map window, and a runner for the real
// programs that reports how they ended.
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
#include "support/program_test.h"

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

class ReliabilityTest : public ProgramTest {
 protected:
  // ui.mapView opened around centre on 640x480, then widened or narrowed to
  // cells lattice cells across (odd, 1..15), and the frame drawn.
  void openMapWindow(MapCentre centre, int cells);

  // The record reads of both files since the files were opened or since
  // the last call.
  struct Reads {
    int64_t names, coords;
  };
  Reads takeReads();
};
