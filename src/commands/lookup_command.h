// F1: the typed name looked up, and the display of one municipality in the
// main form (shared by the search listing's choice).
//
// The lookup itself is the query core's (query/lookup.h); this puts its
// answer into the result fields. Nothing is drawn: every result goes into
// the field store.
#pragma once

#include "base/text.h"
#include "commands/command_context.h"
#include "commands/messages.h"
#include "query/dataset.h"
#include "query/lookup.h"
#include "query/municipality.h"

// F1: field 15 -> the result fields, the message in field 41. The name is
// resolved (query/resolve.h): one municipality is shown with its stored
// name in field 15; several are listed to choose from (the search listing's
// screen), and a listing left without a choice gives the form back as it
// was; none gives "Comune inesistente!" (or "Manca il nome del comune!"),
// the population blanked with the place line and the coordinates kept.
void lookupByName(const DataSet& ds, CommandContext& ui);
// lookupByName's work, with its outcome for callers that need it.
LookupOutcome lookupName(const DataSet& ds, CommandContext& ui);
// The lookup of the stored name alone, as the form did it before names were
// matched: the first of several equal names as the probe meets it, the
// coordinates blanked and the population kept when nothing is found (blanked
// too unless classic).
LookupOutcome lookupNameAsStored(const DataSet& ds, CommandContext& ui, bool classic = true);

// Fields 18, 21, 24..40 and 49 from a municipality; sets ui.nameLanguage from
// its name's kind. Without coordinates (BadCoordIndex) the population is
// blanked and the coordinate fields are left as they are.
void showMunicipality(CommandContext& ui, const Municipality& m);

// The message field 41 shows for an outcome; 0 (no text) when found.
MessageId outcomeMessage(LookupOutcome outcome);

// The place line of field 21: "Torino (TO) Piemonte".
Text placeLine(uint8_t province, uint8_t region);
