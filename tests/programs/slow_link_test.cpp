// terrix on a pseudo-terminal over a slow link: the bytes of a function key
// come apart, Esc waits as ESCDELAY says, and the terminal's late answer to
// the program's query is read before the program ends, not left for the
// shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal/escape_delay.h"
#include "program_runner.h"
#include "support/record_files.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int Patience = 5000;  // ms for anything to show

class SlowLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    fs::create_directories(scratch / "data");
    fs::create_directories(scratch / "none");
    writeRecordFiles(scratch / "data", "", "");  // 0 records
  }

  // terrix in the data directory, its form on the screen.
  void startTerrix(PtySession& pty, std::vector<std::string> environment = {}) {
    environment.push_back("TERRIX_MAP_MODE");  // not forced: the query is sent
    ASSERT_TRUE(pty.start(builtProgram("terrix"), {},
                          StartOptions{(scratch / "data").string(), environment}));
    ASSERT_TRUE(pty.waitFor("Italiano", Patience)) << pty.output;
  }

  // Writes the pieces with a pause of gapMs after each but the last.
  static void typeSlowly(PtySession& pty, const std::vector<std::string>& pieces, int gapMs) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      pty.write(pieces[i]);
      if (i + 1 < pieces.size()) pty.pause(gapMs);
    }
  }

  ScratchDir dir;
  const fs::path scratch{dir.path};
};

TEST_F(SlowLinkTest, FunctionKeysCutByPausesStillAct) {
  struct Case {
    std::vector<std::string> pieces;
    int gapMs;
    const char* shows;  // what the key's command shows
  };
  static_assert(200 < DefaultEscapeDelayMs);
  const Case cases[] = {
      {{"\x1b", "[19~"}, 50, "Deutsch"},  // F8
      {{"\x1b", "[19~"}, 120, "Deutsch"},
      {{"\x1b", "[19~"}, 200, "Deutsch"},
      {{"\x1b", "[", "1", "9", "~"}, 150, "Deutsch"},         // every byte apart
      {{"\x1b", "O", "P"}, 200, "Manca il nome del comune"},  // F1, SS3
      {{"\x1b[", "[A"}, 200, "Manca il nome del comune"},     // F1, Linux console
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces.size() == 2 ? c.pieces[0] + c.pieces[1] : "split");
    SCOPED_TRACE(c.gapMs);
    PtySession pty;
    startTerrix(pty);
    typeSlowly(pty, c.pieces, c.gapMs);
    EXPECT_TRUE(pty.waitFor(c.shows, Patience));
    pty.write("\x1b");  // a lone Esc still ends the program, after the delay
    EXPECT_EQ(pty.waitExit(Patience), 0);
  }
}

TEST_F(SlowLinkTest, EscWaitsAsEscdelaySays) {
  struct Case {
    const char* setting;
    int gapMs;
    bool keyActs;  // false: the Esc ended the program before the rest came
  };
  const Case cases[] = {
      {"ESCDELAY=1000", 600, true},
      {"ESCDELAY=20", 300, false},
      {"ESCDELAY=soon", 200, true},  // nonsense: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    PtySession pty;
    startTerrix(pty, {c.setting});
    typeSlowly(pty, {"\x1b", "[19~"}, c.gapMs);
    if (c.keyActs) {
      EXPECT_TRUE(pty.waitFor("Deutsch", Patience));
      pty.write("\x1b");
    }
    EXPECT_EQ(pty.waitExit(Patience), 0);
    EXPECT_EQ(pty.output.find("Deutsch") != std::string::npos, c.keyActs);
  }
}

// The coordinates file is missing: terrix ends at once with the fatal
// report, while the terminal's answer to its query is still on the way. A
// shell started after it reads whatever is left: it must find nothing, also
// when the answer begins inside the program's wait for it and ends after it.
TEST_F(SlowLinkTest, ALateAnswerIsReadBeforeAFailedStartEnds) {
  std::ofstream(scratch / "none" / "terrix.nom").flush();  // and no terrix.coo beside it
  struct Case {
    int firstMs;  // from the query to the first piece of the answer
    std::vector<std::string> pieces;
    int gapMs;
  } cases[] = {
      {200, {"\x1b[?62;4c"}, 0},           // a slow link's round trip
      {700, {"\x1b[?62;", "4;22c"}, 700},  // begun at 0.7 s, ended at 1.4 s
  };
  const std::string script =
      "\"$0\"; echo \"status $?\"; stty raw -echo; "
      "left=$(timeout --foreground 1 dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n'); "
      "stty sane; "
      "echo \"left [$left]\"";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstMs);
    PtySession pty;
    ASSERT_TRUE(pty.start("/bin/sh", {"-c", script, builtProgram("terrix")},
                          StartOptions{(scratch / "none").string(), {"TERRIX_MAP_MODE"}}));
    ASSERT_TRUE(pty.waitFor("\x1b[c", Patience)) << pty.output;  // the query
    pty.pause(c.firstMs);
    typeSlowly(pty, c.pieces, c.gapMs);
    EXPECT_TRUE(pty.waitFor("left [", Patience)) << pty.output;
    EXPECT_EQ(pty.waitExit(Patience), 0);
    EXPECT_NE(pty.output.find("fatal I/O error 2"), std::string::npos) << pty.output;
    EXPECT_NE(pty.output.find("status 2"), std::string::npos) << pty.output;
    EXPECT_NE(pty.output.find("left []"), std::string::npos) << pty.output;
  }
}

}  // namespace
