#!/usr/bin/env bash
# Builds the libFuzzer targets of the three scenario file readers and of the picture
# path (BMP files read, decoded and drawn) with clang and runs each for a while
# (FUZZ_SECONDS, 20 by default; scripts/soak.sh runs them for hours). Each starts from
# seeds made by the programs' own writers (and BMPs as drawing programs write them) and
# keeps what it learns in build/fuzz/work/, so a later run goes on from there. A crash,
# a hang or a sanitizer report fails the run; the input that caused it is left in
# build/fuzz/. The executions per target are printed at the end.
# FUZZ_JOBS runs each target in that many processes side by side (1 by default), and
# FUZZ_RUNS, when set, ends each target once its processes have run that many inputs
# together (FUZZ_SECONDS still bounds the time). FUZZ_TARGETS names the targets to run
# (all four by default: definition roster floor picture).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-1}
runs=${FUZZ_RUNS:-0}
cxx=${FUZZ_CXX:-clang++}
out=build/fuzz
mkdir -p "$out"
src=(scenario/basic.cpp scenario/digits.cpp scenario/datafiles.cpp scenario/defaults.cpp console/file_calls.cpp console/file_content.cpp console/file_fold.cpp console/file_names.cpp console/file_lines.cpp console/file_save.cpp console/file_set.cpp console/save_lock.cpp console/file_handlers.cpp console/sjis.cpp)
# The warnings of the other builds; OSK_WERROR=ON (the test command sets it) makes them
# errors here too.
warn=(-Wall -Wextra)
if [ "${OSK_WERROR:-OFF}" = ON ]; then warn+=(-Werror); fi
flags=(-std=c++20 -O1 -g -I. -Itests -fno-omit-frame-pointer "${warn[@]}")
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
# The console carries the bitmap font's CP932 glyphs packed at build time, as the
# programs' build does.
"$cxx" -std=c++20 -O1 -I. "${warn[@]}" console/fontgen/font_pack.cpp -o "$out/font_pack"
"$out/font_pack" "${OSK_FONT_HEX:-/usr/share/unifont/unifont_jp.hex}" "$out/font_packed.cpp"
# The programs load SDL, SDL2_ttf and libpng through the modules built from console/sdl/
# (osk-sdl.so, osk-ttf.so, osk-png.so); here their sources are compiled in with the
# console's, and the console then uses them directly (see console/sdl_module.cpp)
# instead of loading the modules.
console_src=(console/*.cpp console/headless/*.cpp console/sdl/*.cpp "$out/font_packed.cpp")
sdl=($(pkg-config --cflags --libs sdl2 SDL2_ttf libpng))
"$cxx" "${flags[@]}" -fsanitize=address,undefined -DFUZZ_MAKE_CORPUS \
  tests/fuzz/picture_fuzz.cpp "${console_src[@]}" "${sdl[@]}" -o "$out/make_picture_corpus"
# The pixel loops that stretch a decoded picture into its box are left out of the
# coverage the fuzzer steers by: they branch per pixel, which cost most of each run and
# told the fuzzer nothing about the file; the sanitizers still check every pixel.
printf 'fun:_ZN3con6detail8Renderer9drawImage*\nfun:_ZN3con6detail8Renderer4plot*\n' \
  > "$out/coverage-ignore-picture.txt"
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fsanitize-coverage-ignorelist="$out/coverage-ignore-picture.txt" \
  tests/fuzz/picture_fuzz.cpp "${console_src[@]}" "${sdl[@]}" -o "$out/fuzz_picture"
rm -rf "$out/corpus"
"$out/make_corpus" "$out/corpus"
"$out/make_picture_corpus" "$out/corpus/3"
names+=(picture)
summary=()
targets=" ${FUZZ_TARGETS:-${names[*]}} "
for i in 0 1 2 3; do
  case "$targets" in *" ${names[$i]} "*) ;; *) continue ;; esac
  echo "== fuzz: ${names[$i]}, ${seconds} s, $jobs process(es)$([ "$runs" -gt 0 ] && echo ", $runs inputs")"
  mkdir -p "$out/work/$i"
  rm -rf "$out/jobs/$i"
  mkdir -p "$out/jobs/$i"
  limit=()
  if [ "$runs" -gt 0 ]; then limit=(-runs=$(((runs + jobs - 1) / jobs))); fi
  status=0
  if [ "$jobs" -gt 1 ]; then
    # Each process writes its own log (fuzz-N.log) in the folder it is started in.
    (cd "$out/jobs/$i" && "../../fuzz_${names[$i]}" -jobs="$jobs" -workers="$jobs" \
      -max_total_time="$seconds" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="../../${names[$i]}-" -print_final_stats=1 \
      ../../work/$i ../../corpus/$i) > "$out/${names[$i]}.log" 2>&1 || status=$?
  else
    "$out/fuzz_${names[$i]}" -max_total_time="$seconds" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$out/${names[$i]}-" -print_final_stats=1 \
      "$out/work/$i" "$out/corpus/$i" > "$out/${names[$i]}.log" 2>&1 || status=$?
  fi
  tail -n 12 "$out/${names[$i]}.log"
  test "$status" -eq 0
  # A finding leaves its input beside the fuzzer and makes a process end early.
  if ls "$out/${names[$i]}"-* > /dev/null 2>&1; then
    echo "fuzz ${names[$i]}: a finding was kept in $out" >&2
    exit 1
  fi
  total=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/${names[$i]}.log" |
    awk '{ s += $1 } END { print s + 0 }')
  summary+=("fuzz ${names[$i]}: $total executions, 0 findings")
done
printf '%s\n' "${summary[@]}"
echo "== fuzz: no findings"
