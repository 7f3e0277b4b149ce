#!/usr/bin/env bash
# Installs the Debian packages the programs and their tests need, when they are missing.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libpng-dev unifont fonts-ipafont-gothic
      googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth)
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
