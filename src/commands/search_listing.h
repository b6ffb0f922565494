// The search listing (F2): every name matching the typed text, 40 a page;
// and the same listing of the candidates F1 finds for a name.
//
// searchByText takes the whole text screen, runs the query core's scan of
// the names file (query/name_scan.h) and lists the matches two to a line;
// after every 40 matches, and at the end when matches are waiting,
// chooseMatch asks for a number. A valid number shows that municipality in
// the form (showMunicipality) and ends the scan. Esc at the prompt ends the
// listing too, and the form comes back with the values it had before F2.
// All listing state lives for one run only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text.h"
#include "commands/command_context.h"
#include "data/records.h"
#include "query/dataset.h"
#include "query/municipality.h"

struct SuggestionIndex;

constexpr int MatchesPerPage = 40;

// Slot n (1..40) is element n - 1: full copies of the records listed.
using MatchTable = std::array<NameRecord, MatchesPerPage>;

struct SearchListing {
  MatchTable matches{};
  std::array<uint16_t, MatchesPerPage> indexes{};  // their record numbers
  int pendingMatches = 0;                          // 0..40, also the number of the latest entry
  bool choiceMade = false;
  bool escaped = false;      // Esc at the prompt: the listing ends without a choice
  bool showChoice = true;    // F2 shows the chosen municipality at once
  uint16_t chosenIndex = 0;  // the chosen record's number, once choiceMade
};

// F2: field 15 -> the listing, then possibly the chosen municipality.
// classic: the one pass of 40-match pages the classic program shows, the
// population of the comune shown before kept, and no message when nothing
// matches; otherwise choosePaged, and "Nessun comune trovato!" for none.
// With suggestions (unless classic), a listing of fewer than a page adds
// the names suggested for the text after its own matches (query/suggest.h).
void searchByText(const DataSet& ds, CommandContext& ui, bool classic = false,
                  const SuggestionIndex* suggestions = nullptr);

// The number prompt over the current page; resets the page.
void chooseMatch(const DataSet& ds, CommandContext& ui, SearchListing& listing);

// F1's listing of several candidates: the listing screen and prompt of F2
// with just those names, in the order given. Returns the position of the
// chosen one, or -1 when the listing ended without a choice (Esc, or an
// empty answer at the last prompt). Shows nothing in the form. Unless
// classic, on the pages of choosePaged.
// Candidates from suggestedFrom on are suggestions (choosePaged).
// Candidates from formerFrom on are listed with the name they once had,
// formerNames[i - formerFrom] (the paged listing only).
int chooseCandidate(const DataSet& ds, CommandContext& ui,
                    const std::vector<Municipality>& candidates, bool classic = false,
                    std::size_t suggestedFrom = SIZE_MAX, std::size_t formerFrom = SIZE_MAX,
                    const std::vector<Text>& formerNames = {});

// The paged listing (F2 unless classic): all the matches are known before
// the first page, so each page says where it is ("Pagina 2 di 21 - 814
// comuni"), numbers run on across pages (41-80 on page 2) and the prompt
// takes a number of the page shown, Enter alone (or PgDn) for the next
// page, PgUp for the one before, Esc back to the form. Each page is drawn
// on a cleared screen; a number not on the page, or any other answer,
// draws the page again. Enter alone on the last page ends the listing.
struct ListedName {
  uint16_t index = 0;  // the record's number
  NameRecord record;
  // A comune of today listed for a name it once had: that name, shown after
  // it ("CALLIANO MONFERRATO (AT) ex CALLIANO") where the entry has room.
  Text formerName;
  // The province code shown, when not the record's: today's (terrix.ext).
  Text code;
};
struct PagedChoice {
  int chosen = -1;       // position in the names, or -1 for none
  bool escaped = false;  // Esc
};
// Names from suggestedFrom on are suggestions for a name that found fewer
// (query/suggest.h): they follow the others on the first page, under
// "Forse cercavi:" on a row of its own, and are at most
// suggestionRoom(suggestedFrom).
PagedChoice choosePaged(Console& con, const std::vector<ListedName>& names,  // names not empty
                        std::size_t suggestedFrom = SIZE_MAX);
// The row of "Forse cercavi:" after ownNames names, and the suggestions
// that fit below it on the first page.
int suggestionHeadRow(std::size_t ownNames);
std::size_t suggestionRoom(std::size_t ownNames);

// The header of page `page` (from 1) of `pages`: "Pagina 2 di 21 - 814 comuni".
Text listingHeader(int page, int pages, std::size_t names);
