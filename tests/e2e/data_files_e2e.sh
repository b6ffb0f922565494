#!/usr/bin/env bash
# End-to-end runs of the real terrix binary inside tmux on data directories
# whose files are not data files: a FIFO without a writer, a device, a
# directory, a sparse terabyte, a set file that is a FIFO, and files of two
# builds. Each run must end of itself (the waits allow 30 s on a loaded
# machine; a wait on a FIFO would never end) with its error number and a
# readable report, and give the terminal back; SIGTERM at start-up ends the
# program as well.
#
# usage: data_files_e2e.sh TERRIX DATA_DIR
# DATA_DIR holds terrix.nom, terrix.coo and terrix.set of a build. Exit 77
# (skipped) when tmux is missing or the data is not built.
set -u

bin=$(realpath "$1")
datadir=$2
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
for f in terrix.nom terrix.coo terrix.set; do
  [ -f "$datadir/$f" ] || { echo "$datadir/$f is missing: skipped"; exit 77; }
done

sock="terrix-data-e2e-$$"
. "$(dirname "$0")/tmux_harness.sh"

# the whole report, its wrapped lines joined
report_of() { T capture-pane -p -J -t "$1"; }

T start-server \; set-option -g exit-empty off \; set-option -g status off

# case NAME FILE HOW STATUS REPORT: FILE of a copy of the data made HOW.
run_case() {
  local name=$1 file=$2 how=$3 status=$4 report=$5
  local dir="$work/$name.data"
  mkdir -p "$dir"
  cp "$datadir"/terrix.* "$dir/"  # the whole set: a listed file missing is refused
  rm -f "$dir/$file"
  case $how in
    fifo) mkfifo "$dir/$file" ;;
    zero) ln -s /dev/zero "$dir/$file" ;;
    directory) mkdir "$dir/$file" ;;
    terabyte) truncate -s 1T "$dir/$file" ;;
    other-build) head -c -9 "$datadir/$file" >"$dir/$file" ;;  # one record less
  esac
  start "$name" 80 25 "$dir"
  local rc
  rc=$(wait_end "$name")
  if [ "$rc" = "$status" ]; then
    pass "$file as $how: status $status at once"
  else
    fail "$file as $how: status $rc, expected $status"
    [ "$rc" = "still running" ] && kill -KILL "$(cat "$work/$name.pid")" 2>/dev/null
  fi
  report_of "$name" | grep -qF "$report" && pass "$file as $how: the report says '$report'" ||
    fail "$file as $how: no report '$report': $(report_of "$name" | grep -v '^$' | head -3)"
  modes_kept "$name" 2>/dev/null && pass "$file as $how: terminal modes unchanged" ||
    fail "$file as $how: modes changed"
}

run_case nomfifo terrix.nom fifo 101 "terrix.nom: not a regular file"
run_case coofifo terrix.coo fifo 101 "terrix.coo: not a regular file"
run_case nomzero terrix.nom zero 101 "terrix.nom: not a regular file"
run_case coodir terrix.coo directory 101 "terrix.coo: not a regular file"
run_case coobig terrix.coo terabyte 102 "terrix.coo: larger than the data format can address"
run_case setfifo terrix.set fifo 101 "terrix.set: not a regular file"
run_case mixed terrix.coo other-build 103 "terrix.coo: not of the same build"

# SIGTERM as soon as the program runs, before its first screen.
mkdir -p "$work/good"
cp "$datadir"/terrix.* "$work/good/"  # the whole set: a listed file missing is refused
start early 80 25 "$work/good"
for _ in $(seq 500); do [ -s "$work/early.pid" ] && break; sleep 0.02; done
kill -TERM "$(cat "$work/early.pid")" 2>/dev/null
rc=$(wait_end early)
[ "$rc" = 143 ] && pass "SIGTERM at start-up: status 143" || fail "SIGTERM at start-up: status $rc"
modes_kept early && pass "SIGTERM at start-up: terminal modes unchanged" ||
  fail "SIGTERM at start-up: modes changed"

# SIGTERM while F2 scans the most names the format holds (65,536, of which
# most contain "a"): the scan is short, and the signal ends the program
# during it or at the listing's first prompt.
tool="$(dirname "$bin")/terrix-data"
generator="$(dirname "$0")/../../tools/make_synthetic_table.py"
if [ -x "$tool" ] && command -v python3 >/dev/null && [ -f "$generator" ]; then
  python3 "$generator" "$work/synthetic.tsv" && "$tool" build "$work/synthetic.tsv" -d "$work/big" >/dev/null
  start scan 80 25 "$work/big"
  wait_for scan "Italiano"
  T send-keys -t scan -l "a"
  T send-keys -t scan F2
  kill -TERM "$(cat "$work/scan.pid")" 2>/dev/null
  rc=$(wait_end scan)
  [ "$rc" = 143 ] && pass "SIGTERM during a scan of 65,536 names: status 143" ||
    fail "SIGTERM during a scan: status $rc"
  modes_kept scan && pass "SIGTERM during a scan: terminal modes unchanged" ||
    fail "SIGTERM during a scan: modes changed"
fi

[ $failures -eq 0 ] && echo "all data-file end-to-end checks passed" ||
  echo "$failures data-file end-to-end checks failed"
[ $failures -eq 0 ]
