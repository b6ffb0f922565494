#!/usr/bin/env bash
# terrix-window under a real X server (Xvfb): the main screen after a lookup,
# the search listing and the map, each captured from the window and compared
# pixel for pixel with what terrix-data draws for the same keys (the memory
# console's cells, the map's framebuffer); a click on a name of the map,
# which shows that comune in the form as terrix-data shows it after the
# same click; then Esc ends the program with 0.
#
# usage: window_xvfb.sh TERRIX_WINDOW TERRIX_DATA DATA_DIR
# Exit 77 (skipped) when Xvfb, xdotool, xwd or the data files are missing.
set -u
window=$(realpath "$1")
tool=$(realpath "$2")
data=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
for p in Xvfb xdotool xwd python3; do
  command -v "$p" >/dev/null 2>&1 || { echo "$p is not installed: skipped"; exit 77; }
done
[ -s "$data/terrix.nom" ] || { echo "no data files in $data: skipped"; exit 77; }

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# A server exactly 640x480: the window opens at scale 1, at 0,0.
# -noreset: the server stays as it is when the last client goes, so that a
# run started just after another one ended finds it answering.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xserver=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
unset WAYLAND_DISPLAY

# Under LeakSanitizer, what the desktop's libraries keep is not ours.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cd "$data" || exit 1
win=""
# launch: starts terrix-window and waits for its window.
launch() {
  "$window" &
  app=$!
  win=""
  for _ in $(seq 300); do
    # this run's window, never one a run before has left behind
    win=$(xdotool search --pid "$app" --name TERRIX 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "FAIL: no window"; exit 1; }
  # the keys typed next go to it, not to where the focus was left
  xdotool windowfocus "$win" 2>/dev/null
  sleep 0.3
}
# ends: Esc, then the program must end with status 0.
ends() {
  xdotool key Escape
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null; then
    fail "$1: still running after Esc"
    kill "$app"
  fi
  wait "$app"
  local rc=$?
  app=""
  [ $rc = 0 ] && pass "$1: Esc ends with status 0" || fail "$1: status $rc"
}

# same NAME PICTURE.png: true when one of a few captures, a blink phase
# apart, equals the picture exactly (the picture shows the cursor lit).
same() {
  local i
  for i in $(seq 100); do  # patient: a loaded machine draws late
    xwd -id "$win" -silent -out "$work/$1.xwd"
    [ "$(python3 "$here/compare_screens.py" "$work/$1.xwd" "$2")" = 0 ] && return 0
    sleep 0.13
  done
  echo "$(python3 "$here/compare_screens.py" "$work/$1.xwd" "$2") pixels differ"
  return 1
}
keys() {
  xdotool "$@"
  sleep 0.4
}

"$tool" screen -d "$data" --keys "roma{F1}" -o "$work/lookup.png"
"$tool" map -d "$data" -o "$work/map.png" 41:53:34 12:29:01  # Roma, as the form holds it
"$tool" map -d "$data" --keys xx -o "$work/map-7.png" 41:53:34 12:29:01  # names in the small face
"$tool" screen -d "$data" --keys "san{F2}" -o "$work/listing.png"
# 525,204 lies on the name SEGRATE in the map of Milano.
"$tool" screen -d "$data" --keys "milano{F1}" -o "$work/milano.png"
"$tool" screen -d "$data" --keys "milano{F1}{F10}{Click 525,204}" -o "$work/clicked.png"
cmp -s "$work/milano.png" "$work/clicked.png" && fail "the click changed nothing in terrix-data"

launch
keys type --delay 30 roma
keys key F1
same lookup "$work/lookup.png" && pass "the lookup screen equals the memory console's cells" ||
  fail "the lookup screen differs"
keys key F10
same map "$work/map.png" && pass "the map equals the framebuffer" || fail "the map differs"
keys type --delay 30 xx
same map-7 "$work/map-7.png" && pass "the map at 7 cells equals the framebuffer" ||
  fail "the map at 7 cells differs"
keys key Escape
same back "$work/lookup.png" && pass "Esc on the map gives the form back as it was" ||
  fail "the form after the map differs"
ends "form"

launch
keys type --delay 30 san
keys key F2
same listing "$work/listing.png" && pass "the listing equals the memory console's cells" ||
  fail "the listing differs"
keys type 3  # choose match 3: the form again, showing it
keys key Return
ends "after a choice in the listing"

launch
keys type --delay 30 milano
keys key F1
keys key F10
keys mousemove 525 204 click 1
same clicked "$work/clicked.png" && pass "a click on a name shows that comune in the form" ||
  fail "the form after the click differs"
ends "after a click on the map"

[ $failures -eq 0 ]
