// What a typed name resolves to: every municipality it may mean.
//
// The one entry point for front ends that take a name from a person or a
// file (F1, terrix-data find, batch geocoding). In this order:
//   1. the exact stored name, as the lookup compares it (a..z upper-cased,
//      the first 35 bytes), with its twins: equal names lie next to each
//      other in the sorted file; with the keys file, after them the twins
//      by key, the comuni whose own name shares the text's matching key
//      (Paterno (PZ), then Paternò (CT)); a common name with that key is
//      no twin: a stored name always wins over one;
//   2. when that finds nothing and the keys file is open: the names and
//      common names whose matching key (query/match_key.h) is the text's;
//   3. when the text fills the whole name field (35 characters, so it may
//      have been cut): the keys that begin with the text's key;
//   4. when the whole text names nothing, its readings (query/name_forms.h),
//      the candidates of all of them together: a province code as its last
//      word ("castro (LE)", "Monza, MB"; the records' code or, with the
//      extension file, today's), the names of the rest of the text in that
//      province; an article after the name ("Aquila (L')" as L'Aquila),
//      also before a province code. The code is read only then: "Arena Po"
//      is a comune;
//   5. when they find nothing either, a double name ("Bolzano - Bozen",
//      "Lana/Lana"): each part by steps 1 to 4, one candidate for each
//      comune the parts name; two different comuni are ambiguous;
//   6. when nothing is found still, the further names of terrix.ext
//      (query/further_names.h): a former name or comune, an ISTAT or
//      cadastral code, a CAP alone or beside a name; when step 1 found
//      comuni of today, the comuni once named so come after them;
//   7. when nothing at all is found and options give a suggestion index:
//      the names nearest to the text's key (query/suggest.h), and to the
//      key before a province code among that province's names. They are
//      Suggested, never Found: a misspelling is not an answer.
// Without the keys file, or with exactOnly, step 1 alone: the lookup as the
// form has always done it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "query/municipality.h"
#include "query/suggest.h"

enum class ResolveStatus : uint8_t {
  Empty,      // nothing but blanks
  Missing,    // no municipality goes by the name
  Found,      // exactly one
  Ambiguous,  // two or more: candidates in file order
  Suggested,  // none, but these names are close to it: candidates nearest first
};

// Which step found the candidates.
enum class ResolveMatch : uint8_t {
  None,        // nothing found
  Exact,       // the stored name (step 1)
  Key,         // the matching key (step 2), or it with a province code (step 4)
  Prefix,      // the beginning of the key of a cut text (step 3)
  Form,        // an article after the name or a double name (steps 4 and 5)
  Suggestion,  // no match: the names nearest to it (step 6)
};

struct ResolveOptions {
  bool exactOnly = false;  // step 1 alone, as the form's own lookup
  uint8_t province = 0;    // 1..103: only the candidates of that province; 0 any
  // Step 6 with this index (the data set's, query/suggest.h), at most
  // suggestionLimit names; none without it.
  const SuggestionIndex* suggestions = nullptr;
  std::size_t suggestionLimit = 40;
};

struct Resolution {
  ResolveStatus status = ResolveStatus::Missing;
  ResolveMatch match = ResolveMatch::None;
  uint8_t province = 0;  // read off the end of the text (step 4) when a records' code, else 0
  std::vector<Municipality> candidates;  // each read with its coordinate record
  std::vector<uint8_t> distances;        // Suggested: each candidate's edit distance
  std::string note;  // code page 437: what became of a former name (step 6), or empty
  // Candidates from formerFrom on are comuni of today that the text named
  // once, after those of today that bear it (Calliano (TN), then Calliano
  // Monferrato (AT), Calliano until 2022); formerNotes[i - formerFrom] says
  // what became of it (as note). SIZE_MAX when there are none.
  std::size_t formerFrom = SIZE_MAX;
  std::vector<std::string> formerNotes;
  // For each candidate reached through a former name or comune, that name
  // (code page 437, as looked up) and the year it ended (the year of the
  // day after its last); empty and 0 for the others. Both empty when no
  // candidate was reached so.
  std::vector<std::string> formerNames;
  std::vector<uint16_t> formerYears;
};

// typed is code page 437 as a person wrote it (any case).
// Every record read is counted in reads when given.
Resolution resolveName(const DataSet& ds, std::string_view typed,
                       const ResolveOptions& options = {}, RecordReads* reads = nullptr);

// The province number (1..103) of a province code ("LE", any case), 0 when
// it is none.
uint8_t provinceOfCode(std::string_view code);
