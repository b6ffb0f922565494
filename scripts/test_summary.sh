#!/usr/bin/env bash
# The counts and skip reasons of one ctest run: prints "PASSED FAILED
# SKIPPED" on the first line, then one line a skipped test, "NAME: why" in
# the test's own words (the line of its output that says it skipped, or
# GoogleTest's message after "Skipped").
#
# usage: test_summary.sh CTEST_OUTPUT BUILD_DIR
#   CTEST_OUTPUT: what ctest printed; BUILD_DIR: where it ran (its
#   Testing/Temporary/LastTest.log holds each test's output).
set -euo pipefail
out=$1
log="$2/Testing/Temporary/LastTest.log"
[ -f "$log" ] || log=/dev/null
awk -v testlog="$log" '
  # ctest: "97% tests passed, 3 tests failed out of 331" and
  # "The following tests did not run:" then "  12 - NAME (Skipped)" lines.
  /tests passed, [0-9]+ tests? failed out of [0-9]+/ {
    total = $NF; failed = $4
  }
  /^The following tests did not run:/ { list = 1; next }
  list && /^[ \t]+[0-9]+ - .* \((Skipped|Disabled|Not Run)\)$/ {
    name = $0
    sub(/^[ \t]+[0-9]+ - /, "", name)
    sub(/ \([A-Za-z ]+\)$/, "", name)
    skipped[++count] = name
    next
  }
  list && !/^[ \t]/ { list = 0 }
  END {
    # each skipped test: the line of its output that says why
    while ((getline line < testlog) > 0) {
      if (line ~ /^[0-9]+\/[0-9]+ Testing: /) { current = line; sub(/^[0-9]+\/[0-9]+ Testing: /, "", current); inside = 0; after = 0; continue }
      if (line == "Output:") { inside = 1; continue }
      if (line == "<end of output>") { inside = 0; continue }
      if (!inside || (current in why)) continue
      if (after) { why[current] = line; after = 0; continue }
      if (line ~ /: Skipped$/) { after = 1; continue }
      if (tolower(line) ~ /skip/ && line !~ /^\[ *SKIPPED *\]/ && line !~ /^\[=+\]/) why[current] = line
    }
    printf "%d %d %d\n", total - failed - count, failed, count
    for (i = 1; i <= count; i++)
      print skipped[i] ": " ((skipped[i] in why) ? why[skipped[i]] : "no reason given")
  }' "$out"
