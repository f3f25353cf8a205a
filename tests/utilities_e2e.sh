#!/usr/bin/env bash
# The utilities in a real terminal: tmux at 80x25. From the main menu "B",
# load a file, edit a record's description, sort by frequency, export the
# list to a .ASC file, leave saving, quit. The saved .FRQ and the .ASC file
# must hold what the screen showed.
#
# usage: utilities_e2e.sh <path-to-tunebox> <source-dir>
# Every wait is bounded; the tmux server is always killed at the end.
set -u
export LC_ALL=C.UTF-8

program=${1:?usage: utilities_e2e.sh <path-to-tunebox> <source-dir>}
source_dir=${2:?usage: utilities_e2e.sh <path-to-tunebox> <source-dir>}

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is needed for this test (apt-get install tmux)" >&2
  exit 1
fi
program=$(realpath "$program")
source_dir=$(realpath "$source_dir")
deadline=$((SECONDS + 100))

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-util-e2e.XXXXXX")
socket="$scratch/tmux.sock"
tmx() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir "$scratch/work"
cp "$source_dir"/data/* "$scratch/work"/
# Three channels out of frequency order, in the STANDARD layout.
record() { printf '%s\r %s \r%s\r 1 \r%s\r\r.0125\r 0 \r 0 \r' "$@"; }
{
  printf ' 3 \r\n'
  record 0146.52000 26 "TWO METRES" ""
  record 0099.00000 27 "LOW ONE" "a note"
  record 1296.00000 26 "HIGH ONE" ""
  printf ' 0 \r 0 \r\r 0 \r 0 \r 0 \r 0 \r\r 0 \r 0 \r 0 \r'
  printf ' 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r'
} >"$scratch/work/SAMPLE.FRQ"

failures=0
session=util
# screen, row, fail, pass, wait_for
. "$(dirname "$0")/e2e_lib.sh"
step() {
  local keys=$1 text=$2 what=$3 at=${4:-}
  eval "tmx send-keys -t util $keys"
  if wait_for 5 "$text" $at; then
    pass "$what"
  else
    fail "$what: no \"$text\""
  fi
}

cat >"$scratch/run.sh" <<EOF
cd '$scratch/work' && '$program'
echo \$? >'$scratch/exit'
exec sleep 30
EOF
tmx new-session -d -s util -x 80 -y 25 \
  "env -u TMUX LANG=C.UTF-8 ESCDELAY=25 sh '$scratch/run.sh'"

for ((knock = 0; knock < 40; knock++)); do
  wait_for 1 "Radio Scanning Selections" 9 && break
  tmx send-keys -t util x
done

step B " Disk File Utilities " "B opens the utilities menu" 3
step 1 "FILENAME" "1 asks for a file name"
step "SAMPLE Enter" 'Select/Edit "SAMPLE"' "the file is loaded" 6
step 3 "TWO METRES" "3 shows the list"
expect_row() {
  if [[ $(row "$1") == *"$2"* ]]; then
    pass "row $1: $2"
  else
    fail "row $1 should hold: $2"
  fi
}
expect_row 9 "Description      Frequency    Mode Incr"
expect_row 11 "    0.TWO METRES     0146.52000 FM   00.01250"
expect_row 21 " 3 of 3 Records Selected "

# Edit the first record's description; every other prompt keeps its value.
step E "Description" "E asks for the description"
step "'CALLING CH' Enter" "Input Frequency" "then the frequency"
step Enter "Input Timestamp" "then the stamp"
step Enter "I N C R E M E N T" "then the increment"
step Enter "M O D E" "then the mode menu"
step Enter "CALLING CH" "the edited row is shown" 11

step S "Sort by which field" "S opens the sort menu"
step 2 "scending" "2 sorts by frequency"
step A "    0.LOW ONE" "ascending order on screen" 11
expect_row 12 "    1.CALLING CH"
expect_row 13 "    2.HIGH ONE"
# The rows as the screen shows them, without the frame.
shown=""
while IFS= read -r line; do
  line=${line:5:70}
  shown+="${line%"${line##*[! ]}"}"$'\n'
done < <(screen | sed -n '11,13p')

step P "isk as text file" "P offers printer or disk"
step D "Input Filename" "D asks for a file name"
step "report.txt Enter" "Lines printed per page" "then the page length"
step Enter "Include comments" "then the comment question"
tmx send-keys -t util y
wait_for 5 "CALLING CH" 12 || fail "list not back after the export"

step Escape "Save Disk File in Memory to Disk" "Esc offers to save"
step Y 'Save In-Memory file as "SAMPLE.frq"' "under its own name"
step Y " Disk File Utilities " "back at the utilities menu" 3
step Escape "Radio Scanning Selections" "Esc returns to the main menu" 9
step E "Save Disk File in Memory to Disk" "E offers to save again"
step N "Are you S U R E" "then asks to quit"
tmx send-keys -t util Y
for ((poll = 0; poll < 50; poll++)); do
  [[ -s $scratch/exit ]] && break
  sleep 0.1
done
[[ $(cat "$scratch/exit" 2>/dev/null) == 0 ]] || fail "program did not end"

saved=$(ls "$scratch/work" | grep -i '^sample\.frq$' | head -1)
frq=$(tr '\r' '\n' <"$scratch/work/$saved")
if [[ $(printf '%s\n' "$frq" | grep -E '^(0099|0146|1296)' | tr '\n' ' ') == \
  "0099.00000 0146.52000 1296.00000 " ]] &&
  [[ $frq == *"CALLING CH"* ]] && [[ $frq != *"TWO METRES"* ]]; then
  pass "saved file sorted by frequency with the new description"
else
  fail "saved file: $(printf '%s' "$frq" | head -20 | tr '\n' '|')"
fi

asc="$scratch/work/report.ASC"
if [[ -f $asc ]]; then
  pass "report.txt written as report.ASC"
  body=$(tr -d '\r\f' <"$asc")
  while IFS= read -r line; do
    if [[ $body == *"      $line"* ]]; then
      pass "export holds: $line"
    else
      fail "export lacks the screen row: $line"
    fi
  done < <(printf '%s' "$shown")
  [[ $body == *"      * a note"* ]] && pass "export holds the comment line" ||
    fail "export lacks the comment line"
  [[ $body == *"Filename : SAMPLE.frq"* ]] || fail "export lacks its title"
else
  fail "no report.ASC in $(ls "$scratch/work" | tr '\n' ' ')"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
