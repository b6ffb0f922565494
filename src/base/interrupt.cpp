// The ending signals noted while a writer works (see interrupt.h).
//
// NotedSignal is written by the handler and read between steps: the one
// piece of program-wide state here that a signal handler must reach. The
// saved dispositions and the nesting depth belong to the guards of the one
// thread that writes (guards are not used from several threads).
#include "base/interrupt.h"

#include <poll.h>
#include <pthread.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

volatile sig_atomic_t NotedSignal = 0;  // reached by the signal handler

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
struct sigaction SavedEnding[std::size(EndingSignals)];
struct sigaction SavedFileSize;
int GuardDepth = 0;

void noteSignal(int sig) {
  NotedSignal = sig;
}

}  // namespace

InterruptGuard::InterruptGuard() {
  if (GuardDepth++ > 0) return;
  NotedSignal = 0;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = noteSignal;
  sa.sa_flags = 0;  // no SA_RESTART: a blocking open or read returns EINTR
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
    sigaction(EndingSignals[i], &sa, &SavedEnding[i]);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &sa, &SavedFileSize);
}

InterruptGuard::~InterruptGuard() {
  assert(GuardDepth > 0);
  if (--GuardDepth > 0) return;
  for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
    sigaction(EndingSignals[i], &SavedEnding[i], nullptr);
  sigaction(SIGXFSZ, &SavedFileSize, nullptr);
}

int interruptingSignal() {
  return NotedSignal;
}

bool waitUntilReadable(int fd) {
  sigset_t ending;
  sigset_t before;
  sigemptyset(&ending);
  for (const int sig : EndingSignals) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  bool readable = false;
  for (;;) {
    if (NotedSignal != 0) break;
    struct pollfd watched {
      fd, POLLIN, 0
    };
    // ppoll lets the held signals in only while it waits
    const int r = ::ppoll(&watched, 1, nullptr, &before);
    if (r > 0 || (r < 0 && errno != EINTR)) {
      readable = true;  // an error is the read's to report
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return readable;
}

void endByNotedSignal() {
  const int sig = NotedSignal;
  if (sig == 0 || GuardDepth > 0) return;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
