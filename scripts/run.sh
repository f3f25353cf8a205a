#!/usr/bin/env bash
# Builds tunebox and starts it in run/, a working folder seeded with the
# shipped data files.
#
# Without a radio of your own this is the demo: the radio emulator starts on
# a pseudo-terminal with a schedule of busy channels, COM1 points at it, and
# run/ gets settings for an Icom IC-R7100 and a small demo frequency file
# (only where you have no files of those names). The emulator stops when the
# program ends.
#
# A real radio: ./scripts/run.sh --com1=/dev/ttyUSB0 (or TUNEBOX_COM1 set);
# then nothing is seeded and no emulator runs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
tunebox_packages run
# The compiler's output goes to build-run/build.log; the terminal gets one
# progress line, and the errors when the build fails.
mkdir -p build-run
log=build-run/build.log
show_progress() {
  local line percent=0
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
    fi
    [ -t 2 ] && printf '\rBuilding tunebox: %3d%%' "$percent" >&2
  done
  return 0
}
[ -t 2 ] || echo "Building tunebox (output in $log)" >&2
set +e
{
  cmake -S . -B build-run -DTUNEBOX_TESTS=OFF -DTUNEBOX_BENCH=OFF &&
    cmake --build build-run -j"$(nproc)" --target tunebox tunebox-rigsim \
      tunebox-demo-seed
} </dev/null 2>&1 | tee "$log" | show_progress
built=${PIPESTATUS[0]}
set -e
if [ "$built" -ne 0 ]; then
  [ -t 2 ] && echo >&2
  grep -E -A4 '(error|Error)' "$log" | head -60 >&2 || true
  echo "run.sh: the build failed; its whole output is in $log" >&2
  exit "$built"
fi
[ -t 2 ] && printf '\rBuilding tunebox: done\n' >&2
mkdir -p run
for f in data/*; do
  [ -f "$f" ] || continue
  [ -e "run/$(basename "$f")" ] || cp "$f" run/
done

demo=1
for a in "$@"; do
  case "$a" in
    --com1=* | --help | -h | --version) demo=0 ;;
  esac
done
if [ -n "${TUNEBOX_COM1:-}" ]; then
  demo=0
fi

cd run
if [ "$demo" = 0 ]; then
  exec ../build-run/tunebox "$@"
fi

../build-run/tools/demo/tunebox-demo-seed .
link="$PWD/.rigsim-com1"
mapfile -t signals < <(../build-run/tools/demo/tunebox-demo-seed --signals)
../build-run/tools/rigsim/tunebox-rigsim --address=52 --link="$link" \
  "${signals[@]}" >/dev/null 2>rigsim.err &
sim=$!
stop_emulator() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  rm -f "$link"
}
trap stop_emulator EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq 50); do
  [ -e "$link" ] && break
  sleep 0.1
done
if [ ! -e "$link" ]; then
  echo "run.sh: the radio emulator did not start (see run/rigsim.err)" >&2
  exit 1
fi
status=0
../build-run/tunebox --log-mode=3 --com1="$link" "$@" || status=$?
exit "$status"
