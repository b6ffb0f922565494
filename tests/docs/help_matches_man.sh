#!/usr/bin/env bash
# The manual pages and --help name the same options: for each program, and
# for each command of terrix-data, the options its --help mentions against
# those of its lines in the page's SYNOPSIS. A difference is named, option
# by option, with the side that lacks it.
#
# usage: help_matches_man.sh DOCS_DIR TERRIX_DATA [TERRIX] [TERRIX_WINDOW]
# (a program not built is left out).
set -u
docs=$1
data=$2
terrix=${3:-}
window=${4:-}
failures=0

# Options in a text: -x or --word, not inside a word (FILE.tsv, file-name).
options_in() {
  grep -oE '(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*' | sed 's/^[^-]*//' | sort -u
}

# The SYNOPSIS lines of a page that start with ".B WHAT" (WHAT exactly, then
# nothing or an option), each up to its .br, with \- as -.
synopsis_of() {
  local page=$1 what=$2
  sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$page" | sed 's/\\-/-/g' | awk -v what="$what" '
    /^\.br/ { inside = 0; next }
    $0 == ".B " what || index($0, ".B " what " -") == 1 { inside = 1 }
    inside { print }'
}

# compare LABEL HELP_OPTIONS MAN_OPTIONS
compare() {
  local label=$1 help=$2 man=$3 only
  only=$(comm -23 <(echo "$help") <(echo "$man") | tr '\n' ' ')
  [ -n "${only// /}" ] && { echo "FAIL: $label: --help names $only but the manual page does not"; failures=$((failures + 1)); }
  only=$(comm -13 <(echo "$help") <(echo "$man") | tr '\n' ' ')
  [ -n "${only// /}" ] && { echo "FAIL: $label: the manual page names $only but --help does not"; failures=$((failures + 1)); }
  return 0
}

for command in build build-coast check dump keys find search near map screen; do
  help=$("$data" "$command" --help 2>&1 | options_in)
  man=$(synopsis_of "$docs/terrix-data.1" "terrix-data $command" | options_in)
  [ -z "$man" ] && [ -z "$help" ] && continue
  compare "terrix-data $command" "$help" "$man"
done
# Every option of a command's --help is explained under OPTIONS.
all=$(for command in build build-coast check dump keys find search near map screen; do
  "$data" "$command" --help 2>&1
done | options_in)
explained=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$docs/terrix-data.1" | sed 's/\\-/-/g; s/\\f[BIRP]//g' |
  awk '/^\.TP/ { getline; print }' | options_in)
missing=$(comm -23 <(echo "$all") <(echo "$explained") | tr '\n' ' ')
if [ -n "${missing// /}" ]; then
  echo "FAIL: terrix-data: OPTIONS in the manual page does not explain $missing"
  failures=$((failures + 1))
fi

for program in "$terrix" "$window"; do
  [ -n "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  compare "$name" "$("$program" --help 2>&1 | options_in)" \
    "$(synopsis_of "$docs/terrix.1" "$name" | options_in)"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures differences between --help and the manual pages"
  exit 1
fi
echo "ok: --help and the manual pages name the same options"
