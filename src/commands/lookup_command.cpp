// F1 and the display of one municipality in the main form.
//
// F1 resolves the typed name (query/resolve.h): one municipality is shown,
// several are listed to choose from (the search listing's screen), none
// gives a message. A lookup that shows nothing blanks the population with
// the place line and leaves the coordinates as they were, so F10 still
// draws the map around them.
#include "commands/lookup_command.h"

#include <cassert>
#include <cstdlib>

#include "base/cp437.h"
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

namespace {

constexpr std::size_t MessageFieldWidth = 30;
constexpr const char* StoredPopulationLabel = "abitanti (ISTAT, 1/1/2021)";  // main_form.fields
constexpr std::size_t PopulationLabelWidth = 42;  // its last cell is the frame's right side
constexpr char FrameRight = '\xBA';               // code page 437 double vertical line

void setPopulationLabel(CommandContext& ui, const std::string& label) {
  std::string text = label.substr(0, PopulationLabelWidth - 1);
  text.resize(PopulationLabelWidth - 1, ' ');
  setFieldText(ui, FieldPopulationLabel, Text(text + FrameRight));
}

// Text up to its first '/' ("Bolzano" of "Bolzano/Bozen").
std::string firstLanguage(const std::string& s) {
  return s.substr(0, s.find('/'));
}

// "1/1/2021" of "2021-01-01"; the text as it stands when it is no date.
std::string dayOf(const std::string& date) {
  if (date.size() != 10) return date;
  const int day = std::atoi(date.c_str() + 8), month = std::atoi(date.c_str() + 5);
  return std::to_string(day) + "/" + std::to_string(month) + "/" + date.substr(0, 4);
}

// Today's facts of m in fields 18, 19 and 21; false (nothing written) when
// there are none to show.
bool showTodaysFacts(const DataSet& ds, CommandContext& ui, const Municipality& m) {
  const std::optional<ExtensionEntry> e = readExtension(ds.extensionFile, m.nameIndex, &ui.reads);
  if (!e || e->population == 0 || e->population > MaxExactInhabitants) return false;
  const Text place = todayPlaceLine(*e, PlaceFieldWidth);
  if (place.empty()) return false;
  setFieldText(ui, FieldPlace, place);
  setFieldText(ui, FieldPopulation, formatInhabitants(e->population));
  const std::optional<std::string> source = utf8ToCp437(e->populationSource);
  setPopulationLabel(ui, e->populationDate.empty() || !source
                             ? std::string("abitanti")
                             : "abitanti (" + *source + ", " + dayOf(e->populationDate) + ")");
  return true;
}

}  // namespace

Text todayPlaceLine(const ExtensionEntry& e, std::size_t width) {
  if (e.currentCode.empty() || e.currentRegion.empty()) return {};
  std::string province = e.currentProvince, region = e.currentRegion;
  auto line = [&] { return province + " (" + e.currentCode + ") " + region; };
  std::optional<std::string> text = utf8ToCp437(line());
  if (text && text->size() > width) {
    region = firstLanguage(region);
    text = utf8ToCp437(line());
  }
  if (text && text->size() > width) {
    province = firstLanguage(province);
    text = utf8ToCp437(line());
  }
  if (!text) return {};
  return Text(text->substr(0, width));
}

void showMunicipality(const DataSet& ds, CommandContext& ui, const Municipality& m, bool today) {
  if (m.hasCoordinates()) {
    setFieldText(ui, FieldPopulation, formatPopulation(m.population));
    const LatLonDms dms = offsetsToDms(m.latOffset, m.lonOffset);
    showCoordinates(ui, '+', dms.latDeg, dms.latMin, dms.latSec, '+', dms.lonDeg, dms.lonMin,
                    dms.lonSec);
  } else {
    setFieldText(ui, FieldPopulation, "");  // no population is known for it
  }
  setFieldText(ui, FieldPlace, placeLine(m.province, m.region));
  if (today && !(m.hasCoordinates() && showTodaysFacts(ds, ui, m)))
    setPopulationLabel(ui, StoredPopulationLabel);
  setLanguageFromKind(ui.nameLanguage, m.kind);  // the name record's kind, not the coordinate's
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

// What became of a former comune or name, in the message line; the name
// field shows the comune of today already, so a note too long for the line
// loses it. Nothing for an empty note.
void showFormerNote(CommandContext& ui, const std::string& note) {
  if (note.empty()) return;
  const std::size_t cut = note.find(", ora ");
  setFieldText(
      ui, FieldMessage,
      Text(note.size() > MessageFieldWidth && cut != std::string::npos ? note.substr(0, cut)
                                                                       : note));
}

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

}  // namespace

LookupOutcome showResolved(const DataSet& ds, CommandContext& ui, const Resolution& res,
                           std::size_t at, bool today) {
  assert(at < res.candidates.size());
  const Municipality& m = res.candidates[at];
  setFieldText(ui, FieldName, Text(std::string_view(m.name.data(), m.name.size())));
  const LookupOutcome outcome = outcomeOf(m);
  if (const MessageId message = outcomeMessage(outcome))
    setFieldText(ui, FieldMessage, messageText(message));
  showMunicipality(ds, ui, m, today);
  if (outcome != LookupOutcome::Found) return outcome;
  if (res.status == ResolveStatus::Found)
    showFormerNote(ui, res.note);
  else if (res.status == ResolveStatus::Ambiguous && at >= res.formerFrom &&
           at - res.formerFrom < res.formerNotes.size())
    showFormerNote(ui, res.formerNotes[at - res.formerFrom]);
  return outcome;
}

void showNothingFound(CommandContext& ui, LookupOutcome outcome) {
  assert(outcome == LookupOutcome::EmptyQuery || outcome == LookupOutcome::NotFound);
  setFieldText(ui, FieldMessage, messageText(outcomeMessage(outcome)));
  setFieldText(ui, FieldPopulation, "");  // it would stand beside an empty place line
}

LookupOutcome lookupName(const DataSet& ds, CommandContext& ui, bool today,
                         const SuggestionIndex* suggestions) {
  const MainFormValues before = saveFormValues(ui);  // for a listing left without a choice
  const Text query = upperText(fieldText(ui, FieldName));
  clearFormValues(ui);
  setFieldText(ui, FieldName, query);  // written back also when empty or not found
  ResolveOptions options;
  options.suggestions = suggestions;
  options.suggestionLimit = suggestionRoom(0);  // one page
  const Resolution res = resolveName(ds, query.view(), options, &ui.reads);
  if (res.status == ResolveStatus::Suggested) {  // a choice, or the form saying none was found
    const int chosen = chooseCandidate(ds, ui, res.candidates, false, 0);
    if (chosen >= 0) return showResolved(ds, ui, res, static_cast<std::size_t>(chosen), today);
  }
  if (res.status == ResolveStatus::Found) return showResolved(ds, ui, res, 0, today);
  if (res.status == ResolveStatus::Ambiguous) {
    // Comuni of today once named so follow those that bear the name, each
    // listed with the name it had.
    std::vector<Text> formerNames;
    for (const std::string& note : res.formerNotes)
      formerNames.emplace_back(note.substr(0, note.find(':')));
    const int chosen =
        chooseCandidate(ds, ui, res.candidates, false, SIZE_MAX, res.formerFrom, formerNames);
    if (chosen < 0) {
      restoreFormValues(ui, before);
      return LookupOutcome::NotChosen;
    }
    return showResolved(ds, ui, res, static_cast<std::size_t>(chosen), today);
  }
  const LookupOutcome outcome =
      res.status == ResolveStatus::Empty ? LookupOutcome::EmptyQuery : LookupOutcome::NotFound;
  showNothingFound(ui, outcome);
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
    showMunicipality(ds, ui, answer.municipality);
  return answer.outcome;
}

void lookupByName(const DataSet& ds, CommandContext& ui, bool today,
                  const SuggestionIndex* suggestions) {
  lookupName(ds, ui, today, suggestions);
}
