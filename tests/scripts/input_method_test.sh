#!/usr/bin/env bash
# Japanese and full-width text typed the way a user types it: through a real input
# method (fcitx5 with anthy) into the editor's real window, on an X display, a session
# bus and an input method of the test's own, in a throwaway home. A new scenario gets a
# title converted to kanji and two rewards typed with the input method on; the saved
# definition file is then read by its line numbers and masking rule.
#
# Every wait polls for what it waits for and has a bound; the whole run has one too.
#
#   bash tests/scripts/input_method_test.sh ZINTAK
set -euo pipefail
zintak=$(realpath "$1")
[ -x "$zintak" ] || { echo "FAIL: no program at $1" >&2; exit 1; }
for tool in Xvfb dbus-daemon fcitx5 fcitx5-remote xdotool iconv; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool is not installed (bash scripts/setup.sh installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
pids=()
bus_pid=
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

log=$tmp/log
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$log" ]; then
    echo "--- the editor's log, last lines:" >&2
    tail -n 25 "$log" >&2
  fi
  local f
  for f in xvfb fcitx5 zintak; do
    if [ -s "$tmp/$f.err" ]; then
      echo "--- $f said:" >&2
      tail -n 15 "$tmp/$f.err" >&2
    fi
  done
  exit 1
}

now_ms() { date +%s%3N; }
started=$(now_ms)
whole_run_ms=90000
# The end of a wait of SECONDS from now, never later than the end of the whole run.
wait_end() {
  local end=$(($(now_ms) + $1 * 1000)) last=$((started + whole_run_ms))
  echo $((end < last ? end : last))
}

# until_true SECONDS WHAT COMMAND...: runs COMMAND until it succeeds.
until_true() {
  local what=$2 end
  end=$(wait_end "$1")
  shift 2
  until "$@" >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$end" ] || fail "no $what in time"
    sleep 0.05
  done
}

# The input method's settings and what it learns stay in this home.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_CONFIG_HOME/fcitx5" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"
# The keyboard and anthy; switching on chooses anthy.
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=anthy

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=anthy
Layout=

[GroupOrder]
0=Default
PROFILE
unset WAYLAND_DISPLAY WAYLAND_SOCKET SDL_VIDEODRIVER GTK_IM_MODULE QT_IM_MODULE
export LANG=C.UTF-8 XMODIFIERS=@im=fcitx SDL_IM_MODULE=fcitx

# The X server takes a free display number itself and writes it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.err" &
pids+=($!)
until_true 20 "display number from Xvfb" grep -q '[0-9]' "$tmp/display"
export DISPLAY=:$(tr -dc '0-9' <"$tmp/display")
until_true 20 "answer from the display $DISPLAY" xdotool getmouselocation

dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$tmp/bus"
until_true 10 "session bus" test "$(wc -l <"$tmp/bus")" -ge 2
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$tmp/bus")
export DBUS_SESSION_BUS_ADDRESS
bus_pid=$(sed -n 2p "$tmp/bus")

# The input method's own command, which asks it over the session bus.
remote() { timeout 5 fcitx5-remote "$@"; }
fcitx5 -D --disable wayland,waylandim >"$tmp/fcitx5.err" 2>&1 &
pids+=($!)
until_true 20 "answer from fcitx5" remote

# The system libraries' leaks SDL's start leaves (D-Bus) are not the program's: the
# suppressions every sanitizer run takes.
export LSAN_OPTIONS="print_suppressions=0:suppressions=$(cd "$(dirname "$0")/../.." && pwd)/scripts/lsan.supp"
cd "$tmp/work"
: >"$log"
"$zintak" --log "$log" 2>"$tmp/zintak.err" &
prog=$!
pids+=("$prog")
wid=
find_window() { wid=$(xdotool search --pid "$prog" 2>/dev/null | tail -n 1) && [ -n "$wid" ]; }
until_true 30 "window of the editor" find_window
timeout 10 xdotool windowfocus --sync "$wid" || fail "the editor's window took no focus"

# The log is read in order: each wait looks at the lines after the last one found.
pos=0
# await PREFIX: the next log line that starts with PREFIX.
await() {
  local want=$1 n end
  end=$(wait_end 20)
  for (( ; ; )); do
    n=$(awk -v p="$pos" -v w="$want" 'NR > p && index($0, w) == 1 { print NR; exit }' "$log")
    if [ -n "$n" ]; then
      pos=$n
      return 0
    fi
    kill -0 "$prog" 2>/dev/null || fail "the editor ended before its log said: $want"
    [ "$(now_ms)" -lt "$end" ] || fail "no log line \"$want\" in time"
    sleep 0.05
  done
}
# keys TEXT: typed key by key, each one read by the program before the next is sent.
keys() {
  local c i
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    xdotool type -- "$c"
    await "key $(printf '%d' "'$c")"
  done
}
enter() { xdotool key Return; }
# committed TEXT: the text the input method committed, read by the line input as the
# CP932 bytes it is stored as.
committed() {
  local k
  while read -r k; do await "key $k"; done < <(printf '%s' "$1" | iconv -f UTF-8 -t CP932 |
                                               od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d')
}
# The input method's Japanese mode on and off, as its hot key switches it.
ime_is() { [ "$(remote)" = "$1" ] && [ "$(remote -n)" = "$2" ]; }
japanese_on() { remote -o && ime_is 2 anthy; }
ime_on() { until_true 10 "Japanese mode of anthy" japanese_on; }
ime_off() { remote -c; until_true 10 "keyboard mode" ime_is 1 keyboard-us; }

# The menus' keys are key presses with the input method off; each screen is waited
# for by its last line, so that no key reaches a screen before it reads keys.
await "printline 31 21 6 Hit 0 - 2 Key"
keys 1
# A new scenario Z without a PIN.
await "print 21 10 7 作成するシナリオのファイル名は ?"
keys Z
enter
await "input Z"
await "print 29 10 6 暗証番号は ?"
enter
await "input "
# The rules, their structure page, item 1: the title.
await "print 31 23 6 Hit 0 - 6 Key"
keys 1
await "print 30 20 6 Hit 0 - 8 Key"
keys 1
await "print 23 22 6 どれを変更しますか ?"
keys 1
enter
await "input 1"
await "print 14 22 6 シナリオ名は何にしますか ?"
ime_on
# "nihongo" converted to kanji and committed, then "desu" committed as it was typed.
# The Return that commits is the input method's; once the committed text has reached
# the line, the next Return ends the answer.
xdotool type --delay 30 nihongo
xdotool key space Return
committed "日本語"
xdotool type --delay 30 desu
xdotool key Return
committed "です"
enter
await "input 日本語です"
ime_off
await "print 39 0 6 日本語です"  # the page again, with the title

# Item 21, the experience for clearing the scenario: digits typed in Japanese mode
# are composed as half-width ones (anthy's setting as installed); F9 turns the
# composition into full-width ones before it is committed.
await "print 23 22 6 どれを変更しますか ?"
keys 21
enter
await "input 21"
await "print 17 22 6 シナリオクリア時に得られる経験値はいくらにしますか ?"
ime_on
xdotool type --delay 30 100
xdotool key F9 Return
committed "１００"
enter
await "input １００"
ime_off
await "print 40 20 6 1000000"  # 100 ten thousands, on the page again
# Item 22, the gold: digits typed in Japanese mode and committed as anthy composes
# them (half-width as installed; either width reads alike).
await "print 23 22 6 どれを変更しますか ?"
keys 22
enter
await "input 22"
await "print 17 22 6 シナリオクリア時に得られる金はいくらにしますか ?"
ime_on
xdotool type --delay 30 50
xdotool key Return
await "key "
gold_first=$(sed -n "${pos}p" "$log")
enter
await "input "
gold_answer=$(sed -n "${pos}p" "$log")
ime_off
await "print 40 21 6  500000"
await "print 23 22 6 どれを変更しますか ?"
keys 0
enter
await "input 0"
# Back to the edit menu, save, end.
await "print 30 20 6 Hit 0 - 8 Key"
keys 0
await "print 31 23 6 Hit 0 - 6 Key"
keys 0
await "print 29 16 6 Hit 0 - 1 Key"
keys 0
until_true 20 "end of the editor" sh -c "! kill -0 $prog 2>/dev/null"
status=0
wait "$prog" || status=$?
[ "$status" -eq 0 ] || fail "the editor ended with status $status"

# The definition file by its layout: line 1 the title; line 1002 the masking key K;
# line 1002 + j the setting j plus K MOD (127 + j) + 500 + 7j, the rewards being
# j = 64 (experience) and 65 (gold).
def=$tmp/work/Z-S.DAT
[ -f "$def" ] || fail "no Z-S.DAT"
title=$(head -n 1 "$def" | tr -d '\r\n' | od -An -v -tx1 | tr -d ' \n')
[ "$title" = "93fa967b8cea82c582b7" ] || fail "the stored title is the bytes $title"
setting() { awk -v j="$1" 'NR == 1002 { k = $1 + 0 } NR == 1002 + j { v = $1 + 0 }
                           END { print v - (k % (127 + j) + 500 + 7 * j) }' "$def"; }
experience=$(setting 64)
gold=$(setting 65)
[ "$experience" = 100 ] || fail "the stored experience is $experience"
[ "$gold" = 50 ] || fail "the stored gold is $gold"
echo "stored: the title as the bytes $title, the rewards as $experience and $gold"
echo "the gold typed in Japanese mode: first read as \"$gold_first\", finished as \"$gold_answer\""
echo "in $(( $(now_ms) - started )) ms"
