// The program shell: start-up, the main loop with its command table, and
// shutdown.
//
// Nothing is drawn before both data files are open and counted: the first
// drawing is the first runForm. Every data-file failure is fatal inside the
// record code itself and never comes back here.
#include "shell/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include "data/coast_file.h"
#include "data/language.h"
#include "data/lookup.h"
#include "data/records.h"
#include "data/search.h"
#include "forms/console.h"
#include "forms/form.h"
#include "forms/input.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "shell/main_form.h"

namespace {

// The commands of the main loop, by the ActionCode that runForm returns.
// Every code not in the table (Enter, Ctrl-C, F3 ...) just runs the form again.
struct CommandEntry {
  uint8_t action;
  void (*command)();
};

constexpr CommandEntry Commands[] = {
    {ActionF1, lookupByName},
    {ActionF2, searchByText},
    {ActionF8, toggleNameLanguage},
    {ActionF10, showMap},
};

uint8_t SavedTextAttribute = 0;

void dispatch(uint8_t action) {
  for (const CommandEntry& c : Commands)
    if (c.action == action) {
      c.command();
      return;
    }
}

std::string dataPath(const std::string& dir, const char* fileName) {
  if (dir.empty()) return fileName;
  return dir.back() == '/' ? dir + fileName : dir + "/" + fileName;
}

bool holdsNamesFile(const std::string& dir) {
  struct stat st {};
  return ::stat(dataPath(dir, NamesFileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Start-up steps 1-10; false when the graphics facility refused its driver
// or font, and the program is to end at once.
bool startUp(const std::string& dataDir) {
  initForms();
  disableBreakAbort();
  SavedTextAttribute = currentAttribute();
  loadForm(StoredMainForm);
  prepareForm(MainFormSeed);
  clearFormValues();
  openNamesFile(dataPath(dataDir, NamesFileName));  // fatal on failure
  openCoordsFile(dataPath(dataDir, CoordsFileName));
  openCoastFile(dataPath(dataDir, CoastFileName));  // optional: the map's coast layer
  ActionCode = 0;
  if (ActiveGraphics->registerGraphicsDriver() < 0) return false;
  if (ActiveGraphics->registerGraphicsFont() < 0) return false;
  return true;
}

void shutDown() {
  closeDataFiles();  // names, then coordinates; fatal on failure
  closeCoastFile();
  setCurrentAttribute(SavedTextAttribute);
  clearScreen();
}

}  // namespace

void clearFormValues() {
  clearInputFields();
  setFieldText(FieldPlace, "");
}

void prepareMainForm() {
  initForms();
  loadForm(StoredMainForm);
  prepareForm(MainFormSeed);
  clearFormValues();
}

// The message line is blanked after every run of the form, before the
// command: a command's message shows for exactly one run of the form. The
// loop ends on the code runForm returned, whatever the command did.
int runTerrix(const std::string& dataDir) {
  if (!startUp(dataDir)) {
    closeDataFiles();  // as the process end would; nothing is shown or restored
    closeCoastFile();
    return 0;
  }
  uint8_t action = 0;
  do {
    runForm();
    action = ActionCode;
    setFieldText(FieldMessage, "");
    dispatch(action);
  } while (action != ActionEscape);
  shutDown();
  return 0;
}

#ifndef TERRIX_DATA_FROM_BIN  // both set by the build
#define TERRIX_DATA_FROM_BIN ""
#endif
#ifndef TERRIX_INSTALLED_DATA_DIR
#define TERRIX_INSTALLED_DATA_DIR ""
#endif

// Both data files always come from the directory chosen here.
std::string findDataDirectory(const char* installedDataDir) {
  if (holdsNamesFile(".")) return ".";
  if (installedDataDir != nullptr && *installedDataDir != '\0' && holdsNamesFile(installedDataDir))
    return installedDataDir;
  return ".";  // the missing-file report then names the current directory
}

// The installed data directory of a relocated installation: the program's
// own directory followed by dataFromBin (e.g. "../share/terrix"), when the
// running program can be found; otherwise configuredDir.
std::string installedDataDirectory(const char* dataFromBin, const char* configuredDir) {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0 && dataFromBin != nullptr && *dataFromBin != '\0') {
    std::string path(exe, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      std::string candidate = path.substr(0, slash + 1) + dataFromBin;
      if (holdsNamesFile(candidate)) return candidate;
    }
  }
  return configuredDir != nullptr ? configuredDir : "";
}

std::string programDataDirectory() {
  const std::string installed =
      installedDataDirectory(TERRIX_DATA_FROM_BIN, TERRIX_INSTALLED_DATA_DIR);
  return findDataDirectory(installed.c_str());
}
