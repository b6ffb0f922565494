// The program runners: fork and exec with pipes or on a pseudo-terminal.
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Fractions of a
// millisecond are cut off, so 0.9 ms left counts as expired.
int msUntil(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// In the child: directory, environment, then the program. Never returns.
[[noreturn]] void execProgram(const std::string& path, const std::vector<std::string>& args,
                              const StartOptions& options) {
  // _exit, not exit: the forked child must not flush stdio buffers or run exit handlers copied
  // from the test. A directory that cannot be entered shows up as status 126, a failed execv as
  // 127.
  if (chdir(options.directory.c_str()) != 0) _exit(126);
  for (const std::string& e : options.environment) {
    const std::size_t eq = e.find('=');
    if (eq == std::string::npos)
      unsetenv(e.c_str());
    else
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  // The pointers borrow from path and args, which stay alive until execv replaces the process.
  // execv needs the closing null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

}  // namespace

std::string builtProgram(const char* name) {
  return std::string(TERRIX_BINARY_DIR) + "/" + name;
}

ProgramRun runWithPipes(const std::string& path, const std::vector<std::string>& args,
                        const StartOptions& options) {
  ProgramRun run;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return run;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    setsid();  // no controlling terminal: standard input is surely not one
    execProgram(path, args, options);
  }
  // The parent has to drop its write ends, or read would never report end of file and each run
  // would last until the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
  // Both pipes are drained together, so a program filling one cannot block while the other is
  // being read. A finished pipe gets fd -1, which poll ignores.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && msUntil(until) > 0) {
    if (poll(fds, 2, msUntil(until)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // The kill comes before the blocking waitpid, which could otherwise hang on a program still
  // running.
  if (open > 0) kill(pid, SIGKILL);  // timed out
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (open == 0 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

PtySession::~PtySession() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // is not signalled.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtySession::start(const std::string& path, const std::vector<std::string>& args,
                       const StartOptions& options) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Set before execProgram applies options.environment, so a TERM given there wins.
    setenv("TERM", "xterm", 1);
    execProgram(path, args, options);
  }
  // Non-blocking, so a read or write that cannot proceed returns EAGAIN, which write and readFor
  // both retry.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtySession::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0)
      bytes.remove_prefix(static_cast<std::size_t>(n));
    else if (n < 0 && errno != EINTR && errno != EAGAIN)
      return;
  }
}

// Keeps collecting for the whole time even when bytes arrive early; a deadline already past still
// gets one poll.
bool PtySession::readFor(Clock::time_point until) {
  pollfd p{master_, POLLIN, 0};
  do {
    if (poll(&p, 1, msUntil(until)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0)
      output.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
      return false;  // the program's side is closed
  } while (msUntil(until) > 0);
  return true;
}

void PtySession::pause(int ms) {
  readFor(Clock::now() + std::chrono::milliseconds(ms));
}

// Searches all output since the start, so text that came before the call counts. Reading in 20 ms
// slices lets a match end the wait early; after a close, the last bytes are searched once more.
bool PtySession::waitFor(std::string_view text, int ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  while (output.find(text) == std::string::npos) {
    if (msUntil(until) == 0) return false;
    if (!readFor(std::min(until, Clock::now() + std::chrono::milliseconds(20))))
      return output.find(text) != std::string::npos;
  }
  return true;
}

void PtySession::reap() {
  if (status_ || pid_ <= 0) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_)
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> PtySession::waitExit(int ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Reaping before the deadline check means that even waitExit(0) sees a program that has
    // already ended.
    reap();
    if (status_ || msUntil(until) == 0) return status_;
    if (!readFor(std::min(until, Clock::now() + std::chrono::milliseconds(20))))
      usleep(10000);  // the pty is closed: only the exit is still to come
  }
}
