#!/usr/bin/env bash
# The build installed under a scratch prefix, as a user or a packager does
# it: the programs, the shipped data, the manual pages and the README land
# where they belong, and the installed program started in an empty folder
# finds its shipped files (F1 shows the help) although the prefix is not
# the one it was built for.
#
# usage: install_e2e.sh <path-to-tunebox> <source-dir>
set -u

. "$(dirname "$0")/e2e_lib.sh"
e2e_init install 90 "$@"
build=$(dirname "$program")
prefix=$scratch/prefix

if cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  pass "cmake --install into $prefix"
else
  cat "$scratch/install.log"
  fail "cmake --install failed"
  e2e_finish
fi

expect_file() {
  if [[ -f $prefix/$1 ]]; then
    pass "installed $1"
  else
    fail "no $1 in the install tree"
  fi
}
for f in bin/tunebox bin/tunebox-rigsim share/doc/tunebox/README.md; do
  expect_file "$f"
done
for f in "$source_dir"/data/*; do
  expect_file "share/tunebox/$(basename "$f")"
done
# Every installed program has its page and every page its program
# (rxbridge is installed only when it is built).
for p in "$prefix"/bin/*; do
  expect_file "share/man/man1/$(basename "$p").1.gz"
done
for page in "$prefix"/share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  [[ -x $prefix/bin/$name ]] || fail "page $name.1 without a program $name"
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  if [[ -z $warnings ]]; then
    pass "installed $name.1 renders without warnings"
  else
    fail "groff warns about the installed $name.1: $warnings"
  fi
done

for p in "$prefix"/bin/*; do
  name=$(basename "$p")
  if [[ $("$p" --version) == "$name "[0-9]* ]] &&
    "$p" --help | grep -q -- "$name"; then
    pass "installed $name answers --version and --help"
  else
    fail "installed $name: --version or --help does not work"
  fi
done

# An empty folder: no TUNEBOX.ovl beside the settings, so the help must
# come from the install tree.
rm -rf "${work:?}"/*
program=$prefix/bin/tunebox
if e2e_program; then
  pass "the installed program reaches the main menu from an empty folder"
else
  fail "the installed program did not reach the main menu"
fi
tmx send-keys -t "$session" F1
expect_screen 5 "MAIN MENU HELP" "F1 shows the help shipped in share/tunebox"
if [[ -e $work/TUNEBOX.ovl ]]; then
  fail "the program copied TUNEBOX.ovl into the data folder"
fi

e2e_finish
