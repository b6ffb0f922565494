// Running the built programs from a test: with pipes (status, standard
// output and standard error apart), or on a pseudo-terminal that the test
// drives as a person at a terminal would, byte by byte with pauses.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The path of a program of the build tree.
std::string builtProgram(const char* name);

struct ProgramRun {
  int status = -1;  // exit status; -1 after a signal or a time-out
  std::string out, err;
};

// How a program is started: its directory, and NAME=value settings or bare
// NAMEs (removed) applied to the test's own environment.
struct StartOptions {
  std::string directory = ".";
  std::vector<std::string> environment;
};

// Runs path with args, standard input /dev/null; waits for it (20 s at most).
ProgramRun runWithPipes(const std::string& path, const std::vector<std::string>& args,
                        const StartOptions& options);

// A program on a pseudo-terminal of 80x25 (TERM=xterm unless set): what it
// writes is collected in output, what the test writes it reads as keys.
class PtySession {
 public:
  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();

  bool start(const std::string& path, const std::vector<std::string>& args,
             const StartOptions& options);
  void write(std::string_view bytes);
  // Reads what comes for ms milliseconds.
  void pause(int ms);
  // Reads until text is in the output (true) or ms have passed (false).
  bool waitFor(std::string_view text, int ms);
  // Reads until the program ends: its exit status, or nothing after ms.
  std::optional<int> waitExit(int ms);

  std::string output;

 private:
  bool readFor(std::chrono::steady_clock::time_point until);  // false once the pty is closed
  void reap();

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};
