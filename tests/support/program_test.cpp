// Every program-wide instance back to its state before start-up.
#include "support/program_test.h"

#include <unistd.h>

#include "base/fatal.h"
#include "commands/main_form.h"
#include "data/records.h"
#include "forms/form.h"
#include "forms/input.h"
#include "map/map_view.h"
#include "query/language.h"

void resetProgramState() {
  ActiveConsole = nullptr;
  ActiveGraphics = nullptr;
  WorkingForm = FormDefinition{};
  ActionCode = 0;
  ReplaceOnTyping = 0;
  NameLanguage = LanguageItalian;
  for (RecordFile* f : {&NamesFile, &CoordsFile}) {
    if (f->fd >= 0) ::close(f->fd);
    *f = RecordFile{};
  }
  NameCount = 0;
  CoordCount = 0;
  CurrentNameRecord = NameRecord{};
  CurrentCoordRecord = CoordRecord{};
  MapView = MapState{};
  setFatalIoErrorThrows(false);
  setFatalCleanupHook(nullptr);
  setProgramName("terrix");
}

void startTestProgram(Console& console, Graphics& graphics, ProgramStart start) {
  resetProgramState();
  ActiveConsole = &console;
  ActiveGraphics = &graphics;
  setFatalIoErrorThrows(true);
  if (start == ProgramStart::MainForm) prepareMainForm();
}

std::string trimmedField(uint8_t n) {
  std::string s = fieldText(n).str();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
