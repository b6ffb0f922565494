// What a typed name resolves to: every municipality it may mean.
//
// The one entry point for front ends that take a name from a person or a
// file (F1, terrix-data find, batch geocoding): today the exact stored name
// with its twins (equal names lie next to each other in the sorted file).
// Matching rules that find more candidates belong behind this same call.
#pragma once

#include <string_view>
#include <vector>

#include "query/municipality.h"

enum class ResolveStatus : uint8_t {
  Empty,      // nothing but blanks
  Missing,    // no municipality goes by the name
  Found,      // exactly one
  Ambiguous,  // two or more: candidates in file order
};

struct Resolution {
  ResolveStatus status = ResolveStatus::Missing;
  std::vector<Municipality> candidates;  // each read with its coordinate record
};

// typed is code page 437 as a person wrote it (any case).
Resolution resolveName(std::string_view typed);
