// Terminal modes, the self-pipe for signals, and the crash handler.
//
// Everything a signal handler touches is a plain static written before the
// handlers are installed (or an atomic size), and the handlers call only
// async-signal-safe functions (write, tcsetattr, signal, raise).
#include "platform/terminal/tty_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

// What the signal handlers and the exit paths must reach to give the
// terminal back: program-wide because a handler gets nothing but the signal.
namespace {

int TtyFd = -1;
struct termios SavedModes;
bool HaveSavedModes = false;
int SignalPipe[2] = {-1, -1};
char CrashBytes[256];
std::atomic<int> CrashByteCount{0};

constexpr int ForwardedSignals[] = {SIGWINCH, SIGCONT, SIGTSTP, SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void forwardSignal(int sig) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(sig);
  if (write(SignalPipe[1], &b, 1) < 0) {
    // the pipe is full: a signal of each kind is already waiting
  }
  errno = saved;
}

void crashSignal(int sig) {
  const int n = CrashByteCount.load();
  if (TtyFd >= 0 && n > 0 && write(TtyFd, CrashBytes, static_cast<size_t>(n)) < 0) {
    // nothing more can be done for the screen
  }
  if (HaveSavedModes) tcsetattr(TtyFd, TCSANOW, &SavedModes);
  signal(sig, SIG_DFL);
  raise(sig);
}

bool setNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

namespace TtyGuard {

bool install(int fd, std::string& errorText) {
  if (tcgetattr(fd, &SavedModes) != 0) {
    errorText = std::string("cannot read the terminal modes: ") + std::strerror(errno);
    return false;
  }
  TtyFd = fd;
  HaveSavedModes = true;
  if (pipe(SignalPipe) != 0 || !setNonBlocking(SignalPipe[0]) || !setNonBlocking(SignalPipe[1])) {
    errorText = std::string("cannot create the signal pipe: ") + std::strerror(errno);
    return false;
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = forwardSignal;
  sa.sa_flags = SA_RESTART;
  for (int sig : ForwardedSignals) sigaction(sig, &sa, nullptr);
  sa.sa_handler = crashSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : CrashSignals) sigaction(sig, &sa, nullptr);
  return true;
}

void enterRawMode() {
  if (!HaveSavedModes) return;
  struct termios raw;
  if (tcgetattr(TtyFd, &raw) != 0) return;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(TtyFd, TCSANOW, &raw);
}

void restoreModes() {
  if (HaveSavedModes) tcsetattr(TtyFd, TCSADRAIN, &SavedModes);
}

int signalFd() {
  return SignalPipe[0];
}

int takeSignal() {
  unsigned char b = 0;
  return read(SignalPipe[0], &b, 1) == 1 ? b : 0;
}

void stopProcess() {
  struct sigaction forward {};
  sigaction(SIGTSTP, nullptr, &forward);
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stopped here until SIGCONT
  sigaction(SIGTSTP, &forward, nullptr);
}

void setCrashRestoreBytes(const std::string& bytes) {
  const size_t n = bytes.size() < sizeof CrashBytes ? bytes.size() : sizeof CrashBytes - 1;
  CrashByteCount.store(0);
  std::copy_n(bytes.data(), n, CrashBytes);  // bytes with a count, no terminator
  CrashByteCount.store(static_cast<int>(n));
}

}  // namespace TtyGuard
