#!/usr/bin/env bash
# The batch readers on hostile shapes of input, whole process: a CSV header
# of COLUMNS columns (default 1,000,000) with one row, as TSV and JSON Lines
# output, and a line of LINE_MB megabytes (default 256) in line mode, which
# is refused once it passes RowReader::MaxFieldBytes. Wall time and peak
# memory from /usr/bin/time.
#
# usage: bench/batch_readers.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
columns=${COLUMNS:-1000000}
mb=${LINE_MB:-256}
tool="$build/terrix-data"
[ -x "$tool" ] && [ -f "$build/data/terrix.set" ] || { echo "batch_readers: build $build first" >&2; exit 2; }
command -v /usr/bin/time >/dev/null || { echo "batch_readers: /usr/bin/time is missing" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 -c "
import sys
n = int(sys.argv[1])
print(','.join(['comune'] + ['c%d' % i for i in range(n)]))
print(','.join(['Roma'] + ['1'] * n))" "$columns" >"$work/wide.csv"
{ echo Roma; head -c $((mb << 20)) /dev/zero | tr '\0' x; echo; } >"$work/long.txt"
for format in tsv jsonl; do
  /usr/bin/time -f "$columns columns, $format: %e s, %M KB" \
    "$tool" find --batch "$work/wide.csv" --column comune --format "$format" -d "$build/data" >/dev/null
done
/usr/bin/time -f "a line of $mb MB: %e s, %M KB (refused: status %x)" \
  "$tool" find --batch "$work/long.txt" -d "$build/data" >/dev/null 2>"$work/err" || true
cat "$work/err"
