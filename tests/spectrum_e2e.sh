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

. "$(dirname "$0")/e2e_lib.sh"
e2e_init spectrum 110 "$@"
seed=$(dirname "$program")/tools/demo/tunebox-demo-seed
if [[ ! -x $seed ]]; then
  echo "FAIL: need $seed" >&2
  exit 1
fi
"$seed" "$work" >/dev/null

# Starts the emulator with the given --signal arguments; sets $pty.
start_rig() { e2e_emulator --address=52 "$@"; }

# The character in a screen column (1-based) of a row.
cell() { local line; line=$(row "$1"); echo "${line:$(($2 - 1)):1}"; }
# The chart's bar rows, the step columns only.
chart() { screen | sed -n '9,19p' | cut -c5-77; }

# Starts the program; the banner is passed, and the offer to load the
# spectrum hits is answered Y when it comes.
start_program() {
  e2e_launch --com1="$pty"
  e2e_to_main_menu "Load Spectrum Hits for DEMO File y/N" y ||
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
      tmx send-keys -t "$session" Y
    elif [[ $(row 13) == *"146. Mhz to 146.4 Mhz"* ]]; then
      return 0
    elif [[ $s == *"1 - "* ]]; then
      tmx send-keys -t "$session" Enter
    fi
    sleep 0.3
  done
  return 1
}

# Busy steps 3, 10 and 17 (columns 8, 15 and 22).
start_rig --signal=146.06,146.20,146.34
start_program

tmx send-keys -t "$session" F
wait_for 5 "Special Functions / Frequency Bypass Selection" || fail "no F screen"
tmx send-keys -t "$session" U
sleep 0.5
tmx send-keys -t "$session" 1 Enter
if wait_for 5 "Cont.Scan After" 15; then
  pass "continue-after set on the special-functions screen"
else
  fail "continue-after not set"
fi
tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "F screen did not close"

tmx send-keys -t "$session" 2
wait_for 5 "Input Frequency < ABOVE .1 Mhz >" || fail "no lower-limit prompt"
tmx send-keys -t "$session" 146 Enter
wait_for 5 "INPUT UPPER RANGE" || fail "no upper-limit prompt"
tmx send-keys -t "$session" 146.4 Enter
wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
tmx send-keys -t "$session" .02 Enter
until_scanning || fail "the range scan did not start"

tmx send-keys -t "$session" A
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

tmx send-keys -t "$session" Space
wait_for 5 "P A U S E" 4 || fail "the scan did not pause"
sleep 0.5
picture=$(chart)

tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "Esc did not return to the menu"
tmx send-keys -t "$session" E
wait_for 5 "Save Disk File in Memory to Disk" || fail "no save offer at quit"
tmx send-keys -t "$session" y
wait_for 5 "Save In-Memory file as" || fail "no file name question"
tmx send-keys -t "$session" Y
if wait_for 5 "Save Spectrum Hits for DEMO File"; then
  pass "quitting offers to save the spectrum hits"
else
  fail "no offer to save the spectrum hits"
fi
tmx send-keys -t "$session" Y
wait_for 5 "Are you S U R E" || fail "no quit question"
tmx send-keys -t "$session" Y
for ((i = 0; i < 50; i++)); do
  tmx has-session -t "$session" 2>/dev/null || break
  sleep 0.1
done
if [[ -s $work/DEMO.ANL ]]; then
  pass "DEMO.ANL written ($(stat -c %s "$work/DEMO.ANL") bytes)"
else
  fail "no DEMO.ANL in the working folder"
fi
tmx kill-server >/dev/null 2>&1
e2e_stop_emulator

# The second run: nothing on the air, the tallies from the file.
start_rig
start_program
tmx send-keys -t "$session" 4
until_scanning || fail "the quick range scan did not start"
tmx send-keys -t "$session" A
wait_for 5 "Spectrum Analysis-Signal Level" 8 || fail "no chart in the second run"
tmx send-keys -t "$session" Space
wait_for 5 "P A U S E" 4 || fail "the second scan did not pause"
sleep 0.5
if [[ $(chart) == "$picture" ]]; then
  pass "the reloaded tallies draw the same chart"
else
  fail "the chart differs after reloading"
  echo "---- before ----"
  echo "$picture"
fi

e2e_finish
