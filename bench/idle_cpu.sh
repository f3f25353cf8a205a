#!/usr/bin/env bash
# CPU time the program uses while it sits idle at the main menu with the
# clock running: it is started in tmux at 80x25, taken past the banner, and
# its CPU time is read from /proc before and after an idle spell.
#
# usage: bench/idle_cpu.sh <path-to-tunebox> [seconds (default 10)]
set -u

program=${1:?usage: idle_cpu.sh <path-to-tunebox> [seconds]}
seconds=${2:-10}
command -v tmux >/dev/null || {
  echo "tmux is needed (apt-get install tmux)" >&2
  exit 1
}
program=$(realpath "$program")
source_dir=$(realpath "$(dirname "$0")/..")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-idle.XXXXXX")
socket="$scratch/tmux.sock"
tmx() { tmux -S "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT
cp "$source_dir"/data/* "$scratch"/

tmx new-session -d -s idle -x 80 -y 25 -c "$scratch" \
  "exec env LANG=C.UTF-8 '$program'"
pid=$(tmx display-message -p -t idle '#{pane_pid}')

# Past the banner: knock until the menu shows (at most ~40 s).
for ((knock = 0; knock < 40; knock++)); do
  sleep 1
  tmx capture-pane -p -t idle | grep -q "Radio Scanning Selections" && break
  tmx send-keys -t idle x
done
if ! tmx capture-pane -p -t idle | grep -q "Radio Scanning Selections"; then
  echo "the main menu did not appear" >&2
  exit 1
fi
sleep 1 # let the last key's redraw settle

ticks_per_second=$(getconf CLK_TCK)
# utime + stime in clock ticks (fields 14 and 15; the name field has no
# spaces here) and time on the CPU in nanoseconds.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
cpu_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
clock_row() { tmx capture-pane -p -t idle | sed -n 1p | grep -o '[0-9:]* [AP]M'; }

t0=$(ticks)
n0=$(cpu_ns)
clock_before=$(clock_row)
sleep "$seconds"
t1=$(ticks)
n1=$(cpu_ns)
clock_after=$(clock_row)

awk -v t="$((t1 - t0))" -v hz="$ticks_per_second" -v ns="$((n1 - n0))" \
  -v s="$seconds" -v c0="$clock_before" -v c1="$clock_after" 'BEGIN {
  printf "idle at the main menu for %d s (clock %s -> %s)\n", s, c0, c1
  printf "  CPU time (utime+stime): %.3f s = %.2f%% of one core\n", t / hz, 100 * t / hz / s
  printf "  CPU time (schedstat):   %.4f s = %.3f%% of one core\n", ns / 1e9, 100 * ns / 1e9 / s
}'
