// The Esc delay from the ESCDELAY environment variable.
#include "platform/terminal/escape_delay.h"

#include <algorithm>

int escapeDelayMs(const char* value) {
  if (value == nullptr || *value == '\0') return DefaultEscapeDelayMs;
  long ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return DefaultEscapeDelayMs;  // not a whole number
    ms = std::min<long>(ms * 10 + (*p - '0'), MaxEscapeDelayMs);
  }
  return static_cast<int>(ms);
}
