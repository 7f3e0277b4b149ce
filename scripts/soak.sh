#!/usr/bin/env bash
# The reliability suite at length, on the sanitizer build, with the figures at the end:
#   - random keys through both programs (SOAK_KEYS per program, 1 000 000 by default),
#     in SOAK_JOBS soaks side by side (4), each alternating the two programs in one
#     folder, with the count per screen;
#   - kill -9 at random moments of every kind of save (KILL_TRIALS per kind, 1000);
#   - every kind of save on a small disk filled to every level, page by page;
#   - every kind of save with each of its file-system calls failing in turn (every call;
#     CALL_STRIDE to take every n-th), and with commit records made elsewhere;
#   - every kind of save stopped before each step of its set, then finished by an opening
#     with each of its calls failing in turn (CALL_STRIDE too), and in copied folders;
#   - two editors and two players saving one scenario side by side (RACE_SECONDS, 300);
#   - the editor or the player against the other program on one folder, saves taking
#     turns and each write-over question answered at random (ALTERNATE_TRIALS, 1000);
#   - random keys with the close button pressed now and then, each answer to its
#     question checked against the folder and the screen (CLOSE_KEYS per program, 100 000);
#   - the fuzzers of the three file readers and of the pictures (FUZZ_SECONDS each, 3600).
# SOAK_SECONDS bounds the soak's time (no new run after it; 0: none, the default).
# SOAK_PARTS picks parts ("soak kill disk calls crafted finish copied race alternate close fuzz" by default), SOAK_SEED the seed (the
# time by default; printed, so a run can be repeated), SOAK_BUILD=0 skips the build.
# A fault stops the part it is found in and fails the script; its reproduction (keys,
# seed, folder) is printed and kept under build/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${SOAK_KEYS:-1000000}
jobs=${SOAK_JOBS:-4}
trials=${KILL_TRIALS:-1000}
fuzz=${FUZZ_SECONDS:-3600}
seed=${SOAK_SEED:-$(date +%s)}
parts=${SOAK_PARTS:-soak kill disk calls crafted finish copied race alternate close fuzz}
stride=${CALL_STRIDE:-1}
race=${RACE_SECONDS:-300}
alternate=${ALTERNATE_TRIALS:-1000}
closekeys=${CLOSE_KEYS:-100000}
if [ "${SOAK_BUILD:-1}" != 0 ]; then bash scripts/build.sh sanitize; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks of system libraries are not ours (see the file).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
bin=build/sanitize/tests
out=build/soak
mkdir -p "$out"
failed=0
figures=()
has() { case " $parts " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

if has soak; then
  echo "== soak: $keys keys per program in $jobs soaks, seed $seed"
  pids=()
  for j in $(seq 1 "$jobs"); do
    rm -rf "$out/soak-$j"
    "$bin/reliability_soak" --keys $(((keys + jobs - 1) / jobs)) --seed $((seed + j)) --hang 120 \
      --seconds "${SOAK_SECONDS:-0}" \
      --work "$out/soak-$j" > "$out/soak-$j.log" 2>&1 &
    pids+=($!)
  done
  for j in $(seq 1 "$jobs"); do
    if ! wait "${pids[$((j - 1))]}"; then
      failed=1
      echo "soak $j (seed $((seed + j))) found a fault:"
      grep -E "FAULT|HANG|ERROR|runtime error" "$out/soak-$j.log" | head -n 5 || true
      echo "  log: $out/soak-$j.log, folder and keys: $out/soak-$j/"
    else
      rm -rf "$out/soak-$j"
    fi
  done
  # Figures of all soaks together: runs and keys per program, times each screen was reached.
  summary=$(cat "$out"/soak-*.log | awk '
    /^(zintak|quorle): / { p = $1; sub(":", "", p); runs[p] += $2; keys[p] += $(NF - 1); next }
    /^ +!? *[^ ].*: shown / {
      line = $0; sub(/^ +!? */, "", line); name = line; sub(/: shown.*/, "", name)
      split(line, w, "shown "); split(w[2], n, " "); split(line, v, "waited for a key "); split(v[2], m, " ")
      key = p " | " name; if (!(key in seen)) { order[++count] = key; seen[key] = 1 }
      reached[key] += n[1] + m[1]
    }
    /^faults: / { faults += $2 }
    END {
      for (q in runs) printf "soak %s: %d runs, %d keys\n", q, runs[q], keys[q]
      unreached = 0
      for (i = 1; i <= count; i++) { printf "  %-48s reached %d times\n", order[i], reached[order[i]]; if (!reached[order[i]]) unreached++ }
      printf "soak: %d faults, %d screens not reached\n", faults, unreached
    }')
  echo "$summary"
  figures+=("$(echo "$summary" | grep -v '^  ')")
fi

if has kill; then
  echo "== kill trials: $trials per kind of save"
  if ! TRIALS_WORK="$out/kill" "$bin/reliability_trials" kill all "$trials" "$seed" | tee "$out/kill.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/kill.log")")
  grep -q " 0 faults" "$out/kill.log" && ! grep -q "trial [0-9]* (killed" "$out/kill.log" && rm -rf "$out/kill"
fi

if has disk; then
  echo "== full-disk trials: every level"
  if ! TRIALS_WORK="$out/disk" "$bin/reliability_trials" disk all 1 | tee "$out/disk.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/disk.log")")
fi

if has calls; then
  echo "== call-fault trials: every ${stride}. file-system call of every kind of save"
  if ! TRIALS_WORK="$out/calls" "$bin/reliability_trials" calls all "$stride" | tee "$out/calls.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/calls.log")")
fi

if has crafted; then
  echo "== records made elsewhere"
  if ! TRIALS_WORK="$out/crafted" "$bin/reliability_trials" crafted all | tee "$out/crafted.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/crafted.log")")
  echo "== links and modes planted in the folder"
  if ! TRIALS_WORK="$out/planted" "$bin/reliability_trials" planted all | tee "$out/planted.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/planted.log")")
fi

if has finish; then
  echo "== stopped saves finished with every ${stride}. file-system call of the opening failing"
  if ! TRIALS_WORK="$out/finish" "$bin/reliability_trials" finish all "$stride" | tee "$out/finish.log"; then failed=1; fi
  figures+=("$(grep 'trials' "$out/finish.log")")
fi

if has copied; then
  echo "== stopped saves in copied folders"
  if ! TRIALS_WORK="$out/copied" "$bin/reliability_trials" copied all | tee "$out/copied.log"; then failed=1; fi
  figures+=("$(grep 'trials' "$out/copied.log")")
fi

if has race; then
  echo "== racing saves: $race s"
  if ! TRIALS_WORK="$out/race" "$bin/reliability_trials" race "$race" | tee "$out/race.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/race.log")")
fi

if has alternate; then
  echo "== two programs on one folder: $alternate trials"
  if ! TRIALS_WORK="$out/alternate" "$bin/reliability_trials" alternate "$alternate" "$seed" | tee "$out/alternate.log"; then failed=1; fi
  figures+=("$(grep '^trials' "$out/alternate.log")")
fi

if has close; then
  echo "== close requests: $closekeys keys per program"
  rm -rf "$out/close"
  if ! "$bin/reliability_soak" --keys "$closekeys" --seed "$seed" --close-every 20 --hang 120 \
      --work "$out/close" > "$out/close.log" 2>&1; then
    failed=1
    echo "close soak found a fault:"
    grep -E "FAULT|HANG|ERROR|runtime error" "$out/close.log" | head -n 5 || true
  fi
  figures+=("$(grep -E '^(zintak|quorle): |^ *close|^faults' "$out/close.log")")
fi

if has fuzz; then
  echo "== fuzzing: $fuzz s per target"
  if ! FUZZ_SECONDS=$fuzz bash scripts/fuzz.sh | tee "$out/fuzz.log"; then failed=1; fi
  figures+=("$(grep '^fuzz .*executions' "$out/fuzz.log")")
fi

echo "== figures (seed $seed)"
printf '%s\n' "${figures[@]}"
exit "$failed"
