// The scan's match test: one sequential pass over the names file reads and
// descrambles each record once, through the file's read-ahead block.
#include "query/name_scan.h"

bool nameContains(const NameRecord& record, std::string_view needle) {
  const std::string_view stored(record.name.data(), record.name.size());
  return stored.find(needle) != std::string_view::npos;
}
