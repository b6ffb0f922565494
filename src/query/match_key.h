// The matching key: a name spelt the way people mean it, so that what they
// type finds the name whatever its accents, apostrophes and abbreviations.
//
// matchKey turns a stored name or a typed query (code page 437, any case)
// into words of capitals A..Z and digits, one blank between two words:
//   - a letter becomes its base capital: à á â ä å Ä Å -> A, ç Ç -> C,
//     è é ê ë É -> E, ì í î ï -> I, ñ Ñ -> N, ò ó ô ö Ö -> O, ù ú û ü Ü -> U,
//     ÿ -> Y, and ß -> SS, æ Æ -> AE;
//   - every other byte (blank, apostrophe, hyphen, full stop, bracket ...)
//     separates words: a run of them is one separator, none is kept at the
//     ends. A final vowel written with an apostrophe, the capitals' spelling
//     of an accented vowel (CANTU', FORLI'), so has the key of the accented
//     letter (CANTù, FORLì);
//   - a word of a saint, SAN SANTO SANTA SANT SANTI S SS or the German SANKT
//     ST, becomes SAN when a further word follows it: S. Agata, Sant'Agata
//     and Santa Agata are all SAN AGATA, St. Ulrich and Sankt Ulrich both SAN
//     ULRICH. The last word stays as it is, so that a search for "st" still
//     means those letters.
// The same function makes the keys of the keys file and the keys of the
// queries; the keys of two names are equal when people would take them for
// one name. Which of the real names share a key: `terrix-data keys
// --collisions`.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/text.h"

// The longest key the keys file holds; a longer one cannot match.
constexpr std::size_t MatchKeyLength = 40;

Text matchKey(std::string_view cp437);

// The same key written into out, a buffer of the caller's (no Text is
// made: for the loops that make many keys); returns its length.
std::size_t matchKeyInto(std::string_view cp437, std::array<char, Text::Capacity>& out);
