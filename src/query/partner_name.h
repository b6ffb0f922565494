// The same comune under its name in the other language: Bolzano and Bozen.
//
// A comune with an Italian-only name (kind 1) and a German-only name (kind
// 3) has a name record and a coordinate record for each, at the same place:
// the same latOffset and lonOffset, province and region (the checker holds
// the files to one partner at each such place). The coordinates file's
// latitude order finds the records at that latitude; nothing else is read.
#pragma once

#include <optional>

#include "query/municipality.h"

// The partner of m: for kind 1 the kind-3 name at its place, for kind 3 the
// kind-1 name, both linked both ways. Nothing for a name of kind 2 (one
// name for both languages), a name without coordinates, or a place that
// holds no partner. Reads the coordinate records of m's latitude and the
// name record of a candidate.
std::optional<Municipality> otherLanguageName(const DataSet& ds, const Municipality& m,
                                              RecordReads* reads = nullptr);
