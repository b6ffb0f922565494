// The matching key: one table of what each byte is in a key, then the
// words.
#include "query/match_key.h"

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

// Every byte's capitals in a key: "" for a separator.
constexpr std::array<const char*, 256> keyLetterTable() {
  std::array<const char*, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = "";
  constexpr const char* Ascii[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B",
                                   "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
                                   "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  for (int d = 0; d < 10; ++d) table['0' + d] = Ascii[d];
  for (int l = 0; l < 26; ++l) table['A' + l] = table['a' + l] = Ascii[10 + l];
  for (const HighLetter& h : HighLetters) table[h.byte] = h.capitals;
  return table;
}

constexpr std::array<const char*, 256> KeyLetters = keyLetterTable();

// The words that stand for a saint before a name.
constexpr std::string_view SaintWords[] = {"SAN", "SANTO", "SANTA", "SANT", "SANTI",
                                           "S",   "SS",    "SANKT", "ST"};
constexpr std::string_view SaintKey = "SAN";

bool isSaintWord(std::string_view word) {
  for (std::string_view w : SaintWords)
    if (w == word) return true;
  return false;
}

}  // namespace

// One pass: each word is collected, then appended with the separator before
// it; a saint word waits until the next word shows it is not the last.
Text matchKey(std::string_view cp437) {
  Text key;
  Text word;
  bool saintPending = false;  // key ends with a saint word, spelt as typed
  std::size_t saintStart = 0;
  auto endWord = [&]() {
    if (word.empty()) return;
    if (saintPending) {  // it was not the last word
      key.length = static_cast<uint8_t>(saintStart);
      key += SaintKey;
    }
    if (!key.empty()) key += ' ';
    saintPending = isSaintWord(word.view());
    saintStart = key.size();
    key += word;
    word = Text();
  };
  for (char c : cp437) {
    const char* capitals = KeyLetters[static_cast<uint8_t>(c)];
    if (*capitals == '\0')
      endWord();
    else
      word += capitals;
  }
  endWord();
  return key;
}
