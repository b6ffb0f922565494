// Exact lookup by name: the probe sequence over the sorted names file.
//
// The names file is sorted by its 35 name bytes compared as unsigned values,
// and nothing of it is held in memory: every probe is a fresh read. The
// bounds move to the probe itself, never one past it, so the middle case
// keeps lo < mid < hi and the interval narrows to hi - lo = 1, where the
// near case probes lo and lo + 1. That reaches record 0 and the last record
// in at most ceil(log2(nameCount)) + 2 reads.
#include "query/lookup.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "query/record_words.h"

namespace {

// The query of one search, ready to be compared with the stored names
// where they lie in the mapping, still scrambled: eight bytes at a time,
// each word descrambled by an exclusive or with its keys and compared with
// the query's word; only a word that differs is put in byte order (its
// first differing byte decides, as memcmp's). A probe is one record read.
class NameProbe {
 public:
  NameProbe(const DataSet& ds, const RecordName& query, RecordReads* reads)
      : file_(ds.names), reads_(reads) {
    std::array<uint8_t, NameRecordSize> keys{};
    scrambleNameBytes(keys.data());  // the keys themselves: x ^ 0
    for (std::size_t w = 0; w < Words; ++w) {
      keyWords_[w] = loadWord(keys.data() + NameAt + 8 * w);
      queryWords_[w] = loadWord(query.data() + 8 * w);
    }
    for (std::size_t k = 0; k < Tail; ++k) {
      tailKeys_[k] = keys[NameAt + 8 * Words + k];
      tail_[k] = static_cast<uint8_t>(query[8 * Words + k]);
    }
  }

  // Record i's stored name against the query, as memcmp: negative, 0 or
  // positive. i must lie within the records checked by checkRecords.
  int compare(int32_t i) const {
    const uint8_t* stored = record(i);
    if (reads_ != nullptr) {
      ++reads_->names;
      reads_->lastName = i;
    }
    for (std::size_t w = 0; w < Words; ++w) {
      const uint64_t word = loadWord(stored + NameAt + 8 * w) ^ keyWords_[w];
      if (word != queryWords_[w]) return wordOrder(word, queryWords_[w]);
    }
    for (std::size_t k = 0; k < Tail; ++k) {
      const auto a = static_cast<uint8_t>(stored[NameAt + 8 * Words + k] ^ tailKeys_[k]);
      if (a != tail_[k]) return a < tail_[k] ? -1 : 1;
    }
    return 0;
  }
  // The same, with the record decoded into r when they are equal.
  int compare(int32_t i, NameRecord& r) const {
    const int order = compare(i);
    if (order == 0) r = decodeNameRecord(record(i));
    return order;
  }
  // Asks the memory for record i's name ahead of its compare (a hint: no
  // read; i may lie anywhere).
  void prefetch(int32_t i) const {
    __builtin_prefetch(base_ + static_cast<std::size_t>(i) * NameRecordSize + NameAt);
  }
  // Record i as the file holds it (one compare has read it).
  const uint8_t* record(int32_t i) const {
    return base_ + static_cast<std::size_t>(i) * NameRecordSize;
  }

  // Makes sure records 0..count-1 lie in the file (fatal as recordBytes
  // otherwise), so that compare may take them from the mapping.
  void checkRecords(int32_t count) {
    if (count > 0)
      base_ = recordBytes(file_, count - 1) - static_cast<std::size_t>(count - 1) * NameRecordSize;
  }

 private:
  static constexpr std::size_t NameAt = NameRecordSize - RecordNameLength;  // 5
  static constexpr std::size_t Words = RecordNameLength / 8;                // 4
  static constexpr std::size_t Tail = RecordNameLength % 8;                 // 3
  const RecordFile& file_;
  RecordReads* reads_;
  const uint8_t* base_ = nullptr;
  std::array<uint64_t, Words> keyWords_{};
  std::array<uint64_t, Words> queryWords_{};
  std::array<uint8_t, Tail> tailKeys_{};
  std::array<uint8_t, Tail> tail_{};
};

}  // namespace

RecordName recordNameOf(const Text& text) {
  RecordName name;
  name.fill(' ');
  std::copy_n(text.chars.begin(), std::min<std::size_t>(text.size(), RecordNameLength),
              name.begin());
  return name;
}

// The probe sequence: middle case while hi - lo >= 2, then the near case,
// which ends the search. A file of one record has lo = hi = 0 from the
// start: the near case probes record 0 and, there being no record 1, stops.
// Record numbers are 16 bits wide: a larger file is searched in its first
// MaxRecordCount records only.
bool findNameRecord(const DataSet& ds, const RecordName& query, uint16_t* index, NameRecord* record,
                    RecordReads* reads) {
  NameRecord scratch;
  NameRecord& r = record != nullptr ? *record : scratch;
  const int32_t count = std::min(ds.nameCount, MaxRecordCount);
  if (count <= 0) return false;  // empty file: nothing to probe
  NameProbe probe(ds, query, reads);
  probe.checkRecords(count);
  int32_t lo = 0;
  int32_t hi = count - 1;
  for (;;) {
    assert(0 <= lo && lo <= hi && hi < count);
    if (hi - lo < 2) {  // near case
      if (probe.compare(lo, r) == 0) {
        *index = static_cast<uint16_t>(lo);
        return true;
      }
      if (lo + 1 < count && probe.compare(lo + 1, r) == 0) {  // the following
        *index = static_cast<uint16_t>(lo + 1);
        return true;
      }
      return false;  // lo := hi
    }
    const int32_t mid = (lo + hi) / 2;  // middle case
    assert(lo < mid && mid < hi);
    probe.prefetch((lo + mid) / 2);  // the next probe's record, either way
    probe.prefetch((mid + hi) / 2);
    const int order = probe.compare(mid, r);
    if (order == 0) {
      *index = static_cast<uint16_t>(mid);
      return true;
    }
    if (order < 0)
      lo = mid;
    else
      hi = mid;
  }
}

// The lower bound keeps hi on a record not below the query; hiEqual says
// whether that record equals it. The smallest record found above the query
// ends the run without being read again.
bool findNameRun(const DataSet& ds, const RecordName& query, uint16_t* first,
                 std::vector<NameRecord>& run, RecordReads* reads) {
  run.clear();
  const int32_t count = std::min(ds.nameCount, MaxRecordCount);
  int32_t lo = 0, hi = count, above = count;
  bool hiEqual = false;
  NameRecord r;
  NameProbe probe(ds, query, reads);
  probe.checkRecords(count);
  while (lo < hi) {  // the moves are picked without jumps: the order is a coin toss
    const int32_t mid = lo + (hi - lo) / 2;
    probe.prefetch(lo + (mid - lo) / 2);  // the next probe's record, either way
    probe.prefetch(mid + 1 + (hi - mid - 1) / 2);
    const int order = probe.compare(mid);
    const bool below = order < 0;
    lo = below ? mid + 1 : lo;
    hi = below ? hi : mid;
    hiEqual = below ? hiEqual : order == 0;
    above = below || order == 0 ? above : mid;  // the lowest record above the query so far
  }
  if (lo == count || !hiEqual) return false;  // nothing holds the query
  *first = static_cast<uint16_t>(lo);
  run.push_back(decodeNameRecord(probe.record(lo)));  // the record hi stood on, read then
  for (int32_t i = lo + 1; i < above && i < count; ++i) {
    if (probe.compare(i, r) != 0) break;
    run.push_back(r);
  }
  return true;
}

LookupAnswer lookupExact(const DataSet& ds, std::string_view typed, RecordReads* reads) {
  LookupAnswer answer;
  const Text query = upperText(Text(typed));
  if (query.view().find_first_not_of(' ') == std::string_view::npos) {  // blanks alone
    answer.outcome = LookupOutcome::EmptyQuery;
    return answer;
  }
  RecordReads own;
  RecordReads& counted = reads != nullptr ? *reads : own;
  const int64_t before = counted.names;
  uint16_t index = 0;
  NameRecord record;
  const bool found = findNameRecord(ds, recordNameOf(query), &index, &record, &counted);
  answer.nameReads = counted.names - before;
  if (!found) return answer;  // NotFound
  answer.municipality = readMunicipality(ds, index, record, reads);
  switch (answer.municipality.link) {
    case LinkState::Sound:
      answer.outcome = LookupOutcome::Found;
      break;
    case LinkState::BadBackReference:
      answer.outcome = LookupOutcome::BadBackReference;
      break;
    case LinkState::BadCoordIndex:
      answer.outcome = LookupOutcome::BadCoordIndex;
      break;
  }
  return answer;
}
