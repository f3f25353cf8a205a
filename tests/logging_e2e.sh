#!/usr/bin/env bash
# Hit logging of the built program against the radio emulator, in tmux at
# 80x25: the demo's IC-R7100 settings (time stamps on), logging mode 1, a
# range scan with "2" over two channels that come and go. Both become
# records; Esc, then "E" and "Y" to the save questions, and the saved .FRQ
# holds them with their time stamps.
#
# usage: logging_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always stopped at the end.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_init log 110 "$@"
seed=$(dirname "$program")/tools/demo/tunebox-demo-seed
[[ -x $seed ]] || {
  echo "FAIL: need $seed" >&2
  exit 1
}
"$seed" "$work" >/dev/null || {
  echo "FAIL: the demo settings could not be written" >&2
  exit 1
}
# A STANDARD file: the record count on the first line, then each record's
# fields ended by CR: frequency, mode, description, selected, comment,
# stamp, increment, ...
fields() { tr '\r' '\n' <"$1"; }
count() { head -n 1 "$1" | tr -dc '0-9'; }
records_before=$(count "$work/DEMO.FRQ")

# Busy 5 s, quiet 5 s, again and again: each visit that finds a channel
# busy logs it once the signal has dropped. The two channels take turns, each on the air longer than a pass of the
# five channels at the radio's 1200 baud takes, so that both are met.
e2e_emulator --address=52 --signal=146.025~5/5,146.075@5-~5/5

e2e_program --log-mode=1 --com1="$pty" || fail "no main menu"
wait_for 5 "Radio set for Icom IC-R7100" || fail "the demo radio is not selected"

e2e_range 146 146.1 .025

expect_screen 5 "Log  ON" "the legend shows logging mode 1"
# The demo file holds 7 records (shown as 0 to 6): two hits make #7 and #8.
expect_screen 60 "Logging Record  # 8" "two hits logged as new records"

tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" || fail "Esc did not return to the menu"
tmx send-keys -t "$session" E
expect_screen 5 "Save Disk File in Memory to Disk" \
  "the quit offers to save the logged hits"
tmx send-keys -t "$session" Y
wait_for 5 "Save In-Memory file as" || fail "no question for the file's name"
tmx send-keys -t "$session" Y
for ((step = 0; step < 3; step++)); do
  if wait_for 5 "Save Spectrum Hits"; then
    tmx send-keys -t "$session" N
  elif wait_for 1 "Are you S U R E"; then
    tmx send-keys -t "$session" Y
    break
  fi
done
for ((i = 0; i < 50; i++)); do
  tmx has-session -t "$session" 2>/dev/null || break
  sleep 0.1
done

saved=$work/DEMO.FRQ
records_after=$(count "$saved")
if ((records_after >= records_before + 2)); then
  pass "the saved file holds $records_after records, $records_before before"
else
  fail "the saved file holds $records_after records, $records_before before"
fi
# Each logged channel: a record with its frequency and a stamp
# "HH:MMAMMM-DD" (PM, or the zone's letters while the clock shows UTC).
stamp='^[ 0-9][0-9]:[0-9][0-9][A-Z][A-Z][0-9][0-9]-[0-9][0-9]$'
for f in 0146.02500 0146.07500; do
  stamps=$(fields "$saved" | grep -n -x "$f" | cut -d: -f1 |
    while read -r at; do fields "$saved" | sed -n "$((at + 5))p"; done)
  if grep -q "$stamp" <<<"$stamps"; then
    pass "$f was logged with a time stamp ($(head -n 1 <<<"$stamps"))"
  else
    fail "no record of $f with a time stamp in the saved file"
  fi
done

e2e_finish
