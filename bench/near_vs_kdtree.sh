#!/usr/bin/env bash
# The nearest comune of many points side by side: terrix-data near --batch
# against scipy's cKDTree doing the same job on the same machine in the
# same run.
#
# Two point sets of ROWS points each: at random over the box 35-48 N,
# 5-20 E (mostly sea and abroad), and on land (a random comune's centre
# moved by up to 0.03 degrees either way). Both programs are timed as whole
# processes, from the input file to the output file: terrix-data opens its
# data set (and builds its index there), reads the points and writes its
# TSV of every column; the Python program imports numpy and scipy, reads
# the coordinates of the same records (a dump of the coordinates file made
# beforehand, not timed), builds its tree on the unit sphere (timed, and
# shown apart), queries it, and writes the point, the name and the
# great-circle distance. The names found are then compared point by point
# (the two may differ only where two comuni are equally near). The smallest
# of RUNS runs is shown.
#
# usage: bench/near_vs_kdtree.sh [BUILD_DIR]   (default build-bench)
# ROWS (default 100000), RUNS (default 3). Exits 77 without python3-scipy.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rows=${ROWS:-100000}
runs=${RUNS:-3}
python=/usr/bin/python3  # Debian's, with its numpy and scipy
for tool in "$python" /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "near_vs_kdtree: $tool is missing" >&2; exit 2; }
done
if ! "$python" -c 'import numpy, scipy.spatial' 2>/dev/null; then
  echo "near_vs_kdtree: python3-scipy is missing (scripts/setup.sh --test installs it)" >&2
  exit 77
fi
if [ ! -x "$build/terrix-data" ] || [ ! -f "$build/data/terrix.ext" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j8 --target terrix-data terrix_data_files >/dev/null
fi
terrix=$(realpath "$build/terrix-data")
data=$(realpath "$build/data")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The records the Italian names show, one line each: coord_index, name,
# latitude and longitude offsets.
"$terrix" dump -d "$data" |
  awk -F'\t' 'NR > 1 && $9 <= 2 { print $6 "\t" $2 "\t" $7 "\t" $8 }' | sort -n -u >"$work/records.tsv"

"$python" - "$rows" "$work" <<'EOF'
import random, sys
rows, work = int(sys.argv[1]), sys.argv[2]
rng = random.Random(23)
with open(f"{work}/box.txt", "w") as out:
    for _ in range(rows):
        out.write(f"{rng.uniform(35, 48):.6f} {rng.uniform(5, 20):.6f}\n")
centres = []
with open(f"{work}/records.tsv") as f:
    for line in f:
        _, _, lat, lon = line.rstrip("\n").split("\t")
        centres.append(((int(lat) + 126000) / 3600, (int(lon) + 18000) / 3600))
with open(f"{work}/land.txt", "w") as out:
    for _ in range(rows):
        lat, lon = rng.choice(centres)
        out.write(f"{lat + rng.uniform(-0.03, 0.03):.6f} {lon + rng.uniform(-0.03, 0.03):.6f}\n")
EOF

cat >"$work/kdtree.py" <<'EOF'
# The nearest record of each point with scipy's cKDTree on the unit sphere.
import sys, time
import numpy as np
from scipy.spatial import cKDTree

records, points, output = sys.argv[1:4]
names, lat_offsets, lon_offsets = [], [], []
with open(records, encoding="utf-8") as f:
    for line in f:
        _, name, lat, lon = line.rstrip("\n").split("\t")
        names.append(name)
        lat_offsets.append(int(lat))
        lon_offsets.append(int(lon))
lat = (np.array(lat_offsets, dtype=float) + 126000) / 3600
lon = (np.array(lon_offsets, dtype=float) + 18000) / 3600

def unit(la, lo):
    p, l = np.radians(la), np.radians(lo)
    return np.column_stack((np.cos(p) * np.cos(l), np.cos(p) * np.sin(l), np.sin(p)))

start = time.perf_counter()
tree = cKDTree(unit(lat, lon))
built = time.perf_counter() - start
q = np.loadtxt(points, dtype=float, ndmin=2)
start = time.perf_counter()
_, found = tree.query(unit(q[:, 0], q[:, 1]), k=1)
queried = time.perf_counter() - start
p1, p2 = np.radians(q[:, 0]), np.radians(lat[found])
a = np.sin((p2 - p1) / 2) ** 2 + np.cos(p1) * np.cos(p2) * np.sin(np.radians(lon[found] - q[:, 1]) / 2) ** 2
km = 2 * 6371.0088 * np.arcsin(np.minimum(1, np.sqrt(a)))
with open(output, "w", encoding="utf-8") as out:
    out.write("point\tname\tdistance_km\n")
    for (la, lo), i, d in zip(q, found, km):
        out.write(f"{la:.6f} {lo:.6f}\t{names[i]}\t{d:.3f}\n")
print(f"{built * 1000:.2f} {queried * 1000:.1f}", file=sys.stderr)
EOF

# best RUNS COMMAND...: "SECONDS KB", the smallest time and peak of RUNS runs.
best() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -n 1
  done | sort -n | head -n 1
}
printf '%-10s %-34s %9s %10s %9s\n' "points" "" "seconds" "points/s" "peak KB"
rate() { awk -v r="$rows" -v s="$1" 'BEGIN { printf "%.0f", (s > 0 ? r / s : 0) }'; }
for set in box land; do
  t_terrix=$(best sh -c "'$terrix' near -d '$data' --batch '$work/$set.txt' >'$work/$set-terrix.tsv'")
  t_scipy=$(best sh -c "'$python' '$work/kdtree.py' '$work/records.tsv' '$work/$set.txt' \
    '$work/$set-scipy.tsv' 2>'$work/$set-scipy.times'")
  read -r build_ms query_ms <"$work/$set-scipy.times"
  differ=$(paste <(tail -n +2 "$work/$set-terrix.tsv" | cut -f5) \
    <(tail -n +2 "$work/$set-scipy.tsv" | cut -f2) | awk -F'\t' '$1 != $2' | wc -l)
  read -r ts tm <<<"$t_terrix"
  read -r ss sm <<<"$t_scipy"
  printf '%-10s %-34s %9s %10s %9s\n' "$set" "terrix-data near --batch" "$ts" "$(rate "$ts")" "$tm"
  printf '%-10s %-34s %9s %10s %9s\n' "" "python3 + scipy cKDTree" "$ss" "$(rate "$ss")" "$sm"
  echo "           (cKDTree: build ${build_ms} ms, query ${query_ms} ms; names that differ: $differ)"
done
