#!/usr/bin/env bash
# The manual pages and --help name the same options: for each program, and
# for each command of terrix-data, the options its --help mentions against
# those of its lines in the page's SYNOPSIS. A difference is named, option
# by option, with the side that lacks it. Then each usage line of --help
# (one for each form of a command) must stand in the SYNOPSIS word for word,
# in the same order. The commands are those terrix-data --help lists. Then:
# the keys map's and screen's --help name for --keys stand in the page,
# both say screen adds a final Esc, and build's and build-coast's --help
# say they write into the current directory.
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

# The SYNOPSIS of a page as text, one line for each entry up to its .br:
# .B and .I words as they are, the alternating .RB .IR .BR .RI words joined.
synopsis_text() {
  sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$1" | sed 's/\\-/-/g' | awk '
    function words(s,   n, i, c, quoted, w) {
      n = 0; w = ""; quoted = 0; has = 0
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\"") { quoted = !quoted; has = 1; continue }
        if (c == " " && !quoted) { if (has) arg[++n] = w; w = ""; has = 0; continue }
        w = w c; has = 1
      }
      if (has) arg[++n] = w
      return n
    }
    /^\.br/ { if (entry != "") print entry; entry = ""; next }
    /^\.SH/ { if (entry != "") print entry; entry = ""; next }
    /^\.[BIR][BIR]? / || /^\.[BIR][BIR]?$/ {
      macro = $1; n = words(substr($0, length(macro) + 2)); text = ""
      for (i = 1; i <= n; i++) text = text (length(macro) == 2 && i > 1 ? " " : "") arg[i]
      entry = entry (entry == "" ? "" : " ") text
    }'
}

# The usage lines of a --help, one for each form, continuation lines joined,
# after "usage: " and without the program's own name.
usage_lines() {
  awk '/^$/ { exit }
    /^usage: / || /^       [a-z]/ { if (line != "") print line; sub(/^(usage: |       )/, ""); line = $0; next }
    { sub(/^ +/, ""); line = line " " $0 }
    END { if (line != "") print line }'
}

# same LABEL HELP_LINES MAN_LINES: the usage lines of --help in the SYNOPSIS.
same() {
  [ "$2" = "$3" ] && return 0
  echo "FAIL: $1: the usage lines of --help and of the manual page differ:"
  diff <(echo "$2") <(echo "$3") | sed -n 's/^</  --help:/p; s/^>/  manual:/p'
  failures=$((failures + 1))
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

# Every command terrix-data --help lists.
commands=$("$data" --help | awk '/^commands:/ { on = 1; next } on && /^$/ { exit }
  on && /^  [a-z]/ { if (!seen[$1]++) print $1 }')
[ -n "$commands" ] || { echo "FAIL: terrix-data --help lists no command"; exit 1; }
for command in $commands; do
  help=$("$data" "$command" --help 2>&1 | options_in)
  man=$(synopsis_of "$docs/terrix-data.1" "terrix-data $command" | options_in)
  [ -z "$man" ] && [ -z "$help" ] && continue
  compare "terrix-data $command" "$help" "$man"
  same "terrix-data $command" "$("$data" "$command" --help 2>&1 | usage_lines)" \
    "$(synopsis_text "$docs/terrix-data.1" | grep -E "^terrix-data $command( |\$)")"
done
# Every option of a command's --help is explained under OPTIONS.
all=$(for command in $commands; do
  "$data" "$command" --help 2>&1
done | options_in)
explained=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$docs/terrix-data.1" | sed 's/\\-/-/g; s/\\f[BIRP]//g' |
  awk '/^\.TP/ { getline; print }' | options_in)
missing=$(comm -23 <(echo "$all") <(echo "$explained") | tr '\n' ' ')
if [ -n "${missing// /}" ]; then
  echo "FAIL: terrix-data: OPTIONS in the manual page does not explain $missing"
  failures=$((failures + 1))
fi

# The keys a --keys script names ({F1}, {Click X,Y}, ...) in map's and
# screen's --help stand in the manual page too, and both say that screen
# adds a final Esc.
page=$(sed 's/\\-/-/g; s/\\f[BIRP]//g; s/" "//g; s/^\.[BIR]*R* //' "$docs/terrix-data.1")
for command in map screen; do
  for key in $("$data" "$command" --help 2>&1 | grep -oE '\{[A-Za-z0-9]+( [A-Z],[A-Z])?\}' | tr ' ' '~' | sort -u); do
    key=${key//\~/ }
    grep -qF -- "$key" <<<"$page" || {
      echo "FAIL: terrix-data $command: --help names the key $key but the manual page does not"
      failures=$((failures + 1))
    }
  done
done
"$data" screen --help 2>&1 | tr '\n' ' ' | grep -qi "an esc is added" &&
  tr '\n' ' ' <<<"$page" | grep -qi "a final esc is added" || {
  echo "FAIL: terrix-data screen: --help and the manual page do not both say that an Esc is added"
  failures=$((failures + 1))
}
# build and build-coast write into the current directory (or -d DIR): their
# --help says so, and not where the reading commands look for the files.
for command in build build-coast; do
  help=$("$data" "$command" --help 2>&1 | tr '\n' ' ')
  grep -q "DIR: the current directory unless -d is given" <<<"$help" &&
    ! grep -q "installed data directory" <<<"$help" || {
    echo "FAIL: terrix-data $command: --help does not say it writes into the current directory"
    failures=$((failures + 1))
  }
done

for program in "$terrix" "$window"; do
  [ -n "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  compare "$name" "$("$program" --help 2>&1 | options_in)" \
    "$(synopsis_of "$docs/terrix.1" "$name" | options_in)"
  same "$name" "$("$program" --help 2>&1 | usage_lines)" \
    "$(synopsis_text "$docs/terrix.1" | grep -E "^$name( |\$)")"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures differences between --help and the manual pages"
  exit 1
fi
echo "ok: --help and the manual pages name the same options"
