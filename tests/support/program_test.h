// The fixture of the tests that run the program's own code: its own
// interactive state (UiContext) on a memory console and graphics screen, and
// the data set it opens from record files written into a scratch directory.
//
// Nothing of the program is program-wide but the fatal-report settings
// (base/fatal.h): the fixture turns fatal I/O errors into exceptions for
// the test and puts the settings back after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/console.h"
#include "map/graphics.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/dataset.h"
#include "support/record_files.h"
#include "support/scratch_dir.h"

enum class ProgramStart {
  BeforeStartUp,  // nothing more: the working form empty
  MainForm,       // the main form as start-up leaves it (prepareMainForm)
};

// Fatal I/O errors thrown as FatalIoErrorThrown (a read outside a file
// fails the test instead of ending the test program) while it lives; the
// fatal-report settings as a program starts with them afterwards.
struct FatalErrorsThrown {
  FatalErrorsThrown();
  ~FatalErrorsThrown();
  FatalErrorsThrown(const FatalErrorsThrown&) = delete;
  FatalErrorsThrown& operator=(const FatalErrorsThrown&) = delete;
};

// ui on console and graphics, and the form start says.
void startTestProgram(UiContext& ui, Console& console, Graphics& graphics, ProgramStart start);

// The keys file at path opened into ds (a data set of its record files), as
// start-up opens it; ds has no keys while it opens, and none when it fails.
void openKeysInto(DataSet& ds, const std::string& path);

// The coast file at path opened into ds, as start-up opens it; false (ds
// without the coast) when it cannot be used.
bool openCoastInto(DataSet& ds, const std::string& path);

// Files under dir this process holds: open descriptors and mappings (from
// /proc/self). A data set that has gone leaves none.
int heldFilesUnder(const std::string& dir);

// Field n of the working form without its trailing blanks.
std::string trimmedField(const FormContext& ui, uint8_t n);

// Before each test ui on this fixture's console and graphics, and the form
// start says; fatal errors thrown. A scratch directory takes the test's
// record files, which openPlaces and the like open as ds.
template <class TestConsole = MemoryConsole, class TestGraphics = MemoryGraphics>
class ProgramTestWith : public ::testing::Test {
 protected:
  explicit ProgramTestWith(ProgramStart start = ProgramStart::MainForm) : start_(start) {}

  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    startTestProgram(ui, console, graphics, start_);
  }

  // Writes the scratch directory's terrix.nom and terrix.coo and opens them
  // as ds; ui.reads counts the reads of these files from here on.
  void openPlaces(const std::vector<Place>& places, RecordOrder order = RecordOrder::AsGiven,
                  const RecordDamage& damage = {}) {
    writeRecordFiles(dir.path, places, order, damage);
    openScratchFiles();
  }
  void openRecords(const BuiltRecords& records) {
    writeRecordFiles(dir.path, records);
    openScratchFiles();
  }
  void openBytes(const std::string& nom, const std::string& coo) {
    writeRecordFiles(dir.path, nom, coo);
    openScratchFiles();
  }
  void openScratchFiles() {
    ds = openRecordFiles(dir.path);
    ui.reads = RecordReads{};
  }

  std::string field(uint8_t n) const { return trimmedField(ui, n); }

  FatalErrorsThrown fatalErrorsThrown;
  ScratchDir dir;
  TestConsole console;
  TestGraphics graphics;
  UiContext ui;
  DataSet ds;

 private:
  ProgramStart start_;
};

using ProgramTest = ProgramTestWith<>;
