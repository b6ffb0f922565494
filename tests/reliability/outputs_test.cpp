// What the programs write, where it cannot go: standard output on a full
// device or closed (status 1 and a message, for every command), descriptors
// 0-2 closed at the start (never a data file on them), and -o targets that
// are not regular files (refused, left as they were), with what a writer
// killed or stopped by a file-size limit left behind removed by the next
// run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "reliability_fixture.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";
const std::string RealData = TERRIX_BINARY_DIR "/data";

// terrix-data with args under /bin/sh, after the redirections in shell
// (e.g. ">/dev/full"); standard error is what the run collects.
RunResult runRedirected(const std::string& redirections, const std::vector<std::string>& args) {
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" " + redirections, DataTool};
  shell.insert(shell.end(), args.begin(), args.end());
  return runProgram("/bin/sh", shell, 30);
}

bool hasPngSignature(const std::string& path) {
  return readFile(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Outputs, LostStandardOutputIsAFailureOfEveryCommand) {
  ScratchDir dir;
  const std::vector<std::vector<std::string>> commands = {
      {"find", "-d", RealData, "Roma"},
      {"find", "-d", RealData, "--form", "Roma"},
      {"find", "-d", RealData, "--exact", "ROMA"},
      {"search", "-d", RealData, "Rom"},
      {"check", "-d", RealData},
      {"dump", "-d", RealData},
      {"keys", "-d", RealData},
      {"near", "-d", RealData, "41.9", "12.5"},
      {"build", TERRIX_SOURCE_DIR "/data/comuni.tsv", "-d", dir.file("built")},
      {"--help"},
      {"find", "--help"},
      {"--version"},
  };
  for (const char* sink : {">/dev/full", ">&-"}) {
    for (const std::vector<std::string>& c : commands) {
      SCOPED_TRACE(std::string(sink) + " " + c[0] + " " + c.back());
      const RunResult r = runRedirected(sink, c);
      ASSERT_FALSE(r.timedOut);
      EXPECT_FALSE(r.signalled);
      EXPECT_EQ(r.exitStatus, 1) << r.output;
      EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
    }
  }
  // With somewhere to go, the same commands succeed.
  const RunResult fine = runRedirected(">/dev/null", {"find", "-d", RealData, "Roma"});
  EXPECT_EQ(fine.exitStatus, 0) << fine.output;
}

// A closed standard input is an empty one: the batch reads no data file
// that the start-up opened on descriptor 0.
TEST(Outputs, ClosedStandardDescriptorsTakeNoDataFile) {
  struct Case {
    const char* redirections;
    std::vector<std::string> args;
    int status;
    const char* says;  // in what was collected
  } cases[] = {
      {"<&-", {"find", "--batch", "-d", RealData}, 0, "query\tstatus"},
      {"<&-", {"near", "--batch", "-d", RealData}, 0, "point\tstatus"},
      {"<&- 2>&-", {"find", "--batch", "-d", RealData}, 0, "query\tstatus"},
      {"2>&-", {"find", "-d", RealData, "Roma"}, 0, "name: ROMA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.redirections) + " " + c.args[0]);
    const RunResult r = runRedirected(c.redirections, c.args);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, c.status) << r.output.substr(0, 300);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output.substr(0, 300);
    if (c.args[1] == "--batch") {  // the header alone: no row read from a data file
      EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output.substr(0, 300);
    }
  }
}

// With SIGPIPE ignored, a batch whose reader has gone stops at the failed
// write (status 1) instead of reading all of an endless input.
TEST(Outputs, ABatchWhoseOutputIsGoneStopsReading) {
  ScratchDir dir;
  const std::string status = dir.file("status");
  for (const char* command : {"find", "near"}) {
    SCOPED_TRACE(command);
    const RunResult r = runProgram(
        "/bin/sh",
        {"-c",
         "trap '' PIPE; yes \"$3\" | { \"$0\" \"$1\" --batch -d \"$2\"; echo $? >\"$4\"; } | "
         "head -n 1 >/dev/null",
         DataTool, command, RealData, std::string(command) == "find" ? "Roma" : "41.9 12.5",
         status},
        20);
    ASSERT_FALSE(r.timedOut) << "the batch read on after its output had gone";
    EXPECT_EQ(readFile(status), "1\n") << r.output.substr(0, 300);
    EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output.substr(0, 300);
  }
}

// -o writes a regular file it creates or replaces; anything else there is
// refused and left as it was, a symbolic link included.
TEST(Outputs, OutputTargetsThatAreNotRegularFilesAreRefused) {
  ScratchDir dir;
  const std::string kept = dir.file("kept.png");
  writeFile(kept, "someone else's file");
  const std::string fifo = dir.file("fifo.png"), link = dir.file("link.png"),
                    deviceLink = dir.file("null.png"), directory = dir.file("dir.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_symlink(kept, link);
  std::filesystem::create_symlink("/dev/null", deviceLink);
  std::filesystem::create_directory(directory);
  struct Target {
    std::string path;
    const char* said;
  } targets[] = {
      {fifo, "exists and is not a regular file"},
      {"/dev/null", "exists and is not a regular file"},
      {directory, "exists and is not a regular file"},
      {link, "a symbolic link"},
      {deviceLink, "a symbolic link"},
  };
  const std::vector<std::string> before = namesIn(dir.path);
  for (const Target& t : targets) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"map", "-d", RealData, "-o", t.path, "41:54:00", "12:29:00"},
          std::vector<std::string>{"screen", "-d", RealData, "-o", t.path},
          std::vector<std::string>{"map", "-d", RealData, "-o", dir.file("ok.png"), "--texts",
                                   t.path, "41:54:00", "12:29:00"}}) {
      SCOPED_TRACE(command[0] + " -o " + t.path);
      const RunResult r = runProgram(DataTool, command, 30);
      EXPECT_EQ(r.exitStatus, 1) << r.output;
      EXPECT_NE(r.output.find(t.said), std::string::npos) << r.output;
    }
  }
  std::filesystem::remove(dir.file("ok.png"));
  EXPECT_EQ(namesIn(dir.path), before);
  EXPECT_EQ(readFile(kept), "someone else's file");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // A regular file is replaced.
  const RunResult r = runProgram(DataTool, {"map", "-d", RealData, "-o", kept, "45", "9"}, 30);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_TRUE(hasPngSignature(kept));
}

// What a killed writer left is removed by the next run; what a live writer
// holds (its lock) is not.
TEST(Outputs, LeftoversOfKilledWritersGoWithTheNextRun) {
  ScratchDir dir;
  const std::string png = dir.file("x.png");
  writeFile(png + ".tmp-AbC123", "left by a killed map");
  writeFile(png + ".tmp-live01", "held by a live one");
  const int live = open((png + ".tmp-live01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  RunResult r = runProgram(DataTool, {"map", "-d", RealData, "-o", png, "45", "9"}, 30);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(namesIn(dir.path), (std::vector<std::string>{"x.png", "x.png.tmp-live01"}));
  close(live);  // now it is a leftover too

  // A file-size limit: the write fails, nothing is left, the old file stays.
  const std::string before = readFile(png);
  r = runProgram(
      "/bin/sh",
      {"-c", "ulimit -f 1; exec \"$0\" map -d \"$1\" -o \"$2\" 45 9", DataTool, RealData, png}, 30);
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
  EXPECT_EQ(readFile(png), before);
  EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"x.png"});

  // The coast file of a set, and on its own beside hand-made record files.
  const std::string coast = TERRIX_SOURCE_DIR "/data/coast/coast.txt";
  for (const bool withSet : {true, false}) {
    SCOPED_TRACE(withSet ? "in the set" : "on its own");
    ScratchDir data;
    for (const char* name : {NamesFileName, CoordsFileName})
      writeFile(data.file(name), readFile(RealData + "/" + name));
    if (withSet) writeFile(data.file("terrix.set"), readFile(RealData + "/terrix.set"));
    writeFile(data.file(".terrix.cst.Zq81xA"), "left by an older build-coast");
    writeFile(data.file("terrix.cst.tmp-Zq81xA"), "left by a killed build-coast");
    std::filesystem::create_directory(data.file(".terrix-build-Zq81xA"));
    r = runProgram(DataTool, {"build-coast", coast, "-d", data.path}, 30);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::vector<std::string> expected = {"terrix.coo", "terrix.cst", "terrix.nom"};
    if (withSet) expected.push_back("terrix.set");
    EXPECT_EQ(namesIn(data.path), expected);
    if (withSet) {  // the coast file joined the set
      EXPECT_NE(readFile(data.file("terrix.set")).find("terrix.cst "), std::string::npos);
    }
  }
}

}  // namespace
