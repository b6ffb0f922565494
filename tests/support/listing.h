// The search listing's entries as a memory console saw them written: every
// "NN NAME (PC)" the listing put on the screen, in order, also those that
// scrolled away. The console must keep its transcript.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "platform/memory/memory_console.h"

struct ListedEntry {
  int number = 0;        // 1..40 on its page
  std::string name;      // trimmed, code page 437
  std::string province;  // the code between the brackets
};

inline std::vector<ListedEntry> listedEntries(const MemoryConsole& console) {
  std::vector<ListedEntry> entries;
  for (const std::string& t : console.transcript) {
    // "%2d NAME (PC)": two number columns, a blank, the name, " (", the code, ")"
    if (t.size() < 8 || t.back() != ')' || t[2] != ' ') continue;
    if (!std::isdigit(static_cast<unsigned char>(t[1]))) continue;
    if (t[0] != ' ' && !std::isdigit(static_cast<unsigned char>(t[0]))) continue;
    const std::size_t open = t.rfind(" (");
    if (open == std::string::npos || open < 3) continue;
    entries.push_back({std::stoi(t.substr(0, 2)), t.substr(3, open - 3),
                       t.substr(open + 2, t.size() - open - 3)});
  }
  return entries;
}
