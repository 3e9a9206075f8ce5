#!/usr/bin/env bash
# The bar's answers that need no display, and how it ends when there is none.
# Usage: program-without-display.sh ZENTRIX
set -uo pipefail
program=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# matches FILE PATTERN: the file's text matches the extended pattern; "-" means the file is empty.
matches() {
  if [ "$2" = - ]; then [ ! -s "$1" ]; else grep -qE "$2" "$1"; fi
}

# check NAME EXPECTED_STATUS STDOUT_PATTERN STDERR_PATTERN ENV... -- ARGS...
check() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  env -i PATH=/usr/bin:/bin HOME="$tmp" XDG_RUNTIME_DIR="$tmp" "${envs[@]}" timeout 20 "$program" "$@" \
    >"$tmp/out" 2>"$tmp/err"
  local got=$?
  [ "$got" = "$status" ] || fail "$name: status $got, expected $status"
  matches "$tmp/out" "$out" || fail "$name: standard output: $(cat "$tmp/out")"
  matches "$tmp/err" "$err" || fail "$name: standard error: $(cat "$tmp/err")"
  [ "$(wc -l <"$tmp/err")" -le 1 ] || fail "$name: more than one line on standard error: $(cat "$tmp/err")"
}

check HelpWithoutDisplay 0 '^Usage: zentrix' - -- --help
check HelpWithABogusDisplay 0 '^Usage: zentrix' - DISPLAY=:4711 -- --help
check VersionWithoutDisplay 0 '^zentrix \(Valtri Zentrix\) [0-9]+\.[0-9]+\.[0-9]+$' - -- --version
check NoDisplay 1 - '^zentrix: no X display: DISPLAY is not set$' --
check EmptyDisplay 1 - '^zentrix: no X display: DISPLAY is not set$' DISPLAY= --
check BogusDisplay 1 - '^zentrix: cannot open the X display :4711$' DISPLAY=:4711 --
check BogusDisplayXcbChosen 1 - '^zentrix: cannot open the X display :4711$' DISPLAY=:4711 QT_QPA_PLATFORM=xcb -- -nuc
exit $failed
