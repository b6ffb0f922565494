#!/usr/bin/env bash
# Set up, build and run every test: the normal build with warnings as
# errors, the fuzz targets for a bounded time, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)

# Runs a build step quietly; on failure shows the end of its log.
quiet() {
  local dir=$1
  shift
  mkdir -p "$dir"
  "$@" >"$dir/step.log" 2>&1 || { tail -n 60 "$dir/step.log"; return 1; }
}

echo "== build and test"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRIX_WERROR=ON >/dev/null
quiet build-test cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$jobs")

echo "== clang-tidy on src/"
bash scripts/tidy.sh build-test

if [ -z "${TERRIX_SKIP_FUZZ:-}" ]; then
  echo "== fuzz targets"
  bash scripts/fuzz.sh
fi

if [ -z "${TERRIX_SKIP_SANITIZE:-}" ]; then
  echo "== sanitizer build and test"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTERRIX_WERROR=ON -DTERRIX_SANITIZE=ON \
    -DTERRIX_BENCH=OFF >/dev/null
  quiet build-asan cmake --build build-asan -j"$jobs"
  (cd build-asan && ctest --output-on-failure -j"$jobs")
fi
