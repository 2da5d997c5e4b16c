#!/usr/bin/env bash
# Drives the real program in an X server as a user would: types a left and a right list with
# real key events, presses "Find duplicates" and reads back what is on screen: the caption, the
# left list and the log, each list copied out through the clipboard.
# Usage (the X server comes from xvfb-run): find_duplicates.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_app "$1"

type_lines $leftList apple Banana cherry apple
type_lines $rightList banana apple
click $findDuplicates

poll caption_is Done || fail "the caption is \"$(xdotool getwindowname "$wid")\", not \"Done\""

left=$(copy_of $leftList)
expectedLeft=$'cherry\napple'
[ "$left" = "$expectedLeft" ] || fail "left list after the search:
$left
expected:
$expectedLeft"

log=$(copy_of $logPane)
expectedLogStart=$'Banana\napple\n_____________________\n\nItems removed: 2'
timeLine=$(sed -n 6p <<<"$log")
[ "$(head -n 5 <<<"$log")" = "$expectedLogStart" ] &&
    [[ $timeLine =~ ^Time:\ [0-9]+(\.[0-9]{0,2})?s$ ]] &&
    [ "$(wc -l <<<"$log")" = 6 ] || fail "log after the search:
$log
expected:
$expectedLogStart
Time: <seconds>s"

echo "PASS: typed lists, Find duplicates, caption \"Done\", left list and log as expected"
