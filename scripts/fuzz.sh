#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 30) on a copy of its committed seed corpus.
# A crash, a leak or a time-out fails the run; the reproducer is kept in
# build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRIX_FUZZ=ON \
  -DBUILD_TESTING=OFF -DTERRIX_BENCH=OFF -DTERRIX_WERROR=ON >/dev/null
targets=()
for src in fuzz/*.cpp; do targets+=("fuzz_$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" >build-fuzz/step.log 2>&1 ||
  { tail -n 60 build-fuzz/step.log; exit 1; }
mkdir -p build-fuzz/findings
failed=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  if (cd build-fuzz/findings && "../$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" >"$t.log" 2>&1); then
    runs=$(grep -E '^stat::number_of_executed_units' "build-fuzz/findings/$t.log" | awk '{print $2}')
    echo "fuzz $name: ${runs:-?} executions, no finding"
  else
    echo "fuzz $name: FINDING (see build-fuzz/findings/$t.log)"
    tail -n 30 "build-fuzz/findings/$t.log"
    failed=1
  fi
  rm -rf "$work"
done
exit $failed
