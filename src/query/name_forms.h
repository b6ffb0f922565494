// Name forms: the other ways lists and people write a name, as readings of
// the typed text that the resolution tries when the text itself names
// nothing (query/resolve.h).
//
// Pure functions over matching keys (query/match_key.h) and typed texts;
// nothing here reads a file. Each reading only proposes a key: the
// resolution keeps what it finds beside what the other readings find, so a
// reading adds candidates and never hides one.
//   - a province code at the end of the key, after at least one other word:
//     "Monza (MB)", "Desio, MB", "Piscinas-SU", "castro le" all end in a
//     two-letter word once they are keys;
//   - an article written after the name, as older lists do: "Aquila (L')"
//     is the key AQUILA L, read as L AQUILA; "Spezia (La)" as LA SPEZIA;
//   - a double name: the Italian and the other-language name of one comune
//     with a slash or a blank-hyphen-blank between them, "Bolzano - Bozen",
//     "Lana/Lana"; each part is resolved on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True for the articles a name may begin with, as key words: L LA LE LO IL
// I GLI (a key is in capitals; L' is L once the apostrophe separates).
bool isArticleWord(std::string_view word);

// The key with its last word moved to the front when that word is an
// article and another word stands before it ("AQUILA L" -> "L AQUILA");
// "" otherwise.
std::string articleFirst(std::string_view key);

// A key split before its last word when that word has two letters and
// another word stands before it: the rest ("MONZA") and the word ("MB"),
// which may be a province code. Both empty when the key does not end so.
struct KeyAndCode {
  std::string_view rest;
  std::string_view code;
};
KeyAndCode splitTrailingCode(std::string_view key);

// The parts of a double name: text cut at every '/' and every " - " (a
// hyphen with a blank on either side), each part without the blanks
// around it; a hyphen inside a word ("Castelbello-Ciardes") does not cut.
// Empty when there are fewer than two non-empty parts.
std::vector<std::string> doubleNameParts(std::string_view text);
