#!/usr/bin/env bash
# The mouse and the selections of a list in the real window: a selection made by a double or
# triple click is offered as the primary selection (read by xclip), a middle click pastes the
# primary selection as one undo step, a selection dragged within the list moves (with Ctrl,
# copies) as one undo step, and dragged to the other list is copied. Then, in one line of 20 MB
# scrolled to its middle, a click and a typed key leave the caret's row where it was. Positions
# on screen come from the screen reader's view of the lists, with the accessibility bus on.
# Usage (the X server comes from xvfb-run, the buses from a11y-session.sh):
#   mouse_and_selection.sh <path of the twinsift program> <path of the stock-box program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_window_manager
start_app "$1"
/usr/bin/python3 "$(dirname "$0")/mouse_and_selection.py" selections ||
    fail "the selections and drags of the lists are not as they should be"
kill "$pid"
wait "$pid" 2>/dev/null || true

awk 'BEGIN { for (i = 0; i < 4000000; i++) printf "word " }' >"$workdir/huge.txt"
start_app "$1" "$workdir/huge.txt"
/usr/bin/python3 "$(dirname "$0")/mouse_and_selection.py" long-line ||
    fail "the view of a long line jumped"
