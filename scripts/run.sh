#!/usr/bin/env bash
# Installs what is missing, builds the programs (into build/programs/), prepares the play
# folder play/ (copies of the sample scenarios, made once and never overwritten) and starts
# the player there.
#
#   bash scripts/run.sh          the player, Quorle
#   bash scripts/run.sh editor   the scenario editor, Zintak, in the same folder
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") program=quorle ;;
  editor) program=zintak ;;
  *) echo "usage: bash scripts/run.sh [editor]" >&2; exit 2 ;;
esac
bash scripts/setup.sh programs
bash scripts/build.sh programs
bash scripts/play_folder.sh play
cd play
exec ../build/programs/$program
