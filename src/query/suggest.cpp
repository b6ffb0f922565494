// Suggestions: the edit distance, the deletion index and its queries.
//
// Invariant of the table: for every key k and every string d made of k by
// deleting at most radiusOf(k) of its characters, an entry of k with the
// tag of hash(d) is in the bucket of hash(d) (once). Two strings within distance r of each
// other always have a common string reached by at most r deletions on
// either side, so the query's deletions (at most its radius) meet every key
// within the radius, with some that are not, which the distance sorts out.
#include "query/suggest.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "query/dataset.h"
#include "query/keys_file.h"
#include "query/municipality.h"

namespace {

// The deletions a key or a query of this length takes part with.
int radiusOf(std::size_t length) {
  return length <= ShortKeyLength ? 1 : MaxSuggestionDistance;
}

// The hashes of a string's deletions, each in constant time: polynomial
// hashes of its prefixes (modulo 2^64), from which the hash of the string
// with one or two characters left out is put together. The hash of a
// string does not depend on how it was made: a deletion of s and a key
// equal to it hash alike.
class DeletionHasher {
 public:
  static constexpr std::size_t MaxLength = 255;

  explicit DeletionHasher(std::string_view s) : n_(s.size()) {
    assert(n_ <= MaxLength);
    prefix_[0] = 0;
    power_[0] = 1;
    for (std::size_t i = 0; i < n_; ++i) {
      prefix_[i + 1] = prefix_[i] * Base + static_cast<uint8_t>(s[i]) + 1;
      power_[i + 1] = power_[i] * Base;
    }
  }

  uint32_t whole() const { return finish(prefix_[n_]); }
  uint32_t without(std::size_t i) const {
    assert(i < n_);
    return finish(prefix_[i] * power_[n_ - 1 - i] + range(i + 1, n_));
  }
  uint32_t without(std::size_t i, std::size_t j) const {
    assert(i < j && j < n_);
    return finish(prefix_[i] * power_[n_ - 2 - i] + range(i + 1, j) * power_[n_ - 1 - j] +
                  range(j + 1, n_));
  }

 private:
  static constexpr uint64_t Base = 0xFF51AFD7ED558CCDull;  // odd
  static constexpr uint64_t Mix = 0x9E3779B97F4A7C15ull;
  static uint32_t finish(uint64_t h) { return static_cast<uint32_t>((h * Mix) >> 32); }
  // The hash of s[a, b).
  uint64_t range(std::size_t a, std::size_t b) const {
    return prefix_[b] - prefix_[a] * power_[b - a];
  }

  std::size_t n_;
  std::array<uint64_t, MaxLength + 1> prefix_;
  std::array<uint64_t, MaxLength + 1> power_;
};

// The hashes of s and of its deletions of at most deletions characters.
// Most repeats are left out (a doubled letter deleted either way gives one
// string), not all: the caller that needs each once sorts them.
void deletionHashes(std::string_view s, int deletions, std::vector<uint32_t>& out) {
  const DeletionHasher hasher(s);
  const std::size_t n = s.size();
  out.clear();
  out.push_back(hasher.whole());
  if (deletions >= 1)
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && s[i] == s[i - 1]) continue;  // the same string as deleting i - 1
      out.push_back(hasher.without(i));
    }
  if (deletions >= 2)
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && s[i] == s[i - 1]) continue;  // as deleting i - 1 and j
      for (std::size_t j = i + 1; j < n; ++j) {
        if (j > i + 1 && s[j] == s[j - 1]) continue;            // as i and j - 1
        if (j == i + 1 && i > 0 && s[j] == s[i - 1]) continue;  // as i - 1 and i
        out.push_back(hasher.without(i, j));
      }
    }
}

}  // namespace

// Only the band of cells within bound of the diagonal is computed: a cell
// farther off is more than bound (it takes that many insertions or
// deletions at least), and counts as bound + 1, which is all the answer
// needs of it.
int keyDistance(std::string_view a, std::string_view b, int bound) {
  assert(bound >= 0);
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  if (std::abs(n - m) > bound) return bound + 1;
  if (n == 0 || m == 0) return std::max(n, m);
  const int far = bound + 1;  // any value beyond the bound
  // Three rows of the table: before last, last, this one; on the stack
  // for keys of the usual lengths.
  constexpr int StackColumns = 64;
  std::array<int, 3 * (StackColumns + 1)> onStack;
  std::vector<int> onHeap;
  int* rows = onStack.data();
  if (m > StackColumns) {
    onHeap.resize(3 * static_cast<std::size_t>(m + 1));
    rows = onHeap.data();
  }
  std::fill(rows, rows + 3 * (m + 1), far);
  int* twoBack = rows;
  int* back = twoBack + m + 1;
  int* row = back + m + 1;
  for (int j = 0; j <= std::min(m, bound); ++j) back[j] = j;
  for (int i = 1; i <= n; ++i) {
    const int lo = std::max(1, i - bound);
    const int hi = std::min(m, i + bound);
    row[lo - 1] = lo == 1 ? i : far;  // left of the band
    if (hi < m) row[hi + 1] = far;    // right of it, read by the next row
    int rowMin = far;
    for (int j = lo; j <= hi; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({back[j] + 1, row[j - 1] + 1, back[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d = std::min(d, twoBack[j - 2] + 1);  // the two swapped
      d = std::min(d, far);
      row[j] = d;
      rowMin = std::min(rowMin, d);
    }
    if (rowMin > bound) return far;  // no row after it gets below
    int* const oldest = twoBack;
    twoBack = back;
    back = row;
    row = oldest;
  }
  return std::min(back[m], far);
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
  std::vector<uint64_t> entries;  // hash << 32 | key number
  std::vector<uint32_t> hashes;
  for (std::size_t k = 0; k < index.keys.size(); ++k) {
    const std::string_view key = index.keyAt(k);
    deletionHashes(key, radiusOf(key.size()), hashes);
    std::sort(hashes.begin(), hashes.end());  // each entry once
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    for (uint32_t h : hashes) entries.push_back(uint64_t{h} << 32 | k);
  }
  assert(entries.size() < UINT32_MAX);
  index.keyBits = 1;
  while ((std::size_t{1} << index.keyBits) < index.keys.size()) ++index.keyBits;
  assert(index.keyBits < 32);
  index.bucketBits = 1;  // about two entries a bucket
  while (index.bucketBits < 24 && (std::size_t{2} << index.bucketBits) < entries.size())
    ++index.bucketBits;
  // Placed by bucket (a counting sort): a lookup compares every entry of
  // its bucket, so their order inside it does not matter.
  index.buckets.assign((std::size_t{1} << index.bucketBits) + 1, 0);
  for (uint64_t e : entries) ++index.buckets[index.bucketOf(static_cast<uint32_t>(e >> 32)) + 1];
  for (std::size_t b = 1; b < index.buckets.size(); ++b) index.buckets[b] += index.buckets[b - 1];
  index.table.resize(entries.size());
  std::vector<uint32_t> next(index.buckets.begin(), index.buckets.end() - 1);
  for (uint64_t e : entries) {
    const auto h = static_cast<uint32_t>(e >> 32);
    index.table[next[index.bucketOf(h)]++] =
        index.entryTag(h) << index.keyBits | static_cast<uint32_t>(e);
  }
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
  // No key of the index (at most DeletionHasher::MaxLength) is that near.
  if (key.size() > DeletionHasher::MaxLength) return out;
  const int radius = radiusOf(key.size());
  std::vector<uint32_t> hashes;
  deletionHashes(key, radius, hashes);
  // The buckets of every hash, then the entries they begin with, asked of
  // the memory before any is needed: the probes wait on it together.
  for (uint32_t h : hashes) __builtin_prefetch(&index.buckets[index.bucketOf(h)]);
  std::vector<uint32_t> starts(hashes.size());
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    starts[i] = index.buckets[index.bucketOf(hashes[i])];
    __builtin_prefetch(index.table.data() + starts[i]);
  }
  std::vector<uint32_t> met;  // key numbers
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    const uint32_t tag = index.entryTag(hashes[i]);
    const uint32_t end = index.buckets[index.bucketOf(hashes[i]) + 1];
    for (uint32_t at = starts[i]; at < end; ++at)
      if (index.table[at] >> index.keyBits == tag) met.push_back(index.keyOfEntry(index.table[at]));
  }
  std::sort(met.begin(), met.end());
  met.erase(std::unique(met.begin(), met.end()), met.end());
  for (uint32_t k : met) {
    const SuggestionIndex::Key& entry = index.keys[k];
    if (std::abs(static_cast<int>(entry.length) - static_cast<int>(key.size())) > radius) continue;
    const int d = keyDistance(key, index.keyAt(k), radius);
    if (d == 0 || d > radius) continue;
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
