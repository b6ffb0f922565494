#!/usr/bin/env bash
# Redraws the README's pictures with the project's own tools, from a build in
# build/ (bash scripts/run.sh or cmake --build build makes one), or the
# build directory given.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/terrix-data
data=$build/data
"$tool" screen -d "$data" --keys "roma{F1}" -o docs/main-screen.png
"$tool" map -d "$data" -o docs/map-milano.png 45:28:00 9:11:25
"$tool" map -d "$data" --keys "X" --german -o docs/map-bolzano.png 46:29:54 11:21:15
"$tool" map -d "$data" --keys "X" -o docs/map-venezia.png 45:26:00 12:20:00
"$tool" map -d "$data" --keys "XXX" -o docs/map-milano-9-cells.png 45:28:00 9:11:25
echo "docs/main-screen.png docs/map-milano.png docs/map-bolzano.png docs/map-venezia.png" \
  "docs/map-milano-9-cells.png"
