// Name resolution: the exact lookup, widened to the equal names beside the
// record it finds.
#include "query/resolve.h"

#include <algorithm>
#include <cstring>

#include "query/lookup.h"

namespace {

bool sameName(const NameRecord& r, const RecordName& name) {
  return std::memcmp(r.name.data(), name.data(), RecordNameLength) == 0;
}

}  // namespace

Resolution resolveName(std::string_view typed) {
  Resolution res;
  const Text query = upperText(Text(typed));
  if (trimBlanks(query).empty()) {
    res.status = ResolveStatus::Empty;
    return res;
  }
  const RecordName wanted = recordNameOf(query);
  uint16_t found = 0;
  if (!findNameRecord(wanted, &found)) return res;  // Missing
  const int32_t count = std::min(NameCount, MaxRecordCount);
  int32_t first = found;
  while (first > 0 && sameName(readNameAt(static_cast<uint16_t>(first - 1)), wanted)) --first;
  for (int32_t i = first; i < count; ++i) {
    const NameRecord r = readNameAt(static_cast<uint16_t>(i));
    if (i > found && !sameName(r, wanted)) break;
    res.candidates.push_back(readMunicipality(static_cast<uint16_t>(i), r));
  }
  res.status = res.candidates.size() == 1 ? ResolveStatus::Found : ResolveStatus::Ambiguous;
  return res;
}
