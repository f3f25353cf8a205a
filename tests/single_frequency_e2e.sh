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

. "$(dirname "$0")/e2e_lib.sh"
e2e_init single 100 "$@"

# 146.5200 MHz is busy: once tuned there the screen hears it.
e2e_emulator --address=52 --signal=146.52 --log="$scratch/rig.log"
log=$scratch/rig.log

e2e_program --com1="$pty" || fail "no main menu"

e2e_select_radio Q "Icom IC-R7100"

tmx send-keys -t "$session" 1
if wait_for 5 "Input Frequency < ABOVE .1 Mhz >" && wait_for 2 "Kestrel Receiver"; then
  pass "main menu 1 opens the panel and asks the frequency"
else
  fail "no frequency prompt on the panel"
fi
tmx send-keys -t "$session" 146.52 Enter
if wait_for 5 "Press Listed Keys To Enter  M O D E" && wait_for 2 "6 - FM"; then
  pass "the mode popup lists the IC-R7100's modes"
else
  fail "no mode popup"
fi
tmx send-keys -t "$session" 6
wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
tmx send-keys -t "$session" .005 Enter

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

tmx send-keys -t "$session" F2
if wait_for 5 "<F-2> menu off" && wait_for 2 "1 - LSB"; then
  pass "F2 shows the function keypad"
else
  fail "no keypad after F2"
fi
tmx send-keys -t "$session" 1
sleep 0.5
if grep -q '^RX FE FE 34 E0 06 00 FD$' "$log"; then
  pass "keypad key 1 sets LSB on the emulator"
else
  fail "no LSB mode frame after keypad key 1"
fi
tmx send-keys -t "$session" F2
sleep 0.5
if [[ $(screen) == *"<F-2> menu off"* ]]; then
  fail "the keypad stays after a second F2"
else
  pass "a second F2 hides the keypad"
fi

e2e_expect_released "$log"

e2e_finish
