#!/usr/bin/env bash
# Closes the real program under a window manager, as a user does with Alt+F4, after changing the
# left list: the window asks before the changes are lost, "Cancel" keeps it open, "Discard" ends
# it with the file untouched, "Save" writes the file first; without changes it closes at once.
# Usage (the X server comes from xvfb-run): unsaved_changes.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_window_manager
list="$workdir/list.txt"
printf 'one\r\n' >"$list"

# The question box: a second window captioned "Twinsift", in front of the program's window.
question=""
question_shown() {
    question=$(xdotool search --onlyvisible --name '^Twinsift$' 2>/dev/null | grep -vx "$wid" |
        head -n 1) && [ -n "$question" ]
}

close_window() {
    xdotool windowactivate --sync "$wid" key alt+F4
}

# Asks with Alt+F4: a dialog box over the program's window (its words are checked offscreen,
# in tst_unsavedchanges, as the box shows no way to read them back here).
ask() {
    close_window
    poll question_shown || fail "closing with changes asked nothing"
    xprop -id "$question" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
        fail "the question is not a dialog box: $(xprop -id "$question" _NET_WM_WINDOW_TYPE)"
    [ "$(xprop -id "$question" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" = \
        "$(printf '0x%x' "$wid")" ] || fail "the question does not stand over the window"
    xdotool windowactivate --sync "$question"
}

# Changed, then kept open by "Cancel", then ended by "Discard": the file stays as it was.
start_app "$1" "$list"
type_lines $leftList "two"
ask
xdotool key Escape
poll sh -c '! xdotool search --onlyvisible --name "^Twinsift$" | grep -qvx '"$wid" ||
    fail "Cancel did not close the question"
app_ended && fail "Cancel ended the program"
[ "$(cat "$list")" = $'one\r' ] || fail "Cancel wrote the file"
ask
xdotool key alt+d
poll app_ended || fail "Discard did not end the program"
[ "$(cat "$list")" = $'one\r' ] || fail "Discard wrote the file"

# Changed, then "Save", the default answer: the file holds the change.
start_app "$1" "$list"
type_lines $leftList "three"
ask
xdotool key Return
poll app_ended || fail "Save did not end the program"
[ "$(cat "$list")" = $'one\r\nthree' ] || fail "Save wrote: $(od -c "$list")"

# Without changes the window closes at once.
start_app "$1" "$list"
close_window
poll app_ended || fail "an unchanged list kept the program open"

echo "PASS: closing asks about unsaved changes, and each answer does what it says"
