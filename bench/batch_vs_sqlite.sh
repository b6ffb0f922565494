#!/usr/bin/env bash
# Batch geocoding side by side: terrix-data find --batch against sqlite3
# doing the same job on the same machine in the same run.
#
# The queries are ROWS names drawn from data/comuni.tsv, one in ten
# misspelt (bench/make_queries.py). sqlite3 gets a database file with an
# indexed table of the same names and every column terrix-data writes (made
# beforehand from terrix-data's own answers, so both give the same rows, and
# not timed), and is timed importing the queries, joining them with that
# table (one row per query, twins' values joined with '|', in input order)
# and writing the result as TSV. Both outputs are then compared. Wall time
# and peak memory come from /usr/bin/time; the byte-for-byte comparison is
# of the exact lookup (--exact), the job an indexed join does, and the
# default lookup with the matching key is timed beside it; the smallest of RUNS runs is
# shown. Peak memory of terrix-data is also shown for a tenth of the rows:
# it does not grow with them.
#
# usage: bench/batch_vs_sqlite.sh [BUILD_DIR]   (default build-bench)
# ROWS (default 1000000), RUNS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rows=${ROWS:-1000000}
runs=${RUNS:-3}
for tool in sqlite3 python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "batch_vs_sqlite: $tool is missing" >&2; exit 2; }
done
if [ ! -x "$build/terrix-data" ] || [ ! -f "$build/data/terrix.ext" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j8 --target terrix-data terrix_data_files >/dev/null
fi
terrix=$(realpath "$build/terrix-data")
data=$(realpath "$build/data")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 bench/make_queries.py data/comuni.tsv "$rows" >"$work/queries.txt"
python3 bench/make_queries.py data/comuni.tsv "$((rows / 10))" >"$work/queries-tenth.txt"

# The indexed table: one row per comune a stored name belongs to, keyed by
# the name as stored (a..z upper-cased, as both joins compare it).
cut -f2 data/comuni.tsv | tail -n +2 | sort -u >"$work/names.txt"
"$terrix" find -d "$data" --batch --exact "$work/names.txt" >"$work/answers.tsv"
python3 - "$work/answers.tsv" "$work/comuni.tsv" <<'EOF'
import sys
with open(sys.argv[1], encoding="utf-8") as f, open(sys.argv[2], "w", encoding="utf-8") as out:
    header = f.readline().rstrip("\n").split("\t")
    out.write("\t".join(["key"] + header[3:23]) + "\n")
    for line in f:
        field = line.rstrip("\n").split("\t")
        count = int(field[2])
        columns = [c.split("|") for c in field[3:23]]  # the 20 columns of a comune
        for k in range(count):
            out.write("\t".join([columns[0][k]] + [c[k] for c in columns]) + "\n")
EOF
sqlite3 "$work/comuni.db" <<EOF
.mode tabs
.import $work/comuni.tsv comuni
CREATE INDEX comuni_key ON comuni(key);
EOF

place="name istat_name istat kind province_code province current_province_code current_province"
place="$place region latitude longitude latitude_dms longitude_dms population"
place="$place population_date population_source current_region catastale cap accented_name"
select="q.query, CASE count(c.key) WHEN 0 THEN 'missing' WHEN 1 THEN 'found' ELSE 'ambiguous' END,
  count(c.key)"
for column in $place; do
  select="$select, coalesce(group_concat(c.$column, '|'), '')"
done
select="$select, '', ''"  # former_name, former_end_year: an exact join finds no former name
cat >"$work/job.sql" <<EOF
.mode tabs
.headers off
CREATE TEMP TABLE q(query TEXT);
.import $work/queries.txt q
.output $work/sqlite.tsv
SELECT $select
  FROM q LEFT JOIN comuni c ON c.key = upper(trim(q.query))
  GROUP BY q.rowid ORDER BY q.rowid;
EOF

# best RUNS COMMAND...: "SECONDS KB", the smallest time and peak of RUNS runs.
best() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1
  done | sort -n | head -n 1
}
t_terrix=$(best sh -c "'$terrix' find -d '$data' --batch --exact '$work/queries.txt' >'$work/terrix.tsv'")
t_match=$(best sh -c "'$terrix' find -d '$data' --batch '$work/queries.txt' >'$work/matched.tsv'")
t_sqlite=$(best sh -c "sqlite3 '$work/comuni.db' <'$work/job.sql'")
m_tenth=$(best "$terrix" find -d "$data" --batch "$work/queries-tenth.txt")
m_whole=$(best "$terrix" find -d "$data" --batch "$work/queries.txt")

tail -n +2 "$work/terrix.tsv" >"$work/terrix-rows.tsv"
if cmp -s "$work/terrix-rows.tsv" "$work/sqlite.tsv"; then same="identical"; else same="DIFFERENT"; fi
statuses=$(cut -f2 "$work/terrix-rows.tsv" | sort | uniq -c | sed 's/^ *//' | paste -sd, - | sed 's/,/, /g')

read -r ts tm <<<"$t_terrix"
read -r ss sm <<<"$t_sqlite"
matched=$(tail -n +2 "$work/matched.tsv" | cut -f2 | sort | uniq -c | sed 's/^ *//' | paste -sd, - | sed 's/,/, /g')
echo "$rows queries, exact names ($statuses); outputs of --exact and sqlite3 $same"
echo "with the matching key and common names: $matched"
printf '%-28s %10s %12s %12s\n' "" "seconds" "rows/s" "peak KB"
rate() { awk -v r="$rows" -v s="$1" 'BEGIN { printf "%.0f", (s > 0 ? r / s : 0) }'; }
read -r ms mm <<<"$t_match"
printf '%-28s %10s %12s %12s\n' "terrix-data --batch --exact" "$ts" "$(rate "$ts")" "$tm"
printf '%-28s %10s %12s %12s\n' "terrix-data --batch" "$ms" "$(rate "$ms")" "$mm"
printf '%-28s %10s %12s %12s\n' "sqlite3 import+join+write" "$ss" "$(rate "$ss")" "$sm"
echo "terrix-data peak memory: $((rows / 10)) rows ${m_tenth#* } KB, $rows rows ${m_whole#* } KB"
