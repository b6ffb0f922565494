#!/usr/bin/env bash
# scripts/test_summary.sh, which gives scripts/test.sh its closing line, on
# a small ctest run: one passed, one failed, a script that skipped (exit 77)
# and a GoogleTest case that skipped (GTEST_SKIP), each skip with the reason
# its own output gives, and a skip whose output gives none.
#
# usage: test_summary_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Testing/Temporary"

cat >"$work/ctest.out" <<'EOF'
1/5 Test #1: Good.Case ............   Passed    0.01 sec
2/5 Test #2: Bad.Case .............***Failed    0.01 sec
3/5 Test #3: e2e_tmux .............***Skipped   0.01 sec
4/5 Test #4: Pty.Resize ...........***Skipped   0.01 sec
5/5 Test #5: silent_skip ..........***Skipped   0.01 sec

80% tests passed, 1 tests failed out of 5

Total Test time (real) =   0.05 sec

The following tests did not run:
	  3 - e2e_tmux (Skipped)
	  4 - Pty.Resize (Skipped)
	  5 - silent_skip (Skipped)

The following tests FAILED:
	  2 - Bad.Case (Failed)
EOF

cat >"$work/Testing/Temporary/LastTest.log" <<'EOF'
3/5 Testing: e2e_tmux
3/5 Test: e2e_tmux
Output:
----------------------------------------------------------
tmux is not installed: skipped
<end of output>
4/5 Testing: Pty.Resize
4/5 Test: Pty.Resize
Output:
----------------------------------------------------------
[ RUN      ] Pty.Resize
/src/tests/terminal/pty_test.cpp:40: Skipped
no pseudo-terminal can be opened here
[  SKIPPED ] Pty.Resize (0 ms)
<end of output>
5/5 Testing: silent_skip
5/5 Test: silent_skip
Output:
----------------------------------------------------------
<end of output>
EOF

got=$(bash "$src/scripts/test_summary.sh" "$work/ctest.out" "$work")
want="1 1 3
e2e_tmux: tmux is not installed: skipped
Pty.Resize: no pseudo-terminal can be opened here
silent_skip: no reason given"
if [ "$got" != "$want" ]; then
  echo "FAIL: test_summary.sh printed:"
  echo "$got"
  echo "instead of:"
  echo "$want"
  exit 1
fi

# A run with nothing skipped: the counts alone.
printf '100%% tests passed, 0 tests failed out of 7\n' >"$work/ctest.out"
got=$(bash "$src/scripts/test_summary.sh" "$work/ctest.out" "$work/none")
[ "$got" = "7 0 0" ] || { echo "FAIL: a clean run gives \"$got\", not \"7 0 0\""; exit 1; }
echo "ok: the counts and each skip's reason"
