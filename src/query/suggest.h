// Suggestions for a name that names nothing: the stored names and common
// names whose matching key (query/match_key.h) is closest to the typed
// one's, for "Forse cercavi:" and the batch's `suggested` rows.
//
// Closeness is the edit distance between the two keys with a transposition
// of two neighbouring letters as one edit (optimal string alignment:
// "MILNAO" is one edit from "MILANO", "BOLOATNA" two from "BOLOGNA"); among
// names as close, the larger population comes first. A suggestion is never
// an answer: the resolution reports it as such (ResolveStatus::Suggested).
//
// The index is a deletion index. Every distinct key of the keys file is
// stored with each string it becomes when up to MaxSuggestionDistance of
// its letters are deleted (as 32-bit hashes, grouped and found through a
// directory of their top bits); two keys within that
// distance of each other share such a string (every edit, a transposition
// too, costs at most one deletion on either side), so a query looks up the
// strings of its own deletions, and only the keys met there are measured.
// It is built once when the data set is opened and read-only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DataSet;  // query/dataset.h (which holds a SuggestionIndex)

// The farthest a suggestion may be from the typed key; keys of at most
// ShortKeyLength characters get suggestions at distance 1 only (two edits
// turn a short name into too many others).
constexpr int MaxSuggestionDistance = 2;
constexpr std::size_t ShortKeyLength = 7;

// One key the index holds and the name records it leads to.
struct SuggestionSource {
  std::string key;          // a matching key (A..Z, digits, single blanks)
  uint16_t nameIndex = 0;   // a name record that has it (own name, common name, spelling)
  uint32_t population = 0;  // of that name's comune: the order among equally close names
};

struct SuggestionIndex {
  struct Key {
    uint32_t offset = 0;  // in pool
    uint8_t length = 0;
    uint32_t firstName = 0;  // in names
    uint32_t nameCount = 0;
  };
  struct Name {
    uint16_t nameIndex = 0;
    uint32_t population = 0;
  };
  std::string pool;         // the distinct keys' bytes, one after the other
  std::vector<Key> keys;    // sorted by key
  std::vector<Name> names;  // the names of each key, together
  // An entry for each deletion of each key, grouped by bucket: the key's
  // number in its low keyBits bits, above them a tag of more bits of the
  // deletion's hash (entryTag). A bucket is a value of a hash's top
  // bucketBits bits.
  std::vector<uint32_t> table;
  // Where the entries of each bucket begin in table (one more at the end):
  // a lookup reads one bucket.
  std::vector<uint32_t> buckets;
  int bucketBits = 0;
  int keyBits = 0;

  uint32_t bucketOf(uint32_t hash) const { return hash >> (32 - bucketBits); }
  uint32_t entryTag(uint32_t hash) const {
    return static_cast<uint32_t>(hash << bucketBits) >> keyBits;
  }
  uint32_t keyOfEntry(uint32_t entry) const { return entry & ((uint32_t{1} << keyBits) - 1); }

  bool built() const { return !keys.empty(); }
  std::string_view keyAt(std::size_t k) const {
    return {pool.data() + keys[k].offset, keys[k].length};
  }
};

// The index of sources (in any order; a key of more than 255 characters is
// left out).
SuggestionIndex buildSuggestionIndex(std::vector<SuggestionSource> sources);

// The index of the data set's keys file: every sorted key, with the
// population of the coordinate record of the name it leads to. Empty
// without the keys file.
SuggestionIndex readSuggestionIndex(const DataSet& ds);

// The edit distance of a and b, a transposition of neighbours counting one;
// bound + 1 as soon as it is known to be more than bound.
int keyDistance(std::string_view a, std::string_view b, int bound);

struct Suggestion {
  uint16_t nameIndex = 0;
  uint8_t distance = 0;  // from the typed key to the name's nearest key
  uint32_t population = 0;
};

// The name records whose keys lie closest to key, at most limit of them:
// nearest first, then the larger population, then file order. Each record
// once, at the distance of its nearest key; none at distance 0 (that is a
// match, not a suggestion), none beyond MaxSuggestionDistance (1 for a key
// of at most ShortKeyLength characters).
std::vector<Suggestion> suggestNames(const SuggestionIndex& index, std::string_view key,
                                     std::size_t limit);
