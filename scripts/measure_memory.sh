#!/usr/bin/env bash
# Peak memory (maximum resident set size, from /usr/bin/time -v) of
# terrix-data find, search and map on the real record files (8,017 names,
# with their keys file)
# and on a synthetic pair of 65,536 names (tools/make_synthetic_table.py),
# printed as a small table. The files are never loaded, so the two columns
# should agree within a few per cent: memory does not grow with the data.
#
# usage: scripts/measure_memory.sh [BUILD_DIR]   (default build-memory)
# BUILD_DIR is configured and terrix-data and its data files built there
# when missing. RUNS (default 9) runs of each command; the smallest peak is
# shown, since the run-to-run noise (a few pages of the loader and the C
# library, about 200 KB) only ever adds to what the program needs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-memory}
runs=${RUNS:-9}
[ -x /usr/bin/time ] || { echo "measure_memory: /usr/bin/time is missing (Debian package 'time')" >&2; exit 2; }
if [ ! -x "$build/terrix-data" ] || [ ! -f "$build/data/terrix.nom" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j4 --target terrix-data terrix_data_files >/dev/null
fi
tool=$(realpath "$build/terrix-data")
real=$(realpath "$build/data")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tools/make_synthetic_table.py "$work/synthetic.tsv"
mkdir -p "$work/synthetic"
"$tool" build "$work/synthetic.tsv" -d "$work/synthetic" >/dev/null

# peak DIR ARGS...: the smallest over $runs runs of the command's maximum
# resident set size in kilobytes (its output is thrown away).
peak() {
  local dir=$1
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -v "$tool" "$1" -d "$dir" "${@:2}" 2>&1 >/dev/null |
      awk -F': ' '/Maximum resident set size/ {print $2}'
  done | sort -n | head -n 1
}

# row LABEL REAL-ARGS -- SYNTHETIC-ARGS
row() {
  local label=$1
  shift
  local realArgs=() synArgs=()
  while [ "$1" != "--" ]; do realArgs+=("$1"); shift; done
  shift
  synArgs=("$@")
  local a b
  a=$(peak "$real" "${realArgs[@]}")
  b=$(peak "$work/synthetic" "${synArgs[@]}")
  awk -v l="$label" -v a="$a" -v b="$b" 'BEGIN {
    d = (b - a) * 100 / a
    printf "| %-34s | %10d | %11d | %+6.1f %% | %-10s |\n", l, a, b, d, (d <= 5 && d >= -5) ? "yes" : "NO"
  }'
}

png=$work/map.png
echo "peak memory, maximum resident set size in KB (smallest of $runs runs)"
echo
echo "| command                            | 8,017 real | 65,536 syn. | change   | within 5 % |"
echo "|------------------------------------|-----------:|------------:|---------:|------------|"
row "find (Roma / Codefilu)" find Roma -- find Codefilu
row "find by key (cantu / codefilu')" find cantu -- find "codefilu'"
row "find --exact (Roma / Codefilu)" find --exact Roma -- find --exact Codefilu
row "search san (listing every match)" search san -- search san
row "search --exact san" search --exact san -- search --exact san
row "map 41:54 N 12:29 E, 3 cells" map -o "$png" 41:54:00 12:29:00 -- map -o "$png" 41:54:00 12:29:00
row "map 41:54 N 12:29 E, 15 cells" map --keys XXXXXX -o "$png" 41:54:00 12:29:00 -- \
  map --keys XXXXXX -o "$png" 41:54:00 12:29:00
