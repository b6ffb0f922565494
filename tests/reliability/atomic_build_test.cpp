// The real `terrix-data build` made to fail at every system call it makes
// (strace injects the error), killed at every call that writes, renames or
// removes, stopped by SIGTERM there, and cut short by a file-size limit. The
// data directory afterwards holds the old set of files or the new one,
// exactly, with nothing else; only a kill may leave a temporary directory
// (which the next build removes), and files of two builds side by side only
// inside the switch, recognised then by check and refused by the program.
//
// The old set is a build of a small table, or hand-made files without a set
// file, or no directory at all; the new set is the real table's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "data/data_file.h"
#include "data/records.h"
#include "reliability_fixture.h"

namespace {

const std::string DataTool = TERRIX_BINARY_DIR "/terrix-data";
const std::string RealTable = TERRIX_SOURCE_DIR "/data/comuni.tsv";

using Files = std::map<std::string, std::string>;  // entry name -> bytes ("/" a directory)

// The set file's text without the identities of its files (inodes and
// times, which differ from one build of the same files to the next).
std::string withoutIdentities(const std::string& set) {
  std::optional<std::vector<DataSetEntry>> entries = parseDataSet(set);
  if (!entries) return set;
  for (DataSetEntry& e : *entries) e.identity.reset();
  return formatDataSet(*entries);
}

Files filesOf(const std::string& dir) {
  Files files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    files[name] = e.is_directory() ? std::string("/") : readFile(e.path().string());
    if (name == DataSetFileName) files[name] = withoutIdentities(files[name]);
  }
  return files;
}

// A directory holding exactly files; none at all for nullptr.
void makeDirectory(const std::string& dir, const Files* files) {
  std::filesystem::remove_all(dir);
  if (files == nullptr) return;
  std::filesystem::create_directories(dir);
  for (const auto& [name, bytes] : *files) writeFile(dir + "/" + name, bytes);
}

bool isTemporary(const std::string& name) {
  return name.rfind(".terrix-build-", 0) == 0;
}

// The files without the temporaries a kill may leave; true when there were.
bool withoutTemporaries(Files& files) {
  bool any = false;
  for (auto it = files.begin(); it != files.end();)
    if (isTemporary(it->first)) {
      it = files.erase(it);
      any = true;
    } else {
      ++it;
    }
  return any;
}

// The leak checker of a sanitizer build refuses to run under a tracer.
const std::string UntracedLeaks = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1";

RunResult strace(const std::vector<std::string>& options, const std::vector<std::string>& build) {
  std::vector<std::string> args = {UntracedLeaks, "strace", "-f", "-qq", "-o", "/dev/null"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(DataTool);
  args.insert(args.end(), build.begin(), build.end());
  return runProgram("/usr/bin/env", args, 120);
}

// How many times a clean build calls syscall.
int callsOf(const std::string& syscall, const std::vector<std::string>& build,
            const ScratchDir& scratch) {
  const std::string trace = scratch.file("trace");
  std::vector<std::string> args = {UntracedLeaks, "strace",           "-f",    "-qq", "-o", trace,
                                   "-e",          "trace=" + syscall, DataTool};
  args.insert(args.end(), build.begin(), build.end());
  if (runProgram("/usr/bin/env", args, 120).exitStatus != 0) return 0;
  const std::string text = readFile(trace);
  int calls = 0;
  for (std::size_t at = 0; (at = text.find(syscall + "(", at)) != std::string::npos; ++at) ++calls;
  return calls;
}

class AtomicBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    haveStrace =
        runProgram("/usr/bin/env", {"strace", "-qq", "-o", "/dev/null", "true"}).exitStatus == 0;
    scratch = new ScratchDir;
    // The old sets and the new one, each made by a build of its own.
    const std::string small = scratch->file("small.tsv");
    writeFile(small, std::string("istat\tname\tkind\tprovince\tregion\tlatitude\tlongitude\t"
                                 "population\n") +
                         "058091\tRoma\t2\t58\t12\t41.89277044\t12.48366723\t2617175\n"
                         "021008\tBolzano\t1\t21\t4\t46.49933453\t11.35662422\t102575\n"
                         "021008\tBozen\t3\t21\t4\t46.49933453\t11.35662422\t102575\n");
    for (const auto& [table, files] : {std::pair{small, &oldSet}, std::pair{RealTable, &newSet}}) {
      const std::string dir = scratch->file("made");
      std::filesystem::remove_all(dir);
      RunResult r = runProgram(DataTool, {"build", table, "-d", dir});
      ASSERT_EQ(r.exitStatus, 0) << r.output;
      *files = filesOf(dir);
    }
    handMade = oldSet;
    handMade.erase(DataSetFileName);
  }
  static void TearDownTestSuite() {
    delete scratch;
    scratch = nullptr;
  }

  void SetUp() override {
    if (!haveStrace) GTEST_SKIP() << "strace is missing or may not trace here";
  }

  std::string dir() const { return scratch->file("data"); }
  std::vector<std::string> build() const { return {"build", RealTable, "-d", dir()}; }

  // The directory holds the files of one set, or no directory for the none
  // that started, and check agrees with the set.
  void expectOneSet(const Files* before, const std::string& context) {
    SCOPED_TRACE(context);
    if (!std::filesystem::exists(dir())) {
      EXPECT_EQ(before, nullptr) << "the directory went away";
      return;
    }
    const Files now = filesOf(dir());
    const bool isNew = now == newSet;
    if (before == nullptr) {
      EXPECT_TRUE(isNew) << "neither the new set nor no directory";
    } else {
      EXPECT_TRUE(isNew || now == *before) << "neither the old set nor the new one";
    }
    if (isNew || (before != nullptr && now == *before)) {
      RunResult check = runProgram(DataTool, {"check", "-d", dir()});
      EXPECT_EQ(check.exitStatus, 0) << check.output.substr(0, 1000);
    }
  }

  static bool haveStrace;
  static ScratchDir* scratch;
  static Files oldSet, newSet, handMade;
};

bool AtomicBuildTest::haveStrace = false;
ScratchDir* AtomicBuildTest::scratch = nullptr;
Files AtomicBuildTest::oldSet, AtomicBuildTest::newSet, AtomicBuildTest::handMade;

struct Start {
  const char* what;
  const Files* files;  // nullptr: no directory
};

// Each system call of the build fails in turn, once: the build either
// succeeds (the new set) or says it failed and leaves the directory as it
// was; never a temporary, never a mix.
TEST_F(AtomicBuildTest, AFailureAtAnySystemCallLeavesOneSet) {
#ifdef TERRIX_SANITIZED
  // The sanitizer runtime makes write and read calls of its own (it probes
  // memory through a pipe) and stops when one of them fails, so the call
  // numbers would test the runtime rather than the build. The normal build
  // runs this test.
  GTEST_SKIP() << "system-call failures are injected in the build without sanitizers";
#endif
  const std::pair<const char*, const char*> failures[] = {
      {"openat", "EACCES"},  {"read", "EIO"},     {"write", "ENOSPC"}, {"fchmod", "EPERM"},
      {"fsync", "EIO"},      {"close", "EIO"},    {"mkdir", "ENOSPC"}, {"linkat", "EPERM"},
      {"renameat", "EIO"},   {"unlinkat", "EIO"}, {"flock", "ENOLCK"}, {"getdents64", "EIO"},
      {"newfstatat", "EIO"}, {"fcntl", "EBADF"},  {"pread64", "EIO"},  {"dup", "EMFILE"},
  };
  const Start starts[] = {
      {"built before", &oldSet}, {"made by hand", &handMade}, {"absent", nullptr}};
  for (const auto& [syscall, error] : failures) {
    makeDirectory(dir(), &oldSet);
    const int calls = callsOf(syscall, build(), *scratch);
    EXPECT_GT(calls, 0) << syscall;
    for (const Start& start : starts) {
      for (int n = 1; n <= calls; ++n) {
        const std::string context = std::string(syscall) + " call " + std::to_string(n) +
                                    " fails with " + error + ", files " + start.what;
        makeDirectory(dir(), start.files);
        RunResult r = strace(
            {"-e", "trace=" + std::string(syscall), "-e",
             "inject=" + std::string(syscall) + ":error=" + error + ":when=" + std::to_string(n)},
            build());
        ASSERT_FALSE(r.timedOut) << context;
        EXPECT_FALSE(r.signalled) << context << "\n" << r.output;
        if (r.exitStatus == 0) {
          EXPECT_EQ(filesOf(dir()), newSet) << context << " (it said it succeeded)\n" << r.output;
        }
        expectOneSet(start.files, context + "\n" + r.output);
      }
    }
  }
}

// Killed at each call that writes, renames or removes: the old set or the
// new one, or, inside the switch, the new set file beside files it does not
// list, which check reports and the program refuses. A temporary directory
// may stay; the next build removes it and leaves the new set alone.
TEST_F(AtomicBuildTest, AKillAtAnyStepIsRecognisedAndMendedByTheNextBuild) {
  const char* syscalls[] = {"openat", "write", "fsync", "mkdir", "linkat", "renameat", "unlinkat"};
  for (const char* syscall : syscalls) {
    makeDirectory(dir(), &oldSet);
    const int calls = callsOf(syscall, build(), *scratch);
    for (int n = 1; n <= calls; ++n) {
      const std::string context = std::string(syscall) + " call " + std::to_string(n);
      SCOPED_TRACE(context);
      makeDirectory(dir(), &oldSet);
      RunResult r =
          strace({"-e", "trace=" + std::string(syscall), "-e",
                  "inject=" + std::string(syscall) + ":signal=KILL:when=" + std::to_string(n)},
                 build());
      ASSERT_FALSE(r.timedOut);
      Files now = filesOf(dir());
      withoutTemporaries(now);
      if (now != oldSet && now != newSet) {
        ASSERT_EQ(now.count(DataSetFileName), 1u);
        EXPECT_EQ(now[DataSetFileName], newSet[DataSetFileName]) << "a mix, but not of the switch";
        RunResult check = runProgram(DataTool, {"check", "-d", dir()});
        EXPECT_EQ(check.exitStatus, 1);
        EXPECT_NE(check.output.find("not of the same build"), std::string::npos) << check.output;
        // A program refuses the mix as soon as it opens a file of the old
        // build: find opens the record files, near terrix.ext as well.
        const bool recordsMixed = now[NamesFileName] != newSet[NamesFileName] ||
                                  now[CoordsFileName] != newSet[CoordsFileName];
        RunResult use = recordsMixed
                            ? runProgram(DataTool, {"find", "-d", dir(), "Roma"})
                            : runProgram(DataTool, {"near", "-d", dir(), "41.89", "12.48"});
        EXPECT_EQ(use.exitStatus, IoMixedSet) << use.output;
      }
      RunResult again = runProgram(DataTool, build());
      EXPECT_EQ(again.exitStatus, 0) << again.output;
      EXPECT_EQ(filesOf(dir()), newSet) << "the next build did not mend it";
    }
  }
}

// Every rename from the N-th on fails, so the switch cannot be undone
// either: the build says so, the new set file stays and the mix is refused,
// and the next build mends it.
TEST_F(AtomicBuildTest, AnUndoThatFailsLeavesARefusedMix) {
  for (int n = 2; n <= 3; ++n) {
    SCOPED_TRACE("renames fail from call " + std::to_string(n));
    makeDirectory(dir(), &oldSet);
    RunResult r = strace(
        {"-e", "trace=renameat", "-e", "inject=renameat:error=EIO:when=" + std::to_string(n) + "+"},
        build());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.output.find("could not all be put back"), std::string::npos) << r.output;
    RunResult check = runProgram(DataTool, {"check", "-d", dir()});
    EXPECT_EQ(check.exitStatus, 1);
    EXPECT_NE(check.output.find("not of the same build"), std::string::npos) << check.output;
    RunResult again = runProgram(DataTool, build());
    EXPECT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_EQ(filesOf(dir()), newSet);
  }
}

// SIGTERM at each such call: the build stops, cleans up and dies of the
// signal; one set stays and nothing else.
TEST_F(AtomicBuildTest, SigtermAtAnyStepLeavesOneSet) {
  const char* syscalls[] = {"openat", "read",     "write",    "fsync", "mkdir",
                            "linkat", "renameat", "unlinkat", "flock"};
  for (const char* syscall : syscalls) {
    makeDirectory(dir(), &oldSet);
    const int calls = callsOf(syscall, build(), *scratch);
    for (int n = 1; n <= calls; ++n) {
      const std::string context = std::string(syscall) + " call " + std::to_string(n);
      makeDirectory(dir(), &oldSet);
      RunResult r =
          strace({"-e", "trace=" + std::string(syscall), "-e",
                  "inject=" + std::string(syscall) + ":signal=TERM:when=" + std::to_string(n)},
                 build());
      ASSERT_FALSE(r.timedOut) << context;
      EXPECT_TRUE(r.signalled || r.exitStatus == 0) << context << ": exit " << r.exitStatus;
      if (r.signalled) {
        EXPECT_EQ(r.signal, SIGTERM) << context;
      }
      expectOneSet(&oldSet, context + "\n" + r.output);
    }
  }
}

// A file-size limit below the new files, or a directory where a file of the
// set goes: refused, the old set kept, nothing left behind.
TEST_F(AtomicBuildTest, RefusedBuildsKeepTheOldSet) {
  struct Case {
    const char* what;
    std::vector<std::string> command;
    const char* blocker;  // a directory made in place of this file, or nullptr
    const char* said;
  } cases[] = {
      {"ulimit -f",
       {"/bin/sh", "-c", "ulimit -f 64 && exec \"$0\" build \"$1\" -d \"$2\"", DataTool, RealTable,
        dir()},
       nullptr,
       "File too large"},
      {"a directory named terrix.coo",
       {DataTool, "build", RealTable, "-d", dir()},
       CoordsFileName,
       "terrix.coo is not a regular file"},
      {"a directory named terrix.set",
       {DataTool, "build", RealTable, "-d", dir()},
       DataSetFileName,
       "terrix.set is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files before = handMade;
    makeDirectory(dir(), &before);
    if (c.blocker != nullptr) {
      std::filesystem::remove(dir() + "/" + c.blocker);
      std::filesystem::create_directory(dir() + "/" + c.blocker);
      before = filesOf(dir());
    }
    RunResult r = runProgram(c.command[0], {c.command.begin() + 1, c.command.end()});
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(filesOf(dir()), before);
  }
}

}  // namespace
