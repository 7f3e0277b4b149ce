#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build, then the
# short fuzzing runs of the file readers and the pictures, then once more under
# AddressSanitizer + UndefinedBehaviorSanitizer. Each build's tests include a bounded
# slice of the reliability suite (Reliability.*: a random-key soak of both programs with
# fixed seeds, kill trials of every kind of save, saves on a full disk); scripts/soak.sh
# runs it at length.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 4)
# Every build here, the fuzzing build's too, fails on a compiler warning.
export OSK_WERROR=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks of system libraries are not ours (see the file).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# The window tests need a display; give them a virtual one.
# A display number of its own, picked from a wide range, so that runs started side by side
# do not end up sharing (and closing) one server.
run() { if [ -z "${DISPLAY:-}" ]; then xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" "$@"; else "$@"; fi; }
tests() {
  echo "== $1 build"
  bash scripts/build.sh "$1"
  run ctest --test-dir "build/$1" --output-on-failure -j "$jobs"
}
tests release
bash scripts/fuzz.sh
tests sanitize
