#!/usr/bin/env bash
# Installs what is missing, builds, and starts the scenario editor (then the player).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
./build/release/zintak
./build/release/quorle
