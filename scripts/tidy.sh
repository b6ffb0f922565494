#!/usr/bin/env bash
# clang-tidy over every source file of src/ (the core and the platform
# layers) with the committed .clang-tidy. Fails on any finding, and on any
# failure of clang-tidy itself (a file it cannot compile, a crash), whose
# own messages are shown. Needs a configured build directory for its
# compile_commands.json: bash scripts/tidy.sh [build-test]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure first: cmake -S . -B $build" >&2
  exit 2
fi
command -v clang-tidy >/dev/null || { echo "tidy: clang-tidy is not installed" >&2; exit 2; }
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One clang-tidy per file, in parallel; each leaves its findings, its own
# messages and its exit status under logs/.
find src -name '*.cpp' | sort | xargs -P "$jobs" -I{} sh -c '
  log="$2/$(echo "$1" | tr / _)"
  echo "$1" >"$log.file"
  status=0
  clang-tidy -p "$3" --quiet --extra-arg=-Wno-unknown-warning-option "$1" \
    >"$log.out" 2>"$log.err" || status=$?
  echo "$status" >"$log.status"' sh {} "$logs" "$build"

failed=0
for status_file in "$logs"/*.status; do
  log=${status_file%.status}
  status=$(cat "$status_file")
  # clang-tidy reports on stderr how many compiler warnings it counted (and
  # hid); anything else there is clang-tidy speaking for itself.
  own=$(grep -vE '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$log.err" || true)
  if [ "$status" != 0 ] || [ -n "$own" ]; then
    echo "clang-tidy failed (exit status $status) on $(cat "$log.file"):"
    [ -n "$own" ] && echo "$own"
    failed=1
  fi
  if grep -qE '(warning|error):' "$log.out"; then
    cat "$log.out"
    failed=1
  fi
done
if [ "$failed" != 0 ]; then
  exit 1
fi
echo "clang-tidy: src/ is clean"
