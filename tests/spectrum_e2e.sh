#!/usr/bin/env bash
# The spectrum chart of the built program against the radio emulator, in
# tmux at 80x25. With "Cont.Scan After 1 Sec." set in the special
# functions ("F"), a range scan of 146.00..146.40 MHz in 20 kHz steps with
# the chart on ("A") draws bars in the columns of the three busy channels
# (carriers that never drop: the scan leaves each after a second); the
# quit saves the frequency file and its spectrum hits (DEMO.ANL); a second
# run loads them, scans the same range ("4") on a radio that hears nothing,
# and draws the same chart.
#
# usage: spectrum_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always stopped at the end.
set -u
export LC_ALL=C.UTF-8

program=${1:?usage: spectrum_e2e.sh <path-to-tunebox> <source-dir>}
source_dir=${2:?usage: spectrum_e2e.sh <path-to-tunebox> <source-dir>}

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is needed for this test (apt-get install tmux)" >&2
  exit 1
fi
program=$(realpath "$program")
source_dir=$(realpath "$source_dir")
build_dir=$(dirname "$program")
rigsim=$build_dir/tools/rigsim/tunebox-rigsim
seed=$build_dir/tools/demo/tunebox-demo-seed
if [[ ! -x $program || ! -x $rigsim || ! -x $seed ]]; then
  echo "FAIL: need $program, $rigsim and $seed" >&2
  exit 1
fi
deadline=$((SECONDS + 110))

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-spectrum-e2e.XXXXXX")
socket="$scratch/tmux.sock"
tmx() { tmux -S "$socket" -f /dev/null "$@"; }
rig_pid=
stop_rig() {
  if [[ -n $rig_pid ]]; then
    kill "$rig_pid" 2>/dev/null
    for ((i = 0; i < 30; i++)); do
      kill -0 "$rig_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$rig_pid" 2>/dev/null
    wait "$rig_pid" 2>/dev/null
    rig_pid=
  fi
}
cleanup() {
  tmx kill-server >/dev/null 2>&1
  stop_rig
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/work"
cp "$source_dir"/data/* "$scratch/work"/
"$seed" "$scratch/work" >/dev/null

# Starts the emulator with the given --signal arguments; sets $pty.
start_rig() {
  : >"$scratch/rig.out"
  "$rigsim" --address=52 "$@" >"$scratch/rig.out" 2>&1 &
  rig_pid=$!
  for ((i = 0; i < 50; i++)); do
    [[ -s $scratch/rig.out ]] && break
    sleep 0.1
  done
  pty=$(head -n 1 "$scratch/rig.out")
  if [[ $pty != /dev/* ]]; then
    echo "FAIL: the emulator printed no terminal: $pty" >&2
    exit 1
  fi
}

failures=0
session=spec
# screen, row, fail, pass, wait_for
. "$(dirname "$0")/e2e_lib.sh"
check_time() {
  if ((SECONDS > deadline)); then
    echo "FAIL: out of time" >&2
    screen
    exit 1
  fi
}
wait_for() {
  local seconds=$1 text=$2 at=${3:-}
  local until=$((SECONDS + seconds))
  while ((SECONDS <= until)); do
    check_time
    if [[ -n $at ]]; then
      [[ $(row "$at") == *"$text"* ]] && return 0
    else
      [[ $(screen) == *"$text"* ]] && return 0
    fi
    sleep 0.1
  done
  return 1
}
# The character in a screen column (1-based) of a row.
cell() { local line; line=$(row "$1"); echo "${line:$(($2 - 1)):1}"; }
# The chart's bar rows, the step columns only.
chart() { screen | sed -n '9,19p' | cut -c5-77; }

# Starts the program; the banner is passed, and the offer to load the
# spectrum hits is answered Y when it comes.
start_program() {
  tmx new-session -d -s spec -x 80 -y 25 \
    "cd '$scratch/work' && env -u TMUX LANG=C.UTF-8 ESCDELAY=25 '$program' --com1=$pty"
  for ((knock = 0; knock < 40; knock++)); do
    if wait_for 1 "Load Spectrum Hits for DEMO File y/N"; then
      tmx send-keys -t spec y
    fi
    wait_for 0 "Radio Scanning Selections" 9 && return 0
    tmx send-keys -t spec x
  done
  fail "no main menu"
}

# Waits for the scan to run, answering what a set-up may still ask (the
# erase question with Y, a mode list with Enter).
until_scanning() {
  local until=$((SECONDS + 10))
  while ((SECONDS <= until)); do
    check_time
    local s
    s=$(screen)
    if [[ $s == *"Erase Spectrum data <Y/n>"* ]]; then
      tmx send-keys -t spec Y
    elif [[ $(row 13) == *"146. Mhz to 146.4 Mhz"* ]]; then
      return 0
    elif [[ $s == *"1 - "* ]]; then
      tmx send-keys -t spec Enter
    fi
    sleep 0.3
  done
  return 1
}

# Busy steps 3, 10 and 17 (columns 8, 15 and 22).
start_rig --signal=146.06,146.20,146.34
start_program

tmx send-keys -t spec F
wait_for 5 "Special Functions / Frequency Bypass Selection" || fail "no F screen"
tmx send-keys -t spec U
sleep 0.5
tmx send-keys -t spec 1 Enter
if wait_for 5 "Cont.Scan After" 15; then
  pass "continue-after set on the special-functions screen"
else
  fail "continue-after not set"
fi
tmx send-keys -t spec Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "F screen did not close"

tmx send-keys -t spec 2
wait_for 5 "Input Frequency < ABOVE .1 Mhz >" || fail "no lower-limit prompt"
tmx send-keys -t spec 146 Enter
wait_for 5 "INPUT UPPER RANGE" || fail "no upper-limit prompt"
tmx send-keys -t spec 146.4 Enter
wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
tmx send-keys -t spec .02 Enter
until_scanning || fail "the range scan did not start"

tmx send-keys -t spec A
if wait_for 5 "Spectrum Analysis-Signal Level" 8 && wait_for 2 "146.00000" 21; then
  pass "A shows the chart with the range's frequencies"
else
  fail "no spectrum chart after A"
fi

bar=$'\u2593'
heard() { [[ $(cell 19 8) == "$bar" && $(cell 19 15) == "$bar" && $(cell 19 22) == "$bar" ]]; }
until=$((SECONDS + 60))
while ((SECONDS <= until)) && ! heard; do
  check_time
  sleep 0.5
done
if heard; then
  pass "bars stand in the columns of 146.06, 146.20 and 146.34 MHz"
else
  fail "no bars at the busy channels' columns"
fi
quiet=1
for col in 6 9 14 16 23 30 60; do
  [[ $(cell 19 "$col") == " " ]] || quiet=0
done
if ((quiet)); then
  pass "quiet channels have no bar"
else
  fail "bars on channels that were never busy"
fi

tmx send-keys -t spec Space
wait_for 5 "P A U S E" 4 || fail "the scan did not pause"
sleep 0.5
picture=$(chart)

tmx send-keys -t spec Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "Esc did not return to the menu"
tmx send-keys -t spec E
wait_for 5 "Save Disk File in Memory to Disk" || fail "no save offer at quit"
tmx send-keys -t spec y
wait_for 5 "Save In-Memory file as" || fail "no file name question"
tmx send-keys -t spec Y
if wait_for 5 "Save Spectrum Hits for DEMO File"; then
  pass "quitting offers to save the spectrum hits"
else
  fail "no offer to save the spectrum hits"
fi
tmx send-keys -t spec Y
wait_for 5 "Are you S U R E" || fail "no quit question"
tmx send-keys -t spec Y
for ((i = 0; i < 50; i++)); do
  tmx has-session -t spec 2>/dev/null || break
  sleep 0.1
done
if [[ -s $scratch/work/DEMO.ANL ]]; then
  pass "DEMO.ANL written ($(stat -c %s "$scratch/work/DEMO.ANL") bytes)"
else
  fail "no DEMO.ANL in the working folder"
fi
tmx kill-server >/dev/null 2>&1
stop_rig

# The second run: nothing on the air, the tallies from the file.
start_rig
start_program
tmx send-keys -t spec 4
until_scanning || fail "the quick range scan did not start"
tmx send-keys -t spec A
wait_for 5 "Spectrum Analysis-Signal Level" 8 || fail "no chart in the second run"
tmx send-keys -t spec Space
wait_for 5 "P A U S E" 4 || fail "the second scan did not pause"
sleep 0.5
if [[ $(chart) == "$picture" ]]; then
  pass "the reloaded tallies draw the same chart"
else
  fail "the chart differs after reloading"
  echo "---- before ----"
  echo "$picture"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all spectrum checks passed"
