// fatalIoError: the one way a data-file failure ends the program.
//
// Every data-file operation is checked at once; a failure calls
// fatalIoError, which never returns. The exit status is the error number:
// 2 missing file, 5 access denied, 100 a read shorter than a record, 101 a
// data file that is not a regular file, 102 one larger than its format can
// address, 103 files that are not of one build, the system's errno otherwise. The program installs
// a hook that first gives the screen back (so the report survives the end of a full-screen
// terminal); tools and tests may install their own.
#pragma once

#include <string>

constexpr int IoFileNotFound = 2;
constexpr int IoAccessDenied = 5;
constexpr int IoShortRead = 100;
constexpr int IoNotRegularFile = 101;  // a directory, FIFO, device or socket
constexpr int IoTooLarge = 102;        // more than the format's record numbers reach
constexpr int IoMixedSet = 103;        // does not match the set file of its build

// Called before the report is written: restore the terminal and the like.
using FatalCleanupHook = void (*)();
void setFatalCleanupHook(FatalCleanupHook hook);

// Maps a system errno onto the program's error numbers (ENOENT -> 2,
// EACCES/EPERM/EROFS -> 5, others unchanged).
int ioErrorNumber(int systemErrno);

// What an error number means, for reports ("file not found", "not a regular
// file", the system's text for the others).
const char* ioErrorText(int code);

// The name the program's messages start with ("terrix" unless set): each
// program sets its own at the start of main.
void setProgramName(const char* name);
const char* programName();

// Runs the cleanup hook, then writes one line on standard error and exits
// with status `code`:
//   <program>: fatal I/O error <code>: <what> <file>: <reason>
// e.g. "terrix: fatal I/O error 2: opening terrix.nom: file not found".
// <what> is the operation ("opening", "reading", "closing"); <reason> the
// text of 2, 5 or 100, the system's strerror(code) for any other number.
// In the tests' mode (setFatalIoErrorThrows) it throws instead, before the
// hook runs.
[[noreturn]] void fatalIoError(int code, const char* fileName, const char* what);

// For tests and for programs that embed the core (the Python module):
// instead of exiting, fatalIoError throws FatalIoErrorThrown, with the
// report it would have written after "<program>: ".
struct FatalIoErrorThrown {
  int code;
  std::string message;  // "fatal I/O error 2: opening terrix.nom: file not found"
};
void setFatalIoErrorThrows(bool throws);
