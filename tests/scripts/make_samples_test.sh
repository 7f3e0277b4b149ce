#!/usr/bin/env bash
# The sample command without arguments, in a tree where only the run command's build
# is there (build/programs/, no build/release/): it finds the editor, the player and
# the picture tool there and makes the samples as they are kept. Then the same tree
# with no build at all: a plain message, and nothing made.
#
#   bash tests/scripts/make_samples_test.sh SOURCE ZINTAK QUORLE SAMPLE_PICTURES
set -euo pipefail
src=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/programs"
cp "$src/scripts/make_samples.sh" "$tree/scripts/"
cp -r "$src/samples" "$tree/samples"
ln -s "$2" "$tree/build/programs/zintak"
ln -s "$3" "$tree/build/programs/quorle"
ln -s "$4" "$tree/build/programs/sample_pictures"
# Sample 1, which has pictures, and sample 3: enough to see every program found.
SAMPLES="1 3" bash "$tree/scripts/make_samples.sh" --check
rm -rf "$tree/build"
status=0
out=$(SAMPLES=3 bash "$tree/scripts/make_samples.sh" --check 2>&1) || status=$?
if [ "$status" -ne 2 ] || ! grep -q "bash scripts/build.sh programs" <<<"$out"; then
  echo "with no build: status $status, said: $out" >&2
  exit 1
fi
echo "with no build: $out"
