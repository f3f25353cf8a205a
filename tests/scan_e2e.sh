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
. "$(dirname "$0")/e2e_lib.sh"
e2e_init scan 100 "$@"

# 146.0500 MHz is busy: the scan must stop and hold there.
e2e_emulator --address=52 --signal=146.05 --log="$scratch/rig.log"
frames() { e2e_frames "$scratch/rig.log"; }

e2e_program --com1="$pty" || fail "no main menu"

e2e_select_radio Q "Icom IC-R7100"

e2e_range 146 147 .0125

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

e2e_expect_released "$scratch/rig.log"

e2e_finish
