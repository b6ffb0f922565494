#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the
# programs, the record files, the man pages; then runs the installed
# programs from another directory, as a user of the installation would.
#
# usage: install_test.sh BUILD_DIR
set -u
build=$(realpath "$1")
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
sock="terrix-install-$$"
T() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  T kill-server >/dev/null 2>&1
  rm -rf "$prefix" "$elsewhere"
}
trap cleanup EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

cmake --install "$build" --prefix "$prefix/usr" >"$prefix/install.log" 2>&1 ||
  { cat "$prefix/install.log"; exit 1; }
moved="$prefix/moved"
mv "$prefix/usr" "$moved"  # the installation works wherever it is put

# The front ends this build has (either can be left out of a build).
for p in terrix terrix-window terrix-data; do
  [ -x "$build/$p" ] && check "bin/$p installed" test -x "$moved/bin/$p"
done
for f in share/terrix/terrix.nom share/terrix/terrix.coo share/terrix/terrix.ext share/terrix/terrix.key \
  share/terrix/terrix.set share/terrix/terrix.cst share/man/man1/terrix.1 \
  share/man/man1/terrix-data.1; do
  check "$f installed" test -s "$moved/$f"
done
check "the installed data is clean" "$moved/bin/terrix-data" check -d "$moved/share/terrix"
check "installed terrix-data near reads terrix.ext too" sh -c \
  "cd '$elsewhere' && '$moved/bin/terrix-data' near 41.89 12.48 | grep -q 'ROMA.*058091'"
check "installed terrix-data finds its data from any directory" sh -c \
  "cd '$elsewhere' && '$moved/bin/terrix-data' find roma | grep -q 'Roma (RM) Lazio' &&
   '$moved/bin/terrix-data' check >/dev/null"
# Every command that terrix-data --help lists has its place in the manual.
commands=$("$moved/bin/terrix-data" --help | sed -n '/^commands:/,/^$/s/^  \([a-z-]*\).*/\1/p')
check "terrix-data --help lists commands" test -n "$commands"
for c in $commands; do
  check "terrix-data.1 describes $c" grep -q "^\.B terrix-data $c\$\|^\.B terrix-data $c " \
    "$moved/share/man/man1/terrix-data.1"
done
# The Python module, when this build has it: found under the moved prefix,
# finding the data of its installation from any directory.
if ls "$build"/python/terrix/_terrix*.so >/dev/null 2>&1; then
  package=$(cd "$moved" && ls -d lib/python3*/*-packages 2>/dev/null | head -n 1)
  check "the Python module is installed" test -n "$package"
  check "the installed module finds its data from any directory" sh -c \
    "cd '$elsewhere' && PYTHONPATH='$moved/$package' /usr/bin/python3 -c \
     'import terrix; ds = terrix.open(); assert ds.find(\"roma\").comune.istat == \"058091\"'"
fi
check "man page renders" sh -c "man -l '$moved/share/man/man1/terrix.1' 2>/dev/null | grep -q F10 || \
  grep -q F10 '$moved/share/man/man1/terrix.1'"

# The installed terrix, started from a directory without data files.
if [ -x "$build/terrix" ] && command -v tmux >/dev/null 2>&1; then
  T new-session -d -s i -x 80 -y 25 \
    "cd '$elsewhere' && '$moved/bin/terrix'; echo \$? >'$elsewhere/rc'; sleep 5"
  T send-keys -t i roma F1
  found=0
  for _ in $(seq 300); do
    T capture-pane -t i -p 2>/dev/null | grep -q "Roma (RM) Lazio" && { found=1; break; }
    sleep 0.1
  done
  check "installed terrix finds its data from any directory" test "$found" = 1
  T send-keys -t i Escape
  for _ in $(seq 300); do [ -s "$elsewhere/rc" ] && break; sleep 0.1; done
  check "installed terrix ends with status 0" test "$(cat "$elsewhere/rc" 2>/dev/null)" = 0
fi

[ "$failures" -eq 0 ]
