// Suggestions: the edit distance, the deletion index and its queries.
//
// Invariant of the table: for every key k and every string d made of k by
// deleting at most deletionsOf(k) of its characters, the entry
// hash(d) << 32 | k is in it (once). Two strings within distance r of each
// other always have a common string reached by at most r deletions on
// either side, so the query's deletions (at most its radius) meet every key
// within the radius, with some that are not, which the distance sorts out.
#include "query/suggest.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#include "query/dataset.h"
#include "query/keys_file.h"
#include "query/municipality.h"

namespace {

// The deletions a key or a query of this length takes part with.
int radiusOf(std::size_t length) {
  return length <= ShortKeyLength ? 1 : MaxSuggestionDistance;
}

// FNV-1a of s without the characters at skip1 and skip2 (npos: none).
uint32_t hashWithout(std::string_view s, std::size_t skip1, std::size_t skip2) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i == skip1 || i == skip2) continue;
    h = (h ^ static_cast<uint8_t>(s[i])) * 16777619u;
  }
  return h;
}

// The hashes of s and of its deletions of at most deletions characters,
// without repeats (a doubled letter deleted either way gives one string).
void deletionHashes(std::string_view s, int deletions, std::vector<uint32_t>& out) {
  constexpr std::size_t None = std::string_view::npos;
  out.clear();
  out.push_back(hashWithout(s, None, None));
  if (deletions >= 1)
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i > 0 && s[i] == s[i - 1]) continue;  // the same string as deleting i - 1
      out.push_back(hashWithout(s, i, None));
    }
  if (deletions >= 2)
    for (std::size_t i = 0; i < s.size(); ++i)
      for (std::size_t j = i + 1; j < s.size(); ++j) out.push_back(hashWithout(s, i, j));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

int keyDistance(std::string_view a, std::string_view b, int bound) {
  assert(bound >= 0);
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  if (std::abs(n - m) > bound) return bound + 1;
  if (n == 0 || m == 0) return std::max(n, m);
  // Three rows of the table: before last, last, this one.
  std::vector<int> rows(3 * static_cast<std::size_t>(m + 1));
  int* twoBack = rows.data();
  int* back = twoBack + m + 1;
  int* row = back + m + 1;
  for (int j = 0; j <= m; ++j) back[j] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int rowMin = row[0];
    for (int j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({back[j] + 1, row[j - 1] + 1, back[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d = std::min(d, twoBack[j - 2] + 1);  // the two swapped
      row[j] = d;
      rowMin = std::min(rowMin, d);
    }
    if (rowMin > bound) return bound + 1;  // no row after it gets below
    int* const oldest = twoBack;
    twoBack = back;
    back = row;
    row = oldest;
  }
  return std::min(back[m], bound + 1);
}

SuggestionIndex buildSuggestionIndex(std::vector<SuggestionSource> sources) {
  std::erase_if(sources,
                [](const SuggestionSource& s) { return s.key.empty() || s.key.size() > 255; });
  std::sort(sources.begin(), sources.end(),
            [](const SuggestionSource& a, const SuggestionSource& b) {
              return a.key != b.key ? a.key < b.key : a.nameIndex < b.nameIndex;
            });
  SuggestionIndex index;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const SuggestionSource& src = sources[s];
    if (s == 0 || src.key != sources[s - 1].key) {
      SuggestionIndex::Key k;
      k.offset = static_cast<uint32_t>(index.pool.size());
      k.length = static_cast<uint8_t>(src.key.size());
      k.firstName = static_cast<uint32_t>(index.names.size());
      index.pool += src.key;
      index.keys.push_back(k);
    } else if (src.nameIndex == sources[s - 1].nameIndex) {
      continue;  // the same name twice under one key
    }
    index.names.push_back({src.nameIndex, src.population});
    ++index.keys.back().nameCount;
  }
  std::vector<uint32_t> hashes;
  for (std::size_t k = 0; k < index.keys.size(); ++k) {
    const std::string_view key = index.keyAt(k);
    deletionHashes(key, radiusOf(key.size()), hashes);
    for (uint32_t h : hashes) index.table.push_back(uint64_t{h} << 32 | k);
  }
  std::sort(index.table.begin(), index.table.end());
  assert(index.table.size() < UINT32_MAX);
  index.bucketBits = 1;  // about one entry a bucket
  while (index.bucketBits < 24 && (std::size_t{1} << index.bucketBits) < index.table.size())
    ++index.bucketBits;
  index.buckets.assign((std::size_t{1} << index.bucketBits) + 1, 0);
  for (uint64_t e : index.table) ++index.buckets[(e >> 32 >> (32 - index.bucketBits)) + 1];
  for (std::size_t b = 1; b < index.buckets.size(); ++b) index.buckets[b] += index.buckets[b - 1];
  return index;
}

SuggestionIndex readSuggestionIndex(const DataSet& ds) {
  if (!ds.hasKeys) return {};
  std::vector<uint32_t> population(static_cast<std::size_t>(ds.nameCount), 0);
  for (int32_t i = 0; i < ds.nameCount; ++i) {
    const uint16_t n = static_cast<uint16_t>(i);
    population[n] = readMunicipality(ds, n, readNameAt(ds, n)).population;
  }
  std::vector<SuggestionSource> sources;
  sources.reserve(static_cast<std::size_t>(ds.keys.header.keyCount));
  for (int64_t i = 0; i < ds.keys.header.keyCount; ++i) {
    const KeyRecord k = readSortedKey(ds.keys, i);
    if (k.nameIndex >= ds.nameCount) continue;  // leads nowhere
    sources.push_back({std::string(keyView(k.key)), k.nameIndex, population[k.nameIndex]});
  }
  return buildSuggestionIndex(std::move(sources));
}

std::vector<Suggestion> suggestNames(const SuggestionIndex& index, std::string_view key,
                                     std::size_t limit) {
  std::vector<Suggestion> out;
  if (!index.built() || key.empty() || limit == 0) return out;
  const int radius = radiusOf(key.size());
  std::vector<uint32_t> hashes;
  deletionHashes(key, radius, hashes);
  std::vector<uint32_t> met;  // key numbers
  for (uint32_t h : hashes) {
    const std::size_t b = h >> (32 - index.bucketBits);
    for (uint32_t at = index.buckets[b]; at < index.buckets[b + 1]; ++at)
      if ((index.table[at] >> 32) == h) met.push_back(static_cast<uint32_t>(index.table[at]));
  }
  std::sort(met.begin(), met.end());
  met.erase(std::unique(met.begin(), met.end()), met.end());
  for (uint32_t k : met) {
    const int d = keyDistance(key, index.keyAt(k), radius);
    if (d == 0 || d > radius) continue;
    const SuggestionIndex::Key& entry = index.keys[k];
    for (uint32_t n = entry.firstName; n < entry.firstName + entry.nameCount; ++n)
      out.push_back({index.names[n].nameIndex, static_cast<uint8_t>(d), index.names[n].population});
  }
  std::sort(out.begin(), out.end(), [](const Suggestion& a, const Suggestion& b) {
    if (a.nameIndex != b.nameIndex) return a.nameIndex < b.nameIndex;
    return a.distance < b.distance;
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const Suggestion& a, const Suggestion& b) {
                          return a.nameIndex == b.nameIndex;
                        }),
            out.end());  // each name at its nearest key
  std::sort(out.begin(), out.end(), [](const Suggestion& a, const Suggestion& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    if (a.population != b.population) return a.population > b.population;
    return a.nameIndex < b.nameIndex;
  });
  if (out.size() > limit) out.resize(limit);
  return out;
}
