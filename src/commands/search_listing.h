// The search listing (F2): every name containing the typed text, 40 a page.
//
// searchByText takes the whole text screen, runs the query core's scan of
// the names file (query/name_scan.h) and lists the matches two to a line; after every 40 matches,
// and at the end when matches are waiting, chooseMatch asks for a number.
// A valid number shows that municipality in the form (showMunicipality) and
// ends the scan. All listing state lives for one run only.
#pragma once

#include <array>
#include <cstdint>

#include "data/records.h"

constexpr int MatchesPerPage = 40;

// Slot n (1..40) is element n - 1: full copies of the records listed.
using MatchTable = std::array<NameRecord, MatchesPerPage>;

struct SearchListing {
  MatchTable matches{};
  std::array<uint16_t, MatchesPerPage> indexes{};  // their record numbers
  int pendingMatches = 0;                          // 0..40, also the number of the latest entry
  bool choiceMade = false;
};

// F2: field 15 -> the listing, then possibly the chosen municipality.
void searchByText();

// The number prompt over the current page; resets the page.
void chooseMatch(SearchListing& listing);
