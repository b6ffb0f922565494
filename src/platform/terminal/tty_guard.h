// TtyGuard: the terminal's modes and the process signals while the program
// owns the terminal.
//
// It saves the terminal modes the user had, switches to raw input (no echo,
// no line editing, no signal keys: Ctrl-C arrives as byte 3), and turns the
// signals that matter into bytes on a self-pipe that the input loop polls
// (resize, stop and continue, and the ending ones: SIGTERM, SIGHUP, SIGQUIT,
// SIGINT).
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes a prepared
// "give the screen back" sequence and the saved modes straight from the
// handler, then dies of the signal as it would have.
#pragma once

#include <termios.h>

#include <string>

namespace TtyGuard {

// Saves the modes of fd and installs the signal handlers. Returns false
// (with errorText set) when fd is not a terminal or the pipe cannot be made.
bool install(int fd, std::string& errorText);

// Raw input on the terminal (after the screen library has set its own).
void enterRawMode();

// Puts back the modes saved by install. Safe to call more than once.
void restoreModes();

// The read end of the signal pipe: one byte, the signal number, a signal.
int signalFd();

// Takes one pending signal number off the pipe, 0 when there is none.
int takeSignal();

// Stops the process as SIGTSTP would have (its default action) and returns
// once it is continued, the forwarding of SIGTSTP in place again.
void stopProcess();

// Bytes the crash handler writes before dying (leave the alternate screen,
// show the cursor, plain attributes). At most 255 bytes are kept.
void setCrashRestoreBytes(const std::string& bytes);

}  // namespace TtyGuard
