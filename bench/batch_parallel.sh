#!/usr/bin/env bash
# find --batch and near --batch on every core, side by side in one run:
# one thread against all of them, JSON Lines against TSV, and sqlite3 and
# DuckDB doing the same join on the same machine.
#
# The queries are ROWS names drawn from data/comuni.tsv, one in ten
# misspelt (bench/make_queries.py); the points ROWS/5 random ones in the
# box 36-47 N 7-18 E. sqlite3 and DuckDB get a table of every stored name
# with every column terrix-data writes (made beforehand from terrix-data's
# own answers, not timed) and are timed loading the queries, joining them
# with that table (one row per query, twins' values joined with '|', in
# input order) and writing TSV: the job of find --batch --exact, whose
# output they are compared with. Each figure is the smallest wall time of
# RUNS runs, with /usr/bin/time; peak memory beside it.
#
# DuckDB is not a Debian package: it is used through its npm package
# @duckdb/node-api, installed outside the repository, e.g.
#   mkdir -p /tmp/duckdb-node && npm install --prefix /tmp/duckdb-node @duckdb/node-api
# and found through DUCKDB_NODE (default /tmp/duckdb-node); without it (or
# without node) that line is skipped.
#
# usage: bench/batch_parallel.sh [BUILD_DIR]   (default build-bench)
# ROWS (default 1000000), RUNS (default 3), JOBS (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rows=${ROWS:-1000000}
runs=${RUNS:-3}
jobs=${JOBS:-$(nproc)}
duck=${DUCKDB_NODE:-/tmp/duckdb-node}
for tool in sqlite3 python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "batch_parallel: $tool is missing" >&2; exit 2; }
done
if [ ! -x "$build/terrix-data" ] || [ ! -f "$build/data/terrix.ext" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j8 --target terrix-data terrix_data_files >/dev/null
fi
terrix=$(realpath "$build/terrix-data")
data=$(realpath "$build/data")
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

python3 bench/make_queries.py data/comuni.tsv "$rows" >"$work/queries.txt"
python3 - "$work/points.txt" "$((rows / 5))" <<'PY'
import random, sys
rng = random.Random(5)
with open(sys.argv[1], "w") as f:
    for _ in range(int(sys.argv[2])):
        f.write("%.5f %.5f\n" % (rng.uniform(36, 47), rng.uniform(7, 18)))
PY

# The joined table: one row per comune a stored name belongs to, keyed by
# the name as stored (a..z upper-cased, as the joins compare it).
cut -f2 data/comuni.tsv | tail -n +2 | sort -u >"$work/names.txt"
"$terrix" find -d "$data" --batch --exact --jobs 1 "$work/names.txt" >"$work/answers.tsv"
python3 - "$work/answers.tsv" "$work/comuni.tsv" <<'PY'
import sys
with open(sys.argv[1], encoding="utf-8") as f, open(sys.argv[2], "w", encoding="utf-8") as out:
    header = f.readline().rstrip("\n").split("\t")
    out.write("\t".join(["ord", "key"] + header[3:23]) + "\n")
    n = 0
    for line in f:
        field = line.rstrip("\n").split("\t")
        columns = [c.split("|") for c in field[3:23]]  # the 20 columns of a comune
        for k in range(int(field[2])):
            n += 1
            out.write("\t".join([str(n), columns[0][k]] + [c[k] for c in columns]) + "\n")
PY
place="name istat_name istat kind province_code province current_province_code current_province"
place="$place region latitude longitude latitude_dms longitude_dms population"
place="$place population_date population_source current_region catastale cap accented_name"
status="CASE count(c.key) WHEN 0 THEN 'missing' WHEN 1 THEN 'found' ELSE 'ambiguous' END"

sqlite3 "$work/comuni.db" <<SQL
.mode tabs
.import $work/comuni.tsv comuni
CREATE INDEX comuni_key ON comuni(key);
SQL
select="q.query, $status, count(c.key)"
for column in $place; do select="$select, coalesce(group_concat(c.$column, '|'), '')"; done
select="$select, '', ''"  # former_name, former_end_year: an exact join finds no former name
cat >"$work/sqlite.sql" <<SQL
.mode tabs
.headers off
CREATE TEMP TABLE q(query TEXT);
.import $work/queries.txt q
.output $work/sqlite.tsv
SELECT $select
  FROM q LEFT JOIN comuni c ON c.key = upper(trim(q.query))
  GROUP BY q.rowid ORDER BY q.rowid;
SQL

lower=abcdefghijklmnopqrstuvwxyz upper=ABCDEFGHIJKLMNOPQRSTUVWXYZ  # a..z only, as sqlite's upper
select="q.query, $status, count(c.key)"
for column in $place; do
  select="$select, coalesce(string_agg(coalesce(c.$column, ''), '|' ORDER BY c.ord), '')"
done
select="$select, '', ''"  # former_name, former_end_year: an exact join finds no former name
cat >"$work/duckdb.mjs" <<JS
import { DuckDBInstance } from '@duckdb/node-api';
const db = await DuckDBInstance.create(':memory:');
const c = await db.connect();
await c.run(\`CREATE TABLE comuni AS SELECT * REPLACE (CAST(ord AS INTEGER) AS ord) FROM
  read_csv('$work/comuni.tsv', delim='\\t', header=true, all_varchar=true, quote='', escape='')\`);
await c.run(\`CREATE TABLE q AS SELECT row_number() OVER () AS rn, query FROM
  read_csv('$work/queries.txt', delim='\\t', header=false, quote='', escape='',
  columns={'query': 'VARCHAR'})\`);
await c.run(\`COPY (SELECT $select FROM q LEFT JOIN comuni c
  ON c.key = translate(trim(q.query), '$lower', '$upper')
  GROUP BY q.rn, q.query ORDER BY q.rn) TO '$work/duckdb.tsv'
  (DELIMITER '\\t', HEADER false, QUOTE '', ESCAPE '')\`);
JS

# best COMMAND...: "SECONDS KB", the smallest time (and its peak) of RUNS runs.
best() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1
  done | sort -n | head -n 1
}
declare -A t
find_run() {  # NAME ARGS...: terrix-data find --batch ARGS on the queries
  local name=$1
  shift
  t[$name]=$(best sh -c "'$terrix' find -d '$data' --batch $* '$work/queries.txt' >'$work/$name.out'")
}
find_run exact_1 --exact --jobs 1
find_run exact_n --exact --jobs "$jobs"
find_run exact_1_json --exact --jobs 1 --format jsonl
find_run exact_n_json --exact --jobs "$jobs" --format jsonl
find_run match_1 --jobs 1
find_run match_n --jobs "$jobs"
find_run match_1_json --jobs 1 --format jsonl
find_run match_n_json --jobs "$jobs" --format jsonl
for j in 1 n; do
  for f in tsv jsonl; do
    n=$j
    [ "$j" = n ] && n=$jobs
    t[near_${j}_$f]=$(best sh -c "'$terrix' near -d '$data' --batch --jobs $n --format $f '$work/points.txt' >/dev/null")
  done
done
t[sqlite]=$(best sh -c "sqlite3 '$work/comuni.db' <'$work/sqlite.sql'")
if [ -d "$duck/node_modules/@duckdb/node-api" ] && command -v node >/dev/null; then
  cp "$work/duckdb.mjs" "$duck/batch-parallel-job.mjs"
  t[duckdb]=$(best node "$duck/batch-parallel-job.mjs")
  rm -f "$duck/batch-parallel-job.mjs"
fi

tail -n +2 "$work/exact_1.out" >"$work/terrix-rows.tsv"
same() { if cmp -s "$1" "$2"; then echo identical; else echo DIFFERENT; fi; }
duckSame=""
[ -n "${t[duckdb]:-}" ] && duckSame=", DuckDB $(same "$work/terrix-rows.tsv" "$work/duckdb.tsv")"
echo "$rows queries on $(nproc) cores, --jobs $jobs; best of $runs runs"
echo "outputs: --jobs $jobs and 1 $(same "$work/exact_1.out" "$work/exact_n.out"), sqlite3 $(same "$work/terrix-rows.tsv" "$work/sqlite.tsv")$duckSame"
rate() { awk -v r="$2" -v s="$1" 'BEGIN { printf "%.0f", (s > 0 ? r / s : 0) }'; }
line() {  # LABEL NAME ROWS
  local s m
  read -r s m <<<"${t[$2]}"
  printf '%-44s %8s %12s %10s\n' "$1" "$s" "$(rate "$s" "$3")" "$m"
}
ratio() { awk -v a="${t[$1]% *}" -v b="${t[$2]% *}" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-44s %8s %12s %10s\n' "" "seconds" "rows/s" "peak KB"
line "find --batch --exact, 1 thread" exact_1 "$rows"
line "find --batch --exact, $jobs threads" exact_n "$rows"
line "find --batch --exact, $jobs threads, JSON Lines" exact_n_json "$rows"
line "find --batch, 1 thread" match_1 "$rows"
line "find --batch, $jobs threads" match_n "$rows"
line "find --batch, $jobs threads, JSON Lines" match_n_json "$rows"
line "sqlite3 import+join+write" sqlite "$rows"
if [ -n "${t[duckdb]:-}" ]; then
  line "DuckDB (node) import+join+write" duckdb "$rows"
else
  echo "DuckDB: skipped ($duck/node_modules/@duckdb/node-api is not there)"
fi
line "near --batch, 1 thread" near_1_tsv "$((rows / 5))"
line "near --batch, $jobs threads" near_n_tsv "$((rows / 5))"
line "near --batch, $jobs threads, JSON Lines" near_n_jsonl "$((rows / 5))"
echo "speed-up on $jobs threads: find --exact $(ratio exact_1 exact_n)x, find $(ratio match_1 match_n)x, near $(ratio near_1_tsv near_n_tsv)x"
echo "JSON Lines / TSV, $jobs threads (1 thread): find --exact $(ratio exact_n_json exact_n) ($(ratio exact_1_json exact_1)), find $(ratio match_n_json match_n) ($(ratio match_1_json match_1)), near $(ratio near_n_jsonl near_n_tsv) ($(ratio near_1_jsonl near_1_tsv))"
