#!/usr/bin/env bash
# The single-frequency screen of the built program against the radio
# emulator, in tmux at 80x25: the IC-R7100 is selected with "R", "1" asks for
# a frequency, the mode popup offers the radio's modes, the emulator is tuned
# there (its busy channel shows on the signal bar), F2 shows the function
# keypad, and Esc comes back to the main menu with the radio's port closed.
#
# usage: single_frequency_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always stopped at the end.
set -u

program=${1:?usage: single_frequency_e2e.sh <path-to-tunebox> <source-dir>}
source_dir=${2:?usage: single_frequency_e2e.sh <path-to-tunebox> <source-dir>}

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is needed for this test (apt-get install tmux)" >&2
  exit 1
fi
program=$(realpath "$program")
source_dir=$(realpath "$source_dir")
rigsim=$(dirname "$program")/tools/rigsim/tunebox-rigsim
if [[ ! -x $program || ! -x $rigsim ]]; then
  echo "FAIL: need $program and $rigsim" >&2
  exit 1
fi
deadline=$((SECONDS + 100))

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-single-e2e.XXXXXX")
socket="$scratch/tmux.sock"
tmx() { tmux -S "$socket" -f /dev/null "$@"; }
rig_pid=
cleanup() {
  tmx kill-server >/dev/null 2>&1
  if [[ -n $rig_pid ]]; then
    kill "$rig_pid" 2>/dev/null
    for ((i = 0; i < 30; i++)); do
      kill -0 "$rig_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$rig_pid" 2>/dev/null
    wait "$rig_pid" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/work"
cp "$source_dir"/data/* "$scratch/work"/

# 146.5200 MHz is busy: once tuned there the screen hears it.
"$rigsim" --address=52 --signal=146.52 --log="$scratch/rig.log" \
  >"$scratch/rig.out" 2>&1 &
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

failures=0
session=single
# screen, row, fail, pass, wait_for
. "$(dirname "$0")/e2e_lib.sh"
log=$scratch/rig.log
frames() { grep -c '^RX ' "$log" 2>/dev/null || echo 0; }

tmx new-session -d -s single -x 80 -y 25 \
  "cd '$scratch/work' && env -u TMUX LANG=C.UTF-8 ESCDELAY=25 '$program' --com1=$pty"
for ((knock = 0; knock < 40; knock++)); do
  wait_for 1 "Radio Scanning Selections" 9 && break
  tmx send-keys -t single x
done

tmx send-keys -t single R
wait_for 5 "Press Lettered key to Select Radio" || fail "no radio selection"
tmx send-keys -t single Q
if wait_for 5 "Radio set for Icom IC-R7100" 17; then
  pass "IC-R7100 selected"
else
  fail "IC-R7100 not selected"
fi

tmx send-keys -t single 1
if wait_for 5 "Input Frequency < ABOVE .1 Mhz >" && wait_for 2 "Kestrel Receiver"; then
  pass "main menu 1 opens the panel and asks the frequency"
else
  fail "no frequency prompt on the panel"
fi
tmx send-keys -t single 146.52 Enter
if wait_for 5 "Press Listed Keys To Enter  M O D E" && wait_for 2 "6 - FM"; then
  pass "the mode popup lists the IC-R7100's modes"
else
  fail "no mode popup"
fi
tmx send-keys -t single 6
wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
tmx send-keys -t single .005 Enter

if wait_for 5 "Frequency. 0146.52000" 6; then
  pass "dial shows 146.52"
else
  fail "dial without the typed frequency"
fi
if wait_for 5 "FM" 7; then
  pass "dial shows the chosen mode"
else
  fail "dial without the mode"
fi
if grep -q '^RX FE FE 34 E0 00 00 00 52 46 01 FD$' "$log"; then
  pass "the emulator was tuned to 146.52 MHz"
else
  fail "no 146.52 MHz frequency frame in the emulator's log"
fi
if grep -q '^RX FE FE 34 E0 01 05 FD$' "$log"; then
  pass "the emulator was set to FM"
else
  fail "no FM mode frame in the emulator's log"
fi
if wait_for 10 "[0:" 10; then
  pass "the emulator's busy channel shows on the signal bar"
else
  fail "no signal bar: the emulator is not listening on 146.52"
fi

tmx send-keys -t single F2
if wait_for 5 "<F-2> menu off" && wait_for 2 "1 - LSB"; then
  pass "F2 shows the function keypad"
else
  fail "no keypad after F2"
fi
tmx send-keys -t single 1
sleep 0.5
if grep -q '^RX FE FE 34 E0 06 00 FD$' "$log"; then
  pass "keypad key 1 sets LSB on the emulator"
else
  fail "no LSB mode frame after keypad key 1"
fi
tmx send-keys -t single F2
sleep 0.5
if [[ $(screen) == *"<F-2> menu off"* ]]; then
  fail "the keypad stays after a second F2"
else
  pass "a second F2 hides the keypad"
fi

tmx send-keys -t single Escape
if wait_for 5 "Radio Scanning Selections" 9; then
  pass "Esc returns to the main menu"
else
  fail "Esc did not return to the main menu"
fi
sleep 0.3
stopped=$(frames)
sleep 1
if (($(frames) == stopped)); then
  pass "no frames after Esc"
else
  fail "frames still sent after Esc"
fi
pane=$(tmx display -p -t single '#{pane_pid}')
prog=$(pgrep -P "$pane" | head -n 1)
[[ -z $prog ]] && prog=$pane
if ls -l "/proc/$prog/fd" 2>/dev/null | grep -q -- "-> $pty\$"; then
  fail "the radio's port is still open after Esc"
else
  pass "the radio's port is closed (the radio released)"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all single-frequency checks passed"
