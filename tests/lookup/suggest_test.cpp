// Suggestions for misspellings: the edit distance, the deletion index
// against a search of every key, and the order of what it suggests.
#include "query/suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(KeyDistance, ATranspositionIsOneEdit) {
  const struct {
    const char* a;
    const char* b;
    int distance;  // with a bound of 3
  } cases[] = {
      {"MILANO", "MILANO", 0},
      {"MILNAO", "MILANO", 1},     // two neighbours swapped
      {"PALLERMO", "PALERMO", 1},  // a letter doubled
      {"BERGAMIO", "BERGAMO", 1},
      {"ANZOLA DELL EMLIA", "ANZOLA DELL EMILIA", 1},
      {"BOLOATNA", "BOLOGNA", 2},
      {"CA", "ABC", 3},  // optimal string alignment: no edit of a swapped pair
      {"", "ROMA", 4},   // more than the bound: bound + 1
      {"ROMA", "", 4},
      {"ROMA", "MILANO", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyDistance(c.a, c.b, 3), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(keyDistance(c.b, c.a, 3), c.distance) << c.b << " " << c.a;
  }
}

// The whole table of optimal string alignment, for comparison.
int fullDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The bounded distance is the whole table's, or bound + 1 beyond the
// bound: pairs of a small alphabet (many swaps and repeats), of every
// length up to beyond the columns kept on the stack.
TEST(KeyDistance, AsTheWholeTableWithinTheBound) {
  std::mt19937 rng(3);
  auto randomText = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += "ABN"[rng() % 3];
    return s;
  };
  for (int c = 0; c < 3000; ++c) {
    const std::string a = randomText(rng() % (c < 2900 ? 12 : 80));
    std::string b = a;
    for (int e = static_cast<int>(rng() % 4); e > 0; --e) {
      const std::size_t at = b.empty() ? 0 : rng() % b.size();
      if (rng() % 2 == 0 && !b.empty())
        b.erase(at, 1);
      else
        b.insert(at, 1, "ABN"[rng() % 3]);
    }
    if (c % 3 == 0) b = randomText(rng() % 12);
    const int bound = static_cast<int>(rng() % 4);
    EXPECT_EQ(keyDistance(a, b, bound), std::min(fullDistance(a, b), bound + 1))
        << a << " " << b << " " << bound;
  }
}

// The index finds every key within the radius, as measuring every key
// would: random keys of a small alphabet (many near neighbours), queries
// made of them by one and two random edits.
TEST(SuggestionIndex, FindsWhatMeasuringEveryKeyFinds) {
  std::mt19937 rng(7);
  const std::string letters = "ABLNO ";
  auto randomKey = [&](std::size_t length) {
    std::string k;
    for (std::size_t i = 0; i < length; ++i) k += letters[rng() % (letters.size() - 1)];
    return k;
  };
  std::vector<SuggestionSource> sources;
  for (uint16_t i = 0; i < 400; ++i) sources.push_back({randomKey(3 + rng() % 6), i, 0});
  const SuggestionIndex index = buildSuggestionIndex(sources);
  for (int q = 0; q < 400; ++q) {
    std::string query = sources[rng() % sources.size()].key;
    for (int e = 0; e < 1 + q % 2; ++e) {
      const std::size_t at = rng() % query.size();
      switch (rng() % 4) {
        case 0:
          query[at] = letters[rng() % letters.size()];
          break;
        case 1:
          if (query.size() > 1) query.erase(at, 1);
          break;
        case 2:
          query.insert(at, 1, letters[rng() % letters.size()]);
          break;
        default:
          if (at + 1 < query.size()) std::swap(query[at], query[at + 1]);
      }
    }
    const int radius = query.size() <= ShortKeyLength ? 1 : MaxSuggestionDistance;
    std::vector<uint16_t> want;
    for (const SuggestionSource& s : sources) {
      const int d = keyDistance(query, s.key, radius);
      if (d > 0 && d <= radius) want.push_back(s.nameIndex);
    }
    std::vector<uint16_t> got;
    for (const Suggestion& s : suggestNames(index, query, sources.size())) {
      EXPECT_EQ(s.distance, keyDistance(query, sources[s.nameIndex].key, radius)) << query;
      got.push_back(s.nameIndex);
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << "'" << query << "'";
  }
}

// Nearest first, then the larger population; each name once at its nearest
// key; nothing at distance 0 or beyond the radius (one edit for a short
// key); the limit kept.
TEST(SuggestionIndex, NearestThenLargest) {
  const SuggestionIndex index = buildSuggestionIndex({
      {"MONTEVERDE", 1, 500},
      {"MONTEVRDE", 1, 500},  // a common name of the same comune
      {"MONTEVARDE", 2, 24000},
      {"MONTEVERDEX", 3, 130},
      {"MONTEVERDI", 4, 90000},  // three edits away
      {"ROMA", 6, 55000},
      {"ROMAGNA", 7, 10},
  });
  std::vector<std::pair<uint16_t, int>> got;
  for (const Suggestion& s : suggestNames(index, "MONTEVRDEE", 10))
    got.push_back({s.nameIndex, s.distance});
  EXPECT_EQ(got, (std::vector<std::pair<uint16_t, int>>{{1, 1}, {2, 2}, {3, 2}}));
  EXPECT_EQ(suggestNames(index, "MONTEVRDEE", 2).size(), 2u);
  got.clear();  // MONTEVERDE by MONTEVRDE: its own key is a match, not a suggestion
  for (const Suggestion& s : suggestNames(index, "MONTEVERDE", 10))
    got.push_back({s.nameIndex, s.distance});
  EXPECT_EQ(got, (std::vector<std::pair<uint16_t, int>>{{4, 1}, {2, 1}, {1, 1}, {3, 1}}));
  EXPECT_TRUE(suggestNames(index, "ROMA", 10).empty());  // only itself
  EXPECT_EQ(suggestNames(index, "RMA", 10).size(), 1u);
  EXPECT_TRUE(suggestNames(index, "ROMGNAA", 10).empty());  // short: one edit only
  EXPECT_EQ(suggestNames(index, "ROMGNA", 10).size(), 1u);
  EXPECT_TRUE(suggestNames(SuggestionIndex{}, "MONTEVRDEE", 10).empty());
}

}  // namespace
