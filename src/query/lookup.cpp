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
#include <cassert>
#include <cstring>

namespace {

// Reads record i and compares its name with query; r gets the record when
// they are equal (only then is the whole record decoded).
int readAndCompare(const DataSet& ds, int32_t i, const RecordName& query, NameRecord& r,
                   RecordReads* reads) {
  const int order = compareStoredName(ds.names, i, query.data(), reads);
  if (order == 0) r = decodeNameRecord(recordBytes(ds.names, i));
  return order;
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
bool findNameRecord(const DataSet& ds, const RecordName& query, uint16_t* index, NameRecord* record,
                    RecordReads* reads) {
  NameRecord scratch;
  NameRecord& r = record != nullptr ? *record : scratch;
  const int32_t count = std::min(ds.nameCount, MaxRecordCount);
  if (count <= 0) return false;  // empty file: nothing to probe
  int32_t lo = 0;
  int32_t hi = count - 1;
  for (;;) {
    assert(0 <= lo && lo <= hi && hi < count);
    if (hi - lo < 2) {  // near case
      if (readAndCompare(ds, lo, query, r, reads) == 0) {
        *index = static_cast<uint16_t>(lo);
        return true;
      }
      if (lo + 1 < count && readAndCompare(ds, lo + 1, query, r, reads) == 0) {  // the following
        *index = static_cast<uint16_t>(lo + 1);
        return true;
      }
      return false;  // lo := hi
    }
    const int32_t mid = (lo + hi) / 2;  // middle case
    assert(lo < mid && mid < hi);
    const int order = readAndCompare(ds, mid, query, r, reads);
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
  NameRecord atHi, r;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int order = readAndCompare(ds, mid, query, r, reads);
    if (order < 0) {
      lo = mid + 1;
      continue;
    }
    hi = mid;
    hiEqual = order == 0;
    if (hiEqual) atHi = r;
    if (!hiEqual) above = mid;  // the lowest record above the query so far
  }
  if (lo == count || !hiEqual) return false;  // nothing holds the query
  *first = static_cast<uint16_t>(lo);
  run.push_back(atHi);
  for (int32_t i = lo + 1; i < above && i < count; ++i) {
    if (readAndCompare(ds, i, query, r, reads) != 0) break;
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
