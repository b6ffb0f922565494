// Lookup by name (F1): the binary search of the names file and the display
// of one municipality in the main form.
//
// The names file is sorted by its 35 name bytes compared as unsigned values,
// and nothing of it is held in memory: every probe is a fresh read. The
// bounds move to the probe itself, never one past it, so the middle case
// keeps lo < mid < hi and the interval narrows to hi - lo = 1, where the
// near case probes lo and lo + 1. That reaches record 0 and the last record
// in at most ceil(log2(NameCount)) + 2 reads.
#include "data/lookup.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "data/format.h"
#include "data/language.h"
#include "data/tables.h"
#include "forms/form.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace {

// Record numbers are 16 bits wide: a larger file is searched in its first
// 65536 records only.
constexpr int32_t MaxRecordNumbers = 65536;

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
bool findNameRecord(const RecordName& query, uint16_t* index) {
  const int32_t count = std::min(NameCount, MaxRecordNumbers);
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

bool readLinkedCoordRecord(const NameRecord& name) {
  if (name.coordIndex >= CoordCount) return false;  // would read past the end
  seekCoordRecord(name.coordIndex);
  readCoordRecord();
  return true;
}

Text placeLine(const NameRecord& name) {
  Text line = trimBlanks(provinceName(name.province));
  line += " (";
  line += provinceCode(name.province);
  line += ") ";
  line += regionName(name.region);
  return line;
}

void showMunicipality(const NameRecord& name, const CoordRecord& coord) {
  setFieldText(FieldPopulation, formatPopulation(coord.population));
  const LatLonDms dms = offsetsToDms(coord.latOffset, coord.lonOffset);
  showCoordinates('+', dms.latDeg, dms.latMin, dms.latSec, '+', dms.lonDeg, dms.lonMin, dms.lonSec);
  setFieldText(FieldPlace, placeLine(name));
  setLanguageFromKind(name.kind);  // the name record's kind, not the coordinate record's
  showLanguageField();
}

void showNameOnly(const NameRecord& name) {
  setFieldText(FieldPopulation, "");  // no population is known for it
  setFieldText(FieldPlace, placeLine(name));
  setLanguageFromKind(name.kind);
  showLanguageField();
}

LookupOutcome lookupName() {
  const Text query = upperText(fieldText(FieldName));
  clearFormValues();
  setFieldText(FieldName, query);  // written back also when empty or not found
  if (trimBlanks(query).empty()) {
    setFieldText(FieldMessage, messageText(MsgNameMissing));
    return LookupOutcome::EmptyQuery;
  }
  uint16_t index = 0;
  if (!findNameRecord(recordNameOf(query), &index)) {
    setFieldText(FieldMessage, messageText(MsgNoSuchComune));
    return LookupOutcome::NotFound;
  }
  const NameRecord name = CurrentNameRecord;  // copied: the coordinate read comes next
  if (!readLinkedCoordRecord(name)) {
    setFieldText(FieldMessage, messageText(MsgFileError));
    showNameOnly(name);
    return LookupOutcome::BadCoordIndex;
  }
  const CoordRecord coord = CurrentCoordRecord;
  LookupOutcome outcome = LookupOutcome::Found;
  if (coord.nameIndex != index) {  // the link does not point back: still shown
    setFieldText(FieldMessage, messageText(MsgFileError));
    outcome = LookupOutcome::BadBackReference;
  }
  showMunicipality(name, coord);
  return outcome;
}

void lookupByName() {
  lookupName();
}
