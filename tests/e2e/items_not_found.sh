#!/usr/bin/env bash
# "Find duplicates" in the real program on two list files, one right item of each kind of miss:
# the warning line the log ends with, then "Copy items not found" in the right list's menu, read
# back from the X clipboard with xclip.
# Usage (the X server comes from xvfb-run): items_not_found.sh <path of the twinsift program>
# shellcheck disable=SC2086 # the positions are "x y" pairs, split into two arguments on purpose
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# The same misses whether "Case sensitive" is checked or not: blanks at the ends, a decomposed
# accent, more copies on the right than on the left, and an item with nothing near.
printf 'alice@example.com\ncaf\xc3\xa9\ndup\n' >"$workdir/left.txt"
printf 'alice@example.com\n  alice@example.com\ncafe\xcc\x81\ndup\ndup\nnobody\n' \
    >"$workdir/right.txt"
start_app "$1" "$workdir/left.txt" "$workdir/right.txt"

click $findDuplicates
poll caption_is Done || fail "the caption is \"$(xdotool getwindowname "$wid")\", not \"Done\""

log=$(copy_of $logPane)
expected="Nearly found: 1 differs from a left item only by blanks or invisible characters at \
their ends, 1 only by Unicode normalization; right-click the right list to copy the items not \
found."
[ "$(tail -n 1 <<<"$log")" = "$expected" ] || fail "the log ends:
$(tail -n 3 <<<"$log")
expected its last line:
$expected"

printf 'marker' | xclip -selection clipboard -i
poll clipboard_is marker || fail "the clipboard did not take the marker text"
menu_entry $rightList 3
poll clipboard_is_not marker || fail "\"Copy items not found\" put nothing on the clipboard"
copied=$(clipboard | xxd -p | tr -d '\n')
expectedCopy=$(printf '  alice@example.com\r\ncafe\xcc\x81\r\ndup\r\nnobody\r\n' | xxd -p | tr -d '\n')
[ "$copied" = "$expectedCopy" ] ||
    fail "\"Copy items not found\" put this on the clipboard: $(clipboard | xxd)"

echo "PASS: the log's warning line, and \"Copy items not found\" through the X clipboard"
