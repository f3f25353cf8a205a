#!/usr/bin/env bash
# The dial and the radio keep step. An IC-R7100 at its own 1200 baud on the
# paced emulator (a byte is taken only when its bits have come in), activity
# detection off ("4.ALL Serial detect OFF" among the special functions), a
# range scan with no dwell: while it runs, the frequency on the dial is
# within one step of the one the emulator was last tuned to, and after Esc
# nothing reaches the radio beyond the frames already on their way.
#
# usage: wire_e2e.sh <path-to-tunebox> <source-dir>
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_init wire 110 "$@"

log=$scratch/rig.log
e2e_emulator --address=52 --baud=1200 --log="$log"
e2e_program --com1="$pty" || fail "no main menu"
e2e_select_radio Q "Icom IC-R7100"

# Detection off for this radio: "Z" steps the method of the special
# functions screen.
tmx send-keys -t "$session" F
wait_for 5 "Special Functions" || fail "no special functions screen"
for ((i = 0; i < 8; i++)); do
  wait_for 1 "4.ALL Serial detect OFF" && break
  tmx send-keys -t "$session" Z
done
if wait_for 1 "4.ALL Serial detect OFF"; then
  pass "detection switched off"
else
  fail "the detection method did not reach 4"
fi
tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "no main menu after F"

e2e_range 144 148 .0125
wait_for 10 "Frequency. 014" 6 || fail "the dial shows no frequency"

# The radio's frequency in Hz: the last AT line of the emulator's log.
radio_hz() { awk '$1 == "AT" { hz = $3 } END { print hz + 0 }' "$log"; }
# The dial in Hz, from "Frequency. 0146.76250 MHZ".
dial_hz() {
  row 6 | sed -n 's/.*Frequency\. \([0-9]*\)\.\([0-9]\{5\}\).*/\1 \2/p' |
    awk '{ print $1 * 1000000 + $2 * 10 }'
}

step=12500
samples=0
bad=0
for ((i = 0; i < 10; i++)); do
  sleep 0.6
  before=$(radio_hz)
  dial=$(dial_hz)
  after=$(radio_hz)
  [[ -z $dial ]] && continue
  # A pass that wrapped between the two readings says nothing.
  ((after < before)) && continue
  samples=$((samples + 1))
  if ((dial < before - step || dial > after + step)); then
    bad=$((bad + 1))
    echo "dial $dial Hz, radio $before..$after Hz"
  fi
done
if ((samples >= 5 && bad == 0)); then
  pass "the dial and the radio within one step ($samples samples)"
else
  fail "the dial and the radio apart in $bad of $samples samples"
fi

tunes() { grep -c '^RX FE FE 34 E0 00 ' "$log"; }
at_esc=$(tunes)
tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "Esc did not return to the menu"
sleep 2
late=$(($(tunes) - at_esc))
# The frame on the line when the log was read, and the one the program may
# have begun before the key reached it: Esc acts at the next channel.
if ((late <= 2)); then
  pass "nothing queued reached the radio after Esc ($late frames on the line)"
else
  fail "$late tune frames reached the radio after Esc"
fi

e2e_finish
