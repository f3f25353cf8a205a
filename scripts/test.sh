#!/usr/bin/env bash
# Builds everything and runs every test: the unit and headless program tests
# and the terminal test in tmux (CTest), all built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of each fuzz target, then the
# Debian package (built with g++) and its checks. Every build here treats
# compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
tunebox_packages test
jobs=$(nproc)
started=$SECONDS

# One clang build with both sanitizers, in its own folder: a memory fault or
# undefined behaviour (UBSan stops at its first report) fails the test that
# reaches it. The benchmarks are built too, so that they keep compiling.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTUNEBOX_SANITIZE=ON -DTUNEBOX_WERROR=ON \
  >/dev/null
cmake --build build-asan -j"$jobs"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# A failing test must not stop the script before the fuzz run and the
# closing line; the totals decide the exit status.
ctest --test-dir build-asan --output-on-failure -j"$jobs" |
  tee build-asan/ctest.log || true
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' \
  build-asan/ctest.log | tail -1)

# Fuzz targets: built with clang and run briefly from a fixed seed (set
# TUNEBOX_FUZZ_SEED for another); a finding fails the run.
cmake -S . -B build-fuzz -DTUNEBOX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DTUNEBOX_TESTS=OFF -DTUNEBOX_BENCH=OFF -DTUNEBOX_WERROR=ON >/dev/null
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

# The Debian package, from a g++ build configured like the run command's (so
# that g++'s warnings stay errors too), checked for its contents and unpacked
# into a scratch root. It counts as one more test in the closing line.
package_passed=0
package_failed=0
if deb=$(./scripts/package.sh -DTUNEBOX_WERROR=ON | tail -1) &&
  bash tests/package_check.sh "$deb" "$PWD"; then
  package_passed=1
else
  package_failed=1
  echo "package: FAILED"
fi

# One closing line for the whole run.
echo "time: $((SECONDS - started)) s"
if [ -z "$summary" ]; then
  echo "tests: 0 passed, 1 failed (no test summary from ctest)"
  exit 1
fi
total=$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')
failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
passed=$((total - failed + package_passed))
failed=$((failed + package_failed))
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
