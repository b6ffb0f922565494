// terrix-data find: what F1 shows for a name, as text for scripts.
//
// The labelled lines come straight from the query core's answer, formatted
// as the form shows them; when the name leads to several municipalities,
// one block of lines for each, an empty line between two. With --exact the
// name is looked up as stored, as the form's lookup has always done it,
// without the keys file. With --form the name is put into field 15 of the
// real main form, the program's own F1 runs on it (a listing of several is
// left with Esc), and the raw field texts are printed.
#include <cstdio>
#include <string>

#include "apps/terrix-data/batch.h"
#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/format.h"
#include "data/records.h"
#include "data/tables.h"
#include "forms/form.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/language.h"
#include "query/lookup.h"
#include "query/resolve.h"
#include "query/suggest.h"

namespace {

// The fields a lookup writes, in field order.
constexpr uint8_t ResultFields[] = {
    FieldName,         FieldPopulation,   FieldPlace,      FieldLonDegrees, FieldLonMinutes,
    FieldLonSeconds,   FieldLonDirection, FieldLatDegrees, FieldLatMinutes, FieldLatSeconds,
    FieldLatDirection, FieldMessage,      FieldLanguage,
};

std::string fieldUtf8(const UiContext& ui, uint8_t n) {
  return cp437ToUtf8(fieldText(ui, n).view());
}
std::string utf8(const Text& text) {
  return cp437ToUtf8(trimBlanks(text).view());
}

// "11 21 16 Est": degrees, minutes, seconds and the hemisphere word, as the
// coordinate fields show them; the word alone when there are no numbers.
std::string coordinateLine(const uint8_t* dms, MessageId word) {
  std::string line;
  if (dms != nullptr) {
    line = std::to_string(dms[0]) + " " + twoDigits(dms[1]).str() + " " + twoDigits(dms[2]).str();
    line += ' ';
  }
  return line + utf8(messageText(word));
}

// The labelled lines of an answer, as the form would show them after F1 in
// the name-language mode language (which the answer's kind may change).
void printAnswer(const Text& name, const LookupAnswer& answer, uint8_t& language,
                 const std::string& note = {}) {
  const bool found =
      answer.outcome != LookupOutcome::EmptyQuery && answer.outcome != LookupOutcome::NotFound;
  const Municipality& m = answer.municipality;
  const bool located = found && m.hasCoordinates();
  const LatLonDms dms = offsetsToDms(m.latOffset, m.lonOffset);
  const uint8_t lon[3] = {dms.lonDeg, dms.lonMin, dms.lonSec};
  const uint8_t lat[3] = {dms.latDeg, dms.latMin, dms.latSec};
  if (found) setLanguageFromKind(language, m.kind);
  std::printf("name: %s\n", utf8(name).c_str());
  std::printf("population: %s\n", located ? utf8(formatPopulation(m.population)).c_str() : "");
  std::printf("place: %s\n", found ? utf8(placeLine(m.province, m.region)).c_str() : "");
  std::printf("longitude: %s\n", coordinateLine(located ? lon : nullptr, MsgEast).c_str());
  std::printf("latitude: %s\n", coordinateLine(located ? lat : nullptr, MsgNorth).c_str());
  std::printf("language: %s\n",
              utf8(messageText(language != LanguageItalian ? MsgGerman : MsgItalian)).c_str());
  const MessageId message = outcomeMessage(answer.outcome);
  std::printf("message: %s\n", message != 0    ? utf8(messageText(message)).c_str()
                               : !note.empty() ? utf8(Text(note)).c_str()
                                               : "");
}

void printFields(const UiContext& ui) {
  for (uint8_t f : ResultFields) std::printf("%d\t%s\n", int{f}, fieldUtf8(ui, f).c_str());
}

// Every candidate of a resolution, or the answer of none, and after it
// the names suggested for it, numbered as F1 lists them.
bool printResolution(const Text& query, const Resolution& res) {
  if (res.candidates.empty() || res.status == ResolveStatus::Suggested) {
    LookupAnswer none;
    none.outcome =
        res.status == ResolveStatus::Empty ? LookupOutcome::EmptyQuery : LookupOutcome::NotFound;
    uint8_t language = LanguageItalian;
    printAnswer(query, none, language);
    if (res.status == ResolveStatus::Suggested) {
      std::printf("\n%s\n", utf8(messageText(MsgDidYouMean)).c_str());
      int number = 0;
      for (const Municipality& m : res.candidates)
        std::printf("%2d %s (%s)\n", ++number,
                    utf8(Text(std::string_view(m.name.data(), m.name.size()))).c_str(),
                    provinceCode(m.province).str().c_str());
    }
    return false;
  }
  for (std::size_t i = 0; i < res.candidates.size(); ++i) {
    const Municipality& m = res.candidates[i];
    if (i > 0) std::printf("\n");
    // a comune of today that the name once named says so
    const std::string& note = i >= res.formerFrom && i - res.formerFrom < res.formerNotes.size()
                                  ? res.formerNotes[i - res.formerFrom]
                                  : res.note;
    uint8_t language = LanguageItalian;  // each block as F1 would show it after start-up
    LookupAnswer answer;
    answer.municipality = m;
    answer.outcome = m.link == LinkState::Sound           ? LookupOutcome::Found
                     : m.link == LinkState::BadCoordIndex ? LookupOutcome::BadCoordIndex
                                                          : LookupOutcome::BadBackReference;
    printAnswer(Text(std::string_view(m.name.data(), m.name.size())), answer, language, note);
  }
  return true;
}

}  // namespace

int commandFind(const CommandLine& line) {
  if (line.mode != nullptr) return commandFindBatch(line);  // find --batch
  const std::string dir = dataDirOf(line);
  const bool rawFields = line.has("--form");
  const bool exact = line.has("--exact");
  std::string name;
  if (!nameArgument("find", line.operands[0], name, exact)) return ExitUsage;

  bool found = false;
  if (rawFields) {
    MemoryConsole console;
    console.pushKey(27);  // a listing of several is left at its prompt
    UiContext ui;
    const DataSet ds = startOnMemoryConsole(ui, console, dir, !exact);
    setFieldText(ui, FieldName, Text(name));
    setFieldText(ui, FieldMessage, "");  // as the main loop does before every command
    const LookupOutcome outcome = exact ? lookupNameAsStored(ds, ui) : lookupName(ds, ui);
    found = outcome != LookupOutcome::EmptyQuery && outcome != LookupOutcome::NotFound &&
            outcome != LookupOutcome::NotChosen;
    printFields(ui);
  } else if (exact) {
    const DataSet ds = openDataFiles(dir, false);
    const Text query = upperText(Text(name));
    const LookupAnswer answer = lookupExact(ds, query.view());
    found =
        answer.outcome != LookupOutcome::EmptyQuery && answer.outcome != LookupOutcome::NotFound;
    uint8_t language = LanguageItalian;
    printAnswer(query, answer, language);
  } else {
    // The suggestions are only looked at for a name nothing else finds:
    // their index (every key, sorted) is built then, not at every start.
    const DataSet ds = openDataFiles(dir, true, false);
    const Text query = upperText(Text(name));
    ResolveOptions options;
    Resolution resolution = resolveName(ds, name, options);
    SuggestionIndex suggestions;
    if (resolution.status == ResolveStatus::Missing && ds.hasKeys) {
      suggestions = readSuggestionIndex(ds);
      options.suggestions = &suggestions;
      resolution = resolveName(ds, name, options);
    }
    found = printResolution(query, resolution);
  }
  return found ? 0 : 1;
}
