#!/usr/bin/env bash
# The activity log of the built program against the radio emulator, in tmux
# at 80x25: two channels of a range come on the air at known times for a
# known while; the scan hears both, and ACTIVITY.CSV in the data folder
# holds one line for each with a duration that matches the emulator's
# schedule. Then the report (special functions, F4) names the busier one.
#
# usage: activity_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always stopped at the end.
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_init activity 115 "$@"

# Seconds after the emulator starts: 146.025 is on the air for 6 seconds,
# later 146.075 for 4. The range is narrower than its increment, so the
# scan goes back and forth between the two: each is heard from within a
# reading or two of the moment it comes on.
e2e_emulator --address=52 --signal=146.025@30-36,146.075@42-46
started=$SECONDS

e2e_program --com1="$pty" || fail "no main menu"
e2e_select_radio Q "Icom IC-R7100"
e2e_range 146.025 146.025 .05
expect_screen 5 "Log OFF" "the scan runs with logging off"
if ((SECONDS - started >= 28)); then
  fail "the scan started too late for the schedule"
fi

csv=$work/ACTIVITY.CSV
hit_lines() {
  local n
  n=$(grep -c '^20' "$csv" 2>/dev/null)
  echo "${n:-0}"
}
# Both transmissions are over 40 seconds after the emulator started; each
# line is written once its hit has ended.
for ((i = 0; i < 600; i++)); do
  (($(hit_lines) >= 2)) && break
  ((SECONDS - started > 65)) && break
  check_time
  sleep 0.1
done
tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "Esc did not return to the menu"

if [[ -f $csv ]] && head -n 1 "$csv" | grep -q '^date,start,end,zone,duration_s,frequency_mhz'; then
  pass "ACTIVITY.CSV starts with its header"
else
  fail "no header in ACTIVITY.CSV: $(head -n 1 "$csv" 2>/dev/null)"
fi
# date,start,end,zone,duration,frequency,...
check_hit() {
  local mhz=$1 seconds=$2 line duration
  line=$(grep "^20[0-9-]*,[0-9:]*,[0-9:]*,[A-Z]*,[0-9.]*,$mhz," "$csv" | head -n 1)
  if [[ -z $line ]]; then
    fail "no line for $mhz in ACTIVITY.CSV: $(cat "$csv" 2>/dev/null)"
    return
  fi
  duration=$(cut -d, -f5 <<<"$line")
  # A hit is seen from the first reading after the scan comes back to the
  # channel (it may be on the other one, its readings paced by the line)
  # to the last busy reading: up to a visit and a reading short.
  if awk -v d="$duration" -v s="$seconds" 'BEGIN { exit !(d >= s - 1.5 && d <= s + 1) }'; then
    pass "$mhz was heard for $duration s (on the air $seconds s)"
  else
    fail "$mhz was heard for $duration s, on the air $seconds s: $line"
  fi
  if [[ $line == *$'\r' ]]; then
    pass "$mhz: the line ends CR LF"
  else
    fail "$mhz: the line does not end CR LF"
  fi
}
check_hit 146.02500 6
check_hit 146.07500 4
hits=$(hit_lines)
if ((hits == 2)); then
  pass "two hits, two lines"
else
  fail "$hits lines for two hits: $(cat "$csv")"
fi
cat "$csv"

# The report: special functions, F4.
tmx send-keys -t "$session" F
wait_for 5 "<F4>Activity Report" || fail "the special functions show no report key"
tmx send-keys -t "$session" F4
expect_screen 5 "2 hits on 2 frequencies" "the report counts both hits"
if wait_for 5 "146.02500" 5; then
  pass "the first row is 146.025 (as many hits: the lower frequency first)"
else
  fail "146.025 is not on the first row of the report"
fi
tmx send-keys -t "$session" A
wait_for 5 "Sorted by airtime" || fail "A does not sort by airtime"
if [[ $(row 5) == *146.02500* ]]; then
  pass "by airtime 146.025 leads"
else
  fail "by airtime 146.025 does not lead"
fi
tmx send-keys -t "$session" Escape
expect_screen 5 "Special Functions / Frequency Bypass Selection" \
  "Esc returns from the report to the special functions"

e2e_finish
