#!/usr/bin/env bash
# Drags the bar between the lists and the log pane of the real program with real mouse events,
# and reads back through the clipboard which control now lies under a given point: the log pane
# widens and narrows live, snaps shut past its edge, opens again, and Escape ends a drag.
# Usage (the X server comes from xvfb-run): splitter_drag.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_app "$1"

# Drags with the left button from the first point through the others, releasing at the last;
# with Escape as a point, presses that key instead of moving there.
drag() {
    local from=$1
    shift
    xdotool mousemove --window "$wid" $from mousedown 1
    local to
    for to in "$@"; do
        if [ "$to" = Escape ]; then
            xdotool key Escape
        else
            xdotool mousemove --window "$wid" $to
        fi
    done
    xdotool mouseup 1
}

# A log with several lines and a right list of one item tell the two apart.
type_lines $leftList apple
type_lines $rightList apple
click $findDuplicates
poll caption_is Done || fail "the caption is \"$(xdotool getwindowname "$wid")\", not \"Done\""

is_log() {
    local text
    text=$(copy_of "$1" "$2")
    [[ $text == *"Items removed: 1"* ]] || fail "at $1,$2 expected the log, found:
$text"
}

is_right_list() {
    local text
    text=$(copy_of "$1" "$2")
    [ "$text" = apple ] || fail "at $1,$2 expected the right list, found:
$text"
}

# The bar stands at 625 to 627; the log pane begins at 628.
is_right_list 560 300
drag "626 354" "600 354" "476 354"
is_log 560 300
is_right_list 400 300

# Past the pane's right edge it snaps shut; from there it opens again.
drag "476 354" "700 354" "1100 354"
is_right_list 840 300
drag "848 354" "800 354" "650 354"
is_log 700 300
is_right_list 600 300

# Escape ends the drag where the pane has got to; moving on and letting go changes nothing.
drag "650 354" "700 354" "750 354" Escape "300 354"
is_log 780 300
is_right_list 700 300

echo "PASS: the log pane follows the bar, snaps shut, opens again, and Escape ends a drag"
