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

program=${1:?usage: logging_e2e.sh <path-to-tunebox> <source-dir>}
source_dir=${2:?usage: logging_e2e.sh <path-to-tunebox> <source-dir>}

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is needed for this test (apt-get install tmux)" >&2
  exit 1
fi
program=$(realpath "$program")
source_dir=$(realpath "$source_dir")
rigsim=$(dirname "$program")/tools/rigsim/tunebox-rigsim
seed=$(dirname "$program")/tools/demo/tunebox-demo-seed
if [[ ! -x $program || ! -x $rigsim || ! -x $seed ]]; then
  echo "FAIL: need $program, $rigsim and $seed" >&2
  exit 1
fi
deadline=$((SECONDS + 110))

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-logging-e2e.XXXXXX")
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

work=$scratch/work
mkdir "$work"
cp "$source_dir"/data/* "$work"/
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

# Busy 3 s, quiet 5 s, again and again: each visit that finds a channel
# busy logs it once the signal has dropped.
"$rigsim" --address=52 --signal=146.025~3/5,146.075~3/5 \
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
screen() { tmx capture-pane -p -t log; }
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
wait_for() {
  local seconds=$1 text=$2
  local until=$((SECONDS + seconds))
  while ((SECONDS <= until)); do
    if ((SECONDS > deadline)); then
      echo "FAIL: out of time" >&2
      exit 1
    fi
    [[ $(screen) == *"$text"* ]] && return 0
    sleep 0.1
  done
  return 1
}

tmx new-session -d -s log -x 80 -y 25 \
  "cd '$work' && env -u TMUX LANG=C.UTF-8 ESCDELAY=25 '$program' --log-mode=1 --com1=$pty"
for ((knock = 0; knock < 40; knock++)); do
  wait_for 1 "Radio Scanning Selections" && break
  tmx send-keys -t log x
done
wait_for 5 "Radio set for Icom IC-R7100" || fail "the demo radio is not selected"

tmx send-keys -t log 2
wait_for 5 "Input Frequency < ABOVE .1 Mhz >" || fail "no lower-limit prompt"
tmx send-keys -t log 146 Enter
wait_for 5 "INPUT UPPER RANGE" || fail "no upper-limit prompt"
tmx send-keys -t log 146.1 Enter
wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
tmx send-keys -t log .025 Enter
wait_for 5 "M O D E" || fail "no mode list"
tmx send-keys -t log Enter

if wait_for 5 "Log  ON"; then
  pass "the legend shows logging mode 1"
else
  fail "the legend does not show logging mode 1"
fi
# The demo file holds 7 records (shown as 0 to 6): two hits make #7 and #8.
if wait_for 60 "Logging Record  # 8"; then
  pass "hits are logged as new records"
else
  fail "fewer than two hits logged"
fi

tmx send-keys -t log Escape
wait_for 5 "Radio Scanning Selections" || fail "Esc did not return to the menu"
tmx send-keys -t log E
if wait_for 5 "Save Disk File in Memory to Disk"; then
  pass "the quit offers to save the logged hits"
else
  fail "no save offer at quit"
fi
tmx send-keys -t log Y
wait_for 5 "Save In-Memory file as" || fail "no question for the file's name"
tmx send-keys -t log Y
for ((step = 0; step < 3; step++)); do
  if wait_for 5 "Save Spectrum Hits"; then
    tmx send-keys -t log N
  elif wait_for 1 "Are you S U R E"; then
    tmx send-keys -t log Y
    break
  fi
done
for ((i = 0; i < 50; i++)); do
  tmx has-session -t log 2>/dev/null || break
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

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all logging checks passed"
