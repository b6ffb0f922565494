// ProgramOptions: the switches a program is started with, held by the
// interactive context (UiContext::options) and given to the operations whose
// behaviour they change.
//
// A plain value, set once from the command line and read afterwards.
// classic means the program exactly as it was first made: it implies exact
// and noCoast, and every later change of what the screen shows stays off
// while it is set.
#pragma once

struct ProgramOptions {
  bool classic = false;  // the first program's behaviour, everything later off
  bool exact = false;    // names as stored only: no matching key, no suggestions
  bool noCoast = false;  // the map without the coast layer

  // What a switch comes to once classic has been taken into account.
  bool exactNames() const { return classic || exact; }
  bool coastAllowed() const { return !classic && !noCoast; }
};
