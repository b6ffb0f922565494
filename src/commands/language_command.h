// F8: the name-language mode switched, and shown in field 49; and the
// comune shown turned to its name in the other language.
#pragma once

#include <optional>

#include "commands/command_context.h"
#include "query/dataset.h"
#include "query/language.h"
#include "query/municipality.h"

// F8. Unless classic, a comune shown in the form with a name of one
// language only (Bolzano) is shown under its partner name (Bozen), as F1
// on that name shows it, and the mode follows the name; otherwise, and for
// a comune with one name for both languages (Gais), the mode switches and
// nothing else changes.
void toggleNameLanguage(const DataSet& ds, CommandContext& ui, bool classic = false);
void showLanguageField(CommandContext& ui);  // writes field 49 from the mode

// The comune the form shows: the name in field 15 as stored, whose place
// line and coordinates are the ones fields 21 and 24..38 show. Nothing when
// the form shows no comune (a name typed, a failed lookup, a name whose
// fields were edited since).
std::optional<Municipality> shownMunicipality(const DataSet& ds, CommandContext& ui);
