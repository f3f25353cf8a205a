#!/usr/bin/env bash
# The manual pages against the programs: each page renders without a groff
# warning, and the long options of its OPTIONS section are exactly those
# the program's --help lists (the TUNEBOX_* variables of its ENVIRONMENT
# section likewise). A program that gains or loses an option fails here
# until its page says so.
#
# usage: man_pages.sh <folder-of-pages> <program>...
# The page of each program is <folder-of-pages>/<name>.1.
set -u

pages=${1:?usage: man_pages.sh <folder-of-pages> <program>...}
shift
if ! command -v groff >/dev/null 2>&1; then
  echo "FAIL: groff is needed for this test (apt-get install groff-base)" >&2
  exit 1
fi
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The page as text, one section after another; hyphens stay ASCII.
render() { groff -man -Tascii -P-cbou "$1" 2>/dev/null; }

# Lines of the named top-level section(s) of a rendered page.
section() {
  local wanted=$1
  awk -v w="$wanted" '/^[A-Z]/ { on = ($0 ~ "^(" w ")$") } on'
}

# Long options of a page: the tags of its OPTIONS section (indented seven
# columns, up to the gap before the description).
page_options() {
  render "$1" | section OPTIONS | grep -E '^ {7}-' |
    sed -E 's/^ +//; s/  .*//' | grep -oE -- '--[A-Za-z0-9][-A-Za-z0-9]*' |
    sort -u
}

# Long options a program lists: those that begin a line of its --help (after
# "-x, " where there is a short form). Extra arguments before --help select
# another help text (tunebox-rigsim --family=tnc).
help_options() {
  "$@" --help 2>/dev/null | grep -E '^ +-' |
    sed -E 's/^ +(-[A-Za-z0-9], )?//; s/[ =[].*//' |
    grep -E -- '^--[A-Za-z0-9]' | sort -u
}

page_variables() {
  render "$1" | section ENVIRONMENT | grep -oE 'TUNEBOX_[A-Z0-9_]+' | sort -u
}
help_variables() {
  "$@" --help 2>/dev/null | grep -oE 'TUNEBOX_[A-Z0-9_]+' | sort -u
}

# Reports what one list has and the other lacks.
compare() {
  local what=$1 page=$2 help=$3 name=$4
  local only_page only_help
  only_page=$(comm -23 <(echo "$page") <(echo "$help") | tr '\n' ' ')
  only_help=$(comm -13 <(echo "$page") <(echo "$help") | tr '\n' ' ')
  if [[ -z ${only_page// /} && -z ${only_help// /} ]]; then
    echo "ok: $name.1 and $name --help list the same $what ($(echo $help))"
    return
  fi
  [[ -n ${only_page// /} ]] &&
    fail "$name.1 lists $what that $name --help does not: $only_page"
  [[ -n ${only_help// /} ]] &&
    fail "$name --help lists $what that $name.1 does not: $only_help"
}

for program in "$@"; do
  name=$(basename "$program")
  page=$pages/$name.1
  if [[ ! -f $page ]]; then
    fail "no manual page $page for $program"
    continue
  fi
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [[ -n $warnings ]]; then
    fail "groff warns about $name.1:"
    echo "$warnings"
  else
    echo "ok: $name.1 renders without warnings"
  fi
  if ! "$program" --version | grep -qE "^$name [0-9]"; then
    fail "$name --version does not print \"$name VERSION\""
  fi

  listed=$(help_options "$program")
  # The emulator's TNC mode has a help text of its own, on the same page.
  if [[ $name == tunebox-rigsim ]]; then
    listed=$( (echo "$listed"; help_options "$program" --family=tnc) |
      sort -u)
  fi
  if [[ -z $listed ]]; then
    fail "$name --help lists no options"
  fi
  compare options "$(page_options "$page")" "$listed" "$name"
  # Programs that read no variables of their own have no such section.
  if render "$page" | grep -q '^ENVIRONMENT$'; then
    compare "environment variables" "$(page_variables "$page")" \
      "$(help_variables "$program")" "$name"
  fi
done

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all manual page checks passed"
