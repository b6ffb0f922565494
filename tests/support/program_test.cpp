// The program tests' fixture: the interactive state of a test and the
// fatal-report settings around it.
#include "support/program_test.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/fatal.h"
#include "commands/main_form.h"
#include "forms/form.h"

// Prepares and inspects the state around a program test. The guard object switches the
// fatal-report settings while it lives, startTestProgram rebuilds the interactive state, and the
// open helpers add keys or coast to a data set that is already open. heldFilesUnder then tells
// whether anything is still held.
FatalErrorsThrown::FatalErrorsThrown() {
  setFatalIoErrorThrows(true);
}

FatalErrorsThrown::~FatalErrorsThrown() {
  setFatalIoErrorThrows(false);
  setFatalCleanupHook(nullptr);
  setProgramName("terrix");
}

void startTestProgram(UiContext& ui, Console& console, Graphics& graphics, ProgramStart start) {
  // The reset also clears the two pointers, so it comes before they are set, and prepareMainForm
  // after both.
  ui = UiContext{};
  ui.console = &console;
  ui.graphics = &graphics;
  if (start == ProgramStart::MainForm) prepareMainForm(ui);
}

std::string trimmedField(const FormContext& ui, uint8_t n) {
  std::string s = fieldText(ui, n).str();
  // For an all-blank field npos + 1 wraps to 0, and everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void openKeysInto(DataSet& ds, const std::string& path) {
  ds.keys = KeysIndex{};
  ds.hasKeys = false;
  ds.keys = openKeysFile(path, ds.nameCount);
  ds.hasKeys = ds.keys.available();
}

bool openCoastInto(DataSet& ds, const std::string& path) {
  ds.hasCoast = openCoastFile(path, ds.coast);
  return ds.hasCoast;
}

int heldFilesUnder(const std::string& dir) {
  namespace fs = std::filesystem;
  // The closing slash keeps /tmp/ab from counting as under /tmp/a.
  const std::string root = fs::weakly_canonical(dir).string() + "/";
  int held = 0;
  std::error_code e;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", e)) {
    const fs::path target = fs::read_symlink(fd.path(), e);
    if (!e && target.string().starts_with(root)) ++held;
  }
  // A file counts once per mapped range and again per descriptor, so only 0 is an exact answer.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(root) != std::string::npos) ++held;
  return held;
}
