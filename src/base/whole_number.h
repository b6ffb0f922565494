// The two whole-number conversions of typed text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Leading blanks, an optional sign, decimal digits, nothing after. Empty,
// blank-only, a trailing blank or any other character: no value. Values
// beyond 32 bits are no value.
std::optional<int32_t> parseDecimalNumber(std::string_view text);

// As parseDecimalNumber, with blanks allowed after the digits too: a number
// typed at the start of a blank-padded field ("9  "). Blanks inside the
// number ("4 5") still make it no value.
std::optional<int32_t> parsePaddedDecimalNumber(std::string_view text);

// As parseDecimalNumber, and also '$' followed by hexadecimal digits (after
// the optional sign).
std::optional<int32_t> parseWholeNumber(std::string_view text);
