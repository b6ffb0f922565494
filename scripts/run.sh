#!/usr/bin/env bash
# Set up, build and start TERRIX in this terminal, on the bundled data.
# Arguments go to terrix (e.g. --help).
#
# Each step says what it does on a line of its own; on a terminal the build
# shows its progress on one line that it rewrites ([ 45%] and the file
# being compiled). The whole build log is build/step.log; a failed step
# shows its end.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { echo "== $*"; }

# Shows the build's "[ NN%] ..." lines on one rewritten line of a terminal
# (none elsewhere), every line going to the log. Read by the shell line by
# line, so each shows as the build prints it (an awk would read the pipe in
# blocks and show nothing until one is full).
progress() {
  local log=$1 width line
  width=$(tput cols 2>/dev/null || echo 80)
  if [ -t 1 ]; then
    {
      while IFS= read -r line || [ -n "$line" ]; do
        printf '%s\n' "$line" >&3
        if [[ $line =~ ^\[\ *[0-9]+%\] ]]; then printf '\r\033[K%s' "${line:0:width-1}"; fi
      done
      printf '\r\033[K'
    } 3>"$log"
  else
    cat >"$log"
  fi
}

step "1/4 the Debian packages (scripts/setup.sh)"
bash scripts/setup.sh
mkdir -p build
step "2/4 configuring build/"
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTERRIX_BENCH=OFF \
  >build/step.log 2>&1; then
  tail -n 60 build/step.log
  exit 1
fi
step "3/4 building the programs and the data files (about half a minute the first time)"
if ! cmake --build build -j"$(nproc)" 2>&1 | progress build/step.log; then
  tail -n 60 build/step.log
  exit 1
fi
step "4/4 starting build/terrix in build/data"
cd build/data
exec ../terrix "$@"
