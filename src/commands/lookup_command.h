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
#include "data/extension_file.h"
#include "query/dataset.h"
#include "query/lookup.h"
#include "query/municipality.h"

struct Resolution;
struct SuggestionIndex;

// F1: field 15 -> the result fields, the message in field 41. The name is
// resolved (query/resolve.h): one municipality is shown with its stored
// name in field 15; several are listed to choose from (the search listing's
// screen), and a listing left without a choice gives the form back as it
// was; none gives "Comune inesistente!" (or "Manca il nome del comune!"),
// the population blanked with the place line and the coordinates kept.
// With suggestions (query/suggest.h), a name that finds nothing also lists
// the names nearest to it under "Forse cercavi:"; one chosen is shown, no
// choice (Enter alone, Esc) gives the form saying none was found.
void lookupByName(const DataSet& ds, CommandContext& ui, bool today = false,
                  const SuggestionIndex* suggestions = nullptr);
// lookupByName's work, with its outcome for callers that need it.
LookupOutcome lookupName(const DataSet& ds, CommandContext& ui, bool today = false,
                         const SuggestionIndex* suggestions = nullptr);
// F1's display of candidate at of a resolution that found some (Found, or
// at as chosen from its listing): the candidate's stored name in field 15,
// showMunicipality, the message of a damaged link, and otherwise what
// became of a former name or comune (the note of Found, the former note of
// a comune of today that an Ambiguous name once named). Returns the
// candidate's outcome (Found unless its link is damaged).
LookupOutcome showResolved(const DataSet& ds, CommandContext& ui, const Resolution& res,
                           std::size_t at, bool today = false);
// F1's display of a name that found nothing (EmptyQuery, NotFound): the
// message in field 41 and the population blanked; the other fields are
// left as they are.
void showNothingFound(CommandContext& ui, LookupOutcome outcome);
// The lookup of the stored name alone, as the form did it before names were
// matched: the first of several equal names as the probe meets it, the
// coordinates blanked and the population kept when nothing is found (blanked
// too unless classic).
LookupOutcome lookupNameAsStored(const DataSet& ds, CommandContext& ui, bool classic = true);

// Fields 18, 21, 24..40 and 49 from a municipality; sets ui.nameLanguage from
// its name's kind. Without coordinates (BadCoordIndex) the population is
// blanked and the coordinate fields are left as they are. With today (not
// the classic program) and the comune's entry in terrix.ext, fields 18, 19
// and 21 show today's facts instead of the records': the exact population
// with the date and source of the figure in its label, today's province
// with its code and ISTAT's region name (todayPlaceLine); field 19 gets its
// stored label back otherwise.
void showMunicipality(const DataSet& ds, CommandContext& ui, const Municipality& m,
                      bool today = false);

// The width of field 21, the place line.
constexpr std::size_t PlaceFieldWidth = 50;

// The place line of today: "Forlì-Cesena (FC) Emilia-Romagna" in code page
// 437, at most width characters: a name of two languages ("Bolzano/Bozen",
// "Trentino-Alto Adige/Südtirol") keeps its first where the line is too
// long, the region first, then the province; what is still too long is cut.
// Empty when the entry has no province of today or a text code page 437
// cannot write.
Text todayPlaceLine(const ExtensionEntry& e, std::size_t width);

// The message field 41 shows for an outcome; 0 (no text) when found.
MessageId outcomeMessage(LookupOutcome outcome);

// The place line of field 21: "Torino (TO) Piemonte".
Text placeLine(uint8_t province, uint8_t region);
