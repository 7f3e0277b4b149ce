#!/usr/bin/env bash
# Whole-process runs of the programs' openings and saves, each beside its floor: the
# program from its start to its exit (headless, the keys of one opening or save, so it
# ends at the next key wait, or with the player's 0, at its end) and a plain program
# doing the same file work (bench/floor/save_set.c, /bin/true for the bare start-up).
# Each opening and save has two floors: the plain file work, and the same work with the
# passes over the folder's names the program makes (the floor's "+list" modes: one for
# the opening, one more for a save), as each opening and each save of the programs lists
# the scenario's folder once.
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
# ratios program / floor taken round by round, beside each floor (fl. the plain file
# work, fl+l. with the listing). RUNS, when set, names the runs to make (as printed:
# editor-start player-start editor-open editor-save floor-save floors-999 player-open
# town-save create). FLOORS chooses the floors: both (the default), plain or list.
# Each run's rounds are kept in BUILD/bench/rows-NAME-SIZE (program, floor, floor with
# the listing: processor and wall time of one run each).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(0 1000 10000)
rounds=${ROUNDS:-21}
loop=${LOOP:-20}
floors=${FLOORS:-both}
case $floors in both | plain | list) ;; *) echo "FLOORS: both, plain or list" >&2; exit 2 ;; esac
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

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else if (NR) print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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

# One column's median from the rows file $1 (column $2), "-" where the column is empty.
column() {
  local v
  v=$(awk -v c="$2" '$c != "-" { print $c }' "$1" | median)
  echo "${v:--}"
}

# The median of the ratios of column $2 to column $3 of the rows file $1, pair by pair.
ratio() {
  local v
  v=$(awk -v a="$2" -v b="$3" '$b != "-" { print ($b > 0 ? $a / $b : 0) }' "$1" | median)
  [ -z "$v" ] && echo - || printf '%.2f' "$v"
}

# name, folder, program command, floor command, floor command with the listing (none
# for the start-up runs, which list no folder)
measure() {
  local name=$1 dir=$2 a=$3 b=$4 c=${5:-}
  case " ${RUNS:-$name} " in *" $name "*) ;; *) return 0 ;; esac
  [ "$floors" = list ] && [ -n "$c" ] && b=
  [ "$floors" = plain ] && c=
  local ra rb rc rows=()
  timed "$a" "$dir" >/dev/null
  [ -z "$b" ] || timed "$b" "$dir" >/dev/null
  [ -z "$c" ] || timed "$c" "$dir" >/dev/null
  for ((r = 0; r < rounds; ++r)); do
    ra=$(timed "$a" "$dir")
    rb="- -"
    rc="- -"
    [ -z "$b" ] || rb=$(timed "$b" "$dir")
    [ -z "$c" ] || rc=$(timed "$c" "$dir")
    rows+=("$ra $rb $rc")
  done
  local f=$dir/.rows-$name
  printf "%s\n" "${rows[@]}" >"$f"
  cp "$f" "$build/bench/rows-$name-$size"
  fmt() { [ "$1" = - ] && printf '%7s' - || printf '%7.2f' "$1"; }
  printf '%-14s %6s  %s %s  %s %s  %5s  %s %s  %5s\n' "$name" "$size" \
    "$(fmt "$(column "$f" 1)")" "$(fmt "$(column "$f" 2)")" \
    "$(fmt "$(column "$f" 3)")" "$(fmt "$(column "$f" 4)")" "$(ratio "$f" 1 3)" \
    "$(fmt "$(column "$f" 5)")" "$(fmt "$(column "$f" 6)")" "$(ratio "$f" 1 5)"
}

z="$zintak --headless --keys"
q="$quorle --headless --keys"
main="Z-S.DAT Z-C.DAT"
printf '%-14s %6s  %7s %7s  %7s %7s  %5s  %7s %7s  %5s\n' run others cpu wall 'fl.cpu' 'fl.wall' \
  ratio 'fl+l.c' 'fl+l.w' ratio
for size in "${sizes[@]}"; do
  dir=$build/bench/whole-$size
  prepare "$dir" "$size" keep
  measure editor-start "$dir" "$z .none.keys" /bin/true
  measure player-start "$dir" "$q .none.keys" /bin/true
  measure editor-open "$dir" "$z .open.keys" "$floor read $main" "$floor read+list $main"
  measure editor-save "$dir" "$z .save.keys" "$floor main $main" "$floor main+list $main"
  measure floor-save "$dir" "$z .floor.keys" "$floor floor $main Z-2F.DAT" "$floor floor+list $main Z-2F.DAT"
  measure floors-999 "$dir" "$z .maze.keys" "$floor floors $main" "$floor floors+list $main"
  measure player-open "$dir" "$q .play.keys" "$floor read $main" "$floor read+list $main"
  measure town-save "$dir" "$q .town.keys" "$floor roster $main" "$floor roster+list $main"
  cdir=$build/bench/whole-$size-create
  prepare "$cdir" "$size" create
  measure create "$cdir" "rm -f Z-*.DAT; $z .create.keys" "rm -f Z-*.DAT; $floor create" "rm -f Z-*.DAT; $floor create+list"
  rm -rf "$dir" "$cdir"
done
