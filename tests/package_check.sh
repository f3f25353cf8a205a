#!/usr/bin/env bash
# Checks a built Debian package: its name, version and dependencies, that it
# holds the programs, the shipped data, a manual page per program and the
# README under /usr, and that the programs run when it is unpacked into a
# scratch root (dpkg -x), finding their data there.
#
# usage: package_check.sh <tunebox_VERSION_ARCH.deb> <source-dir>
set -u

deb=${1:?usage: package_check.sh <deb> <source-dir>}
source_dir=${2:?usage: package_check.sh <deb> <source-dir>}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

version=$(sed -nE 's/^project\(tunebox VERSION ([0-9.]+).*/\1/p' \
  "$source_dir/CMakeLists.txt")
[[ -n $version ]] || fail "no project version in CMakeLists.txt"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tunebox ]] || fail "package name: $(field Package)"
if [[ $(field Version) == "$version" ]]; then
  pass "version $version"
else
  fail "version $(field Version), the project is $version"
fi
depends=$(field Depends)
for lib in libncursesw6 libc6 libstdc++6; do
  if [[ $depends == *"$lib"* ]]; then
    pass "depends on $lib"
  else
    fail "Depends lacks $lib: $depends"
  fi
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expect_path() {
  if grep -qxF "$1" <<<"$contents"; then
    pass "holds $1"
  else
    fail "does not hold $1"
  fi
}
programs=(tunebox tunebox-rigsim)
if grep -qxF /usr/bin/rxbridge <<<"$contents"; then
  programs+=(rxbridge)
fi
for p in "${programs[@]}"; do
  expect_path "/usr/bin/$p"
  expect_path "/usr/share/man/man1/$p.1.gz"
done
for f in "$source_dir"/data/*; do
  expect_path "/usr/share/tunebox/$(basename "$f")"
done
expect_path /usr/share/doc/tunebox/README.md
# Nothing of the build itself (tests, benchmarks, the demo seeder).
stray=$(grep -E '^/usr/bin/.' <<<"$contents" |
  grep -vxE "/usr/bin/($(IFS='|'; echo "${programs[*]}"))")
[[ -z $stray ]] || fail "programs that do not belong in the package: $stray"

root=$(mktemp -d "${TMPDIR:-/tmp}/tunebox-deb.XXXXXX")
trap 'rm -rf "$root"' EXIT
if dpkg -x "$deb" "$root"; then
  for p in "${programs[@]}"; do
    out=$("$root/usr/bin/$p" --version 2>&1)
    if [[ $out == "$p $version" ]]; then
      pass "unpacked $p --version: $out"
    else
      fail "unpacked $p --version printed: $out"
    fi
  done
  if "$root/usr/bin/tunebox" --help | grep -q -- --com1; then
    pass "unpacked tunebox --help lists its options"
  else
    fail "unpacked tunebox --help"
  fi
  for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
    [[ -z $warnings ]] || fail "groff warns about $(basename "$page"): $warnings"
  done
else
  fail "dpkg -x could not unpack $deb"
fi

if ((failures > 0)); then
  echo "package: $failures check(s) failed"
  exit 1
fi
echo "package: all checks passed ($deb)"
