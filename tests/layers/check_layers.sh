#!/usr/bin/env bash
# The include graph of src/ follows the layers: each folder includes only
# itself and the folders below it. The build enforces the same through the
# libraries' include roots; this names the offending line.
#   check_layers.sh SOURCE_DIR
set -u
cd "$1/src" || exit 1

# folder: the folders its files may include
declare -A allowed=(
  [base]="base"
  [cli]="cli"
  [forms]="base forms"
  [data]="base data"
  [query]="base data query"
  [raster]="base raster"
  [batch]="base data query batch"
  [commands]="base forms data query commands"
  [map]="base forms data query raster commands map"
  [shell]="base forms data query raster commands map shell"
  [platform/memory]="base forms data query raster commands map platform/memory"
  [platform/terminal]="base forms data query raster commands map platform/terminal"
  [platform/window]="base forms data query raster commands map platform/window"
)

bad=0
while IFS= read -r file; do
  folder=$(dirname "$file")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "$file: folder $folder has no place in the layers"
    bad=1
    continue
  fi
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    dir=$(dirname "$target")
    ok=0
    for a in ${allowed[$folder]}; do [ "$dir" = "$a" ] && ok=1; done
    if [ $ok -eq 0 ]; then
      echo "$file: includes $target against the layers"
      bad=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort)

[ $bad -eq 0 ] && echo "include graph follows the layers"
exit $bad
