// Things that are not data files, put where the data files go, through every
// terrix-data command that reads them: a FIFO without a writer, /dev/null,
// /dev/zero, a directory and a sparse terabyte. Each is refused at once with
// its name, within a bound on memory (an address-space limit in the child),
// never hanging on the FIFO. The same for the inputs of the builders (the
// table and the common names of `build`, the text of `build-coast`): a
// device that never ends a line, a line of megabytes, a FIFO nobody writes
// to (SIGTERM ends that build).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/data_file.h"
#include "data/records.h"
#include "reliability_fixture.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";
const std::string RealData = TERRIX_BINARY_DIR "/data";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressLimitWorks = false;  // the sanitizer reserves terabytes
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressLimitWorks = false;
#else
constexpr bool AddressLimitWorks = true;
#endif
#else
constexpr bool AddressLimitWorks = true;
#endif

// Runs terrix-data with args under a 512 MB address-space limit.
RunResult runBounded(const std::vector<std::string>& args) {
  std::vector<std::string> shell = {
      "-c", std::string(AddressLimitWorks ? "ulimit -v 524288 && " : "") + "exec \"$0\" \"$@\"",
      DataTool};
  shell.insert(shell.end(), args.begin(), args.end());
  return runProgram("/bin/sh", shell, 30);
}

struct Hostile {
  const char* what;
  int code;            // the error number it is refused with
  const char* reason;  // what the report says
};

constexpr Hostile Hostiles[] = {
    {"fifo", IoNotRegularFile, "not a regular file"},
    {"/dev/null", IoNotRegularFile, "not a regular file"},
    {"/dev/zero", IoNotRegularFile, "not a regular file"},
    {"directory", IoNotRegularFile, "not a regular file"},
    {"terabyte", IoTooLarge, "larger than the data format can address"},
};

// Puts the hostile thing at path.
void plant(const Hostile& h, const std::string& path) {
  std::filesystem::remove_all(path);
  const std::string what = h.what;
  if (what == "fifo") {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  } else if (what == "directory") {
    std::filesystem::create_directory(path);
  } else if (what == "terabyte") {
    writeFile(path, "");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(int64_t{1} << 40)), 0);
  } else {
    std::filesystem::create_symlink(what, path);
  }
}

TEST(HostileFiles, EveryCommandRefusesThemByName) {
  ScratchDir dir;
  const std::string png = dir.file("map.png");
  struct Command {
    std::vector<std::string> args;  // "-d DIR" goes after the first
    bool readsSetFile;              // dump reads the record files as they are
  } commands[] = {
      {{"check"}, true},
      {{"dump"}, false},
      {{"find", "Roma"}, true},
      {{"search", "san"}, true},
      {{"map", "-o", png, "41:54:00", "12:29:00"}, true},
  };
  for (const char* role : {NamesFileName, CoordsFileName, DataSetFileName}) {
    for (const Hostile& h : Hostiles) {
      for (const char* name : {NamesFileName, CoordsFileName, DataSetFileName}) {
        std::filesystem::remove_all(dir.file(name));
        writeFile(dir.file(name), readFile(RealData + "/" + name));
      }
      plant(h, dir.file(role));
      for (const Command& c : commands) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"-d", dir.path});
        const std::string context = std::string(role) + " is " + h.what + ", " + c.args[0];
        SCOPED_TRACE(context);
        const RunResult r = runBounded(args);
        ASSERT_FALSE(r.timedOut);
        EXPECT_FALSE(r.signalled) << r.output;
        const bool isSet = std::string(role) == DataSetFileName;
        if (isSet && !c.readsSetFile) {
          EXPECT_EQ(r.exitStatus, 0);
          continue;
        }
        // check lists a bad set file as a fault; everything else is refused.
        EXPECT_EQ(r.exitStatus, isSet && c.args[0] == "check" ? 1 : h.code)
            << r.output.substr(0, 500);
        EXPECT_NE(r.output.find(std::string(role) + ": " + h.reason), std::string::npos)
            << r.output.substr(0, 500);
      }
    }
  }
}

TEST(HostileFiles, BuildReadsItsInputsAsBoundedLines) {
  ScratchDir dir;
  const std::string longLine = dir.file("long.tsv");
  writeFile(longLine, "istat\tname\tkind\tprovince\tregion\tlatitude\tlongitude\tpopulation\n" +
                          std::string(10 << 20, '7') + "\n");
  const std::string table = TERRIX_SOURCE_DIR "/data/comuni.tsv";
  struct Case {
    std::vector<std::string> args;  // -d DIR/out follows
    std::string said;
  } cases[] = {
      {{"build", "/dev/zero"}, "/dev/zero: line 1: longer than 1024 bytes"},
      {{"build", longLine}, "long.tsv: line 2: longer than 1024 bytes"},
      {{"build", dir.path}, "Is a directory"},
      // the common names and the coast text: never read whole from a device
      {{"build", table, "--aliases", "/dev/zero"}, "/dev/zero: line 1: longer than 1024 bytes"},
      {{"build", table, "--aliases", longLine}, "long.tsv: line 2: longer than 1024 bytes"},
      {{"build-coast", "/dev/zero"}, "/dev/zero: line 1: longer than 1024 bytes"},
      {{"build-coast", dir.path}, "Is a directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-d", dir.file("out")});
    SCOPED_TRACE(args[0] + " " + args.back());
    const RunResult r = runBounded(args);
    ASSERT_FALSE(r.timedOut);
    EXPECT_FALSE(r.signalled) << r.output.substr(0, 500);
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output.substr(0, 500);
    EXPECT_LT(r.output.size(), 300u) << "the report echoes the input";
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
  }
}

// A FIFO as an input of a builder: the build waits for a writer, as a
// stream reader does, and SIGTERM ends the wait with nothing written, the
// builder ending by the signal. The signal comes at several moments, the
// early ones while the builder starts or just before it begins to wait
// (a signal noted there once left the wait without end).
TEST(HostileFiles, SigtermEndsABuildWaitingOnAFifo) {
  ScratchDir dir;
  const std::string fifo = dir.file("input");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string table = TERRIX_SOURCE_DIR "/data/comuni.tsv";
  const std::vector<std::vector<std::string>> commands = {
      {"build", fifo},
      {"build", table, "--aliases", fifo},
      {"build-coast", fifo},
  };
  for (const std::vector<std::string>& command : commands)
    for (const char* delay : {"0.02", "0.1", "0.5"}) {
      SCOPED_TRACE(command[0] + " " + command.back() + " after " + delay + " s");
      std::vector<std::string> args = {
          "-c",
          std::string("\"$0\" \"$@\" & pid=$!; sleep ") + delay + "; kill -TERM $pid; wait $pid",
          DataTool};
      args.insert(args.end(), command.begin(), command.end());
      args.insert(args.end(), {"-d", dir.file("out")});
      const RunResult r = runProgram("/bin/sh", args, 30);
      ASSERT_FALSE(r.timedOut);
      EXPECT_EQ(r.exitStatus, 128 + SIGTERM) << r.output;
      EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    }
}

}  // namespace
