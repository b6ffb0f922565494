// The search listing (F2) and its selection prompt, also F1's listing of
// candidates.
//
// One sequential pass over the names file: each record is read and
// descrambled once, and only the current page of matches (MatchTable, 40
// record copies) is kept. With the keys file the pass also matches the
// names' keys (query/name_scan.h). Odd entries start at column 1 of a fresh line,
// even ones at column 41 of the same row; an entry is at most 39 characters
// (2 + 1 + 31 + 2 + 2 + 1), so nothing wraps.
#include "commands/search_listing.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/keys.h"
#include "base/whole_number.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/extension_file.h"
#include "data/tables.h"
#include "forms/console.h"
#include "forms/form.h"
#include "query/match_key.h"
#include "query/name_scan.h"
#include "query/suggest.h"

namespace {

constexpr uint8_t ListingBackground = 1;   // blue
constexpr uint8_t ListingTextColour = 15;  // bright white: attribute 0x1F
constexpr int SecondColumn = 41;
constexpr std::size_t EntryWidth = 39;  // two to a row: a number, a blank, the name, " (PC)"
constexpr std::size_t KeptAnswerLength = 2;

std::string_view nameView(const NameRecord& r) {
  return {r.name.data(), r.name.size()};
}

// "NN NAME (PC)": the number right-aligned in numberWidth (2 or more), the
// name trimmed and cut so that the entry keeps to EntryWidth characters, the
// province code in brackets; then " ex " and formerName when there is one,
// cut at the entry's end.
Text listingEntry(const NameRecord& r, std::size_t number, int numberWidth,
                  const Text& formerName = {}, const Text& code = {});

void prepareListingScreen(Console& con) {
  setBackground(con, ListingBackground);
  setTextColour(con, ListingTextColour);
  clearScreen(con);
  writeText(con, "Attendere...");  // stays until the first entry is written over it
  moveCursor(con, 1, 1);
}

void listMatch(const DataSet& ds, CommandContext& ui, SearchListing& listing, uint16_t index,
               const NameRecord& r) {
  assert(listing.pendingMatches < MatchesPerPage);
  ++listing.pendingMatches;
  listing.matches[listing.pendingMatches - 1] = r;
  listing.indexes[listing.pendingMatches - 1] = index;
  const bool rightHand = listing.pendingMatches % 2 == 0;
  if (rightHand) moveCursor(*ui.console, SecondColumn, cursorRow(*ui.console));
  writeText(*ui.console,
            listingEntry(r, static_cast<std::size_t>(listing.pendingMatches), 2).view());
  if (rightHand) newLine(*ui.console);
  if (listing.pendingMatches == MatchesPerPage) chooseMatch(ds, ui, listing);
}

// The typed answer: only its first two characters count; empty, not a
// number, or anything left over gives 0.
int choiceOf(const Text& line) {
  std::string_view kept = line.view().substr(0, KeptAnswerLength);
  if (kept.empty()) return 0;
  return parseWholeNumber(kept).value_or(0);
}

}  // namespace

void chooseMatch(const DataSet& ds, CommandContext& ui, SearchListing& listing) {
  if (listing.pendingMatches % 2 != 0) newLine(*ui.console);  // end the half line
  writeText(*ui.console, messageText(MsgChoosePrompt1).view());
  newLine(*ui.console);
  writeText(*ui.console, messageText(MsgChoosePrompt2).view());
  newLine(*ui.console);
  writeText(*ui.console, messageText(MsgChooseNumber).view());
  bool escaped = false;
  const int choice = choiceOf(readLine(*ui.console, &escaped));
  if (escaped) {
    listing.escaped = true;
    listing.pendingMatches = 0;
    return;
  }
  if (choice >= 1 && choice <= listing.pendingMatches) {
    listing.choiceMade = true;
    listing.chosenIndex = listing.indexes[choice - 1];
    if (listing.showChoice) {
      const NameRecord& chosen = listing.matches[choice - 1];
      setFieldText(ui, FieldName, Text(nameView(chosen)));  // all 35 characters as stored
      const Municipality m = readMunicipality(ds, listing.indexes[choice - 1], chosen, &ui.reads);
      if (!m.hasCoordinates()) setFieldText(ui, FieldMessage, messageText(MsgFileError));
      showMunicipality(ds, ui, m);  // no back-reference check here
    }
  }
  listing.pendingMatches = 0;
  newLine(*ui.console);
}

// ---------------------------------------------------------------------------
// The paged listing
// ---------------------------------------------------------------------------

namespace {

// Rows of a page: the header, the 20 entry rows, the prompt with the answer
// below it (so that the line end of the answer scrolls nothing), and the
// keys at the foot, where the form has its own.
constexpr int HeaderRow = 1;
constexpr int FirstEntryRow = 3;
constexpr int ChoiceRow = 23;
constexpr int AnswerRow = 24;
constexpr int KeysRow = 25;

constexpr uint8_t PageEndScans[] = {ScanPgUp, ScanPgDn, 0};

int pageCount(std::size_t names) {
  return static_cast<int>((names + MatchesPerPage - 1) / MatchesPerPage);
}

int digitCount(std::size_t n) {
  return static_cast<int>(std::to_string(n).size());
}

Text listingEntry(const NameRecord& r, std::size_t number, int numberWidth, const Text& formerName,
                  const Text& code) {
  std::string digits = std::to_string(number);
  digits.insert(0, static_cast<std::size_t>(std::max(0, numberWidth - digitCount(number))), ' ');
  digits += ' ';
  Text name = trimBlanks(Text(nameView(r)));
  const std::size_t room = EntryWidth - static_cast<std::size_t>(numberWidth) - 6;
  if (name.size() > room) name.length = static_cast<uint8_t>(room);
  Text entry(digits);
  entry += name;
  entry += " (";
  entry += code.empty() ? provinceCode(r.province) : code;
  entry += ")";
  if (!formerName.empty()) {
    entry += " ex ";
    entry += trimBlanks(formerName);
  }
  if (entry.size() > EntryWidth) entry.length = static_cast<uint8_t>(EntryWidth);
  return entry;
}

void writeAt(Console& con, int column, int row, std::string_view text) {
  moveCursor(con, column, row);
  writeText(con, text);
}

// Where entry i of a page goes: two to a row from FirstEntryRow; the names
// suggested (from suggestedFrom on, all on the first page) on the rows after
// a row of their own that says what they are.
int entryRow(std::size_t i, std::size_t suggestedFrom) {
  if (i < suggestedFrom) return FirstEntryRow + static_cast<int>(i / 2);
  return suggestionHeadRow(suggestedFrom) + 1 + static_cast<int>((i - suggestedFrom) / 2);
}
int entryColumn(std::size_t i, std::size_t suggestedFrom) {
  const std::size_t slot = i < suggestedFrom ? i : i - suggestedFrom;
  return slot % 2 == 0 ? 1 : SecondColumn;
}

// One page on a cleared screen: its header, its entries numbered on from
// the pages before, and the prompt naming the numbers and keys it takes.
void drawPage(Console& con, const std::vector<ListedName>& names, int page,
              std::size_t suggestedFrom) {
  const int pages = pageCount(names.size());
  const std::size_t first = static_cast<std::size_t>(page) * MatchesPerPage;
  const std::size_t last = std::min(names.size(), first + MatchesPerPage);
  const int numberWidth = std::max(2, digitCount(names.size()));
  clearScreen(con);
  writeAt(con, 1, HeaderRow, listingHeader(page + 1, pages, names.size()).view());
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t slot = i - first;
    writeAt(con, entryColumn(slot, suggestedFrom), entryRow(slot, suggestedFrom),
            listingEntry(names[i].record, i + 1, numberWidth, names[i].formerName, names[i].code)
                .view());
  }
  if (page == 0 && suggestedFrom < names.size())
    writeAt(con, 1, suggestionHeadRow(suggestedFrom), messageText(MsgDidYouMean).view());
  Text choice = messageText(MsgChoosePrompt1);
  choice += " (";
  choice += std::to_string(first + 1);
  if (last > first + 1) {
    choice += "-";
    choice += std::to_string(last);
  }
  choice += ")";
  writeAt(con, 1, ChoiceRow, choice.view());
  Text keys(page + 1 == pages ? "Invio a vuoto: fine" : "Invio a vuoto: pagina seguente");
  if (page > 0) keys += "   PgUp: pagina precedente";
  keys += "   Esc: torna al modulo";
  writeAt(con, 1, KeysRow, keys.view());
  writeAt(con, 1, AnswerRow, messageText(MsgChooseNumber).view());  // the cursor waits after it
}

}  // namespace

Text listingHeader(int page, int pages, std::size_t names) {
  char text[80];
  std::snprintf(text, sizeof text, "Pagina %d di %d - %zu %s", page, pages, names,
                names == 1 ? "comune" : "comuni");
  return Text(text);
}

int suggestionHeadRow(std::size_t ownNames) {
  return FirstEntryRow + static_cast<int>((ownNames + 1) / 2);
}

std::size_t suggestionRoom(std::size_t ownNames) {
  const int rows = ChoiceRow - 1 - suggestionHeadRow(ownNames);  // down to the row above the prompt
  return ownNames >= MatchesPerPage || rows <= 0 ? 0 : static_cast<std::size_t>(rows) * 2;
}

PagedChoice choosePaged(Console& con, const std::vector<ListedName>& names,
                        std::size_t suggestedFrom) {
  assert(suggestedFrom >= names.size() ||
         names.size() - suggestedFrom <= suggestionRoom(suggestedFrom));
  PagedChoice result;
  const int pages = pageCount(names.size());
  int page = 0;
  while (page < pages) {
    drawPage(con, names, page, suggestedFrom);
    bool escaped = false;
    uint8_t endScan = 0;
    const Text answer = readLine(con, &escaped, PageEndScans, &endScan);
    if (escaped) {
      result.escaped = true;
      return result;
    }
    if (endScan == ScanPgUp) {
      page = std::max(0, page - 1);
      continue;
    }
    if (endScan == ScanPgDn || trimBlanks(answer).empty()) {
      if (endScan == ScanPgDn && page + 1 == pages) continue;  // stays on the last page
      ++page;  // Enter alone after the last page ends the listing
      continue;
    }
    const std::optional<int32_t> number = parsePaddedDecimalNumber(answer.view());
    const std::size_t first = static_cast<std::size_t>(page) * MatchesPerPage;
    const std::size_t last = std::min(names.size(), first + MatchesPerPage);
    if (number && *number >= 1 && static_cast<std::size_t>(*number) > first &&
        static_cast<std::size_t>(*number) <= last) {
      result.chosen = *number - 1;
      return result;
    }
    // any other answer: the same page again
  }
  return result;
}

namespace {

// Today's province code of each name where terrix.ext gives one ("FC" for
// Forlì, "SU" for Sant'Antioco), as F1 shows it when chosen.
void setTodaysCodes(const DataSet& ds, CommandContext& ui, std::vector<ListedName>& names) {
  for (ListedName& n : names) {
    const std::optional<ExtensionEntry> e = readExtension(ds.extensionFile, n.index, &ui.reads);
    if (e && e->currentCode.size() == 2) n.code = Text(e->currentCode);
  }
}

// The names suggested for key (query/suggest.h) that are not among names,
// as many as fit after them on the first page, appended.
void appendSuggestions(const DataSet& ds, CommandContext& ui, const SuggestionIndex& index,
                       const Text& key, std::vector<ListedName>& names) {
  const std::size_t own = names.size();
  const std::size_t room = suggestionRoom(own);
  if (room == 0) return;
  for (const Suggestion& s : suggestNames(index, key.view(), room + own)) {
    if (names.size() - own == room) break;
    const bool listed = std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(own),
                                    [&s](const ListedName& n) { return n.index == s.nameIndex; });
    if (!listed) names.push_back({s.nameIndex, readNameAt(ds, s.nameIndex, &ui.reads), {}, {}});
  }
}

// F2 unless classic: every match collected, then the pages to choose from;
// with fewer than a page, the names suggested for the text after them.
void searchPaged(const DataSet& ds, CommandContext& ui, const Text& query,
                 const MainFormValues& before, const SuggestionIndex* suggestions) {
  prepareListingScreen(*ui.console);
  std::vector<ListedName> names;
  const Text key = matchKey(query.view());
  scanNamesMatching(
      ds, query.view(), key.view(),
      [&names](uint16_t index, const NameRecord& r) {
        names.push_back({index, r, {}, {}});
        return true;
      },
      &ui.reads);
  const std::size_t own = names.size();
  if (suggestions != nullptr) appendSuggestions(ds, ui, *suggestions, key, names);
  if (own == 0) setFieldText(ui, FieldMessage, messageText(MsgNoMatch));
  if (names.empty()) return;
  setTodaysCodes(ds, ui, names);
  const PagedChoice choice = choosePaged(*ui.console, names, own);
  if (choice.escaped) {
    restoreFormValues(ui, before);
    return;
  }
  if (choice.chosen < 0) return;
  const ListedName& chosen = names[static_cast<std::size_t>(choice.chosen)];
  setFieldText(ui, FieldName, Text(nameView(chosen.record)));  // all 35 characters as stored
  const Municipality m = readMunicipality(ds, chosen.index, chosen.record, &ui.reads);
  if (!m.hasCoordinates()) setFieldText(ui, FieldMessage, messageText(MsgFileError));
  showMunicipality(ds, ui, m,
                   true);  // the paged listing is past the classic program: today's facts
}

}  // namespace

void searchByText(const DataSet& ds, CommandContext& ui, bool classic,
                  const SuggestionIndex* suggestions) {
  const MainFormValues before = saveFormValues(ui);  // what Esc at the prompt gives back
  Text query = trimBlanks(upperText(fieldText(ui, FieldName)));
  if (query.size() > RecordNameLength) query.length = RecordNameLength;
  clearFormValues(ui, classic);
  setFieldText(ui, FieldName, query);
  if (query.empty()) {
    setFieldText(ui, FieldMessage, messageText(MsgNameMissing));
    return;
  }
  if (!classic) {
    searchPaged(ds, ui, query, before, suggestions);
    return;
  }
  SearchListing listing;
  prepareListingScreen(*ui.console);
  const Text key = matchKey(query.view());
  scanNamesMatching(
      ds, query.view(), key.view(),
      [&](uint16_t index, const NameRecord& r) {
        listMatch(ds, ui, listing, index, r);
        return !listing.choiceMade && !listing.escaped;
      },
      &ui.reads);
  if (!listing.choiceMade && !listing.escaped && listing.pendingMatches > 0)
    chooseMatch(ds, ui, listing);
  if (listing.escaped) restoreFormValues(ui, before);
  // No match: the form comes back with no message, as the classic one did.
}

namespace {

NameRecord recordOf(const Municipality& m) {
  NameRecord r;
  r.region = m.region;
  r.province = m.province;
  r.coordIndex = m.coordIndex;
  r.kind = m.kind;
  r.name = m.name;
  return r;
}

}  // namespace

int chooseCandidate(const DataSet& ds, CommandContext& ui,
                    const std::vector<Municipality>& candidates, bool classic,
                    std::size_t suggestedFrom, std::size_t formerFrom,
                    const std::vector<Text>& formerNames) {
  if (!classic) {
    std::vector<ListedName> names;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      names.push_back({candidates[i].nameIndex, recordOf(candidates[i]), {}, {}});
      if (i >= formerFrom && i - formerFrom < formerNames.size())
        names.back().formerName = formerNames[i - formerFrom];
    }
    setTodaysCodes(ds, ui, names);
    prepareListingScreen(*ui.console);
    return names.empty() ? -1 : choosePaged(*ui.console, names, suggestedFrom).chosen;
  }
  SearchListing listing;
  listing.showChoice = false;
  prepareListingScreen(*ui.console);
  for (const Municipality& m : candidates) {
    listMatch(ds, ui, listing, m.nameIndex, recordOf(m));
    if (listing.choiceMade || listing.escaped) break;
  }
  if (!listing.choiceMade && !listing.escaped && listing.pendingMatches > 0)
    chooseMatch(ds, ui, listing);
  if (!listing.choiceMade) return -1;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i].nameIndex == listing.chosenIndex) return static_cast<int>(i);
  return -1;
}
