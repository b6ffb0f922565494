// The options a program runs under, chosen on its command line: one plain
// record passed to whatever behaves differently under them.
#pragma once

struct ProgramOptions {
  bool classic = false;  // the classic program exactly; implies exact and noCoast
  bool exact = false;    // names as stored only, without the keys file
  bool noCoast = false;  // no coast layer on the map
};
