// The program shell: start-up, the main loop with its command table, and
// shutdown.
//
// Nothing is drawn before both data files are open and counted: the first
// drawing is the first runForm. Every data-file failure is fatal inside the
// record code itself and never comes back here.
#include "shell/shell.h"

#include "commands/language_command.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/nearest_command.h"
#include "commands/search_listing.h"
#include "data/records.h"
#include "forms/console.h"
#include "forms/form.h"
#include "forms/input.h"
#include "map/graphics.h"
#include "map/map_view.h"
#include "map/ui_context.h"
#include "query/dataset.h"

namespace {

// The commands of the main loop, by the ActionCode that runForm returns.
// Every code not in the table (Enter, Ctrl-C, F3 ...) just runs the form again.
// A command that writes a name back into the name field leaves it to be
// replaced by the first character typed there (see ReplaceOnTyping).
struct CommandEntry {
  uint8_t action;
  void (*command)(const DataSet& ds, const ProgramOptions& options);
  bool writesName;
};

// F1: classic, the stored name alone with the records' facts; otherwise
// today's facts, and with exact names no keys file (startUp) and no
// suggestions.
void lookupCommand(const DataSet& ds, const ProgramOptions& o) {
  if (o.classic) {
    lookupNameAsStored(true);
  } else {
    lookupByName(true, o.exactNames() ? nullptr : &ds.suggestions);
  }
}

constexpr CommandEntry Commands[] = {
    {ActionF1, lookupCommand, true},
    {ActionF2,
     [](const DataSet& ds, const ProgramOptions& o) {
       searchByText(o.classic, o.exactNames() ? nullptr : &ds.suggestions);
     },
     true},
    {ActionF5, [](const DataSet&, const ProgramOptions& o) { showNearest(o.classic); }, true},
    {ActionF8, [](const DataSet&, const ProgramOptions& o) { toggleNameLanguage(o.classic); },
     false},
    {ActionF10, [](const DataSet&, const ProgramOptions& o) { showMap(o.classic); }, false},
};

uint8_t SavedTextAttribute = 0;

void dispatch(const DataSet& ds, uint8_t action, const ProgramOptions& options) {
  for (const CommandEntry& c : Commands)
    if (c.action == action) {
      c.command(ds, options);
      if (c.writesName) ReplaceOnTyping = FieldName;
      return;
    }
}

// Start-up, in order; false when the graphics facility refused its driver
// or font, and the program is to end at once.
bool startUp(DataSet& ds, const std::string& dataDir, const ProgramOptions& options) {
  initForms();
  disableBreakAbort();
  SavedTextAttribute = currentAttribute();
  loadForm(StoredMainForm);
  prepareForm(MainFormSeed);
  clearFormValues(options.classic);
  // Fatal on failure; the keys when there are some (else exact names only)
  // and names are matched, with the suggestions; unless classic the
  // extension when there is one (today's facts, today's province codes in
  // typed names); the coast when there is one (the map's layer); the
  // nearest index (F5).
  const bool matched = !options.exactNames();
  ds = openDataSet(dataDir, DataSetRequest{.keys = matched,
                                           .extension = !options.classic,
                                           .coast = true,
                                           .nearest = true,
                                           .suggestions = matched});
  ActionCode = 0;
  if (ActiveGraphics->registerGraphicsDriver() < 0) return false;
  if (ActiveGraphics->registerGraphicsFont() < 0) return false;
  return true;
}

void shutDown(DataSet& ds) {
  closeDataSet(ds);  // names, then coordinates; fatal on failure
  setCurrentAttribute(SavedTextAttribute);
  clearScreen();
}

}  // namespace

// The message line is blanked after every run of the form, before the
// command: a command's message shows for exactly one run of the form. The
// loop ends on the code runForm returned, whatever the command did.
int runTerrix(const std::string& dataDir, const ProgramOptions& options) {
  DataSet ds;
  if (!startUp(ds, dataDir, options)) {
    closeDataSet(ds);  // as the process end would; nothing is shown or restored
    return 0;
  }
  uint8_t action = 0;
  ReplaceOnTyping = 0;
  do {
    ActiveConsole->screen.escapeUse = EscapeUse::EndProgram;
    runForm(InputRules{!options.classic});
    action = ActionCode;
    setFieldText(FieldMessage, "");
    dispatch(ds, action, options);
  } while (action != ActionEscape);
  shutDown(ds);
  return 0;
}
