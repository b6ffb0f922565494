// The reliability tests' helpers: the map window, the read counts and the
// program runner.
#include "reliability_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "map/frame.h"

// Runs a program in a forked child with its output in a temporary file, then polls until the child
// ends or its time is up, so that a crash, a hang or an exit status comes back as data. A result
// with neither flag set and exitStatus still -1 tells of no ending at all. The other helpers work
// in the test's own process: one sets the map window's bounds and draws the frame, the other hands
// over the read counters and zeroes them, so a test calls it once before the measured work and
// once after.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     int seconds) {
  RunResult result;
  char outPattern[] = "/tmp/terrix-run-XXXXXX";
  const int out = mkstemp(outPattern);
  if (out < 0) return result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // In a sanitizer build a fault found in the child ends it by a signal
    // too, instead of an exit status that could pass for its own.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      // Options already given are kept, but these two go last because a later setting overrides an
      // earlier one.
      const char* given = getenv(name);
      std::string options = given != nullptr ? std::string(given) + ":" : std::string();
      setenv(name, (options + "abort_on_error=1:halt_on_error=1").c_str(), 1);
    }
    // Both descriptors share one file offset, so the two streams append to each other instead of
    // overwriting.
    dup2(out, 1);
    dup2(out, 2);
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit leaves the stdio buffers copied from the parent
    // unflushed.
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) {
      close(out);
      unlink(outPattern);
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waits without WNOHANG to reap the killed child; timedOut then keeps this SIGKILL from
      // being reported as a crash.
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFSIGNALED(status) && !result.timedOut) {
    result.signalled = true;
    result.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  }
  close(out);
  result.output = readFile(outPattern);
  unlink(outPattern);
  return result;
}

void ReliabilityTest::openMapWindow(MapCentre centre, int cells) {
  openMapView(ui.mapView, centre, 640, 480);
  // Cells added on each side: 15 across gives 6, and 1 gives -1, which narrows the window.
  const int grow = (cells - 3) / 2;
  ui.mapView.westLon = static_cast<uint16_t>(ui.mapView.westLon - grow * CellLon);
  ui.mapView.eastLon = static_cast<uint16_t>(ui.mapView.eastLon + grow * CellLon);
  ui.mapView.southLat = static_cast<uint16_t>(ui.mapView.southLat - grow * CellLat);
  ui.mapView.northLat = static_cast<uint16_t>(ui.mapView.northLat + grow * CellLat);
  drawMapFrame(ds, ui);
}

ReliabilityTest::Reads ReliabilityTest::takeReads() {
  Reads r{ui.reads.names, ui.reads.coords};
  ui.reads = RecordReads{};
  return r;
}
