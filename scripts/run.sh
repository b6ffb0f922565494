#!/usr/bin/env bash
# Set up, build and start TERRIX in this terminal, on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTERRIX_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
cd build/data
exec ../terrix "$@"
