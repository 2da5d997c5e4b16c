#!/usr/bin/env bash
# A list of 10M items (COUNT) in the real window with the desktop's accessibility bus on and a
# listener registered for the list's text and caret events, as a screen reader has it:
#   - typing: the program's processor time a key, and the time from sending a key (xdotool) to
#     its text-changed event at the listener, typing at the list's start, middle and end;
#   - reading one line through AT-SPI (the Text interface's line at an offset) near the start,
#     the middle and the end, also right after an edit at the start;
#   - tests/e2e/idle_after_lists.sh, run with the bus on.
# Goals: at most 20 ms a key, at most 50 ms a line, and the idle test passing.
# Usage: bench/run_a11y_bench.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
count="${COUNT:-10000000}"
# shellcheck source-path=SCRIPTDIR source=build_bench.sh
source "$root/bench/build_bench.sh"
build_bench "$build" twinsift >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "user.%08d@example.com\n", i }' \
    >"$work/list.txt"
echo "list: $count items, $(wc -c <"$work/list.txt") bytes"

xvfb-run -a -s "-screen 0 1280x1024x24" "$root/tests/a11y-session.sh" \
    "$root/bench/a11y_bench_session.sh" "$build/app/twinsift" "$work/list.txt"
