// Exact lookup by name: the probe sequence over the sorted names file.
//
// The names file is sorted by its 35 name bytes compared as unsigned values,
// and nothing of it is held in memory: every probe is a fresh read. The
// bounds move to the probe itself, never one past it, so the middle case
// keeps lo < mid < hi and the interval narrows to hi - lo = 1, where the
// near case probes lo and lo + 1. That reaches record 0 and the last record
// in at most ceil(log2(NameCount)) + 2 reads.
#include "query/lookup.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

int compareNames(const RecordName& stored, const RecordName& query) {
  return std::memcmp(stored.data(), query.data(), RecordNameLength);  // unsigned bytes
}

// Reads the record at the current position and compares it with query.
int readAndCompare(const RecordName& query) {
  readNameRecord();
  return compareNames(CurrentNameRecord.name, query);
}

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
bool findNameRecord(const RecordName& query, uint16_t* index) {
  const int32_t count = std::min(NameCount, MaxRecordCount);
  if (count <= 0) return false;  // empty file: nothing to probe
  int32_t lo = 0;
  int32_t hi = count - 1;
  for (;;) {
    assert(0 <= lo && lo <= hi && hi < count);
    if (hi - lo < 2) {  // near case
      seekNameRecord(static_cast<uint16_t>(lo));
      if (readAndCompare(query) == 0) {
        *index = static_cast<uint16_t>(lo);
        return true;
      }
      if (lo + 1 < count && readAndCompare(query) == 0) {  // the following record
        *index = static_cast<uint16_t>(lo + 1);
        return true;
      }
      return false;  // lo := hi
    }
    const int32_t mid = (lo + hi) / 2;  // middle case
    assert(lo < mid && mid < hi);
    seekNameRecord(static_cast<uint16_t>(mid));
    const int order = readAndCompare(query);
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

LookupAnswer lookupExact(std::string_view typed) {
  LookupAnswer answer;
  const Text query = upperText(Text(typed));
  if (trimBlanks(query).empty()) {
    answer.outcome = LookupOutcome::EmptyQuery;
    return answer;
  }
  const int64_t before = NamesFile.reads;
  uint16_t index = 0;
  const bool found = findNameRecord(recordNameOf(query), &index);
  answer.nameReads = NamesFile.reads - before;
  if (!found) return answer;  // NotFound
  answer.municipality = readMunicipality(index, CurrentNameRecord);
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
