// The three programs as a script or a person at a shell meets them: exit
// statuses, what goes on standard output and standard error, and each
// program naming itself in its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/record_files.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int Usage = 64;

struct Case {
  const char* program;
  std::vector<std::string> args;  // "{empty}", "{none}" and "{out}" stand for scratch paths
  int status;
  const char* out;  // what standard output starts with; "" = nothing at all
  const char* err;  // what standard error holds after "PROGRAM"; "" = nothing at all
  std::vector<std::string> environment = {};
};

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    fs::create_directories(scratch / "empty");
    fs::create_directories(scratch / "none");
    writeRecordFiles(scratch / "empty", "", "");  // 0 records: accepted
  }

  std::string expand(std::string a) const {
    for (const char* name : {"empty", "none", "out"}) {
      const std::string key = std::string("{") + name + "}";
      if (std::size_t at = a.find(key); at != std::string::npos)
        a.replace(at, key.size(), (scratch / name).string());
    }
    return a;
  }

  void check(const Case& c, const std::string& directory = ".") {
    std::vector<std::string> args;
    std::string shown = c.program;
    for (const std::string& a : c.args) {
      args.push_back(expand(a));
      shown += " " + a;
    }
    SCOPED_TRACE(shown);
    const ProgramRun run =
        runWithPipes(builtProgram(c.program), args, StartOptions{directory, c.environment});
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.out == '\0')
      EXPECT_EQ(run.out, "");
    else
      EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      const std::string want = std::string(c.program) + c.err;
      EXPECT_EQ(run.err.rfind(want, 0), 0u) << "standard error: " << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
  }

  ScratchDir dir;
  const fs::path scratch{dir.path};
};

TEST_F(ProgramsTest, TerrixAndTerrixWindow) {
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  const Case cases[] = {
      {"terrix", {"--help"}, 0, "usage: terrix", ""},
      {"terrix", {"--version"}, 0, "terrix 1.", ""},
      {"terrix", {"--bogus"}, Usage, "", ": unknown argument \"--bogus\""},
      {"terrix", {"roma"}, Usage, "", ": unknown argument \"roma\""},
      {"terrix", {"--help", "--version"}, Usage, "", ": --help takes nothing after it"},
      {"terrix", {"--classic", "--help"}, Usage, "", ": --help takes nothing before it"},
      {"terrix", {}, 1, "", ": standard input is not a terminal"},
      {"terrix", {}, Usage, "", ": TERRIX_MAP_MODE must be", {"TERRIX_MAP_MODE=pixels"}},
      {"terrix-window", {"--help"}, 0, "usage: terrix-window", ""},
      {"terrix-window", {"--version"}, 0, "terrix-window 1.", ""},
      {"terrix-window", {"-x"}, Usage, "", ": unknown argument \"-x\""},
      {"terrix-window", {"--version", "1"}, Usage, "", ": --version takes nothing after it"},
      {"terrix-window", {}, 1, "", ": no display", noDisplay},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(ProgramsTest, TerrixDataUsageErrors) {
  const Case cases[] = {
      {"terrix-data", {}, Usage, "", ": a command is needed"},
      {"terrix-data", {"bogus"}, Usage, "", ": unknown command \"bogus\""},
      {"terrix-data", {"help", "bogus"}, Usage, "", ": help: give nothing or the name"},
      {"terrix-data", {"--version", "x"}, Usage, "", ": --version takes nothing after it"},
      {"terrix-data", {"build"}, Usage, "", " build: give the TABLE to read"},
      {"terrix-data", {"build", "a", "b"}, Usage, "", " build: give one TABLE only"},
      {"terrix-data", {"build", "--fast", "t"}, Usage, "", " build: unknown option \"--fast\""},
      {"terrix-data", {"check", "-d"}, Usage, "", " check: -d needs a directory"},
      {"terrix-data", {"check", "x"}, Usage, "", " check: unexpected argument \"x\""},
      {"terrix-data", {"dump", "-d", "{empty}", "x"}, Usage, "", " dump: unexpected argument"},
      {"terrix-data", {"find"}, Usage, "", " find: give the NAME to look up"},
      {"terrix-data", {"find", "san", "remo"}, Usage, "", " find: give one NAME only"},
      {"terrix-data",
       {"find", "--closest", "roma"},
       Usage,
       "",
       " find: unknown option \"--closest\""},
      {"terrix-data", {"find", " "}, Usage, "", " find: the text is blank"},
      {"terrix-data", {"find", "--exact", "Łódź"}, Usage, "", " find: U+0141 has no code-page-437"},
      {"terrix-data", {"find", "日本"}, Usage, "", " find: the text is not valid UTF-8 or holds"},
      {"terrix-data",
       {"find", "--exact", std::string(36, 'a')},
       Usage,
       "",
       " find: longer than the 35"},
      {"terrix-data", {"search", " "}, Usage, "", " search: the text is blank"},
      {"terrix-data", {"search", "-d", "{empty}"}, Usage, "", " search: give the TEXT"},
      {"terrix-data", {"map", "-o", "{out}", "45:28"}, Usage, "", " map: give LAT and LON"},
      {"terrix-data", {"map", "45:28", "9:11"}, Usage, "", " map: -o FILE.png is required"},
      {"terrix-data", {"map", "-o", "{out}", "145:00", "9:11"}, Usage, "", " map: bad latitude"},
      // minutes or seconds of 60: the same refusal from both
      {"terrix-data",
       {"map", "-o", "{out}", "45:75:00", "9:11:00"},
       Usage,
       "",
       " map: bad latitude \"45:75:00\": minutes and seconds run from 0 to 59"},
      {"terrix-data",
       {"near", "45:28:00", "9:11:60"},
       Usage,
       "",
       " near: bad longitude \"9:11:60\": minutes and seconds run from 0 to 59"},
      {"terrix-data",
       {"map", "--keys", "q", "-o", "{out}", "45", "9"},
       Usage,
       "",
       " map: bad keys"},
      {"terrix-data",
       {"map", "--bogus", "-o", "{out}", "45", "9"},
       Usage,
       "",
       " map: unknown option"},
      {"terrix-data", {"screen"}, Usage, "", " screen: -o FILE.png is required"},
      {"terrix-data", {"screen", "-o"}, Usage, "", " screen: -o needs a file name"},
      {"terrix-data",
       {"screen", "--keys", "{F13}", "-o", "{out}"},
       Usage,
       "",
       " screen: unknown key"},
  };
  for (const Case& c : cases) check(c);
  EXPECT_FALSE(fs::exists(scratch / "out"));
}

TEST_F(ProgramsTest, TerrixDataHelpVersionAndFailures) {
  const Case cases[] = {
      {"terrix-data", {"--help"}, 0, "usage: terrix-data COMMAND", ""},
      {"terrix-data", {"help", "find"}, 0, "usage: terrix-data find", ""},
      {"terrix-data", {"--version"}, 0, "terrix-data 1.", ""},
      {"terrix-data", {"build", "--help"}, 0, "usage: terrix-data build [-d DIR]", ""},
      {"terrix-data", {"check", "--help"}, 0, "usage: terrix-data check", ""},
      {"terrix-data", {"dump", "-h"}, 0, "usage: terrix-data dump", ""},
      {"terrix-data", {"find", "roma", "--help"}, 0, "usage: terrix-data find", ""},
      {"terrix-data", {"search", "--help"}, 0, "usage: terrix-data search", ""},
      {"terrix-data", {"map", "--help"}, 0, "usage: terrix-data map", ""},
      {"terrix-data", {"screen", "--help"}, 0, "usage: terrix-data screen", ""},
      // The data files missing: the fatal report, in the program's name.
      {"terrix-data", {"find", "-d", "{none}", "roma"}, 2, "", ": fatal I/O error 2: opening"},
      {"terrix-data", {"search", "-d", "{none}", "ro"}, 2, "", ": fatal I/O error 2: opening"},
      {"terrix-data",
       {"map", "-d", "{none}", "-o", "{out}", "45", "9"},
       2,
       "",
       ": fatal I/O error 2: opening"},
      // Nothing found, in empty files.
      {"terrix-data", {"find", "-d", "{empty}", "roma"}, 1, "name: ROMA", ""},
      {"terrix-data", {"search", "-d", "{empty}", "ro"}, 1, "", ""},
      {"terrix-data", {"build", "{none}/table.tsv", "-d", "{out}"}, 2, "", ": build:"},
  };
  for (const Case& c : cases) check(c);
}

// Without -d the commands that read the data find it as terrix does: in the
// current directory, else in data/ beside the program (the build's, so that
// build/terrix-data runs from the repository's root); the installed case is
// in the install test.
TEST_F(ProgramsTest, TerrixDataReadsTheDataOfTheCurrentDirectory) {
  ASSERT_TRUE(builtDataFilesPresent());
  check({"terrix-data", {"find", "roma"}, 0, "name: ROMA\n", ""}, builtDataDir());
  check({"terrix-data", {"find", "roma"}, 0, "name: ROMA\n", ""}, (scratch / "none").string());
  fs::create_directories(scratch / "half");
  std::ofstream(scratch / "half" / "terrix.nom").flush();  // the current directory's, even so
  check({"terrix-data", {"check"}, 2, "", ": check:"}, (scratch / "half").string());
}

// terrix too, started elsewhere (build/terrix from the repository's root):
// the form comes up on the build's data, and F1 finds Roma in it.
TEST_F(ProgramsTest, TerrixStartedElsewhereReadsTheBuildsData) {
  ASSERT_TRUE(builtDataFilesPresent());
  PtySession pty;
  ASSERT_TRUE(pty.start(builtProgram("terrix"), {},
                        StartOptions{(scratch / "none").string(), {"TERRIX_MAP_MODE"}}));
  ASSERT_TRUE(pty.waitFor("Italiano", 5000)) << pty.output;
  pty.write("roma\x1bOP");  // F1
  EXPECT_TRUE(pty.waitFor("Lazio", 5000)) << pty.output;
  pty.write("\x1b");
  EXPECT_EQ(pty.waitExit(5000), 0);
}

// A program with no data files anywhere it looks says where it looked and
// what to do, after the fatal report, before it takes the terminal or opens
// a window; terrix-data, for every command that reads them, names -d too.
TEST_F(ProgramsTest, NoDataFilesAnywhereNamesWhatToDo) {
  const fs::path alone = scratch / "alone";
  fs::create_directories(alone);
  const struct {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> environment;
  } cases[] = {
      {"terrix", {}, {}},
      {"terrix-window", {}, {"DISPLAY=:99"}},  // refused before any display is opened
      {"terrix-data", {"find", "roma"}, {}},
      {"terrix-data", {"check"}, {}},
      {"terrix-data", {"near", "--batch"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + (c.args.empty() ? "" : " " + c.args[0]));
    const fs::path program = alone / c.program;
    if (!fs::exists(program)) fs::copy_file(builtProgram(c.program), program);
    const ProgramRun run =
        runWithPipes(program.string(), c.args, StartOptions{alone.string(), c.environment});
    const std::string name = c.program;
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err.rfind(name + ": fatal I/O error 2: opening ./terrix.nom: file not found\n", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find(name + ": no terrix.nom in the current directory, " + alone.string() +
                           "/../share/terrix, " + alone.string() + "/data"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cmake --build build writes build/data"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("-d DIR") != std::string::npos, name == "terrix-data") << run.err;
  }
  // A usage error is still said first.
  const ProgramRun usage = runWithPipes((alone / "terrix-data").string(), {"find", "--bogus", "x"},
                                        StartOptions{alone.string(), {}});
  EXPECT_EQ(usage.status, Usage) << usage.err;
  EXPECT_EQ(usage.err.rfind("terrix-data find: unknown option", 0), 0u) << usage.err;
}

}  // namespace
