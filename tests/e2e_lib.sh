# Shared by the tmux tests that drive the built program against the radio
# emulator: the scratch folder, tmux on its own socket, the emulator, and
# bounded waits on the screen. Sourced, not run (its name does not end in
# _e2e.sh, so CTest does not pick it up).
#
#   . "$(dirname "$0")/e2e_lib.sh"
#   e2e_init SESSION SECONDS "$@"   program and source folder from the
#                                   arguments, a scratch folder, a deadline
#   e2e_emulator OPTIONS...         starts tunebox-rigsim; sets pty
#   e2e_stop_emulator               stops it (a test may start another)
#   e2e_program ARGS...             starts the program in tmux at 80x25 in
#                                   $work and waits for the main menu
#   e2e_launch ARGS..., e2e_to_main_menu [OFFER REPLY]
#                                   the same in two steps, answering an
#                                   offer made on the way
#   e2e_frames LOG                  frames the emulator received
#   e2e_expect_released LOG         Esc leaves the radio alone for good
#   e2e_select_radio KEY NAME       main-menu "R" and the radio's letter
#   e2e_range LOW HIGH INCREMENT    main-menu "2" and its questions
#   screen, row N, wait_for SECONDS TEXT [ROW], expect_screen SECONDS TEXT
#   WHAT, pass, fail, e2e_finish

e2e_init() {
  session=$1
  local seconds=$2
  shift 2
  local usage="usage: $(basename "$0") <path-to-tunebox> <source-dir>"
  program=${1:?$usage}
  source_dir=${2:?$usage}
  if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is needed for this test (apt-get install tmux)" >&2
    exit 1
  fi
  program=$(realpath "$program")
  source_dir=$(realpath "$source_dir")
  rigsim=$(dirname "$program")/tools/rigsim/tunebox-rigsim
  if [[ ! -x $program || ! -x $rigsim ]]; then
    echo "FAIL: need $program and $rigsim" >&2
    exit 1
  fi
  deadline=$((SECONDS + seconds))
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-$session-e2e.XXXXXX")
  socket="$scratch/tmux.sock"
  rig_pid=
  failures=0
  trap e2e_cleanup EXIT
  work=$scratch/work
  mkdir "$work"
  cp "$source_dir"/data/* "$work"/
}

tmx() { tmux -S "$socket" -f /dev/null "$@"; }

e2e_stop_emulator() {
  if [[ -n $rig_pid ]]; then
    kill "$rig_pid" 2>/dev/null
    for ((i = 0; i < 30; i++)); do
      kill -0 "$rig_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$rig_pid" 2>/dev/null
    wait "$rig_pid" 2>/dev/null
    rig_pid=
  fi
}

e2e_cleanup() {
  tmx kill-server >/dev/null 2>&1
  e2e_stop_emulator
  rm -rf "$scratch"
}

e2e_emulator() {
  # Emptied first, so a restarted emulator's terminal is the one read.
  : >"$scratch/rig.out"
  "$rigsim" "$@" >"$scratch/rig.out" 2>&1 &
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
}

screen() { tmx capture-pane -p -t "$session"; }
row() { screen | sed -n "${1}p"; }
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  echo "----------------"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# Ends the test, showing the screen, once its deadline has passed.
check_time() {
  if ((SECONDS > deadline)); then
    echo "FAIL: out of time" >&2
    screen
    exit 1
  fi
}

# True once TEXT is on the screen (on ROW when given) within SECONDS.
wait_for() {
  local seconds=$1 text=$2 at=${3:-}
  local until=$((SECONDS + seconds))
  while ((SECONDS <= until)); do
    check_time
    if [[ -n $at ]]; then
      [[ $(row "$at") == *"$text"* ]] && return 0
    else
      [[ $(screen) == *"$text"* ]] && return 0
    fi
    sleep 0.1
  done
  return 1
}

# A check on the screen: WHAT passes once TEXT shows within SECONDS.
expect_screen() {
  if wait_for "$1" "$2"; then
    pass "$3"
  else
    fail "$3: no \"$2\""
  fi
}

# Main-menu "R": the radio's letter KEY, and the NAME it is set for.
e2e_select_radio() {
  tmx send-keys -t "$session" R
  wait_for 5 "Press Lettered key to Select Radio" || fail "no radio selection"
  tmx send-keys -t "$session" "$1"
  if wait_for 5 "Radio set for $2" 17; then
    pass "$2 selected"
  else
    fail "$2 not selected"
  fi
}

# Main-menu "2": the lower and upper limit, the increment, the mode the
# list offers, and the spectrum data kept.
e2e_range() {
  tmx send-keys -t "$session" 2
  wait_for 5 "Input Frequency < ABOVE .1 Mhz >" || fail "no lower-limit prompt"
  tmx send-keys -t "$session" "$1" Enter
  wait_for 5 "INPUT UPPER RANGE" || fail "no upper-limit prompt"
  tmx send-keys -t "$session" "$2" Enter
  wait_for 5 "I N C R E M E N T" || fail "no increment prompt"
  tmx send-keys -t "$session" "$3" Enter
  wait_for 5 "M O D E" || fail "no mode list"
  tmx send-keys -t "$session" Enter
  # Radios that keep a step tally ask whether to clear it: kept.
  if wait_for 3 "Erase Spectrum data"; then
    tmx send-keys -t "$session" N
  fi
}

e2e_launch() {
  local args
  printf -v args ' %q' "$@"
  tmx new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work' && env -u TMUX LANG=C.UTF-8 ESCDELAY=25 '$program'$args"
}

# Passes the banner with a key until the main menu shows; an OFFER seen on
# the way is answered with REPLY. False when the menu never comes.
e2e_to_main_menu() {
  local offer=${1:-} reply=${2:-}
  for ((knock = 0; knock < 40; knock++)); do
    if [[ -n $offer ]]; then
      if wait_for 1 "$offer"; then
        tmx send-keys -t "$session" "$reply"
      fi
      wait_for 0 "Radio Scanning Selections" 9 && return 0
    else
      wait_for 1 "Radio Scanning Selections" 9 && return 0
    fi
    tmx send-keys -t "$session" x
  done
  return 1
}

e2e_program() {
  e2e_launch "$@"
  e2e_to_main_menu
}

# How many frames the emulator's LOG shows it received.
e2e_frames() { grep -c '^RX ' "$1" 2>/dev/null || echo 0; }

# Esc from a screen that drives the radio: back on the main menu, no more
# frames in the emulator's LOG, and the radio's port closed by the program.
e2e_expect_released() {
  local log=$1
  tmx send-keys -t "$session" Escape
  if wait_for 5 "Radio Scanning Selections" 9; then
    pass "Esc returns to the main menu"
  else
    fail "Esc did not return to the main menu"
  fi
  sleep 0.3
  local stopped
  stopped=$(e2e_frames "$log")
  sleep 1
  if (($(e2e_frames "$log") == stopped)); then
    pass "no frames after Esc"
  else
    fail "frames still sent after Esc"
  fi
  local pane prog
  pane=$(tmx display -p -t "$session" '#{pane_pid}')
  prog=$(pgrep -P "$pane" | head -n 1)
  [[ -z $prog ]] && prog=$pane
  if ls -l "/proc/$prog/fd" 2>/dev/null | grep -q -- "-> $pty\$"; then
    fail "the radio's port is still open after Esc"
  else
    pass "the radio's port is closed (the radio released)"
  fi
}

e2e_finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all $session checks passed"
}
