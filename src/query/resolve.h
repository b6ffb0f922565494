// What a typed name resolves to: every municipality it may mean.
//
// The one entry point for front ends that take a name from a person or a
// file (F1, terrix-data find, batch geocoding). In this order:
//   1. the exact stored name, as the lookup compares it (a..z upper-cased,
//      the first 35 bytes), with its twins: equal names lie next to each
//      other in the sorted file;
//   2. when that finds nothing and the keys file is open: the names and
//      common names whose matching key (query/match_key.h) is the text's;
//   3. when the text fills the whole name field (35 characters, so it may
//      have been cut): the keys that begin with the text's key;
//   4. when the whole text names nothing and ends in a province code
//      ("castro (LE)", "castro le"): the names of the rest of the text in
//      that province. The code is read only then: "Arena Po" is a comune.
// Without the keys file, or with exactOnly, step 1 alone: the lookup as the
// form has always done it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "query/municipality.h"

enum class ResolveStatus : uint8_t {
  Empty,      // nothing but blanks
  Missing,    // no municipality goes by the name
  Found,      // exactly one
  Ambiguous,  // two or more: candidates in file order
};

// Which step found the candidates.
enum class ResolveMatch : uint8_t {
  None,    // nothing found
  Exact,   // the stored name (step 1)
  Key,     // the matching key (steps 2 and 4)
  Prefix,  // the beginning of the key of a cut text (step 3)
};

struct ResolveOptions {
  bool exactOnly = false;  // step 1 alone, as the form's own lookup
  uint8_t province = 0;    // 1..103: only the candidates of that province; 0 any
};

struct Resolution {
  ResolveStatus status = ResolveStatus::Missing;
  ResolveMatch match = ResolveMatch::None;
  uint8_t province = 0;                  // read off the end of the text (step 4), else 0
  std::vector<Municipality> candidates;  // each read with its coordinate record
};

// typed is code page 437 as a person wrote it (any case).
// Every record read is counted in reads when given.
Resolution resolveName(const DataSet& ds, std::string_view typed, const ResolveOptions& options = {},
                       RecordReads* reads = nullptr);

// The province number (1..103) of a province code ("LE", any case), 0 when
// it is none.
uint8_t provinceOfCode(std::string_view code);
