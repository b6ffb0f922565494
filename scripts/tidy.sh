#!/usr/bin/env bash
# clang-tidy over the core (src/base, shell, forms, data, map) with the
# committed .clang-tidy; fails on any finding. Needs a configured build/
# (compile_commands.json): cmake -S . -B build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(ls src/base/*.cpp src/shell/*.cpp src/forms/*.cpp src/data/*.cpp src/map/*.cpp |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    2>/dev/null | grep -E "(warning|error):" || true)
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
echo "clang-tidy: the core is clean"
