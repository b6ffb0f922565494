// The shell end to end on a scripted key queue and a tiny data directory:
// start-up, the main loop's dispatch and redraws, shutdown, fatal start-up
// errors, a refused graphics driver, and where the data files are looked for.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/data_directory.h"
#include "data/records.h"
#include "forms/console.h"
#include "platform/memory/memory_console.h"
#include "support/program_test.h"

namespace fs = std::filesystem;

namespace {

class RefusingGraphics : public MemoryGraphics {
 public:
  int registerGraphicsDriver() override { return driverResult; }
  int registerGraphicsFont() override { return fontResult; }
  int driverResult = 0;
  int fontResult = 0;
};

// The program as it stands before start-up, on a scratch directory holding
// two empty data files (counts of 0 are accepted).
class ShellTest : public ProgramTestWith<MemoryConsole, RefusingGraphics> {
 protected:
  ShellTest() : ProgramTestWith(ProgramStart::BeforeStartUp) {}
  void SetUp() override {
    ProgramTestWith::SetUp();
    writeRecordFiles(dir.path, "", "");
  }

  // Runs the program until the key script runs out; false if it ended.
  bool runUntilKeysRunOut() {
    try {
      runTerrix(ui, dir.path);
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }
  bool screenUntouched() const {
    for (const auto& row : console.screen.cells)
      for (const Cell& c : row)
        if (c.ch != Cell{}.ch || c.attribute != Cell{}.attribute) return false;
    return true;
  }
};

TEST_F(ShellTest, EscAsFirstKeyClosesFilesAndClearsInTheStartingColours) {
  console.screen.currentAttribute = 0x4E;
  console.pushKey(27);
  EXPECT_EQ(runTerrix(ui, dir.path), 0);
  EXPECT_TRUE(console.keys.empty());
  EXPECT_EQ(heldFilesUnder(dir.path), 0);  // nothing open or mapped after the end
  EXPECT_TRUE(console.screen.breakAbortDisabled);
  EXPECT_EQ(console.screen.currentAttribute, 0x4E);
  EXPECT_EQ(console.screen.cursorColumn, 1);
  EXPECT_EQ(console.screen.cursorRow, 1);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(console.cell(column, row).ch, ' ') << column << "," << row;
      ASSERT_EQ(console.cell(column, row).attribute, 0x4E) << column << "," << row;
    }
}

TEST_F(ShellTest, KeysOutsideTheCommandTableRedrawWithTheMessageLineBlank) {
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;  // raw key codes, 0 then scan code for extended keys
    std::string message;        // field 41 on the screen of the last run
  };
  const std::string blank(30, ' ');
  const Case cases[] = {
      {"F1 with no name shows its message", {0, 59}, "Manca il nome del comune!     "},
      {"then Enter", {0, 59, 'a', 'b', 13}, blank},
      {"then F3", {0, 59, 'a', 'b', 0, 61}, blank},
      {"then Ctrl-C", {0, 59, 'a', 'b', 3}, blank},
      {"then PgUp", {0, 59, 'a', 'b', 0, 73}, blank},
      {"then Shift-F12", {0, 59, 'a', 'b', 0, 136}, blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (uint8_t k : c.keys) console.pushKey(k);
    ASSERT_TRUE(runUntilKeysRunOut());
    EXPECT_EQ(console.rowText(18, 48, 77), c.message);
    EXPECT_NE(console.rowText(2).find("TERRIX"), std::string::npos);  // the whole form is drawn
    EXPECT_EQ(console.screen.cursorColumn, 28);  // back on field 15, with what was typed
    EXPECT_EQ(console.screen.cursorRow, 14);
    if (c.keys.size() > 2) {
      EXPECT_EQ(console.rowText(14, 28, 30), "ab ");
    }
  }
}

// F1 and F2 leave the name they wrote to be typed over; the other commands
// leave the name field to ordinary typing.
TEST_F(ShellTest, AfterF1OrF2TheFirstTypedCharacterReplacesTheName) {
  struct Case {
    const char* what;
    std::vector<uint8_t> keys;
    std::string name;  // field 15 on the screen of the last run
  };
  const Case cases[] = {
      {"F1", {'q', 'w', 'e', 'r', 't', 'y', 0, 59, 'a', 'b'}, "ab     "},
      {"F2", {'q', 'w', 'e', 'r', 't', 'y', 0, 60, 'a', 'b'}, "ab     "},
      {"F1 then Enter", {'q', 'w', 'e', 'r', 't', 'y', 0, 59, 13, 'a', 'b'}, "ab     "},
      {"F1 then Right", {'q', 'w', 'e', 'r', 't', 'y', 0, 59, 0, 77, 'a', 'b'}, "QabRTY "},
      {"F8", {'q', 'w', 'e', 'r', 't', 'y', 0, 66, 'a', 'b'}, "aberty "},
      {"F10 with bad coordinates", {'q', 'w', 'e', 'r', 't', 'y', 0, 68, 'a', 'b'}, "aberty "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (uint8_t k : c.keys) console.pushKey(k);
    ASSERT_TRUE(runUntilKeysRunOut());
    EXPECT_EQ(console.rowText(14, 28, 34), c.name);
  }
}

TEST_F(ShellTest, F8TwiceShowsTheLanguageChosenLast) {
  const std::pair<int, std::string> cases[] = {{1, "Deutsch "}, {2, "Italiano"}};
  for (const auto& [presses, language] : cases) {
    TearDown();
    SetUp();
    for (int i = 0; i < presses; ++i) console.pushExtended(66);
    ASSERT_TRUE(runUntilKeysRunOut());
    EXPECT_EQ(console.rowText(24, 61, 68), language) << presses;
    EXPECT_EQ(console.rowText(18, 48, 77), std::string(30, ' '));
  }
}

TEST_F(ShellTest, MissingDataFileIsFatalBeforeAnythingIsShown) {
  const char* const missing[] = {CoordsFileName, NamesFileName};
  for (const char* name : missing) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    fs::remove(dir.file(name));
    console.pushKey(27);
    try {
      runTerrix(ui, dir.path);
      ADD_FAILURE() << "start-up went on without " << name;
    } catch (const FatalIoErrorThrown& e) {
      EXPECT_EQ(e.code, IoFileNotFound);
    }
    EXPECT_EQ(console.keysRead, 0);
    EXPECT_TRUE(screenUntouched());
  }
}

TEST_F(ShellTest, RefusedGraphicsDriverOrFontEndsAtOnceShowingNothing) {
  const std::pair<int, int> cases[] = {{-1, 0}, {0, -1}, {-5, -5}};
  for (const auto& [driver, font] : cases) {
    SCOPED_TRACE(driver);
    TearDown();
    SetUp();
    graphics.driverResult = driver;
    graphics.fontResult = font;
    console.screen.currentAttribute = 0x4E;
    console.pushKey(27);
    EXPECT_EQ(runTerrix(ui, dir.path), 0);
    EXPECT_EQ(console.keysRead, 0);
    EXPECT_TRUE(screenUntouched());
  }
}

TEST_F(ShellTest, DataDirectoryIsTheCurrentOneThenTheInstalledOne) {
  const fs::path here = dir.file("here");
  const fs::path installed = dir.file("installed");
  fs::create_directories(here);
  fs::create_directories(installed);
  const fs::path before = fs::current_path();
  fs::current_path(here);
  struct Case {
    bool inCurrent, inInstalled;
    bool passInstalled;
    std::string expected;
  };
  const Case cases[] = {
      {true, true, true, "."},
      {true, false, true, "."},
      {false, true, true, installed.string()},
      {false, false, true, "."},
      {false, false, false, "."},
  };
  for (const Case& c : cases) {
    fs::remove(here / NamesFileName);
    fs::remove(installed / NamesFileName);
    if (c.inCurrent) writeFile(here / NamesFileName, "");
    if (c.inInstalled) writeFile(installed / NamesFileName, "");
    const std::string installedDir = installed.string();
    EXPECT_EQ(findDataDirectory(c.passInstalled ? installedDir.c_str() : nullptr), c.expected)
        << c.inCurrent << c.inInstalled << c.passInstalled;
  }
  fs::current_path(before);
}

}  // namespace
