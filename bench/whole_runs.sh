#!/usr/bin/env bash
# Whole-process runs of the programs' openings and saves, each beside its floor: the
# program from its start to its exit (headless, the keys of one opening or save, so it
# ends at the next key wait, or with the player's 0, at its end) and a plain program
# doing the same file work (bench/floor/save_set.c, /bin/true for the bare start-up).
#
#   bash bench/whole_runs.sh [BUILD] [SIZE...]
#
# BUILD is the release build (build/release unless given); each SIZE (0, 1000 and
# 10000 unless given) is a folder holding scenario Z, made by the editor, and that many
# other small files. The folders lie in BUILD/bench, on the disk the checkout lives on.
# ROUNDS (21) rounds after a warm-up, the program and its floor in turn; each round
# runs the command LOOP (20) times in a row from a shell loop, timed by the shell's
# `time` and divided by LOOP. Printed for each: the medians of the processor time (user +
# system) and of the wall time of one run, in milliseconds, and the median of the
# ratios program / floor taken round by round. RUNS, when set, names the runs to make
# (as printed: editor-start player-start editor-open editor-save floor-save floors-999
# player-open town-save create).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(0 1000 10000)
rounds=${ROUNDS:-21}
loop=${LOOP:-20}
zintak=$build/zintak
quorle=$build/quorle
floor=$build/bench/floor_save_set
for f in "$zintak" "$quorle" "$floor"; do
  [ -x "$f" ] || { echo "missing: $f" >&2; exit 2; }
done

# One round of `loop` runs of the shell command $1 in the folder $2: "cpu wall" of one
# run in ms. Bash's own `time` counts the processor time of every process the round
# waited for, to the millisecond.
timed() {
  local TIMEFORMAT='%3U %3S %3R' t
  t=$({ time (cd "$2" && for ((i = 0; i < loop; ++i)); do eval "$1"; done >/dev/null 2>&1; true); } 2>&1)
  awk -v n="$loop" '{ printf "%.4f %.4f\n", ($1 + $2) * 1000 / n, $3 * 1000 / n }' <<<"$t"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A folder of scenario Z and `n` other files; "create": the other files alone.
prepare() {
  local dir=$1 n=$2 create=$3
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    cd "$dir"
    printf '1Z{enter}{enter}' >.create.keys
    "$zintak" --headless --seed 1 --keys .create.keys >/dev/null 2>&1 || true
    [ -f Z-S.DAT ] || { echo "scenario Z was not made in $dir" >&2; exit 1; }
    [ "$create" = create ] && rm -f Z-*.DAT .Z-*
    for ((i = 0; i < n; ++i)); do printf 'picture\n' >"other-$i.BMP"; done
    printf '' >.none.keys
    printf '2Z{enter}' >.open.keys
    printf '2Z{enter}0' >.save.keys
    printf '2Z{enter}22{enter}1QY' >.floor.keys
    printf '2Z{enter}2999{enter}' >.maze.keys
    printf 'Z{enter}' >.play.keys
    printf 'Z{enter}0' >.town.keys
  )
}

# name, folder, program command, floor command
measure() {
  local name=$1 dir=$2 a=$3 b=$4
  case " ${RUNS:-$name} " in *" $name "*) ;; *) return 0 ;; esac
  timed "$a" "$dir" >/dev/null
  timed "$b" "$dir" >/dev/null
  local ra rb rows=()
  for ((r = 0; r < rounds; ++r)); do
    ra=$(timed "$a" "$dir")
    rb=$(timed "$b" "$dir")
    rows+=("$ra $rb")
  done
  printf "%s\n" "${rows[@]}" >"$dir/.rows-$name"
  local pc pw fc fw q
  pc=$(awk '{ print $1 }' "$dir/.rows-$name" | median)
  pw=$(awk '{ print $2 }' "$dir/.rows-$name" | median)
  fc=$(awk '{ print $3 }' "$dir/.rows-$name" | median)
  fw=$(awk '{ print $4 }' "$dir/.rows-$name" | median)
  q=$(awk '{ print ($3 > 0 ? $1 / $3 : 0) }' "$dir/.rows-$name" | median)
  printf '%-14s %6s  %7.2f %7.2f  %7.2f %7.2f  %5.2f\n' "$name" "$size" "$pc" "$pw" "$fc" "$fw" "$q"
}

z="$zintak --headless --keys"
q="$quorle --headless --keys"
main="Z-S.DAT Z-C.DAT"
printf '%-14s %6s  %7s %7s  %7s %7s  %5s\n' run others cpu wall 'fl.cpu' 'fl.wall' ratio
for size in "${sizes[@]}"; do
  dir=$build/bench/whole-$size
  prepare "$dir" "$size" keep
  measure editor-start "$dir" "$z .none.keys" /bin/true
  measure player-start "$dir" "$q .none.keys" /bin/true
  measure editor-open "$dir" "$z .open.keys" "$floor read $main"
  measure editor-save "$dir" "$z .save.keys" "$floor main $main"
  measure floor-save "$dir" "$z .floor.keys" "$floor floor $main Z-2F.DAT"
  measure floors-999 "$dir" "$z .maze.keys" "$floor floors $main"
  measure player-open "$dir" "$q .play.keys" "$floor read $main"
  measure town-save "$dir" "$q .town.keys" "$floor roster $main"
  cdir=$build/bench/whole-$size-create
  prepare "$cdir" "$size" create
  measure create "$cdir" "rm -f Z-*.DAT; $z .create.keys" "rm -f Z-*.DAT; $floor create"
  rm -rf "$dir" "$cdir"
done
