// F1 and the display of one municipality in the main form.
//
// F1 resolves the typed name (query/resolve.h): one municipality is shown,
// several are listed to choose from (the search listing's screen), none
// gives a message. A lookup that shows nothing blanks the population with
// the place line and leaves the coordinates as they were, so F10 still
// draws the map around them.
#include "commands/lookup_command.h"

#include "commands/coordinate_fields.h"
#include "commands/language_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "commands/search_listing.h"
#include "data/format.h"
#include "data/tables.h"
#include "forms/form.h"
#include "query/resolve.h"

Text placeLine(uint8_t province, uint8_t region) {
  Text line = trimBlanks(provinceName(province));
  line += " (";
  line += provinceCode(province);
  line += ") ";
  line += regionName(region);
  return line;
}

void showMunicipality(CommandContext& ui, const Municipality& m) {
  if (m.hasCoordinates()) {
    setFieldText(ui, FieldPopulation, formatPopulation(m.population));
    const LatLonDms dms = offsetsToDms(m.latOffset, m.lonOffset);
    showCoordinates(ui, '+', dms.latDeg, dms.latMin, dms.latSec, '+', dms.lonDeg, dms.lonMin,
                    dms.lonSec);
  } else {
    setFieldText(ui, FieldPopulation, "");  // no population is known for it
  }
  setFieldText(ui, FieldPlace, placeLine(m.province, m.region));
  setLanguageFromKind(ui.nameLanguage,
                      m.kind);  // the name record's kind, not the coordinate record's
  showLanguageField(ui);
}

MessageId outcomeMessage(LookupOutcome outcome) {
  switch (outcome) {
    case LookupOutcome::EmptyQuery:
      return MsgNameMissing;
    case LookupOutcome::NotFound:
      return MsgNoSuchComune;
    case LookupOutcome::BadBackReference:
    case LookupOutcome::BadCoordIndex:
      return MsgFileError;  // still shown
    case LookupOutcome::Found:
    case LookupOutcome::NotChosen:
      break;
  }
  return 0;
}

namespace {

constexpr uint8_t CoordinateFields[] = {FieldLonDegrees, FieldLonMinutes, FieldLonSeconds,
                                        FieldLatDegrees, FieldLatMinutes, FieldLatSeconds};

LookupOutcome outcomeOf(const Municipality& m) {
  switch (m.link) {
    case LinkState::Sound:
      return LookupOutcome::Found;
    case LinkState::BadBackReference:
      return LookupOutcome::BadBackReference;
    case LinkState::BadCoordIndex:
      return LookupOutcome::BadCoordIndex;
  }
  return LookupOutcome::Found;
}

// One municipality found: its stored name in field 15, the display, and
// the message of a damaged link.
LookupOutcome showFound(CommandContext& ui, const Municipality& m) {
  setFieldText(ui, FieldName, Text(std::string_view(m.name.data(), m.name.size())));
  const LookupOutcome outcome = outcomeOf(m);
  if (const MessageId message = outcomeMessage(outcome))
    setFieldText(ui, FieldMessage, messageText(message));
  showMunicipality(ui, m);
  return outcome;
}

}  // namespace

LookupOutcome lookupName(const DataSet& ds, CommandContext& ui) {
  const MainFormValues before = saveFormValues(ui);  // for a listing left without a choice
  const Text query = upperText(fieldText(ui, FieldName));
  clearFormValues(ui);
  setFieldText(ui, FieldName, query);  // written back also when empty or not found
  const Resolution res = resolveName(ds, query.view(), {}, &ui.reads);
  if (res.status == ResolveStatus::Found) return showFound(ui, res.candidates.front());
  if (res.status == ResolveStatus::Ambiguous) {
    const int chosen = chooseCandidate(ds, ui, res.candidates);
    if (chosen >= 0) return showFound(ui, res.candidates[static_cast<std::size_t>(chosen)]);
    restoreFormValues(ui, before);
    return LookupOutcome::NotChosen;
  }
  const LookupOutcome outcome =
      res.status == ResolveStatus::Empty ? LookupOutcome::EmptyQuery : LookupOutcome::NotFound;
  setFieldText(ui, FieldMessage, messageText(outcomeMessage(outcome)));
  setFieldText(ui, FieldPopulation, "");  // it would stand beside an empty place line
  for (uint8_t f : CoordinateFields) setFieldText(ui, f, before.texts[f - 1]);
  return outcome;
}

LookupOutcome lookupNameAsStored(const DataSet& ds, CommandContext& ui, bool classic) {
  const Text query = upperText(fieldText(ui, FieldName));
  clearFormValues(ui, classic);
  setFieldText(ui, FieldName, query);
  const LookupAnswer answer = lookupExact(ds, query.view(), &ui.reads);
  if (const MessageId message = outcomeMessage(answer.outcome))
    setFieldText(ui, FieldMessage, messageText(message));
  if (answer.outcome != LookupOutcome::EmptyQuery && answer.outcome != LookupOutcome::NotFound)
    showMunicipality(ui, answer.municipality);
  return answer.outcome;
}

void lookupByName(const DataSet& ds, CommandContext& ui) {
  lookupName(ds, ui);
}
