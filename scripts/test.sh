#!/usr/bin/env bash
# Builds everything and runs every test: the unit and headless program tests
# (CTest), the terminal test in tmux, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
tunebox_packages test
jobs=$(nproc)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs" | tee build-test/ctest.log
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' build-test/ctest.log | tail -1)

# Fuzz targets: built with clang and run briefly from a fixed seed (set
# TUNEBOX_FUZZ_SEED for another); a finding fails the run.
if command -v clang++ >/dev/null; then
  cmake -S . -B build-fuzz -DTUNEBOX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DTUNEBOX_TESTS=OFF -DTUNEBOX_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs"
  seconds=${TUNEBOX_FUZZ_SECONDS:-20}
  for f in $(find src -name '*_fuzz.cpp' | sort); do
    name=$(basename "$f" .cpp)
    corpus=build-fuzz/corpus_$name
    mkdir -p "$corpus"
    seeds=$(dirname "$f")/testdata
    [ -d "$seeds" ] || seeds=
    echo "fuzz: $name for ${seconds}s"
    ./build-fuzz/"$name" -max_total_time="$seconds" -print_final_stats=0 \
      -seed="${TUNEBOX_FUZZ_SEED:-1}" -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/ "$corpus" $seeds \
      >build-fuzz/"$name".log 2>&1 \
      || { tail -30 build-fuzz/"$name".log; echo "fuzz: $name found a fault"; exit 1; }
  done
  echo "fuzz: all targets ran without a finding"
else
  echo "fuzz: clang++ not found, fuzz targets skipped"
fi

# One closing line for the whole run.
total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
echo "tests: $((total - failed)) passed, $failed failed"
