// fatalIoError: the one way a data-file failure ends the program.
//
// Every data-file operation is checked at once; a failure calls
// fatalIoError, which never returns. The exit status is the error number:
// 2 missing file, 5 access denied, 100 a read shorter than a record, the
// system's errno otherwise. The program installs a hook that first gives the
// screen back (so the report survives the end of a full-screen terminal);
// tools and tests may install their own.
#pragma once

constexpr int IoFileNotFound = 2;
constexpr int IoAccessDenied = 5;
constexpr int IoShortRead = 100;

// Called before the report is written: restore the terminal and the like.
using FatalCleanupHook = void (*)();
void setFatalCleanupHook(FatalCleanupHook hook);

// Maps a system errno onto the program's error numbers (ENOENT -> 2,
// EACCES/EPERM/EROFS -> 5, others unchanged).
int ioErrorNumber(int systemErrno);

// The name the program's messages start with ("terrix" unless set): each
// program sets its own at the start of main.
void setProgramName(const char* name);
const char* programName();

// Writes "<program>: fatal I/O error N: <what> <file>: <reason>" on standard
// error and exits with status `code`.
[[noreturn]] void fatalIoError(int code, const char* fileName, const char* what);

// For tests: instead of exiting, fatalIoError throws FatalIoErrorThrown.
struct FatalIoErrorThrown {
  int code;
};
void setFatalIoErrorThrows(bool throws);
