# Helpers of the end-to-end tests, sourced by each of them: start the real program in the X
# server of xvfb-run, click and type with real events, read what a control shows through the
# clipboard. Everything is cleaned up when the test's shell exits.
# shellcheck shell=bash

export QT_QPA_PLATFORM=xcb

for tool in xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

workdir=$(mktemp -d)
# The program keeps its settings here, never in the user's own configuration folder, so that
# every test starts as a first run.
export XDG_CONFIG_HOME="$workdir/config"
pid=""
wm=""
cleanup() {
    local each
    for each in "$pid" "$wm"; do
        if [ -n "$each" ]; then
            kill "$each" 2>/dev/null || true
            wait "$each" 2>/dev/null || true
        fi
    done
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

# Starts a window manager, for the tests where the window's frame and closing matter, and waits
# until it manages the screen.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed"
    openbox --sm-disable >"$workdir/wm.log" 2>&1 &
    wm=$!
    poll sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "the window manager did not start"
}

# Starts the program given, with any further arguments, and waits for its window, which must
# have the client size in expected_size, by default the designed one: the positions below are
# those of that size. Sets pid and wid.
start_app() {
    "$@" >"$workdir/app.log" 2>&1 &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Twinsift$' | head -n 1) ||
        fail "no window captioned \"Twinsift\" appeared"
    [ -n "$wid" ] || fail "no window captioned \"Twinsift\" appeared"
    local size
    size=$(window_size "$wid")
    [ "$size" = "${expected_size:-850x684}" ] ||
        fail "the window is $size, not ${expected_size:-850x684}"
    xdotool windowfocus --sync "$wid"
}

window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'
}

window_position() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9-]*,[0-9-]*\).*/\1/p'
}

# The program has ended (a process that has ended but is not yet waited for counts).
app_ended() {
    local state
    state=$(ps -o stat= -p "$pid" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

# shellcheck disable=SC2034 # for the tests that source this file
readonly leftList="150 300" rightList="470 300" findDuplicates="312 663" logPane="740 300"
# The buttons under the lists.
# shellcheck disable=SC2034
readonly loadLeft="43 603" save="43 627" remDupes="275 627" sort="274 604" trim="204 617"
# shellcheck disable=SC2034
readonly loadRight="354 621"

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

# Whether a window of the program besides the main window is shown: the context menu.
menu_is_shown() {
    xdotool search --onlyvisible --class twinsift | grep -qv "^$wid\$"
}

# Right-clicks a list and picks the n-th entry of its context menu with the keyboard.
menu_entry() {
    local x=$1 y=$2 n=$3 i
    xdotool mousemove --window "$wid" "$x" "$y" click 3
    poll menu_is_shown || fail "no context menu came up at $x,$y"
    for ((i = 0; i < n; i++)); do
        xdotool key Down
    done
    xdotool key Return
}

caption_is() {
    [ "$(xdotool getwindowname "$wid")" = "$1" ]
}
