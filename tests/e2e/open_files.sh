#!/usr/bin/env bash
# Starts the real program with two files on its command line, as a file manager's "Open with"
# does, and reads back through the clipboard that the left and the right list hold them; then
# "Find duplicates" runs on what was loaded.
# Usage (the X server comes from xvfb-run): open_files.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

printf 'pear\nApple\nplum\n' >"$workdir/left list.txt"
printf '\xef\xbb\xbfplum\r\nkiwi\r\n' >"$workdir/right.txt"
# The left file by a path relative to the folder the program starts in.
cd "$workdir"
start_app "$1" "left list.txt" "$workdir/right.txt"

expect_list() {
    local text
    text=$(copy_of "$1" "$2")
    [ "$text" = "$3" ] || fail "the list at $1,$2 holds:
$text
expected:
$3"
}

expect_list $leftList $'pear\nApple\nplum'
expect_list $rightList $'plum\nkiwi'
click $findDuplicates
poll caption_is Done || fail "the caption is \"$(xdotool getwindowname "$wid")\", not \"Done\""
expect_list $leftList $'pear\nApple'
echo "PASS: both files named on the command line were loaded and searched"
