#!/usr/bin/env bash
# A whole-process `terrix-data find NAME` beside `grep -m1 NAME` on the same
# table (data/comuni.tsv), in the same run: each started RUNS times in a
# row, in ROUNDS rounds taken in turn, and the median round's time per
# process shown with the ratio. The data directory is the build's, as built
# (its set file then proves the files by their identity, without reading
# them whole); COPY=1 times a copy of it as well (new files: the set file's
# CRC-32s are read, as for an installed copy).
#
# usage: bench/find_vs_grep.sh [BUILD_DIR] [NAME]   (default build, Roma)
# RUNS (default 200), ROUNDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
name=${2:-Roma}
runs=${RUNS:-200}
rounds=${ROUNDS:-5}
tool="$build/terrix-data"
table=data/comuni.tsv
[ -x "$tool" ] && [ -f "$build/data/terrix.set" ] || {
  echo "find_vs_grep: build $build first (terrix-data and its data)" >&2
  exit 2
}
dirs=("$build/data")
if [ "${COPY:-0}" = 1 ]; then
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' EXIT
  cp "$build"/data/terrix.* "$copy/"
  dirs+=("$copy")
fi

# "WALL CPU": microseconds per start of the command given, over RUNS starts
# (CPU: user and system time of the started processes, which a loaded
# machine disturbs less than the wall clock).
timed() {
  local TIMEFORMAT='%R %U %S' out i
  out=$({ time (for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done); } 2>&1)
  awk -v r="$runs" '{ printf "%d %d\n", $1 * 1e6 / r, ($2 + $3) * 1e6 / r }' <<<"$out"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$tool" find -d "${dirs[0]}" "$name" >/dev/null || { echo "find_vs_grep: $name not found" >&2; exit 2; }
for dir in "${dirs[@]}"; do
  gw=() gc=() fw=() fc=()
  for ((r = 0; r < rounds; r++)); do
    read -r w c < <(timed grep -m1 "$name" "$table")
    gw+=("$w") gc+=("$c")
    read -r w c < <(timed "$tool" find -d "$dir" "$name")
    fw+=("$w") fc+=("$c")
  done
  label=$([ "$dir" = "$build/data" ] && echo "as built" || echo "a copy")
  awk -v gw="$(printf '%s\n' "${gw[@]}" | median)" -v gc="$(printf '%s\n' "${gc[@]}" | median)" \
    -v fw="$(printf '%s\n' "${fw[@]}" | median)" -v fc="$(printf '%s\n' "${fc[@]}" | median)" \
    -v l="$label" -v n="$name" 'BEGIN {
    printf "%-9s wall: grep -m1 %s %.2f ms, terrix-data find %s %.2f ms, ratio %.2f\n",
      l, n, gw / 1e3, n, fw / 1e3, fw / gw
    printf "%-9s CPU:  grep -m1 %s %.2f ms, terrix-data find %s %.2f ms, ratio %.2f\n",
      l, n, gc / 1e3, n, fc / 1e3, fc / gc }'
done
