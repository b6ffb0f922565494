// JSON text written straight into a line, byte for byte as nlohmann-json's
// dump(-1, ' ', false, replace) writes the same values, without building
// the value first: the batch's JSON Lines cost about what its TSV costs.
//
// Strings that are valid UTF-8 with nothing to escape (the usual cell) are
// copied as they are; any other string is written by nlohmann-json itself.
// Numbers are written by the same routine nlohmann-json uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Appends s as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view s);

// Appends a number: a whole number as its digits; a double in the shortest
// form that reads back as it (45.466667, 3.0).
void appendJsonNumber(std::string& out, uint64_t n);
void appendJsonNumber(std::string& out, double x);

// Appends "KEY":, key a JSON-safe ASCII name.
void appendJsonKey(std::string& out, std::string_view key);

// True when no two keys are equal: an object of them written member after
// member is the object nlohmann-json would make (where a repeated key
// keeps the first one's place and the last one's value).
bool distinctKeys(const std::vector<std::string>& keys);
