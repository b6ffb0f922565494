// InterruptGuard: the ending signals turned into a note while a writer works,
// so that it stops at its next step and removes what it began.
//
// The writers (the data set, an output file, the coast file) and the readers
// of the builders' inputs check interruptingSignal() between steps; a
// blocking open or read returns EINTR meanwhile. Once the guard has ended the
// caller ends the process by the noted signal (endByNotedSignal), as it
// would have ended without the guard.
#pragma once

// While a guard lives, SIGTERM, SIGINT, SIGHUP and SIGQUIT are only noted
// (interruptingSignal) and interrupt a blocking call, and SIGXFSZ is ignored
// (a write past the file-size limit fails with EFBIG), so that a writer
// stops at its next step and cleans up. The earlier dispositions come back
// when it ends. Guards may nest: only the outermost one installs and
// restores, and the note is cleared only when the outermost one begins.
struct InterruptGuard {
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// The signal noted since the outermost InterruptGuard began, 0 when none.
int interruptingSignal();

// Waits until fd can be read (bytes, its end or an error), with the ending
// signals held back until the wait begins so that none is missed. False
// when an ending signal was noted, before or during the wait.
bool waitUntilReadable(int fd);

// When a signal was noted (and no guard lives any more), ends the process by
// it with its default disposition; otherwise returns.
void endByNotedSignal();
