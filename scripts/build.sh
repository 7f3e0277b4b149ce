#!/usr/bin/env bash
# Configures and builds into build/<kind>:
#
#   programs  the two programs and what they need at run time (the modules osk-sdl.so,
#             osk-ttf.so and osk-png.so, the packed font), optimised as the release
#             build: what the run command builds
#   release   the same and the tests and the benchmarks
#   sanitize  the programs and the tests under AddressSanitizer and
#             UndefinedBehaviorSanitizer, unoptimised
#
# The programs' build has a folder of its own: it leaves out the tests and the benchmarks
# (and GoogleTest and the benchmark library with them), and one folder switched between
# the two configurations would be compiled again from scratch at every switch.
# OSK_WERROR=ON in the environment makes every compiler warning an error (the test
# command sets it; a user's build of the programs only prints a warning).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
werror=${OSK_WERROR:-OFF}
jobs=$(nproc 2>/dev/null || echo 4)
case "$kind" in
  programs) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSK_SANITIZE=OFF -DOSK_TESTS=OFF -DOSK_BENCHMARKS=OFF) ;;
  release)  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSK_SANITIZE=OFF -DOSK_TESTS=ON) ;;
  sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DOSK_SANITIZE=ON -DOSK_TESTS=ON -DOSK_BENCHMARKS=OFF) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" "${opts[@]}" -DOSK_WERROR="$werror" >/dev/null
cmake --build "build/$kind" -j "$jobs"
