// The shell end to end on a scripted key queue and a tiny data directory:
// start-up, the main loop's dispatch and redraws, shutdown, fatal start-up
// errors, a refused graphics driver, and where the data files are looked for.
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "commands/language_command.h"
#include "data/data_directory.h"
#include "data/records.h"
#include "forms/console.h"
#include "forms/form.h"
#include "platform/memory/memory_console.h"

namespace fs = std::filesystem;

namespace {

class RefusingGraphics : public MemoryGraphics {
 public:
  int registerGraphicsDriver() override { return driverResult; }
  int registerGraphicsFont() override { return fontResult; }
  int driverResult = 0;
  int fontResult = 0;
};

void writeFile(const fs::path& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(bytes, '\0');
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("terrix-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(dir);
    writeFile(dir / NamesFileName, 0);  // empty files: counts of 0 are accepted
    writeFile(dir / CoordsFileName, 0);
    ActiveConsole = &console;
    ActiveGraphics = &graphics;
    setFatalIoErrorThrows(true);
    NameLanguage = LanguageItalian;
  }
  void TearDown() override {
    closeDataFiles();  // after a run cut off by KeysExhausted
    setFatalIoErrorThrows(false);
    ActiveConsole = nullptr;
    ActiveGraphics = nullptr;
    fs::remove_all(dir);
  }

  // Runs the program until the key script runs out; false if it ended.
  bool runUntilKeysRunOut() {
    try {
      runTerrix(dir.string());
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

  fs::path dir;
  MemoryConsole console;
  RefusingGraphics graphics;
};

TEST_F(ShellTest, EscAsFirstKeyClosesFilesAndClearsInTheStartingColours) {
  console.screen.currentAttribute = 0x4E;
  console.pushKey(27);
  EXPECT_EQ(runTerrix(dir.string()), 0);
  EXPECT_TRUE(console.keys.empty());
  EXPECT_EQ(NameCount, 0);
  EXPECT_EQ(CoordCount, 0);
  EXPECT_LT(NamesFile.fd, 0);
  EXPECT_LT(CoordsFile.fd, 0);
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
    fs::remove(dir / name);
    console.pushKey(27);
    try {
      runTerrix(dir.string());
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
    EXPECT_EQ(runTerrix(dir.string()), 0);
    EXPECT_EQ(console.keysRead, 0);
    EXPECT_TRUE(screenUntouched());
  }
}

TEST_F(ShellTest, DataDirectoryIsTheCurrentOneThenTheInstalledOne) {
  const fs::path here = dir / "here";
  const fs::path installed = dir / "installed";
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
    if (c.inCurrent) writeFile(here / NamesFileName, 0);
    if (c.inInstalled) writeFile(installed / NamesFileName, 0);
    const std::string installedDir = installed.string();
    EXPECT_EQ(findDataDirectory(c.passInstalled ? installedDir.c_str() : nullptr), c.expected)
        << c.inCurrent << c.inInstalled << c.passInstalled;
  }
  fs::current_path(before);
}

}  // namespace
