// The scan of the names file in file order, for the search listing and the
// tools: each name record that matches is handed to a visitor.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/records.h"

// Gets each matching record with its index (its low 16 bits in a file past
// the record limit); returns false to end the scan.
using NameVisitor = std::function<bool(uint16_t index, const NameRecord& record)>;

// Reads every name record once, from record 0 on, and visits those whose 35
// stored bytes contain needle (compared byte for byte: the caller upper-cases
// it). The count is tested before each read, so an empty file reads nothing.
// Returns the number of records visited.
int32_t scanNamesContaining(std::string_view needle, const NameVisitor& visit);

// True when the stored name contains needle byte for byte.
bool nameContains(const NameRecord& record, std::string_view needle);
