#!/usr/bin/env bash
# Configures and builds into build/<kind> (kind: release or sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 4)
case "$kind" in
  release)  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSK_SANITIZE=OFF >/dev/null ;;
  sanitize) cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DOSK_SANITIZE=ON -DOSK_BENCHMARKS=OFF >/dev/null ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
cmake --build "build/$kind" -j "$jobs"
