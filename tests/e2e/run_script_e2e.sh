#!/usr/bin/env bash
# scripts/run.sh in a terminal (tmux), on a scratch copy whose set-up step
# and cmake are stand-ins: each step is named on a line of its own, the
# build's "[ NN%]" lines are shown on one line that is rewritten while the
# build goes on (not a blank screen, not one line each), every line of the
# build goes to build/step.log, and the program is started at the end in
# build/data. A failed build shows the end of its log and the status is 1.
#
# usage: run_script_e2e.sh SOURCE_DIR
# Exit 77 (skipped) when tmux is missing.
set -u
src=$(realpath "$1")
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
sock="terrix-run-$$"
bin=/bin/true  # start() is not used here
. "$(dirname "$0")/tmux_harness.sh"

tree=$work/tree
mkdir -p "$tree/scripts" "$work/bin"
cp "$src/scripts/run.sh" "$tree/scripts/run.sh"
echo 'echo "setup: nothing to install"' >"$tree/scripts/setup.sh"
# cmake: configuring prints a line; building prints four steps, slowly, and
# makes build/terrix and build/data (or fails at 75% when FAIL_BUILD is set).
cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
if [ "$1" != "--build" ]; then echo "-- Configuring done"; exit 0; fi
for step in "25%] Building CXX object a.cpp.o" "50%] Building CXX object b.cpp.o" \
  "75%] Linking CXX executable terrix"; do
  echo "[ $step"
  echo "a compiler's note"
  sleep 0.6
  if [ -n "${FAIL_BUILD:-}" ] && [ "${step%%\%*}" = 75 ]; then echo "error: it broke" >&2; exit 2; fi
done
mkdir -p build/data
printf '#!/bin/sh\necho "terrix started in $(basename "$PWD") with $*"\n' >build/terrix
chmod +x build/terrix
echo "[100%] Built target terrix"
EOF
chmod +x "$work/bin/cmake"

# run NAME [VAR=value]: run.sh in its own session, its status in NAME.rc.
run() {
  cat >"$work/$1.sh" <<EOF
cd "$tree"
export PATH="$work/bin:\$PATH" $2
bash scripts/run.sh --classic
echo \$? >"$work/$1.rc"
sleep 600
EOF
  T new-session -d -s "$1" -x 100 -y 20 "bash $work/$1.sh"
}

run ok ""
wait_for ok "[ 50%] Building CXX object b.cpp.o" && pass "the build's progress is shown while it runs" ||
  fail "no progress line: $(screen_of ok)"
pane=$(screen_of ok)
grep -q "== 3/4 building" <<<"$pane" && pass "the build step is named" || fail "no step name: $pane"
[ "$(grep -c '^\[ *[0-9]*%\]' <<<"$pane")" = 1 ] && pass "the progress stays on one line" ||
  fail "progress lines: $pane"
! grep -q "compiler's note" <<<"$pane" && pass "the build's other lines go to the log only" ||
  fail "build lines on the screen: $pane"
[ "$(wait_end ok)" = 0 ] && pass "run.sh ends with status 0" || fail "status of run.sh"
pane=$(screen_of ok)
for step in "== 1/4" "== 2/4" "== 3/4" "== 4/4 starting build/terrix in build/data"; do
  grep -qF -- "$step" <<<"$pane" || fail "step \"$step\" not named: $pane"
done
grep -q "terrix started in data with --classic" <<<"$pane" &&
  pass "the program starts in build/data with the arguments" || fail "not started: $pane"
! grep -q '^\[' <<<"$pane" && pass "the progress line is cleared at the end" ||
  fail "a progress line left: $pane"
[ "$(grep -c "compiler's note" "$tree/build/step.log")" = 3 ] &&
  grep -q "Built target terrix" "$tree/build/step.log" && pass "build/step.log holds the whole build" ||
  fail "build/step.log: $(cat "$tree/build/step.log")"

rm -rf "$tree/build"
run broken "FAIL_BUILD=1"
[ "$(wait_end broken)" = 1 ] && pass "a failed build ends run.sh with status 1" ||
  fail "status after a failed build: $(cat "$work/broken.rc" 2>/dev/null)"
pane=$(screen_of broken)
grep -q "error: it broke" <<<"$pane" && grep -q "75%\] Linking" <<<"$pane" &&
  pass "a failed build shows the end of its log" || fail "after a failed build: $pane"
! grep -q "== 4/4" <<<"$pane" && pass "nothing is started after a failed build" ||
  fail "started after a failed build"

[ $failures -eq 0 ] && echo "all run.sh checks passed"
[ $failures -eq 0 ]
