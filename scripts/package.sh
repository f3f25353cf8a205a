#!/usr/bin/env bash
# Builds the Debian package: a release build under /usr in build-pkg/ (the
# programs, the data files, the manual pages), then CPack. Prints the path
# of the .deb on its last line.
#
#   ./scripts/package.sh [CMAKE-OPTIONS...]
#
# Options are passed to CMake (the test command adds -DTUNEBOX_WERROR=ON).
# Install the result with `sudo apt install ./build-pkg/tunebox_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
tunebox_packages package
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DTUNEBOX_TESTS=OFF -DTUNEBOX_BENCH=OFF \
  "$@" >/dev/null
cmake --build build-pkg -j"$(nproc)" >build-pkg/build.log 2>&1 || {
  grep -E -A4 '(error|Error)' build-pkg/build.log | head -60 >&2 || true
  echo "package.sh: the build failed; its whole output is in" \
    "build-pkg/build.log" >&2
  exit 1
}
rm -f build-pkg/tunebox_*.deb
(cd build-pkg && cpack -G DEB >cpack.log 2>&1) || {
  cat build-pkg/cpack.log >&2
  exit 1
}
ls build-pkg/tunebox_*.deb
