#!/usr/bin/env bash
# The README's examples run as written from the repository's root: every
# line of its ```sh blocks that starts with build/terrix-data runs, in a
# scratch directory that sees the repository's files and this build as
# build/, and must end with status 0 and write nothing on standard error.
#
# usage: readme_examples.sh SOURCE_DIR BUILD_DIR
# Exit 77 (skipped) when the build has no data files.
set -u
src=$(realpath "$1")
build=$(realpath "$2")
[ -f "$build/data/terrix.nom" ] || { echo "no data files in $build/data: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "$src"/*; do ln -s "$entry" "$work/$(basename "$entry")"; done
rm -f "$work/build"
ln -s "$build" "$work/build"

failures=0 count=0
while IFS= read -r line; do
  count=$((count + 1))
  if (cd "$work" && bash -c "$line" >"$work/.out" 2>"$work/.err") && [ ! -s "$work/.err" ]; then
    echo "ok: $line"
  else
    echo "FAIL: $line"
    head -n 5 "$work/.err"
    failures=$((failures + 1))
  fi
done < <(awk '/^ *```sh/ { inside = 1; next } /^ *```/ { inside = 0 } inside' "$src/README.md" |
  sed 's/^ *//' | grep '^build/terrix-data ')

[ "$count" -gt 0 ] || { echo "FAIL: no build/terrix-data example in the README"; exit 1; }
[ "$failures" -eq 0 ] || { echo "$failures of $count README examples failed"; exit 1; }
echo "ok: the $count README examples run from the root"
