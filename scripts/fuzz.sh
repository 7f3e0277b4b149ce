#!/usr/bin/env bash
# Builds the libFuzzer targets of the three scenario file readers with clang and runs
# each for a short while (FUZZ_SECONDS, 20 by default). A crash, a hang or a sanitizer
# report fails the run; the input that caused it is left in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
cxx=${FUZZ_CXX:-clang++}
out=build/fuzz
mkdir -p "$out"
src=(scenario/basic.cpp scenario/digits.cpp scenario/datafiles.cpp scenario/defaults.cpp console/files.cpp)
flags=(-std=c++20 -O1 -g -I. -Itests -fno-omit-frame-pointer)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== fuzz: building"
"$cxx" "${flags[@]}" -fsanitize=address,undefined -DFUZZ_MAKE_CORPUS \
  tests/fuzz/readers_fuzz.cpp "${src[@]}" -o "$out/make_corpus"
names=(definition roster floor)
for i in 0 1 2; do
  "$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DFUZZ_READER=$i tests/fuzz/readers_fuzz.cpp "${src[@]}" -o "$out/fuzz_${names[$i]}"
done
rm -rf "$out/corpus"
"$out/make_corpus" "$out/corpus"
for i in 0 1 2; do
  echo "== fuzz: ${names[$i]} reader, ${seconds} s"
  mkdir -p "$out/work/$i"
  "$out/fuzz_${names[$i]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/${names[$i]}-" -print_final_stats=1 \
    "$out/work/$i" "$out/corpus/$i" 2>&1 | tail -n 12
  test "${PIPESTATUS[0]}" -eq 0
done
echo "== fuzz: no findings"
