#!/usr/bin/env bash
# Regenerates the seed corpora of the fuzz targets in fuzz/corpus/ (run by
# hand; the seeds are committed). Needs a built terrix-data:
#   bash fuzz/make_corpus.sh build-reliability/terrix-data
#
# record_files seeds: a 2-byte little-endian length of the names file, the
# names file, the coordinates file; built from small slices of the real
# table, plus a few damaged ones. key_decoder seeds: a time-out period byte,
# a table-choice byte, terminal bytes. form_input and main_loop seeds:
# console key codes. text_conversions: text; table_build: table lines.
# coast_file: terrix.cst files built from a few polylines of data/coast.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(realpath "${1:?usage: make_corpus.sh PATH/TO/terrix-data}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- record_files ---
out=fuzz/corpus/record_files
mkdir -p "$out"
# seed NAME TABLE-LINES...: builds the files from the header and those lines.
seed() {
  local name=$1
  shift
  head -n 1 data/comuni.tsv >"$work/table.tsv"
  for range in "$@"; do sed -n "${range}p" data/comuni.tsv >>"$work/table.tsv"; done
  "$tool" build "$work/table.tsv" -d "$work" >/dev/null
  python3 - "$work" "$out/$name" <<'EOF'
import sys, struct
d, target = sys.argv[1], sys.argv[2]
nom = open(d + "/terrix.nom", "rb").read()
coo = open(d + "/terrix.coo", "rb").read()
open(target, "wb").write(struct.pack("<H", len(nom)) + nom + coo)
EOF
}
seed one 2
seed two 2,3
seed torino_ten 2,11
seed bolzano_german 2763,2822     # Italian and German names (kinds 1 and 3)
seed roma_sixty 5224,5284         # more than 40 matches of one letter
# Damaged copies of the ten-name seed: a partial record at the end of each
# file, the files swapped, and every link byte turned.
python3 - "$out" <<'EOF'
import sys, struct
out = sys.argv[1]
blob = open(out + "/torino_ten", "rb").read()
n = struct.unpack("<H", blob[:2])[0]
nom, coo = blob[2:2 + n], blob[2 + n:]
def put(name, nom, coo):
    open(out + "/" + name, "wb").write(struct.pack("<H", len(nom)) + nom + coo)
put("partial_records", nom + nom[:39], coo + coo[:5])
put("swapped", coo, nom)
put("links_turned", bytes(b ^ (0xFF if i % 40 in (2, 3) else 0) for i, b in enumerate(nom)),
    bytes(b ^ (0xFF if i % 9 in (4, 5) else 0) for i, b in enumerate(coo)))
put("empty", b"", b"")
EOF

# --- key_decoder ---
out=fuzz/corpus/key_decoder
mkdir -p "$out"
printf '\x00\x00\x1bOP\x1b[15~\x1b[A\x1b[1;2P\r' >"$out/function_keys"
printf '\x03\x01\x1b\x1b\x1b[[A\x1b[23$x' >"$out/escapes_timeouts"
printf '\x00\x02\xc3\xa0\xc3\xa8\xe2\x82\xac\xff\xc3' >"$out/utf8"
printf '\x00\x03\x1b[?62;4;22c\x1b[6;16;8t\x1b]0;title\x07\x1bPq#0\x1b\\' >"$out/replies_strings"

# --- form_input ---
out=fuzz/corpus/form_input
mkdir -p "$out"
printf 'Roma\x00\x3b' >"$out/type_f1"
printf '\t012\t34\t56\t\x00\x0f\x00\x48\x00\x50\r' >"$out/fields"
printf 'abc\x00\x52xyz\x00\x4b\x00\x4b\x08\x00\x53\x00\x4d\x1b' >"$out/insert_edit"
printf 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\x00\x4d\x00\x4b\x00\x44' >"$out/overflow_name"
printf '\x00\x52%s\x00\x87\x00\x14\x00\x00\x03' "$(printf 'z%.0s' $(seq 1 40))" >"$out/insert_wrap"
# --- main_loop: keys for the whole program (F1 0;59, F2 0;60, F8 0;66, F10 0;68) ---
out=fuzz/corpus/main_loop
mkdir -p "$out"
printf 'roma\x00\x3b\x00\x44XZ+P\x00\x48\x00\x4b\x1b\x1b' >"$out/lookup_map"
printf 'a\x00\x3c\r\r1\r\x00\x42\x00\x44\x1b\x1b' >"$out/search_choose"
printf 'bozen\x00\x3b\x00\x42\x00\x44XXXXXX\x1b\x00\x42bolzano\x00\x3b\x1b' >"$out/german"
printf '\t 12\t29\t00\t41\t54\t00\x00\x44PZZ\x00\x4d\x00\x50\x1b\t\t\t\t99\t99\t99\x00\x44\x1b\x1b' \
  >"$out/typed_coordinates"
printf 'a\x00\x3c$1\r40\r-1\r\x1b' >"$out/search_answers"
# --- text_conversions: UTF-8 and code-page-437 bytes ---
out=fuzz/corpus/text_conversions
mkdir -p "$out"
printf 'Agli\xc3\xa8 Forl\xc3\xac' >"$out/utf8_names"
printf 'Unsere Liebe Frau im Walde-St. Felix \xc3\x9f \xc3\xb6' >"$out/utf8_german"
printf '\x00\x01\x1f\x7f\x80\xe0\xff' >"$out/cp437_controls"
printf '\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x98\xba' >"$out/utf8_frame"

# --- table_build: table lines ('H' first: the header line follows) ---
out=fuzz/corpus/table_build
mkdir -p "$out"
sed -n 2,6p data/comuni.tsv >"$out/five_rows"
sed -n 2777,2778p data/comuni.tsv >"$out/bolzano_bozen"
(sed -n 1p data/comuni.tsv | sed 's/^/H/'; sed -n 5314p data/comuni.tsv) | sed 's/$/\r/' \
  >"$out/header_crlf"
printf '001001\tAgli\xc3\xa8\t2\t1\t1\t45.36\t7.77\t0\n001002\tagli\xc3\xa8\t2\t1\t1\t-45\t7.77\t3276750\n' \
  >"$out/edges"
# --- coast_file: terrix.cst files built from a few polylines of the coast text ---
out=fuzz/corpus/coast_file
mkdir -p "$out"
python3 - data/coast/coast.txt "$work" <<'EOF'
import sys
lines, work = open(sys.argv[1]).read().splitlines(), sys.argv[2]
polylines, current = [], None
for line in lines:
    if line.startswith("#"):
        continue
    if line[0].isalpha():
        current = [line]
        polylines.append(current)
    else:
        current.append(line)
def pick(kind, count, longest=60):
    chosen = [p for p in polylines if p[0].split()[0] == kind][:count]
    return [p[:longest] for p in chosen]
seeds = {
    "lakes": pick("lake", 3),
    "border": pick("border", 1, 200),
    "coast_and_islands": pick("coast", 4) + pick("island", 1),
    "every_kind": pick("coast", 1) + pick("lake", 1) + pick("island", 1) + pick("border", 1),
}
for name, chosen in seeds.items():
    open(f"{work}/{name}.txt", "w").write("\n".join(l for p in chosen for l in p) + "\n")
EOF
for name in lakes border coast_and_islands every_kind; do
  "$tool" build-coast "$work/$name.txt" -d "$work" >/dev/null
  cp "$work/terrix.cst" "$out/$name"
done
head -c 300 "$out/every_kind" >"$out/cut_short"
printf 'TRXCST01' >"$out/header_only"

echo "seed corpora written to fuzz/corpus/"
