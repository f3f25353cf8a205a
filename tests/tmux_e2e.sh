#!/usr/bin/env bash
# The built program in a real terminal: tmux at 80x25, in a scratch folder
# seeded with the shipped data files. Checks the banner, the main menu, "H",
# the shell hand-over ("S"), a too-small window, "E" + "Y", and that the
# terminal is usable afterwards.
#
# usage: tmux_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; the tmux server is always killed at the end.
set -u

program=${1:?usage: tmux_e2e.sh <path-to-tunebox> <source-dir>}
source_dir=${2:?usage: tmux_e2e.sh <path-to-tunebox> <source-dir>}

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is needed for this test (apt-get install tmux)" >&2
  exit 1
fi
if [[ ! -x $program ]]; then
  echo "FAIL: no program at $program" >&2
  exit 1
fi
program=$(realpath "$program")
source_dir=$(realpath "$source_dir")
# Whatever goes wrong, the script gives up after this many seconds.
deadline=$((SECONDS + 100))

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-e2e.XXXXXX")
socket="$scratch/tmux.sock"
tmx() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

cp "$source_dir"/data/* "$scratch"/
mkdir "$scratch/work"
cp "$source_dir"/data/* "$scratch/work"/

failures=0
session=e2e
# screen, row, fail, pass, wait_for
. "$(dirname "$0")/e2e_lib.sh"
dump() {
  echo "---- screen ----"
  screen
  echo "----------------"
}

# The pane runs the program, then records how it ended and what the
# terminal settings are, then leaves a plain shell for typing into.
cat >"$scratch/run.sh" <<EOF
cd '$scratch/work' && '$program'
echo \$? >'$scratch/exit'
stty -a >'$scratch/stty'
PS1='e2e\$ ' exec sh
EOF
start_program() {
  tmx new-session -d -s e2e -x 80 -y 25 \
    "env -u TMUX LANG=C.UTF-8 SHELL=/bin/sh ESCDELAY=25 sh '$scratch/run.sh'"
}
start_program

# Banner: the frame around the large letters.
if wait_for 10 "╔════" 3 && wait_for 10 "╚════" 15; then
  if [[ $(screen | sed -n '5,11p') == *█* ]]; then
    pass "banner with large letters"
  else
    fail "banner without large letters"
  fi
else
  fail "no banner"
fi

# Any key leaves the banner; keep knocking until the menu shows (a key
# during the count-up only stops the animation).
for ((knock = 0; knock < 40; knock++)); do
  wait_for 1 "Radio Scanning Selections" 9 && break
  tmx send-keys -t e2e x
done

expect_row() {
  local r=$1 text=$2
  if [[ $(row "$r") == *"$text"* ]]; then
    pass "row $r: $text"
  else
    fail "row $r should hold: $text"
  fi
}
expect_row 9 "< A >    Radio Scanning Selections"
expect_row 12 "< E >    Exit"
expect_row 15 '< H >    STANDARD File Selected ""'
expect_row 18 "< S >    Shell to Dos"

tmx send-keys -t e2e H
if wait_for 5 'RANDOM File Selected ""' 15; then
  pass "H switches row 15 to RANDOM"
  [[ $(row 15) == *"**"* ]] && fail "row 15 still shows the ** marker"
else
  fail "H did not switch row 15"
fi
tmx send-keys -t e2e H
wait_for 5 'STANDARD File Selected ""' 15 || fail "H did not switch back"

# Shell hand-over: the menu leaves the screen, a shell runs, and the menu
# comes back whole when the shell ends.
tmx send-keys -t e2e S
sleep 0.5
tmx send-keys -t e2e "echo handed-over-\$((20+3))" Enter
if wait_for 5 "handed-over-23"; then
  pass "S opens a working shell"
else
  fail "S did not give a working shell"
fi
tmx send-keys -t e2e "exit" Enter
if wait_for 5 "Radio Scanning Selections" 9 && wait_for 2 "Exit" 12; then
  pass "menu back after the shell"
else
  fail "menu not redrawn after the shell"
fi

# A window below 80x25 asks to be enlarged; growing it brings the menu back.
tmx resize-window -t e2e -x 70 -y 20
if wait_for 5 "at least 80x25"; then
  pass "small window asks for 80x25"
else
  fail "no request to enlarge a 70x20 window"
fi
tmx resize-window -t e2e -x 80 -y 25
if wait_for 5 "Radio Scanning Selections" 9 &&
  wait_for 2 'STANDARD File Selected ""' 15; then
  pass "menu redrawn after growing the window"
else
  fail "menu not redrawn after growing the window"
fi

# Ctrl-C is a key in raw mode, not an interrupt: the program stays.
tmx send-keys -t e2e C-c
sleep 0.5
if [[ ! -e $scratch/exit ]] && wait_for 2 "Radio Scanning Selections" 9; then
  pass "Ctrl-C does not interrupt the program"
else
  fail "Ctrl-C ended the program"
fi

# Quit.
tmx send-keys -t e2e E
if wait_for 5 "Are you S U R E You want to Quit ???"; then
  pass "E asks before quitting"
else
  fail "E did not ask"
fi
tmx send-keys -t e2e Y
for ((poll = 0; poll < 50; poll++)); do
  [[ -s $scratch/stty ]] && break
  sleep 0.1
done
if [[ -s $scratch/exit ]]; then
  status=$(cat "$scratch/exit")
  if [[ $status == 0 ]]; then
    pass "Y ends the program (exit status 0)"
  else
    fail "program ended with status $status"
  fi
else
  fail "program did not end after E, Y"
fi

# The terminal is back in its normal state ...
if [[ -s $scratch/stty ]]; then
  for flag in icanon echo isig icrnl; do
    if grep -qw -- "-$flag" "$scratch/stty"; then
      fail "terminal left with -$flag"
    fi
  done
  pass "terminal settings restored"
fi
# ... the full-screen picture is gone, and typing at the prompt works.
if wait_for 5 'e2e$'; then
  [[ $(screen) == *"Radio Scanning Selections"* ]] &&
    fail "menu left on the screen after quitting"
  tmx send-keys -t e2e "echo back-\$((40+2))" Enter
  if wait_for 5 "back-42"; then
    pass "shell prompt usable after exit"
  else
    fail "typing at the prompt after exit does not work"
  fi
else
  fail "no shell prompt after exit"
fi

# Ended by a signal (kill, crash): the terminal is restored all the same and
# the signal still ends the program (exit status 128 + signal).
for sig in TERM SEGV USR1 ALRM; do
  rm -f "$scratch/exit" "$scratch/stty"
  tmx kill-session -t e2e
  start_program
  wait_for 10 "╔════" 1 || fail "SIG$sig run: no banner"
  shell_pid=$(tmx display-message -p -t e2e '#{pane_pid}')
  program_pid=$(pgrep -P "$shell_pid" | head -1)
  if [[ -z $program_pid ]]; then
    fail "SIG$sig run: program not found"
    continue
  fi
  kill -s "$sig" "$program_pid"
  for ((poll = 0; poll < 50; poll++)); do
    [[ -s $scratch/stty ]] && break
    sleep 0.1
  done
  expected=$((128 + $(kill -l "$sig")))
  if [[ $(cat "$scratch/exit" 2>/dev/null) == "$expected" ]]; then
    pass "SIG$sig ends the program with status $expected"
  else
    fail "SIG$sig: exit status $(cat "$scratch/exit" 2>/dev/null), expected $expected"
  fi
  if [[ -s $scratch/stty ]] && ! grep -qwE -- "-(icanon|echo|isig|icrnl)" "$scratch/stty"; then
    pass "SIG$sig: terminal settings restored"
  else
    fail "SIG$sig: terminal settings not restored"
  fi
done

# Ended while "S" has a shell open: the shell must not stay behind on the
# terminal.
rm -f "$scratch/exit" "$scratch/stty"
tmx kill-session -t e2e
start_program
wait_for 10 "╔════" 1 || fail "shell run: no banner"
for ((knock = 0; knock < 30; knock++)); do
  wait_for 1 "Radio Scanning Selections" 9 && break
  tmx send-keys -t e2e x
done
tmx send-keys -t e2e S
sleep 0.5
tmx send-keys -t e2e "echo shell-up-\$((40+2))" Enter
wait_for 5 "shell-up-42" || fail "shell run: S gave no shell"
shell_pid=$(tmx display-message -p -t e2e '#{pane_pid}')
program_pid=$(pgrep -P "$shell_pid" | head -1)
child_pid=$(pgrep -P "${program_pid:-0}" | head -1)
if [[ -z $program_pid || -z $child_pid ]]; then
  fail "shell run: program or its shell not found"
else
  kill -s TERM "$program_pid"
  for ((poll = 0; poll < 50; poll++)); do
    state=$(ps -o stat= -p "$child_pid" 2>/dev/null)
    [[ -z $state || $state == Z* ]] && break
    sleep 0.1
  done
  if [[ -z $state || $state == Z* ]]; then
    pass "SIGTERM with a shell open ends the shell too"
  else
    fail "SIGTERM left the shell $child_pid running ($state)"
  fi
  for ((poll = 0; poll < 50; poll++)); do
    [[ -s $scratch/stty ]] && break
    sleep 0.1
  done
  if [[ -s $scratch/stty ]] && ! grep -qwE -- "-(icanon|echo|isig|icrnl)" "$scratch/stty"; then
    pass "terminal restored after SIGTERM with a shell open"
  else
    fail "terminal not restored after SIGTERM with a shell open"
  fi
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
