#!/usr/bin/env bash
# Starts the real program twice under a window manager with a configuration folder of its own:
# the size, the place and the log pane's width that the first run ended with come back in the
# second. Then, at twice the scale on this 1280 x 1024 screen, the first window fits the screen.
# Usage (the X server comes from xvfb-run): remembered_settings.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_window_manager

# Which list or pane lies under a point: a log holding the run's summary, or the right list.
control_at() {
    local text
    text=$(copy_of "$1" "$2")
    case $text in
    *"Items removed: 1"*) echo log ;;
    apple) echo right ;;
    *) echo "other: $text" ;;
    esac
}

start_app "$1"
xdotool windowsize --sync "$wid" 900 600
poll sh -c "[ \"\$(xdotool getwindowgeometry $wid | sed -n 's/^ *Geometry: //p')\" = 900x600 ]" ||
    fail "the window did not take 900x600"
xdotool windowmove --sync "$wid" 40 60
place=$(window_position "$wid")
# The bar stands at 675 to 677 in a window 900 wide; dragged 100 to the left, the pane is 322.
xdotool mousemove --window "$wid" 676 300 mousedown 1 mousemove --window "$wid" 576 300 mouseup 1
xdotool key alt+F4
poll app_ended || fail "the first run did not end"
grep -q logWidth=322 "$XDG_CONFIG_HOME/twinsift/twinsift.conf" ||
    fail "no log width kept: $(cat "$XDG_CONFIG_HOME/twinsift/twinsift.conf")"

expected_size=900x600 start_app "$1"
[ "$(window_position "$wid")" = "$place" ] ||
    fail "the window came back at $(window_position "$wid"), not at $place"
type_lines 150 300 apple
type_lines 400 300 apple
click 312 579
poll caption_is Done || fail "the caption is \"$(xdotool getwindowname "$wid")\", not \"Done\""
[ "$(control_at 560 300)" = right ] || fail "at 560,300: $(control_at 560 300)"
[ "$(control_at 600 300)" = log ] || fail "at 600,300: $(control_at 600 300)"
# The run changed the left list: leave it without the question.
kill "$pid"
wait "$pid" || true

# A first run at scale 2: the window (1700 x 1368 pixels as designed) fits the screen.
rm -rf "$XDG_CONFIG_HOME"
QT_SCALE_FACTOR=2 "$1" >"$workdir/app.log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Twinsift$' | head -n 1) ||
    fail "no window at scale 2"
size=$(window_size "$wid")
position=$(window_position "$wid")
width=${size%x*} height=${size#*x} x=${position%,*} y=${position#*,}
((x >= 0 && y >= 0 && x + width <= 1280 && y + height <= 1024)) ||
    fail "at scale 2 the window is $size at $position, off the 1280 x 1024 screen"

echo "PASS: size, place and log width come back in the next run; the first window fits at scale 2"
