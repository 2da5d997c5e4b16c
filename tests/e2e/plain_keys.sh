#!/usr/bin/env bash
# The lists and the log are plain text boxes under real key events too: the text component's
# own commands (duplicate, cut, delete or swap lines, change case, zoom...) and letters held
# with Alt neither edit nor type, while the caret and the selection stay where they were.
# Usage (the X server comes from xvfb-run): plain_keys.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_app "$1"

removedKeys=(ctrl+d ctrl+l ctrl+shift+l ctrl+t ctrl+shift+t ctrl+u ctrl+shift+u
    ctrl+shift+BackSpace ctrl+shift+Delete ctrl+bracketright ctrl+plus ctrl+minus alt+x alt+shift+Up)

# Types two lines into the control at the given position, presses every removed key with the
# caret at the end and then with everything selected, and types one more character: it must
# land at the end, after the untouched text.
check_control() {
    local name=$1 x=$2 y=$3 text
    type_lines "$x" "$y" "One two" "Three"
    xdotool key --delay 30 "${removedKeys[@]}"
    xdotool key ctrl+shift+Home
    xdotool key --delay 30 "${removedKeys[@]}"
    xdotool key ctrl+End
    xdotool type -- "!"
    text=$(copy_of "$x" "$y")
    [ "$text" = $'One two\nThree!' ] || fail "$name after the removed keys:
$text
expected:
One two
Three!"
}

check_control "left list" $leftList
check_control "right list" $rightList
check_control "log" $logPane

echo "PASS: removed keys change nothing in the lists and the log"
