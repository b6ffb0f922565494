// One sequential pass over the names file: each record is read and
// descrambled once, through the read-ahead block of the names file.
#include "query/name_scan.h"

bool nameContains(const NameRecord& record, std::string_view needle) {
  const std::string_view stored(record.name.data(), record.name.size());
  return stored.find(needle) != std::string_view::npos;
}

int32_t scanNamesContaining(std::string_view needle, const NameVisitor& visit) {
  int32_t visited = 0;
  seekNameRecord(0);
  for (int32_t i = 0; i < NameCount; ++i) {
    readNameRecord();
    if (!nameContains(CurrentNameRecord, needle)) continue;
    ++visited;
    const NameRecord match = CurrentNameRecord;  // the visitor may read other records
    if (!visit(static_cast<uint16_t>(i), match)) break;
  }
  return visited;
}
