#!/usr/bin/env bash
# Installs the Debian packages that are missing.
#
#   bash scripts/setup.sh programs   what building and running the two programs needs
#                                    (the run command)
#   bash scripts/setup.sh            that, and what the tests, the benchmarks and the
#                                    fuzzing build need as well (the test command)
set -euo pipefail
kind=${1:-all}
pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libpng-dev unifont fonts-ipafont-gothic)
case "$kind" in
  programs) ;;
  all) pkgs+=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth
       fcitx5 fcitx5-anthy xdotool exfatprogs exfat-fuse) ;;
  *) echo "usage: bash scripts/setup.sh [programs]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
