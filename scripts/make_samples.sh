#!/usr/bin/env bash
# Makes the sample scenarios 1, 2 and 3 with the editor itself, from their key scripts.
#
# Each sample N has its key scripts in samples/N/keys/*.keys, typed in name order into
# one headless run of the editor with a fixed seed, in an empty folder. A script line
# that begins with "#" is a comment; line breaks are not keys. The scripts create the
# scenario under the letter S (the editor keeps the names 1, 2 and 3 for the samples)
# and end by saving and leaving the editor; the 17 files are then renamed to N and kept
# in samples/N/files/. The letter is stored in none of the files, so the renamed files
# are the scenario N as they are.
#
# The editor has no screen for the player's message time, which a new scenario leaves at
# 0 (no pause: every timed message flashes by). So the player is started once on the
# files the editor made and types samples/player.keys: the tavern's "5 表示時間を変更する"
# sets a time a first-time player can read, and leaving the game from the town writes it
# into the roster. Nothing else of the scenario changes.
#
# With --check nothing is written: each sample is made again and compared byte for byte
# with the files kept, so the samples never drift from what the programs make.
#
# A sample with monster pictures lists them in samples/N/pictures.list; they are made
# from their text forms in samples/pictures by the sample_pictures tool (built with the
# programs) and kept beside the scenario's files, as <number in hexadecimal>M.BMP.
#
#   bash scripts/make_samples.sh [--check] [ZINTAK [QUORLE [SAMPLE_PICTURES]]]
#
# ZINTAK defaults to the editor the run command builds (build/programs/zintak) or the one
# the test command builds (build/release/zintak), the newer of the two when both are there;
# QUORLE and SAMPLE_PICTURES default to the programs beside ZINTAK.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
if [ -n "${1:-}" ]; then
  zintak=$1
else
  zintak=
  for built in "$root/build/programs/zintak" "$root/build/release/zintak"; do
    if [ -x "$built" ] && { [ -z "$zintak" ] || [ "$built" -nt "$zintak" ]; }; then zintak=$built; fi
  done
  if [ -z "$zintak" ]; then
    echo "no editor built: bash scripts/build.sh programs (or the run or the test command) builds it" >&2
    exit 2
  fi
fi
zintak=$(cd "$(dirname "$zintak")" && pwd)/$(basename "$zintak")
quorle=${2:-$(dirname "$zintak")/quorle}
quorle=$(cd "$(dirname "$quorle")" && pwd)/$(basename "$quorle")
pictures=${3:-$(dirname "$zintak")/sample_pictures}
samples=${SAMPLES:-1 2 3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for n in $samples; do
  src=$root/samples/$n
  dir=$work/$n
  mkdir -p "$dir"
  shopt -s nullglob
  scripts=("$src"/keys/*.keys)
  shopt -u nullglob
  if [ ${#scripts[@]} -eq 0 ]; then
    echo "sample $n: no key scripts in samples/$n/keys" >&2
    failed=1
    continue
  fi
  cat "${scripts[@]}" | sed '/^#/d' > "$work/$n.keys"
  status=0
  (cd "$dir" && "$zintak" --headless --seed $((20261226 + n)) --keys "$work/$n.keys" \
      --screen "$work/$n.screen") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "sample $n: the editor ended with status $status (3: its keys ran out); its last screen:" >&2
    head -n 24 "$work/$n.screen" >&2 || true
    failed=1
    continue
  fi
  made=$(cd "$dir" && ls S-*.DAT 2>/dev/null | wc -l)
  if [ "$made" -ne 17 ] || [ "$(ls "$dir" | wc -l)" -ne 17 ]; then
    echo "sample $n: the editor left $(ls "$dir" | wc -l) files, $made of them the scenario's (17 expected)" >&2
    failed=1
    continue
  fi
  sed '/^#/d' "$root/samples/player.keys" > "$work/player.keys"
  status=0
  (cd "$dir" && "$quorle" --headless --seed $((20261226 + n)) --keys "$work/player.keys" \
      --screen "$work/$n.player.screen") || status=$?
  if [ "$status" -ne 0 ] || [ "$(ls "$dir" | wc -l)" -ne 17 ]; then
    echo "sample $n: the player ended with status $status and $(ls "$dir" | wc -l) files; its last screen:" >&2
    head -n 24 "$work/$n.player.screen" >&2 || true
    failed=1
    continue
  fi
  for f in "$dir"/S-*.DAT; do mv "$f" "$dir/$n-${f##*/S-}"; done
  if [ -f "$src/pictures.list" ] && ! "$pictures" "$root/samples/pictures" "$src/pictures.list" "$dir"; then
    echo "sample $n: its pictures could not be made" >&2
    failed=1
    continue
  fi
  if [ "$check" -eq 1 ]; then
    if ! diff -r "$dir" "$src/files" > "$work/$n.diff" 2>&1; then
      echo "sample $n: made from its scripts, it differs from the files kept:" >&2
      cat "$work/$n.diff" >&2
      failed=1
    else
      echo "sample $n: the $(ls "$dir" | wc -l) files kept are what its scripts make"
    fi
  else
    rm -rf "$src/files"
    mkdir -p "$src/files"
    cp "$dir"/* "$src/files/"
    echo "sample $n: $(ls "$dir" | wc -l) files made into samples/$n/files"
  fi
done
exit $failed
