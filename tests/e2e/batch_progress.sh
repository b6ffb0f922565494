#!/usr/bin/env bash
# terrix-data find --batch in a terminal (tmux): the count of rows read on
# standard error, rewritten in place while a long run goes on, the final
# count left on its line; nothing of it in the output, and nothing on
# standard error when that is not a terminal. Then names typed one at a
# time are answered one at a time.
#
# usage: batch_progress.sh TERRIX_DATA DATA_DIR
# Exit 77 (skipped) when tmux is missing.
set -u
tool=$(realpath "$1")
data=$(realpath "$2")
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
sock="terrix-progress-$$"
bin=$tool
. "$(dirname "$0")/tmux_harness.sh"

# Five blocks of 4096 names, half a second apart: a run of two seconds.
cat >"$work/slow.sh" <<'EOF'
for block in 1 2 3 4 5; do
  for i in $(seq 4096); do echo Roma; done
  sleep 0.5
done
EOF
cat >"$work/run.sh" <<EOF
bash "$work/slow.sh" | "$tool" find -d "$data" --batch >"$work/out.tsv"
echo \$? >"$work/rc"
sleep 600
EOF
T new-session -d -s p -x 100 -y 10 "bash $work/run.sh"
for _ in $(seq 100); do [ -s "$work/rc" ] && break; sleep 0.1; done
pane=$(T capture-pane -p -t p)
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] && pass "the run ends with status 0" || fail "status"
grep -q "terrix-data find: 20480 rows" <<<"$pane" && pass "the final count stays on the terminal" ||
  { fail "no final count"; echo "$pane"; }
[ "$(wc -l <"$work/out.tsv")" = 20481 ] && ! grep -q "rows" "$work/out.tsv" &&
  pass "the output holds the rows only" || fail "the output: $(wc -l <"$work/out.tsv") lines"

bash "$work/slow.sh" | "$tool" find -d "$data" --batch >/dev/null 2>"$work/err"
[ ! -s "$work/err" ] && pass "no count when standard error is not a terminal" ||
  fail "standard error: $(head -c 200 "$work/err")"

# Names typed at a terminal: each answered before the next is typed.
cat >"$work/typed.sh" <<EOF
"$tool" find -d "$data" --batch >"$work/typed.tsv"
sleep 600
EOF
T new-session -d -s t -x 100 -y 10 "bash $work/typed.sh"
sleep 0.5
T send-keys -t t -l "Bernareggio"
T send-keys -t t Enter
found=0
for _ in $(seq 300); do
  grep -q "^Bernareggio	found" "$work/typed.tsv" 2>/dev/null && { found=1; break; }
  sleep 0.1
done
[ "$found" = 1 ] && pass "a typed name is answered at once" || fail "no answer to the typed name"
T send-keys -t t C-d

[ $failures -eq 0 ] && echo "all progress checks passed"
[ $failures -eq 0 ]
