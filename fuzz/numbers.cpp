// Fuzz target: the two whole-number conversions of typed text.
//
// Any text either gives no value or a value that the same text, converted
// again, gives back; a decimal value is also a value of the '$'-aware form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/whole_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decimal = parseDecimalNumber(text);
  auto whole = parseWholeNumber(text);
  if (decimal && (!whole || *whole != *decimal)) std::abort();  // hex form is a superset
  if (decimal != parseDecimalNumber(text)) std::abort();           // no hidden state
  return 0;
}
