#!/usr/bin/env bash
# Geocoding from Python side by side: the module's DataSet.geocode and
# terrix.pandas.geocode, a pandas merge on normalised names, and
# terrix-data find --batch, on the same names in the same run.
#
# The queries are ROWS names drawn from data/comuni.tsv, one in ten misspelt
# (bench/make_queries.py). Each is timed as a whole process from the names
# file to the answer in memory (find --batch: to its TSV file):
#   geocode     python3: read the lines, terrix.open(), ds.geocode(names)
#   pandas      python3: pandas.read_csv, terrix.pandas.geocode(df, column)
#   merge       python3: pandas.read_csv of the names and of data/comuni.tsv,
#               both upper-cased and trimmed, a left merge on that key
#   find        terrix-data find --batch NAMES >answers.tsv
# Each Python process also prints the time of its step alone (after the
# imports and the reading of the input). The smallest of RUNS runs is shown,
# and how many names each finds. The module and find --batch run as given
# (suggestions for misspelt names) and with exact (the stored names alone,
# as the merge finds them). Then the frame of terrix.pandas.geocode, written
# as TSV, is compared byte for byte with find --batch's output, with and
# without exact.
#
# usage: bench/python_geocode.sh [BUILD_DIR]   (default build)
# ROWS (default 1000000), RUNS (default 3). Exits 77 without the module or
# pandas.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rows=${ROWS:-1000000}
runs=${RUNS:-3}
python=/usr/bin/python3  # the interpreter the module is built for
export PYTHONPATH=$build/python
if ! "$python" -c 'import terrix, terrix.pandas' 2>/dev/null; then
  echo "python_geocode: no module terrix with pandas in $build/python" >&2
  exit 77
fi
terrix=$build/terrix-data
data=$build/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_queries.py data/comuni.tsv "$rows" >"$work/names.txt"

cat >"$work/geocode.py" <<'EOF'
import sys, time
import terrix
names = open(sys.argv[1], encoding="utf-8").read().splitlines()
start = time.perf_counter()
with terrix.open(sys.argv[2]) as ds:
    results = ds.geocode(names, exact=sys.argv[3] == "exact")
step = time.perf_counter() - start
found = sum(r.status == "found" for r in results)
print(f"{step:.2f} {found}", file=sys.stderr)
EOF
cat >"$work/pandas_geocode.py" <<'EOF'
import csv, sys, time
import pandas as pd
import terrix, terrix.pandas
df = pd.read_csv(sys.argv[1], header=None, names=["query"], dtype=str, keep_default_na=False,
                 sep="\t", quoting=3)
start = time.perf_counter()
with terrix.open(sys.argv[2]) as ds:
    out = terrix.pandas.geocode(df, "query", ds=ds, exact=sys.argv[3] == "exact")
step = time.perf_counter() - start
print(f"{step:.2f} {(out['status'] == 'found').sum()}", file=sys.stderr)
if len(sys.argv) > 4:  # the frame as find --batch writes its rows
    out.to_csv(sys.argv[4], sep="\t", index=False, quoting=csv.QUOTE_NONE, na_rep="",
               float_format="%.6f", lineterminator="\n")
EOF
cat >"$work/merge.py" <<'EOF'
import sys, time
import pandas as pd
df = pd.read_csv(sys.argv[1], header=None, names=["comune"], dtype=str, keep_default_na=False,
                 sep="\t", quoting=3)
comuni = pd.read_csv(sys.argv[2], sep="\t", dtype=str, keep_default_na=False)
start = time.perf_counter()
comuni["key"] = comuni["name"].str.upper().str.strip()
df["key"] = df["comune"].str.upper().str.strip()
counts = comuni.groupby("key").size().rename("candidates")
one = comuni.drop_duplicates("key")
out = df.merge(one, on="key", how="left").merge(counts, left_on="key", right_index=True, how="left")
step = time.perf_counter() - start
print(f"{step:.2f} {(out['candidates'] == 1).sum()}", file=sys.stderr)
EOF

# best RUNS COMMAND...: "SECONDS KB STEP FOUND", the run of the smallest time.
best() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" 2>"$work/step" >/dev/null
    echo "$(cat "$work/time") $(tail -n 1 "$work/step")"
  done | sort -n | head -n 1
}
r_geocode=$(best "$python" "$work/geocode.py" "$work/names.txt" "$data" matched)
r_geocode_exact=$(best "$python" "$work/geocode.py" "$work/names.txt" "$data" exact)
r_pandas=$(best "$python" "$work/pandas_geocode.py" "$work/names.txt" "$data" matched)
r_pandas_exact=$(best "$python" "$work/pandas_geocode.py" "$work/names.txt" "$data" exact)
r_merge=$(best "$python" "$work/merge.py" "$work/names.txt" data/comuni.tsv)
find_batch() {  # find_batch NAME [OPTION]: its output in $work/NAME.tsv
  best sh -c "'$terrix' find -d '$data' --batch ${2:-} '$work/names.txt' >'$work/$1.tsv'; \
    echo \"- \$(cut -f2 '$work/$1.tsv' | grep -c '^found$')\" >&2"
}
r_find=$(find_batch find)
r_find_exact=$(find_batch find_exact --exact)

echo "$rows names (one in ten misspelt)"
printf '%-44s %9s %9s %10s %10s\n' "" "seconds" "step s" "found" "peak KB"
show() {
  read -r s kb step found <<<"$2"
  printf '%-44s %9s %9s %10s %10s\n' "$1" "$s" "$step" "$found" "$kb"
}
show "DataSet.geocode (python3)" "$r_geocode"
show "DataSet.geocode, exact (python3)" "$r_geocode_exact"
show "terrix.pandas.geocode (python3)" "$r_pandas"
show "terrix.pandas.geocode, exact (python3)" "$r_pandas_exact"
show "pandas merge on upper-cased names" "$r_merge"
show "terrix-data find --batch" "$r_find"
show "terrix-data find --batch --exact" "$r_find_exact"

# The frame row for row against find --batch (not timed).
for mode in matched exact; do
  want=$work/find.tsv
  [ "$mode" = exact ] && want=$work/find_exact.tsv
  "$python" "$work/pandas_geocode.py" "$work/names.txt" "$data" "$mode" "$work/frame.tsv" 2>/dev/null
  if cmp -s "$work/frame.tsv" "$want"; then
    echo "terrix.pandas.geocode ($mode) = find --batch: the same rows, byte for byte"
  else
    echo "terrix.pandas.geocode ($mode) differs from find --batch:" >&2
    diff "$work/frame.tsv" "$want" | head -n 5 >&2
    exit 1
  fi
done
