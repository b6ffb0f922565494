#!/usr/bin/env bash
# The files tracked at the repository's root are the project's own: dot
# files, CMakeLists.txt and names in capitals (README.md, LICENSE, NOTICE).
# Anything else there is a stray: a file a mistyped redirection made ("0"),
# or what a README example writes where it runs (geocoded.csv, milano.png).
#
# usage: root_files_test.sh SOURCE_DIR
# Exit 77 (skipped) outside a git checkout or without git.
set -u
src=$1
command -v git >/dev/null 2>&1 || { echo "git is not installed: skipped"; exit 77; }
files=$(git -C "$src" ls-files 2>/dev/null) || { echo "not a git checkout: skipped"; exit 77; }
strays=$(grep -v / <<<"$files" | grep -vE '^(\.[a-z][a-z-]*|CMakeLists\.txt|[A-Z][A-Z_]*(\.md)?)$')
if [ -n "$strays" ]; then
  echo "FAIL: stray files tracked at the root:" $strays
  exit 1
fi
echo "ok: the root holds the project's own files only"
