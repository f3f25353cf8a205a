#!/usr/bin/env bash
# A CHIRP export imported with main-menu "I" and scanned with "5", the built
# programs in tmux at 80x25 against the radio emulator: the import page lists
# the CSV file, previews its records, writes the frequency file, and the menu
# loads it; "5" then scans it and stops on the busy channel the file holds.
#
# usage: import_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always stopped at the end.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_init import 110 "$@"

if [[ ! -x $(dirname "$program")/rxbridge ]]; then
  echo "FAIL: need rxbridge beside $program" >&2
  exit 1
fi
cp "$source_dir/src/files/testdata/chirp_export.csv" "$work/Channels.csv"

# 154.43 MHz (the CSV's "City Fire") is busy.
e2e_emulator --address=52 --signal=154.43 --log="$scratch/rig.log"
e2e_program --com1="$pty" || fail "no main menu"
e2e_select_radio Q "Icom IC-R7100"

tmx send-keys -t "$session" I
expect_screen 10 "RXBRIDGE - Import a channel list" "I shows the import page"
expect_screen 5 "Channels.csv" "the CSV file is listed"
tmx send-keys -t "$session" Enter
expect_screen 5 "Channels.csv: 10 channels, 0 lines skipped, 0 remarks (CHIRP CSV)" "the preview counts"
expect_screen 2 "    4  0154.43000  FM-N  City Fire        [TSQL=127.3]" \
  "the preview shows records as they will be"
tmx send-keys -t "$session" Enter
expect_screen 5 "Frequency file to write (.FRQ):" "the file name is asked"
tmx send-keys -t "$session" Enter
expect_screen 5 "Imported 10 record(s) from Channels.csv into CHANNELS.FRQ" \
  "the report names what was imported"
if [[ -f $work/CHANNELS.FRQ ]]; then
  pass "CHANNELS.FRQ written"
else
  fail "no CHANNELS.FRQ in the working folder"
fi
tmx send-keys -t "$session" Enter
if wait_for 10 "STANDARD File Selected \"CHANNELS\"" 15; then
  pass "back at the menu with the imported file loaded"
else
  fail "the menu does not name the imported file"
fi

tmx send-keys -t "$session" 5
if wait_for 15 "Frequency. 0154.43000" 6 && wait_for 5 "City Fire"; then
  pass "5 scans the imported file and holds on the busy channel"
else
  fail "the scan of the imported file did not stop on 154.43 MHz"
fi
if grep -Eq '^RX FE FE 34 E0 0[05] 00 00 43 54 01 FD$' "$scratch/rig.log"; then
  pass "154.4300 MHz was tuned"
else
  fail "154.43 MHz is not in the emulator's log"
fi
e2e_expect_released "$scratch/rig.log"
e2e_finish
