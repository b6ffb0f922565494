// The matching key: one table of what each byte is in a key, then the
// words.
#include "query/match_key.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The letters of code page 437 beyond ASCII and their base capitals; every
// other byte beyond ASCII (symbols, box drawing, Greek) separates words.
struct HighLetter {
  uint8_t byte;
  const char* capitals;
};

constexpr HighLetter HighLetters[] = {
    {0x80, "C"},   // Ç
    {0x81, "U"},   // ü
    {0x82, "E"},   // é
    {0x83, "A"},   // â
    {0x84, "A"},   // ä
    {0x85, "A"},   // à
    {0x86, "A"},   // å
    {0x87, "C"},   // ç
    {0x88, "E"},   // ê
    {0x89, "E"},   // ë
    {0x8A, "E"},   // è
    {0x8B, "I"},   // ï
    {0x8C, "I"},   // î
    {0x8D, "I"},   // ì
    {0x8E, "A"},   // Ä
    {0x8F, "A"},   // Å
    {0x90, "E"},   // É
    {0x91, "AE"},  // æ
    {0x92, "AE"},  // Æ
    {0x93, "O"},   // ô
    {0x94, "O"},   // ö
    {0x95, "O"},   // ò
    {0x96, "U"},   // û
    {0x97, "U"},   // ù
    {0x98, "Y"},   // ÿ
    {0x99, "O"},   // Ö
    {0x9A, "U"},   // Ü
    {0xA0, "A"},   // á
    {0xA1, "I"},   // í
    {0xA2, "O"},   // ó
    {0xA3, "U"},   // ú
    {0xA4, "N"},   // ñ
    {0xA5, "N"},   // Ñ
    {0xE1, "SS"},  // ß
};

// Every byte's capitals in a key, one or two; {0, 0} for a separator.
using KeyCapitals = std::array<char, 2>;

constexpr std::array<KeyCapitals, 256> keyLetterTable() {
  std::array<KeyCapitals, 256> table{};
  for (int d = 0; d < 10; ++d) table['0' + d] = {static_cast<char>('0' + d), 0};
  for (int l = 0; l < 26; ++l) table['A' + l] = table['a' + l] = {static_cast<char>('A' + l), 0};
  for (const HighLetter& h : HighLetters) table[h.byte] = {h.capitals[0], h.capitals[1]};
  return table;
}

constexpr std::array<KeyCapitals, 256> KeyLetters = keyLetterTable();

// The words that stand for a saint before a name.
constexpr std::string_view SaintWords[] = {"SAN", "SANTO", "SANTA", "SANT", "SANTI",
                                           "S",   "SS",    "SANKT", "ST"};
constexpr std::string_view SaintKey = "SAN";

bool isSaintWord(std::string_view word) {
  if (word.empty() || word[0] != 'S' || word.size() > 5) return false;  // most words
  for (std::string_view w : SaintWords)
    if (w == word) return true;
  return false;
}

}  // namespace

// One pass into a plain buffer: a separator before each word but the first;
// a saint word is spelt as typed until the next word shows it is not the
// last, and is then rewritten as SAN (it is always the end of the buffer
// then, the separator not yet written).
std::size_t matchKeyInto(std::string_view cp437, std::array<char, Text::Capacity>& buffer) {
  char* const out = buffer.data();
  constexpr std::size_t Room = Text::Capacity;
  std::size_t n = 0;
  std::size_t wordStart = 0;
  bool inWord = false;
  bool saintPending = false;  // the last word written is a saint word
  auto put = [out, &n](std::string_view s) {
    for (char c : s)
      if (n < Room) out[n++] = c;
  };
  auto endWord = [&]() {
    if (!inWord) return;
    inWord = false;
    saintPending = isSaintWord(std::string_view(out + wordStart, n - wordStart));
  };
  for (char c : cp437) {
    const KeyCapitals capitals = KeyLetters[static_cast<uint8_t>(c)];
    if (capitals[0] == 0) {
      endWord();
      continue;
    }
    if (!inWord) {
      if (saintPending) {  // not the last word after all
        n = wordStart;
        put(SaintKey);
        saintPending = false;
      }
      if (n > 0) put(" ");
      wordStart = n;
      inWord = true;
    }
    if (n < Room) out[n++] = capitals[0];  // cut at the capacity
    if (capitals[1] != 0 && n < Room) out[n++] = capitals[1];
  }
  endWord();
  while (n > 0 && out[n - 1] == ' ') --n;  // a word cut off at the capacity
  return n;
}

Text matchKey(std::string_view cp437) {
  Text key;  // written in place: the buffer is its characters
  const std::size_t n = matchKeyInto(cp437, key.chars);
  std::fill(key.chars.begin() + static_cast<std::ptrdiff_t>(n), key.chars.end(), '\0');
  key.length = static_cast<uint8_t>(n);
  return key;
}
