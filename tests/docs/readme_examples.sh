#!/usr/bin/env bash
# The README's examples run as written from the repository's root, in a
# scratch directory that sees the repository's files and this build as
# build/:
# - every line of its ```sh blocks that starts with build/terrix-data, and
#   every `build/terrix-data ...` in its text given with arguments, must end
#   with status 0 and write nothing on standard error;
# - every ```python block runs with PYTHONPATH=build/python, as the README
#   says, on the interpreter the module was built for (left out, and said
#   so, when the module is not built or a module it imports besides terrix
#   is missing);
# - every `python3 tools/NAME.py` line of its ```sh blocks names each option
#   the tool requires (those tools read sources from outside the repository
#   and write into it, so they are not run).
#
# usage: readme_examples.sh SOURCE_DIR BUILD_DIR [PYTHON]
#   PYTHON: the interpreter of the Python module, empty when it is not built.
# Exit 77 (skipped) when the build has no data files.
set -u
src=$(realpath "$1")
build=$(realpath "$2")
python=${3:-}
[ -f "$build/data/terrix.nom" ] || { echo "no data files in $build/data: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "$src"/*; do ln -s "$entry" "$work/$(basename "$entry")"; done
rm -f "$work/build"
ln -s "$build" "$work/build"
readme=$src/README.md

failures=0 count=0

# The lines of the README's blocks of one language, fences left out, each
# block ended by a line "<<end>>".
blocks() {
  awk -v lang="$1" '
    /^ *```/ && inside { inside = 0; print "<<end>>"; next }
    $0 ~ "^ *```" lang "$" { inside = 1; next }
    inside'
}

# The shell examples: sh block lines and inline code spans.
while IFS= read -r line; do
  count=$((count + 1))
  if (cd "$work" && bash -c "$line" >"$work/.out" 2>"$work/.err") && [ ! -s "$work/.err" ]; then
    echo "ok: $line"
  else
    echo "FAIL: $line"
    head -n 5 "$work/.err"
    failures=$((failures + 1))
  fi
done < <({
  blocks sh <"$readme" | sed 's/^ *//' | grep '^build/terrix-data '
  grep -oE '`build/terrix-data [^`]+`' "$readme" | tr -d '`'
} | awk '!seen[$0]++')

[ "$count" -gt 0 ] || { echo "FAIL: no build/terrix-data example in the README"; exit 1; }

# The Python blocks, each a program of its own.
n=0
if [ -z "$python" ]; then
  echo "note: the Python module is not built: its examples are left out"
else
  blocks python <"$readme" | awk -v dir="$work" '
    $0 == "<<end>>" { close(file); n++; next }
    { file = dir "/.example" n ".py"; print > file }'
  for example in "$work"/.example*.py; do
    [ -f "$example" ] || continue
    n=$((n + 1))
    first=$(grep -m1 -v '^import\|^$' "$example")
    if (cd "$work" && PYTHONPATH=build/python "$python" "$example" >"$work/.out" 2>"$work/.err") &&
      [ ! -s "$work/.err" ]; then
      echo "ok: the Python example at \"$first\""
    elif missing=$(grep -oE "No module named '[^']+'" "$work/.err") &&
      ! grep -q "'terrix" <<<"$missing"; then
      echo "note: the Python example at \"$first\" left out: $missing"
    else
      echo "FAIL: the Python example at \"$first\""
      tail -n 5 "$work/.err"
      failures=$((failures + 1))
    fi
  done
  [ "$n" -gt 0 ] || { echo "FAIL: no Python example in the README"; failures=$((failures + 1)); }
fi

# The tools' command lines: each required option named (a required option
# is one of the usage line that stands outside [ ]).
tools_python=${python:-$(command -v python3)}
while IFS= read -r line; do
  [ -n "$tools_python" ] || { echo "note: no python3: the tools' lines are left out"; break; }
  tool=$(awk '{ print $2 }' <<<"$line")
  required=$(cd "$src" && "$tools_python" "$tool" --help 2>/dev/null |
    awk '/^usage:/ { on = 1 } on && /^$/ { exit } on' | tr '\n' ' ' |
    sed -E ':a; s/\[[^][]*\]//g; ta' | grep -oE -- '--?[a-z][a-z-]*' | grep -vx -- '-h')
  [ -n "$(cd "$src" && "$tools_python" "$tool" --help 2>/dev/null | head -n 1)" ] ||
    { echo "FAIL: $tool --help says nothing"; failures=$((failures + 1)); continue; }
  lacking=""
  for option in $required; do
    grep -qE -- "(^| )$option( |=|\$)" <<<"${line%%#*}" || lacking="$lacking $option"
  done
  if [ -z "$lacking" ]; then
    echo "ok: $tool names what it requires"
  else
    echo "FAIL: $line: lacks$lacking (see python3 $tool --help)"
    failures=$((failures + 1))
  fi
done < <(blocks sh <"$readme" | sed 's/^ *//' | grep '^python3 tools/')

[ "$failures" -eq 0 ] || { echo "$failures README examples failed"; exit 1; }
echo "ok: the README's examples run from the root"
