// The program shell: start-up, the main loop with its command table, and
// shutdown.
//
// Nothing is drawn before both data files are open and counted: the first
// drawing is the first runForm. Every data-file failure is fatal inside the
// record code itself and never comes back here.
#include "shell/shell.h"

#include <cassert>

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

// The commands of the main loop, by the action code that runForm returns.
// Every code not in the table (Enter, Ctrl-C, F3 ...) just runs the form again.
// A command that writes a name back into the name field leaves it to be
// replaced by the first character typed there (see ui.replaceOnTyping).
struct CommandEntry {
  uint8_t action;
  void (*command)(const DataSet& ds, UiContext& ui);
  bool writesName;
};

// F1: classic, the stored name alone with the records' facts; otherwise
// today's facts, and with exact names no keys file (startUp) and no
// suggestions.
void lookupCommand(const DataSet& ds, UiContext& ui) {
  if (ui.options.classic) {
    lookupNameAsStored(ds, ui, true);
  } else {
    lookupByName(ds, ui, true, ui.options.exactNames() ? nullptr : &ds.suggestions);
  }
}

constexpr CommandEntry Commands[] = {
    {ActionF1, lookupCommand, true},
    {ActionF2,
     [](const DataSet& ds, UiContext& ui) {
       searchByText(ds, ui, ui.options.classic,
                    ui.options.exactNames() ? nullptr : &ds.suggestions);
     },
     true},
    {ActionF5, [](const DataSet& ds, UiContext& ui) { showNearest(ds, ui, ui.options.classic); },
     true},
    {ActionF8,
     [](const DataSet& ds, UiContext& ui) { toggleNameLanguage(ds, ui, ui.options.classic); },
     false},
    {ActionF10, [](const DataSet& ds, UiContext& ui) { showMap(ds, ui, ui.options.classic); },
     false},
};

void dispatch(const DataSet& ds, UiContext& ui, uint8_t action) {
  for (const CommandEntry& c : Commands)
    if (c.action == action) {
      c.command(ds, ui);
      if (c.writesName) ui.replaceOnTyping = FieldName;
      return;
    }
}

// Start-up, in order; false when the graphics facility refused its driver
// or font, and the program is to end at once.
bool startUp(DataSet& ds, UiContext& ui, const std::string& dataDir) {
  initForms(ui);
  disableBreakAbort(*ui.console);
  // Names in capitals show their accents as capitals (CANTÙ) unless the
  // screen is to be the one first made.
  ui.console->screen.accentedCapitals = !ui.options.classic;
  loadForm(ui, StoredMainForm);
  prepareForm(ui, MainFormSeed);
  clearFormValues(ui, ui.options.classic);
  // Fatal on failure; the keys when there are some (else exact names only)
  // and names are matched, with the suggestions; unless classic the
  // extension when there is one (today's facts, today's province codes in
  // typed names); the coast when there is one and allowed (the map's
  // layer); the nearest index (F5).
  const bool matched = !ui.options.exactNames();
  ds = openDataSet(dataDir, DataSetRequest{.keys = matched,
                                           .extension = !ui.options.classic,
                                           .coast = ui.options.coastAllowed(),
                                           .nearest = true,
                                           .suggestions = matched});
  ui.actionCode = 0;
  // Without the coast (--classic) the map is the picture as first made.
  ui.graphics->raster.classicGlyphs = !ui.options.coastAllowed();
  if (ui.graphics->registerGraphicsDriver() < 0) return false;
  if (ui.graphics->registerGraphicsFont() < 0) return false;
  return true;
}

void shutDown(UiContext& ui, uint8_t savedTextAttribute) {
  setCurrentAttribute(*ui.console, savedTextAttribute);
  clearScreen(*ui.console);
}

}  // namespace

// The message line is blanked after every run of the form, before the
// command: a command's message shows for exactly one run of the form. The
// loop ends on the code runForm returned, whatever the command did.
int runTerrix(UiContext& ui, const std::string& dataDir) {
  assert(ui.console != nullptr && ui.graphics != nullptr);
  const uint8_t savedTextAttribute = currentAttribute(*ui.console);
  DataSet ds;
  if (!startUp(ds, ui, dataDir)) return 0;  // nothing is shown or restored
  uint8_t action = 0;
  ui.replaceOnTyping = 0;
  do {
    ui.console->screen.escapeUse = EscapeUse::EndProgram;
    runForm(ui, InputRules{!ui.options.classic});
    action = ui.actionCode;
    setFieldText(ui, FieldMessage, "");
    dispatch(ds, ui, action);
  } while (action != ActionEscape);
  shutDown(ui, savedTextAttribute);  // the data files close with ds
  return 0;
}
