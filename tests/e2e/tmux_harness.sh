# What the end-to-end scripts share, sourced by them: a private tmux server,
# a scratch folder removed at the end, pass/fail counting, runs of terrix in
# their own sessions, and waits that return as soon as the awaited screen
# or end has come (30 s at most, for a loaded machine).
#
# The script sets `bin` (the program that start runs) and `sock` (the tmux
# socket's name) before it sources this file.

work=$(mktemp -d)
T() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  T kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# start NAME COLUMNS ROWS DIR [VAR=value ...]: runs $bin in DIR in a new
# session; its status goes to $work/NAME.rc, the terminal modes before and
# after to $work/NAME.before and .after, its pid to $work/NAME.pid.
start() {
  local name=$1 cols=$2 rows=$3 dir=$4
  shift 4
  local envs=""
  for e in "$@"; do envs+="export $(printf '%q' "$e"); "; done
  cat >"$work/$name.sh" <<EOS
cd "$dir"
ulimit -c 0
$envs
stty -a >"$work/$name.before"
sh -c 'echo \$\$ >"$work/$name.pid"; exec "$bin"'
echo \$? >"$work/$name.rc.tmp"
stty -a >"$work/$name.after"
mv "$work/$name.rc.tmp" "$work/$name.rc"
sleep 600
EOS
  T new-session -d -s "$name" -x "$cols" -y "$rows" "bash $work/$name.sh"
}

screen_of() { T capture-pane -p -t "$1"; }

# wait_for NAME TEXT: true once TEXT is on the screen.
wait_for() {
  local i
  for i in $(seq 300); do
    screen_of "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  return 1
}

# wait_match NAME REGEX: true once a line matches REGEX.
wait_match() {
  local i
  for i in $(seq 300); do
    screen_of "$1" | grep -q -- "$2" && return 0
    sleep 0.1
  done
  return 1
}

# wait_gone NAME TEXT: true once TEXT has left the screen.
wait_gone() {
  local i
  for i in $(seq 300); do
    screen_of "$1" | grep -qF -- "$2" || return 0
    sleep 0.1
  done
  return 1
}

# wait_end NAME: prints the exit status once the program has ended, else
# "still running".
wait_end() {
  local i
  for i in $(seq 300); do
    [ -f "$work/$1.rc" ] && { cat "$work/$1.rc"; return 0; }
    sleep 0.1
  done
  echo "still running"
}

# modes_kept NAME: the terminal modes after the run are those before it.
modes_kept() {
  diff <(sed 's/rows [0-9]*; columns [0-9]*;//' "$work/$1.before") \
    <(sed 's/rows [0-9]*; columns [0-9]*;//' "$work/$1.after") >/dev/null
}
