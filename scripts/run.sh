#!/usr/bin/env bash
# Builds tunebox and starts it on its demo defaults in run/, a working
# folder seeded with the shipped data files.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
tunebox_packages run
cmake -S . -B build -DTUNEBOX_TESTS=OFF -DTUNEBOX_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tunebox
mkdir -p run
for f in data/*; do
  [ -e "run/$(basename "$f")" ] || cp "$f" run/
done
cd run
exec ../build/tunebox "$@"
