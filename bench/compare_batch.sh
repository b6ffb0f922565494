#!/usr/bin/env bash
# Two terrix-data binaries side by side on the batch commands: the same
# inputs through find --batch and near in every format and input mode, the
# outputs compared byte for byte (and the exit status and standard error).
# For a change of structure or speed that must not change what is written.
#
# usage: bench/compare_batch.sh OLD_TERRIX_DATA NEW_TERRIX_DATA DATA_DIR [ROWS]
# NEW_ARGS (say "--jobs 8") is added to every batch run of the new binary.
# ROWS generated names (default 5000), a tenth of them misspelt, in mixed
# case with blanks around some; points at random in and around Italy.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1 new=$2 data=$3 rows=${4:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 bench/make_queries.py data/comuni.tsv "$rows" 7 >"$work/names.txt"
python3 - "$work" "$rows" <<'PY'
import random, sys
work, rows = sys.argv[1], int(sys.argv[2])
rng = random.Random(3)
names = open(work + "/names.txt", encoding="utf-8").read().splitlines()
provinces = ["MI", "mi", "LE", "BZ", "RM", "", " co ", "XX", "MB", "FC"]
with open(work + "/names.csv", "w", encoding="utf-8", newline="") as f:
    f.write("id,Comune,prov,note\r\n")
    for i, n in enumerate(names):
        shown = [n, n.upper(), n.lower(), "  " + n + " "][rng.randrange(4)]
        q = '"' + shown.replace('"', '""') + '"' if "," in shown or '"' in shown else shown
        f.write("%d,%s,%s,%s\r\n" % (i, q, rng.choice(provinces), "x" if i % 7 else ""))
        if i % 1000 == 999:  # a wide row, a short one, odd bytes
            f.write('%d,Roma,RM,a,"extra \x01 \\ field",more\r\n%d,Bozen\r\n' % (i, i))
            f.write('%d,"Cant\u00f9 \ufffd",,"tab\there"\r\n' % i)
with open(work + "/mixed.txt", "w", encoding="utf-8") as f:
    for n in names:
        f.write([n, n.upper(), n.lower(), " " + n + "\t"][rng.randrange(4)] + "\n")
forms = ["%.4f %.4f", "%.5f,%.5f", "%.3f;%.3f", "%.2f\t%.2f"]
with open(work + "/points.txt", "w") as f, open(work + "/points.csv", "w") as c, \
        open(work + "/points.ssv", "w") as s:
    c.write("lat,lon,name\n")
    s.write("lat;lon\n")
    for i in range(rows // 5):
        lat, lon = rng.uniform(35, 48), rng.uniform(5, 20)
        f.write(rng.choice(forms) % (lat, lon) + "\n")
        c.write("%.5f,%.5f,p%d\n" % (lat, lon, i))
        s.write(("%.4f;%.4f\n" % (lat, lon)).replace(".", ","))
    f.write("45:28:00 9:11:00\n45:75:00 9:11:00\n-1 200\nnonsense\n\n46:30 11:20:30\n")
PY

runs=(
  "find --batch tests/batch/customers.csv --column comune --province-column prov"
  "find --batch tests/batch/customers.csv --column comune"
  "find --batch --exact tests/batch/customers.csv --column comune --province-column prov"
  "find --batch $work/names.txt"
  "find --batch --exact $work/names.txt"
  "find --batch $work/mixed.txt"
  "find --batch $work/names.csv --column comune --province-column PROV"
  "near --batch $work/points.txt"
  "near --batch -n 3 --german $work/points.txt"
  "near --batch $work/points.csv --lat-column lat --lon-column lon"
  "near --batch -n 2 $work/points.ssv --lat-column lat --lon-column lon --delimiter ;"
  "near 45.4642 9.19 -n 5"
  "near 45:28:00 9:11:00"
  "near 45:75:00 9:11:00"
)
failed=0
for r in "${runs[@]}"; do
  for format in tsv csv jsonl; do
    for bin in old new; do
      exe=$old extra=""
      if [ $bin = new ]; then exe=$new; case $r in *--batch*) extra=${NEW_ARGS:-};; esac; fi
      # shellcheck disable=SC2086
      status=0; "$exe" $r $extra -d "$data" --format $format >"$work/$bin.out" 2>"$work/$bin.err" || status=$?
      echo "$status" >>"$work/$bin.err"
    done
    if cmp -s "$work/old.out" "$work/new.out" && cmp -s "$work/old.err" "$work/new.err"; then
      echo "same      $(wc -c <"$work/new.out") bytes: $r --format $format"
    else
      echo "DIFFERENT: $r --format $format"
      diff <(head -c 200000 "$work/old.out") <(head -c 200000 "$work/new.out") | head -5 || true
      diff "$work/old.err" "$work/new.err" | head -5 || true
      failed=1
    fi
  done
done
exit $failed
