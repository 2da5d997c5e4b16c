#!/usr/bin/env bash
# The lists as a screen reader finds them, with the desktop's accessibility bus on: each list by
# its role and its label's name, the focus in the left one at start, its text read through the
# Text interface, what typing tells the reader, and the caret stepping over whole characters
# (emoji with a skin tone or joiners, stacked accents, an Indic conjunct, a right-to-left line,
# flags) as Qt's own plain text box steps, side by side in the same X session.
# Usage (the X server comes from xvfb-run, the buses from a11y-session.sh):
#   screen_reader.sh <path of the twinsift program> <path of the stock-box program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_window_manager
table="$workdir/clusters.txt"
printf '%s\n' 'a👍🏽b' '👨‍👩‍👧 x' 'é̂ e' 'नमस्ते' 'שָׁלוֹם עולם' '🇷🇴🇫🇷 end' >"$table"

# The stock box first, so that the program's window comes up in front of it, as at any start.
"$2" "$table" >"$workdir/stock.log" 2>&1 &
stock=$!
trap 'kill $stock 2>/dev/null || true; cleanup' EXIT
timeout 30 xdotool search --sync --onlyvisible --name '^Stock box$' >/dev/null ||
    fail "the stock box did not show"
start_app "$1" "$table"

/usr/bin/python3 "$(dirname "$0")/screen_reader.py" "$table" "$wid" ||
    fail "what a screen reader finds is not as it should be"
