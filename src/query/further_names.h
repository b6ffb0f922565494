// The further names of terrix.ext in name resolution: a former name or a
// suppressed comune leads to the comune of today, and the codes people type
// for a comune lead to it: its ISTAT code ("058091", "58091"), cadastral
// code ("H501") and CAP ("20121", alone or beside a name: "20121 Milano",
// "Milano 20121", "20121 - Milano").
//
// resolveName (query/resolve.h) asks here when the whole text names nothing
// else, so a comune of today always wins over a former one of its name and a
// name over a code. Without terrix.ext nothing is found here.
#pragma once

#include <string>

#include "base/text.h"
#include "query/resolve.h"

// The comuni the trimmed, upper-cased text names as a further name, into
// res (its candidates, match and note); false, res untouched, when it names
// none.
bool resolveFurtherNames(const DataSet& ds, const Text& query, Resolution& res,
                         RecordReads* reads = nullptr);

// After the comuni of today that bear the trimmed, upper-cased text, those
// it names as a former name or comune (in province, unless 0), each with its
// note, from res.formerFrom on; none that is a candidate already.
void appendFormerComuni(const DataSet& ds, const Text& query, uint8_t province, Resolution& res,
                        RecordReads* reads = nullptr);

// The note of a former name: "TREMENICO: soppresso nel 2018, ora VALVARRONE"
// (code page 437; the comune of today as its name record stores it).
std::string formerNote(std::string_view former, uint16_t year, bool suppressed,
                       std::string_view today);
