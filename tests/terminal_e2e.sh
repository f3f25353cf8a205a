#!/usr/bin/env bash
# The quick terminal of the built program in tmux at 80x25, talking to the
# TNC of tunebox-rigsim over a pseudo-terminal: "C" opens it, a typed line
# comes back as the TNC's echo, a received packet is shown, Esc goes back to
# the main menu.
#
# usage: terminal_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; tmux and the emulator are always ended.
set -u

. "$(dirname "$0")/e2e_lib.sh"
e2e_init e2e 100 "$@"

# The TNC: packets again and again, so one arrives while the terminal is open.
cat >"$scratch/packets.txt" <<'PACKETS'
# received packets
W1AW>APRS,WIDE2-1:e2e packet 42
PACKETS
e2e_emulator --family=tnc --packets="$scratch/packets.txt" --start=0.5 \
  --gap=0.5 --repeat --log="$scratch/typed.log"

# wait_for below looks at rows.
rows() { screen | sed -n "${1},${2}p"; }

# wait_for SECONDS TEXT [FIRST LAST]: true once TEXT is on the screen (in
# rows FIRST..LAST).
wait_for() {
  local seconds=$1 text=$2 first=${3:-1} last=${4:-25}
  local until=$((SECONDS + seconds))
  while ((SECONDS <= until)); do
    if ((SECONDS > deadline)); then
      echo "FAIL: out of time" >&2
      exit 1
    fi
    [[ $(rows "$first" "$last") == *"$text"* ]] && return 0
    sleep 0.1
  done
  return 1
}

# The settings' TNC port string is the default "COM1:4800,N,8,2": COM1 is
# the emulator's terminal.
tmx new-session -d -s e2e -x 80 -y 25 \
  "cd '$scratch/work' && env -u TMUX LANG=C.UTF-8 ESCDELAY=25 '$program' --com1='$pty'; sleep 30"
for ((knock = 0; knock < 40; knock++)); do
  wait_for 1 "Radio Scanning Selections" 9 9 && break
  tmx send-keys -t e2e x
done
wait_for 2 "Radio Scanning Selections" 9 9 || fail "no main menu"

tmx send-keys -t e2e C
if wait_for 5 "T U N E B O X    Q u i c k - T e r m i n a l" 1 1 &&
  wait_for 2 "<INS>=Immediate Mode" 24 24; then
  pass "C opens the quick terminal"
else
  fail "C did not open the quick terminal"
fi

tmx send-keys -t e2e -l "mycall n0call"
tmx send-keys -t e2e Enter
if wait_for 5 "mycall n0call" 4 20 && wait_for 5 "cmd:" 4 20; then
  pass "typed line echoed by the TNC, with its prompt"
else
  fail "typed line not echoed in the receive area"
fi
if wait_for 5 "mycall n0call" 22 23; then
  pass "typed line shown in the input area"
else
  fail "typed line not in the input area"
fi
if grep -qx "mycall n0call" "$scratch/typed.log" 2>/dev/null; then
  pass "the TNC received the line"
else
  fail "the TNC log has no 'mycall n0call'"
fi

if wait_for 8 "W1AW>APRS,WIDE2-1:e2e packet 42" 4 20; then
  pass "received packet shown"
else
  fail "no received packet in the receive area"
fi

tmx send-keys -t e2e Escape
if wait_for 5 "Radio Scanning Selections" 9 9; then
  pass "Esc goes back to the main menu"
else
  fail "Esc did not go back to the main menu"
fi

tmx send-keys -t e2e E
wait_for 5 "Are you S U R E You want to Quit ???" && tmx send-keys -t e2e Y

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
