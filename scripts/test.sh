#!/usr/bin/env bash
# Set up, build and run every test: the normal build with warnings as
# errors, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRIX_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$jobs")

if [ -z "${TERRIX_SKIP_SANITIZE:-}" ]; then
  echo "== sanitizer build and test"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTERRIX_WERROR=ON -DTERRIX_SANITIZE=ON \
    -DTERRIX_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs")
fi

if [ -x scripts/fuzz.sh ] && [ -z "${TERRIX_SKIP_FUZZ:-}" ]; then
  echo "== fuzz targets"
  bash scripts/fuzz.sh
fi
