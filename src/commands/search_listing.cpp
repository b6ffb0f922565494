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

#include <cassert>
#include <cstdio>
#include <string_view>

#include "base/whole_number.h"
#include "commands/lookup_command.h"
#include "commands/main_form.h"
#include "commands/messages.h"
#include "data/tables.h"
#include "forms/console.h"
#include "forms/form.h"
#include "query/match_key.h"
#include "query/name_scan.h"

namespace {

constexpr uint8_t ListingBackground = 1;   // blue
constexpr uint8_t ListingTextColour = 15;  // bright white: attribute 0x1F
constexpr int SecondColumn = 41;
constexpr std::size_t ListedNameLength = 31;
constexpr std::size_t KeptAnswerLength = 2;

std::string_view nameView(const NameRecord& r) {
  return {r.name.data(), r.name.size()};
}

// "NN NAME (PC)": the number right-aligned in two, the name trimmed and cut
// to 31 characters, the province code in brackets.
Text listingEntry(const NameRecord& r, int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%2d ", number);
  Text name = trimBlanks(Text(nameView(r)));
  if (name.size() > ListedNameLength) name.length = ListedNameLength;
  Text entry(digits);
  entry += name;
  entry += " (";
  entry += provinceCode(r.province);
  entry += ")";
  return entry;
}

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
  writeText(*ui.console, listingEntry(r, listing.pendingMatches).view());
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
      showMunicipality(ui, m);  // no back-reference check here
    }
  }
  listing.pendingMatches = 0;
  newLine(*ui.console);
}

void searchByText(const DataSet& ds, CommandContext& ui) {
  const MainFormValues before = saveFormValues(ui);  // what Esc at the prompt gives back
  Text query = trimBlanks(upperText(fieldText(ui, FieldName)));
  if (query.size() > RecordNameLength) query.length = RecordNameLength;
  clearFormValues(ui);
  setFieldText(ui, FieldName, query);
  if (query.empty()) {
    setFieldText(ui, FieldMessage, messageText(MsgNameMissing));
    return;
  }
  SearchListing listing;
  prepareListingScreen(*ui.console);
  const Text key = matchKey(query.view());
  const int32_t matches =
      scanNamesMatching(
          ds, query.view(), key.view(),
          [&](uint16_t index, const NameRecord& r) {
            listMatch(ds, ui, listing, index, r);
            return !listing.choiceMade && !listing.escaped;
          },
          &ui.reads);
  if (!listing.choiceMade && !listing.escaped && listing.pendingMatches > 0) chooseMatch(ds, ui, listing);
  if (listing.escaped) restoreFormValues(ui, before);
  if (matches == 0) setFieldText(ui, FieldMessage, messageText(MsgNoMatch));
}

int chooseCandidate(const DataSet& ds, CommandContext& ui,
                    const std::vector<Municipality>& candidates) {
  SearchListing listing;
  listing.showChoice = false;
  prepareListingScreen(*ui.console);
  for (const Municipality& m : candidates) {
    NameRecord r;
    r.region = m.region;
    r.province = m.province;
    r.coordIndex = m.coordIndex;
    r.kind = m.kind;
    r.name = m.name;
    listMatch(ds, ui, listing, m.nameIndex, r);
    if (listing.choiceMade || listing.escaped) break;
  }
  if (!listing.choiceMade && !listing.escaped && listing.pendingMatches > 0) chooseMatch(ds, ui, listing);
  if (!listing.choiceMade) return -1;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i].nameIndex == listing.chosenIndex) return static_cast<int>(i);
  return -1;
}
