// The search listing's entries as a memory console saw them written: every
// "NN NAME (PC)" the listing put on the screen, in order, also those that
// scrolled away. The console must keep its transcript.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "platform/memory/memory_console.h"

struct ListedEntry {
  int number = 0;        // 1..40 on its page, or numbered on across pages
  std::string name;      // trimmed, code page 437
  std::string province;  // the code between the brackets
};

inline std::vector<ListedEntry> listedEntries(const MemoryConsole& console) {
  std::vector<ListedEntry> entries;
  for (const std::string& t : console.transcript) {
    // "%2d NAME (PC)" (or a wider number): the number right-aligned, a blank,
    // the name, " (", the code, ")"
    if (t.size() < 8 || t.back() != ')') continue;
    const std::size_t digits = t.find_first_not_of(' ');
    const std::size_t blank = t.find(' ', digits);
    if (digits == std::string::npos || blank == std::string::npos || blank < 2) continue;
    if (t.substr(digits, blank - digits).find_first_not_of("0123456789") != std::string::npos)
      continue;
    const std::size_t open = t.rfind(" (");
    if (open == std::string::npos || open <= blank) continue;
    entries.push_back({std::stoi(t.substr(digits, blank - digits)),
                       t.substr(blank + 1, open - blank - 1),
                       t.substr(open + 2, t.size() - open - 3)});
  }
  return entries;
}
