#!/usr/bin/env bash
# Installs the Debian packages TERRIX needs to build, run and test, when
# they are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(g++ cmake make pkg-config python3 libncurses-dev libchafa-dev libsdl2-dev libpng-dev
  hershey-fonts-data psf-unifont libgtest-dev libgmock-dev libbenchmark-dev tmux time
  libcsv-dev nlohmann-json3-dev python3-dev pybind11-dev python3-pandas)
if [ "${1:-}" = "--test" ]; then
  # python3-scipy: for bench/near_vs_kdtree.sh only (it skips without it)
  packages+=(clang clang-tidy libclang-rt-14-dev xvfb xdotool x11-apps strace sqlite3 python3-scipy
    python3-pytest)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
