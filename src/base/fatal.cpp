// fatalIoError and its hooks.
#include "base/fatal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Process-wide on purpose, the only program-wide state of the core: a fatal
// report ends the process, and it is reached from every layer and from the
// platforms' signal and exit paths, which have no context to pass it. Set
// once at start-up (the program name, the platform's cleanup hook) or by the
// tests (throwing instead of exiting).
namespace {
FatalCleanupHook CleanupHook = nullptr;
bool ThrowInstead = false;
const char* ProgramName = "terrix";
}  // namespace

void setProgramName(const char* name) {
  ProgramName = name;
}
const char* programName() {
  return ProgramName;
}

void setFatalCleanupHook(FatalCleanupHook hook) {
  CleanupHook = hook;
}
void setFatalIoErrorThrows(bool throws) {
  ThrowInstead = throws;
}

int ioErrorNumber(int systemErrno) {
  switch (systemErrno) {
    case ENOENT:
      return IoFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return IoAccessDenied;
    default:
      return systemErrno;
  }
}

const char* ioErrorText(int code) {
  switch (code) {
    case IoFileNotFound:
      return "file not found";
    case IoAccessDenied:
      return "access denied";
    case IoShortRead:
      return "read shorter than a record";
    case IoNotRegularFile:
      return "not a regular file";
    case IoTooLarge:
      return "larger than the data format can address";
    case IoMixedSet:
      return "not of the same build as the other data files (build them again)";
    default:
      return std::strerror(code);
  }
}

void fatalIoError(int code, const char* fileName, const char* what) {
  if (ThrowInstead) {
    std::string message = "fatal I/O error " + std::to_string(code) + ": " + what + " " +
                          (fileName ? fileName : "") + ": " + ioErrorText(code);
    throw FatalIoErrorThrown{code, std::move(message)};
  }
  if (CleanupHook) CleanupHook();
  std::fprintf(stderr, "%s: fatal I/O error %d: %s %s: %s\n", ProgramName, code, what,
               fileName ? fileName : "", ioErrorText(code));
  std::fflush(stderr);
  std::exit(code);
}
