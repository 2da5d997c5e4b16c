#!/usr/bin/env bash
# Drives the real program in an X server as a user would: types a left and a right list with
# real key events, presses "Find duplicates" and reads back what is on screen: the caption, the
# left list and the log, each list copied out through the clipboard.
# Usage (the X server comes from xvfb-run): find_duplicates.sh <path of the twinsift program>
set -euo pipefail

app=$1
export QT_QPA_PLATFORM=xcb

for tool in xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

workdir=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -s "$workdir/app.log" ] && { echo "--- program output:"; cat "$workdir/app.log"; }
    exit 1
}

# Runs a check up to 300 times, 0.1 s apart, until it succeeds.
poll() {
    local try
    for ((try = 0; try < 300; try++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

"$app" >"$workdir/app.log" 2>&1 &
pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Twinsift$' | head -n 1) ||
    fail "no window captioned \"Twinsift\" appeared"
[ -n "$wid" ] || fail "no window captioned \"Twinsift\" appeared"

# The click positions below are those of the designed client size.
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 850 ] && [ "$HEIGHT" = 684 ] || fail "the window is ${WIDTH}x$HEIGHT, not 850x684"
xdotool windowfocus --sync "$wid"

readonly leftList="150 300" rightList="470 300" findDuplicates="312 663" logPane="740 300"

click() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1
}

# Types the given lines into the list at the given position, Return between them.
type_lines() {
    local x=$1 y=$2 first=1 line
    shift 2
    click "$x" "$y"
    for line in "$@"; do
        ((first)) || xdotool key Return
        first=0
        xdotool type --delay 20 -- "$line"
    done
}

clipboard() {
    xclip -o -selection clipboard 2>/dev/null
}

clipboard_is() {
    [ "$(clipboard)" = "$1" ]
}

clipboard_is_not() {
    local text
    text=$(clipboard) && [ "$text" != "$1" ]
}

# Prints the whole text of the list at the given position, one item a line, as the list puts it
# on the clipboard after Ctrl+A, Ctrl+C.
copy_of() {
    local sentinel="e2e-clipboard-$RANDOM-$RANDOM"
    printf '%s' "$sentinel" | xclip -selection clipboard -i
    poll clipboard_is "$sentinel" || fail "the clipboard did not take the marker text"
    click "$1" "$2"
    xdotool key ctrl+a ctrl+c
    poll clipboard_is_not "$sentinel" || fail "the list at $1,$2 put nothing on the clipboard"
    clipboard | tr -d '\r'
}

caption_is() {
    [ "$(xdotool getwindowname "$wid")" = "$1" ]
}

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
