#!/usr/bin/env bash
# The network radio in tmux at 80x25: selected with "R" then "W", pointed at
# the emulator with --com1=tcp:HOST:PORT, a range scan in logging mode 1
# stops on the busy channel and logs the hit (Hamlib's dialect with
# \get_dcd); the emulator going away mid-scan gives the device message and
# Enter reconnects once it is back (now in the SDR programs' dialect, which
# a new scan then listens with); Esc returns to the main menu; then Hamlib's
# rigctld with its dummy radio takes the single-frequency screen's tune,
# read back with Hamlib's rigctl.
#
# usage: network_e2e.sh <path-to-tunebox> <source-dir>
set -u
. "$(dirname "$0")/e2e_lib.sh"
e2e_init network 115 "$@"

# Starts the emulator serving TCP; sets address (127.0.0.1:PORT).
net_emulator() {
  : >"$scratch/rig.out"
  "$rigsim" "$@" >"$scratch/rig.out" 2>&1 &
  rig_pid=$!
  for ((i = 0; i < 50; i++)); do
    [[ -s $scratch/rig.out ]] && break
    sleep 0.1
  done
  address=$(head -n 1 "$scratch/rig.out")
  if [[ $address != 127.0.0.1:* ]]; then
    echo "FAIL: the emulator printed no address: $address" >&2
    exit 1
  fi
}

net_emulator --family=rigctld --listen=0 --signal=146.025~3/5 \
  --log="$scratch/rig.log"
port=${address##*:}

e2e_program --log-mode=1 --com1="tcp:$address" || fail "no main menu"
e2e_select_radio W "Network radio (rigctld)"

e2e_range 146 146.1 .025
expect_screen 5 "Squelch (\\get_dcd)" "the panel says the squelch is asked"
expect_screen 5 "Network radio (rigctld)" "the panel names the radio"
if wait_for 5 "Frequency. 0146" 6 && grep -q '^RX F 146000000$' "$scratch/rig.log"; then
  pass "the emulator was tuned over TCP"
else
  fail "no F 146000000 in the emulator's log"
fi
expect_screen 60 "Logging Record" "the busy channel's hit is logged"

# The server goes away mid-scan: the device message, no hang.
e2e_stop_emulator
expect_screen 15 "DEVICE NOT AVAILABLE" "a dropped connection gets the device message"
net_emulator --family=gqrx --listen="$port" --signal=146.05~3/5 \
  --log="$scratch/gqrx.log"
tmx send-keys -t "$session" Enter
for ((i = 0; i < 50; i++)); do
  grep -q '^RX F ' "$scratch/gqrx.log" 2>/dev/null && break
  sleep 0.1
done
if grep -q '^RX F ' "$scratch/gqrx.log"; then
  pass "Enter reconnects and the scan goes on"
else
  fail "no tune reached the restarted server"
fi
tmx send-keys -t "$session" Escape
wait_for 5 "Radio Scanning Selections" 9 || fail "Esc did not return to the menu"
e2e_range 146 146.1 .025
expect_screen 5 "Level over SDR squelch" "the SDR dialect listens to the level"
expect_screen 60 "Logging Record" "the SDR dialect's hit is logged"
tmx send-keys -t "$session" Escape
if wait_for 5 "Radio Scanning Selections" 9; then
  pass "Esc returns to the main menu"
else
  fail "Esc did not return to the main menu"
fi
e2e_stop_emulator

# Hamlib's own server with its dummy radio.
if command -v rigctld >/dev/null && command -v rigctl >/dev/null; then
  rigctld -m 1 -T 127.0.0.1 -t "$port" &
  rig_pid=$!
  sleep 1
  tmx send-keys -t "$session" 1
  wait_for 5 "Input Frequency < ABOVE .1 Mhz >" || fail "no frequency prompt"
  tmx send-keys -t "$session" 146.52 Enter
  wait_for 5 "M O D E" || fail "no mode popup"
  tmx send-keys -t "$session" 6
  wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
  tmx send-keys -t "$session" .005 Enter
  wait_for 5 "Frequency. 0146.52000" 6 || fail "dial without 146.52"
  got=$(timeout 20 rigctl -m 2 -r "127.0.0.1:$port" f m 2>&1 | tr '\n' ' ')
  if [[ $got == "146520000 WFM "* ]]; then
    pass "rigctld's dummy radio is on 146.52 MHz WFM ($got)"
  else
    fail "rigctl reads back: $got"
  fi
  tmx send-keys -t "$session" Escape
  wait_for 5 "Radio Scanning Selections" 9 || fail "Esc did not leave screen 1"
else
  echo "skipped: Hamlib's rigctld is not installed"
fi

e2e_finish
