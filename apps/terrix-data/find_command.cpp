// terrix-data find: what F1 shows for a name, as text for scripts.
//
// Each answer is put into a main form of its own by the form's own code
// (commands/lookup_command.h), with today's facts when the data directory
// has them, and printed from the form's fields as they are drawn: a small
// accented letter of a name in capitals as its capital (CANTÙ). When the
// name leads to several municipalities, one block of labelled lines for
// each as F1 shows it once chosen, an empty line between two. With --exact
// (and --classic) the name is looked up as stored, as the form's lookup
// has always done it, without the keys file, and shown with the records'
// facts as the program first made showed them. With --form the name is
// put into field 15 of the real main form, the program's own F1 runs on it
// (a listing of several is left with Esc), and the raw field texts are
// printed.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "apps/terrix-data/batch.h"
#include "apps/terrix-data/commands.h"
#include "base/cp437.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/tables.h"
#include "forms/console.h"
#include "forms/form.h"
#include "map/ui_context.h"
#include "platform/memory/memory_console.h"
#include "query/lookup.h"
#include "query/resolve.h"
#include "query/suggest.h"

namespace {

// The fields a lookup writes, in field order; with today's facts field 19,
// the population's label, too.
constexpr uint8_t ResultFields[] = {
    FieldName,         FieldPopulation,   FieldPlace,      FieldLonDegrees, FieldLonMinutes,
    FieldLonSeconds,   FieldLonDirection, FieldLatDegrees, FieldLatMinutes, FieldLatSeconds,
    FieldLatDirection, FieldMessage,      FieldLanguage,
};

// A main form on a memory console as start-up leaves it; unless classic,
// its screen shows accented capitals as the program's does.
struct ShownForm {
  MemoryConsole console;
  UiContext ui;

  explicit ShownForm(bool classic) {
    ui.console = &console;
    console.screen.accentedCapitals = !classic;
    prepareMainForm(ui);
  }
  ShownForm(const ShownForm&) = delete;
  ShownForm& operator=(const ShownForm&) = delete;

  // Field n as drawForm drew it last, in UTF-8; with trim without the
  // blanks at its ends.
  std::string field(uint8_t n, bool trim) const {
    const FormField& f = formField(ui, n);
    int first = f.column, last = f.column + f.width - 1;
    if (trim) {
      while (first <= last && console.cell(first, f.row).ch == ' ') ++first;
      while (last >= first && console.cell(last, f.row).ch == ' ') --last;
      if (first > last) return {};
    }
    return console.shownText(f.row, first, last);
  }
};

// The text as the form's screen shows it (markCapitals), in UTF-8.
std::string shownText(const Text& text, bool classic) {
  MemoryConsole console;
  console.screen.accentedCapitals = !classic;
  const std::string_view shown = text.view().substr(0, ScreenColumns);
  writeText(console, shown);
  return console.shownText(1, 1, static_cast<int>(shown.size()));
}

// "11 21 16 Est": the degrees, minutes and seconds fields and the
// hemisphere word, those that are not blank.
std::string coordinateLine(const ShownForm& form, std::initializer_list<uint8_t> fields) {
  std::string line;
  for (uint8_t n : fields) {
    const std::string text = form.field(n, true);
    if (text.empty()) continue;
    if (!line.empty()) line += ' ';
    line += text;
  }
  return line;
}

// The labelled lines of the form as it is drawn now.
void printLabelled(ShownForm& form) {
  drawForm(form.ui);
  std::printf("name: %s\n", form.field(FieldName, true).c_str());
  std::printf("population: %s\n", form.field(FieldPopulation, true).c_str());
  std::printf("place: %s\n", form.field(FieldPlace, true).c_str());
  std::printf("longitude: %s\n", coordinateLine(form, {FieldLonDegrees, FieldLonMinutes,
                                                       FieldLonSeconds, FieldLonDirection})
                                     .c_str());
  std::printf("latitude: %s\n", coordinateLine(form, {FieldLatDegrees, FieldLatMinutes,
                                                      FieldLatSeconds, FieldLatDirection})
                                    .c_str());
  std::printf("language: %s\n", form.field(FieldLanguage, true).c_str());
  std::printf("message: %s\n", form.field(FieldMessage, true).c_str());
}

// The raw texts of the fields the lookup wrote, "N<tab>TEXT" each.
void printFields(ShownForm& form, bool today) {
  drawForm(form.ui);
  for (uint8_t f : ResultFields) {
    std::printf("%d\t%s\n", int{f}, form.field(f, false).c_str());
    if (today && f == FieldPopulation)
      std::printf("%d\t%s\n", int{FieldPopulationLabel},
                  form.field(FieldPopulationLabel, false).c_str());
  }
}

// Every candidate of a resolution as F1 shows it once chosen, with
// today's facts; or the form of a name that found nothing, and after it
// the names suggested for it, numbered as F1 lists them.
bool printResolution(const DataSet& ds, const Text& query, const Resolution& res) {
  if (res.candidates.empty() || res.status == ResolveStatus::Suggested) {
    ShownForm form(false);
    setFieldText(form.ui, FieldName, query);
    showNothingFound(form.ui, res.status == ResolveStatus::Empty ? LookupOutcome::EmptyQuery
                                                                 : LookupOutcome::NotFound);
    printLabelled(form);
    if (res.status == ResolveStatus::Suggested) {
      std::printf("\n%s\n", cp437ToUtf8(trimBlanks(messageText(MsgDidYouMean)).view()).c_str());
      int number = 0;
      for (const Municipality& m : res.candidates)
        std::printf(
            "%2d %s (%s)\n", ++number,
            shownText(trimBlanks(Text(std::string_view(m.name.data(), m.name.size()))), false)
                .c_str(),
            provinceCode(m.province).str().c_str());
    }
    return false;
  }
  for (std::size_t i = 0; i < res.candidates.size(); ++i) {
    if (i > 0) std::printf("\n");
    ShownForm form(false);  // each block as F1 would show it after start-up
    showResolved(ds, form.ui, res, i, true);
    printLabelled(form);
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
    ShownForm form(exact);
    form.console.pushKey(27);  // a listing of several is left at its prompt
    const DataSet ds = openDataFiles(dir, !exact);
    setFieldText(form.ui, FieldName, Text(name));
    setFieldText(form.ui, FieldMessage, "");  // as the main loop does before every command
    const LookupOutcome outcome =
        exact ? lookupNameAsStored(ds, form.ui) : lookupName(ds, form.ui, true, &ds.suggestions);
    found = outcome != LookupOutcome::EmptyQuery && outcome != LookupOutcome::NotFound &&
            outcome != LookupOutcome::NotChosen;
    printFields(form, !exact);
  } else if (exact) {
    // the program as first made: the stored name alone, the records' facts
    const DataSet ds = openDataFiles(dir, false);
    ShownForm form(true);
    setFieldText(form.ui, FieldName, Text(name));
    const LookupOutcome outcome = lookupNameAsStored(ds, form.ui);
    found = outcome != LookupOutcome::EmptyQuery && outcome != LookupOutcome::NotFound;
    printLabelled(form);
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
    found = printResolution(ds, query, resolution);
  }
  return found ? 0 : 1;
}
