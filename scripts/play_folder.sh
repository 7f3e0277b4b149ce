#!/usr/bin/env bash
# Prepares a play folder: copies of the files of the sample scenarios 1, 2 and 3 and of
# their monster pictures (which carry no scenario letter: two samples may ship the same
# picture, the same file).
#
#   bash scripts/play_folder.sh DIR
#
# DIR is made when it is missing. A sample file is copied only when DIR holds no file of
# that name: what a user saved there (the progress of a game, a scenario changed in the
# editor) is never overwritten, and a file the user deleted comes back as the sample.
# The copies are plain files of their own, never links, so playing never changes the
# files kept in samples/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: play_folder.sh DIR}
mkdir -p "$dir"
shopt -s nullglob
for src in "$root"/samples/[123]/files/*.DAT "$root"/samples/[123]/files/*.BMP; do
  dest=$dir/${src##*/}
  # A dangling link counts as present too: it is the user's, and cp would write through it.
  if [ -e "$dest" ] || [ -L "$dest" ]; then continue; fi
  cp -- "$src" "$dest.new"
  chmod u+rw "$dest.new"
  mv -- "$dest.new" "$dest"
done
