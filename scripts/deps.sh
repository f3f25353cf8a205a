#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run.sh, test.sh and package.sh; $1 = "run", "test" or
# "package".
set -euo pipefail

tunebox_packages() {
  local want=(cmake g++ make libncurses-dev pkg-config)
  # The package's dependencies come from its binaries (dpkg-shlibdeps, and
  # file to find them); its manual pages are checked with groff.
  local packaging=(dpkg-dev file gzip)
  case "${1:-run}" in
    test)
      want+=(libgtest-dev libgmock-dev libbenchmark-dev tmux clang
             libclang-rt-14-dev libhamlib-utils ccache groff-base
             "${packaging[@]}")
      ;;
    package) want+=("${packaging[@]}") ;;
  esac
  local missing=()
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    echo "Installing: ${missing[*]}"
    sudo apt-get update -qq >/dev/null
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}
