#!/usr/bin/env bash
# Redraws the README's pictures with the project's own tools, from a build in
# build/ (bash scripts/run.sh or cmake --build build makes one), or the
# build directory given. The picture of the map in symbols mode runs terrix
# in tmux and draws the captured screen with tools/pane_to_png.py (needs
# tmux and ImageMagick's convert; left as it is without them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/terrix-data
data=$build/data
"$tool" screen -d "$data" --keys "roma{F1}" -o docs/main-screen.png
"$tool" map -d "$data" -o docs/map-milano.png 45:28:00 9:11:25
"$tool" map -d "$data" --keys "X" --german -o docs/map-bolzano.png 46.49933 11.35662
"$tool" map -d "$data" --keys "X" -o docs/map-venezia.png 45:26:00 12:20:00
"$tool" map -d "$data" --keys "XXX" -o docs/map-milano-9-cells.png 45:28:00 9:11:25
"$tool" map -d "$data" --keys "XXX" -o docs/map-aosta-9-cells.png 45.7375 7.32015
pictures="docs/main-screen.png docs/map-milano.png docs/map-bolzano.png docs/map-venezia.png"
pictures+=" docs/map-milano-9-cells.png docs/map-aosta-9-cells.png"

# Como in symbols mode at 120x40: the comune looked up by name (F1), its map (F10).
symbols() {
  local sock="terrix-pictures-$$" capture
  capture=$(mktemp)
  T() { tmux -L "$sock" -f /dev/null "$@"; }
  T new-session -d -s pictures -x 120 -y 40 \
    "cd '$data' && TERRIX_MAP_MODE=symbols LANG=C.UTF-8 '$PWD/$build/terrix'; sleep 30"
  wait_for() {
    local i
    for i in $(seq 100); do
      T capture-pane -p -t pictures | grep -qF -- "$1" && return 0
      sleep 0.1
    done
    echo "make_pictures: \"$1\" did not appear" >&2
    return 1
  }
  local ok=0
  if wait_for "Italiano"; then
    T send-keys -t pictures -l "COMO"
    T send-keys -t pictures F1
    if wait_for "Lombardia"; then
      T send-keys -t pictures F10
      if wait_for "Pop.minima"; then
        sleep 1  # the whole frame written
        T capture-pane -e -p -t pictures >"$capture"
        ok=1
      fi
    fi
  fi
  T kill-server 2>/dev/null || true
  if [ "$ok" = 1 ]; then
    python3 tools/pane_to_png.py "$capture" docs/map-como-symbols.png
    pictures+=" docs/map-como-symbols.png"
  fi
  rm -f "$capture"
}
if command -v tmux >/dev/null && command -v convert >/dev/null; then
  symbols
else
  echo "make_pictures: no tmux or convert: docs/map-como-symbols.png left as it is" >&2
fi
echo "$pictures"
