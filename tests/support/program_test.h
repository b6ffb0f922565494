// The program-wide instances put back between tests, and the fixture that
// does it around every test.
//
// The program keeps its state in plain globals: the active console and
// graphics, the working form, its action code and the field a typed
// character replaces, the name-language mode, the two open record files
// with their counts, current records and read counters, the map's MapView,
// the fatal-error mode and hook, and the program name of the reports.
// resetProgramState gives all of them the values a program has before its
// start-up; ProgramTestWith does that before and after each test, so no
// test sees what another left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/console.h"
#include "map/graphics.h"
#include "platform/memory/memory_console.h"
#include "support/record_files.h"
#include "support/scratch_dir.h"

// No console or graphics, the working form empty (as initForms leaves it),
// ActionCode 0 and no field to type over, Italian names, both record files
// closed with their counts, records and read counters at zero, MapView as
// declared, fatal I/O errors ending the program, no cleanup hook, and
// "terrix" as the program name. Descriptors still open are closed without
// the checks of closeDataFiles.
void resetProgramState();

enum class ProgramStart {
  BeforeStartUp,  // nothing more: the working form empty
  MainForm,       // the main form as start-up leaves it (prepareMainForm)
};

// resetProgramState, then console and graphics active, fatal I/O errors
// thrown as FatalIoErrorThrown (a read outside a file fails the test
// instead of ending the test program), and the form start says.
void startTestProgram(Console& console, Graphics& graphics, ProgramStart start);

// Field n of the working form without its trailing blanks.
std::string trimmedField(uint8_t n);

// Before each test startTestProgram on this fixture's console and graphics;
// after it resetProgramState. A scratch directory takes the test's record
// files.
template <class TestConsole = MemoryConsole, class TestGraphics = MemoryGraphics>
class ProgramTestWith : public ::testing::Test {
 protected:
  explicit ProgramTestWith(ProgramStart start = ProgramStart::MainForm) : start_(start) {}

  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    startTestProgram(console, graphics, start_);
  }
  void TearDown() override { resetProgramState(); }

  // Writes the scratch directory's terrix.nom and terrix.coo and opens them.
  void openPlaces(const std::vector<Place>& places, RecordOrder order = RecordOrder::AsGiven,
                  const RecordDamage& damage = {}) {
    writeRecordFiles(dir.path, places, order, damage);
    openRecordFiles(dir.path);
  }
  void openRecords(const BuiltRecords& records) {
    writeRecordFiles(dir.path, records);
    openRecordFiles(dir.path);
  }
  void openBytes(const std::string& nom, const std::string& coo) {
    writeRecordFiles(dir.path, nom, coo);
    openRecordFiles(dir.path);
  }

  static std::string field(uint8_t n) { return trimmedField(n); }

  ScratchDir dir;
  TestConsole console;
  TestGraphics graphics;

 private:
  ProgramStart start_;
};

using ProgramTest = ProgramTestWith<>;
