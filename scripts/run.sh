#!/usr/bin/env bash
# Set up, build and start TERRIX in this terminal, on the bundled data.
# Arguments go to terrix (e.g. --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTERRIX_BENCH=OFF &&
  cmake --build build -j"$(nproc)"; } >build/step.log 2>&1; then
  tail -n 60 build/step.log
  exit 1
fi
cd build/data
exec ../terrix "$@"
