#!/usr/bin/env bash
# A range scan of the built program against the radio emulator, in tmux at
# 80x25: the IC-R7100 is selected with "R", "2" asks for the range, the
# frames reach the emulator, the panel shows the range, and Esc comes back to
# the main menu with the radio's port closed and the frames stopped.
# (The mode list after the range questions is answered with the mode
# offered.)
#
# usage: scan_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always stopped at the end.
set -u

program=${1:?usage: scan_e2e.sh <path-to-tunebox> <source-dir>}
source_dir=${2:?usage: scan_e2e.sh <path-to-tunebox> <source-dir>}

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

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-scan-e2e.XXXXXX")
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

# 146.0500 MHz is busy: the scan must stop and hold there.
"$rigsim" --address=52 --signal=146.05 --log="$scratch/rig.log" \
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
screen() { tmx capture-pane -p -t scan; }
row() { screen | sed -n "${1}p"; }
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
wait_for() {
  local seconds=$1 text=$2 at=${3:-}
  local until=$((SECONDS + seconds))
  while ((SECONDS <= until)); do
    if ((SECONDS > deadline)); then
      echo "FAIL: out of time" >&2
      exit 1
    fi
    if [[ -n $at ]]; then
      [[ $(row "$at") == *"$text"* ]] && return 0
    else
      [[ $(screen) == *"$text"* ]] && return 0
    fi
    sleep 0.1
  done
  return 1
}
frames() { grep -c '^RX ' "$scratch/rig.log" 2>/dev/null || echo 0; }

tmx new-session -d -s scan -x 80 -y 25 \
  "cd '$scratch/work' && env -u TMUX LANG=C.UTF-8 ESCDELAY=25 '$program' --com1=$pty"
for ((knock = 0; knock < 40; knock++)); do
  wait_for 1 "Radio Scanning Selections" 9 && break
  tmx send-keys -t scan x
done

tmx send-keys -t scan R
wait_for 5 "Press Lettered key to Select Radio" || fail "no radio selection"
tmx send-keys -t scan Q
if wait_for 5 "Radio set for Icom IC-R7100" 17; then
  pass "IC-R7100 selected"
else
  fail "IC-R7100 not selected"
fi

tmx send-keys -t scan 2
wait_for 5 "Input Frequency < ABOVE .1 Mhz >" || fail "no lower-limit prompt"
tmx send-keys -t scan 146 Enter
wait_for 5 "INPUT UPPER RANGE" || fail "no upper-limit prompt"
tmx send-keys -t scan 147 Enter
wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
tmx send-keys -t scan .0125 Enter
wait_for 5 "M O D E" || fail "no mode list"
tmx send-keys -t scan Enter

if wait_for 5 "146. Mhz to 147 Mhz" 13 && wait_for 2 "Kestrel Receiver"; then
  pass "scan panel shows the range"
else
  fail "scan panel without the range"
fi
if wait_for 5 "Frequency. 01" 6; then
  pass "dial shows the frequency"
else
  fail "dial without a frequency"
fi

log=$scratch/rig.log
if grep -q '^RX FE FE 34 E0 0E C0 FD$' "$log"; then
  pass "start command reached the radio"
else
  fail "no start command in the emulator's log"
fi
if grep -q '^RX FE FE 34 E0 00 00 00 00 46 01 FD$' "$log" &&
  grep -q '^RX FE FE 34 E0 00 00 25 01 46 01 FD$' "$log"; then
  pass "146.0000 and 146.0125 MHz were tuned"
else
  fail "the first channels of the range are not in the emulator's log"
fi
if wait_for 10 "Frequency. 0146.05000" 6 && wait_for 3 "[0:" 10; then
  pass "the busy channel holds the scan, with the signal bar"
else
  fail "the scan did not stop on the busy 146.05 MHz"
fi
if grep -q '^RX FE FE 34 E0 15 01 FD$' "$log"; then
  pass "the squelch is asked on every channel"
else
  fail "no squelch query in the emulator's log"
fi
before=$(frames)
sleep 1
if (($(frames) > before)); then
  pass "listening ($(($(frames) - before)) frames in a second)"
else
  fail "no frames while holding the busy channel"
fi

tmx send-keys -t scan Escape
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
pane=$(tmx display -p -t scan '#{pane_pid}')
prog=$(pgrep -P "$pane" | head -n 1)
[[ -z $prog ]] && prog=$pane
if ls -l "/proc/$prog/fd" 2>/dev/null | grep -q -- "-> $pty\$"; then
  fail "the radio's port is still open after Esc"
else
  pass "the radio's port is closed"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all scan checks passed"
