// The program tests' fixture: the interactive state of a test and the
// fatal-report settings around it.
#include "support/program_test.h"

#include "base/fatal.h"
#include "commands/main_form.h"
#include "forms/form.h"

FatalErrorsThrown::FatalErrorsThrown() {
  setFatalIoErrorThrows(true);
}

FatalErrorsThrown::~FatalErrorsThrown() {
  setFatalIoErrorThrows(false);
  setFatalCleanupHook(nullptr);
  setProgramName("terrix");
}

void startTestProgram(UiContext& ui, Console& console, Graphics& graphics, ProgramStart start) {
  ui = UiContext{};
  ui.console = &console;
  ui.graphics = &graphics;
  if (start == ProgramStart::MainForm) prepareMainForm(ui);
}

std::string trimmedField(const FormContext& ui, uint8_t n) {
  std::string s = fieldText(ui, n).str();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
