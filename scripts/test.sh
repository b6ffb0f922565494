#!/usr/bin/env bash
# Set up, build and run every test: the normal build with warnings as
# errors, clang-tidy on src/, the fuzz targets for a bounded time, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Environment: TERRIX_SKIP_FUZZ=1 leaves the fuzz targets out,
# TERRIX_SKIP_SANITIZE=1 the sanitizer build; FUZZ_SECONDS (default 30)
# is how long each fuzz target runs.
#
# Each ctest run prints its own lines. The last lines say why each test
# (or step) was skipped, and the very last one sums up every ctest run:
# "N passed, N failed, N skipped".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)

passed=0 failed=0 skipped=0
reasons=()

# Runs a build step quietly; on failure shows the end of its log.
quiet() {
  local dir=$1
  shift
  mkdir -p "$dir"
  "$@" >"$dir/step.log" 2>&1 || { tail -n 60 "$dir/step.log"; return 1; }
}

# ctest in a build directory, its own lines shown; its counts and skip
# reasons added to the summary. Returns ctest's status.
run_ctest() {
  local dir=$1 status=0
  (cd "$dir" && ctest --output-on-failure -j"$jobs") | tee "$dir/ctest.out" || status=$?
  {
    read -r p f s
    passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
    while IFS= read -r why; do reasons+=("skipped in $dir: $why"); done
  } < <(bash scripts/test_summary.sh "$dir/ctest.out" "$dir")
  return "$status"
}

# The reasons, then the one closing line; also when a step failed on the way.
summary() {
  local why
  echo
  for why in "${reasons[@]}"; do echo "$why"; done
  echo "$passed passed, $failed failed, $skipped skipped"
}
trap summary EXIT

echo "== build and test"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRIX_WERROR=ON >/dev/null
quiet build-test cmake --build build-test -j"$jobs"
run_ctest build-test

echo "== clang-tidy on src/"
bash scripts/tidy.sh build-test

if [ -z "${TERRIX_SKIP_FUZZ:-}" ]; then
  echo "== fuzz targets"
  bash scripts/fuzz.sh
else
  reasons+=("skipped: the fuzz targets (TERRIX_SKIP_FUZZ is set)")
fi

if [ -z "${TERRIX_SKIP_SANITIZE:-}" ]; then
  echo "== sanitizer build and test"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTERRIX_WERROR=ON -DTERRIX_SANITIZE=ON \
    -DTERRIX_BENCH=OFF >/dev/null
  quiet build-asan cmake --build build-asan -j"$jobs"
  run_ctest build-asan
else
  reasons+=("skipped: the sanitizer build and its tests (TERRIX_SKIP_SANITIZE is set)")
fi
