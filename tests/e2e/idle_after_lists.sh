#!/usr/bin/env bash
# A shown list leaves the program idle: with big lists in the real window, after they are
# loaded, after "Find duplicates", after an undo and after a resize, the program uses almost no
# processor time and its memory stays put. Lists of long items, and one line of 20 MB, are shown
# and leave the window answering at once.
# Usage (the X server comes from xvfb-run): idle_after_lists.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
program=$1
ticks=$(getconf CLK_TCK)

# Processor time of the program so far, in ticks, and its resident memory in kB.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

# After what the caller just did: 5 s to settle, then at most 0.5 s of processor time in the
# next 15 s, and no more than 8 MB of memory added.
expect_idle() {
    local what=$1 before after rssBefore rssAfter
    sleep 5
    before=$(cpu_ticks)
    rssBefore=$(rss_kb)
    sleep 15
    after=$(cpu_ticks)
    rssAfter=$(rss_kb)
    local busyMs=$(((after - before) * 1000 / ticks))
    echo "$what: ${busyMs} ms of processor time in 15 s, memory ${rssBefore} -> ${rssAfter} kB"
    ((busyMs <= 500)) || fail "$what: the program kept busy for $busyMs ms in 15 s"
    ((rssAfter - rssBefore <= 8192)) || fail "$what: memory grew from $rssBefore to $rssAfter kB"
}

quit_app() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

awk 'BEGIN { for (i = 0; i < 2000000; i++) printf "user.%07d.%03d@example.com\r\n", i, i % 997 }' \
    >"$workdir/left.txt"
awk 'NR % 2 == 0' "$workdir/left.txt" >"$workdir/right.txt"

start_app "$program" "$workdir/left.txt" "$workdir/right.txt"
expect_idle "two lists of 2,000,000 and 1,000,000 items loaded"

click $findDuplicates
poll caption_is Done || fail "\"Find duplicates\" did not end"
expect_idle "Find duplicates"
[ "$(copy_of $logPane | grep -c '^Items removed: 1000000$')" = 1 ] ||
    fail "the log does not say that 1,000,000 items were removed"

click $leftList
xdotool key ctrl+z
expect_idle "undo of Find duplicates"

xdotool windowsize "$wid" 700 600
expect_idle "a resize of the window"
quit_app

# 200,000 items of 420 characters: each is wider than its list and wraps.
awk 'BEGIN { for (i = 0; i < 200000; i++) { for (w = 0; w < 60; w++) printf "word%02d ", w; printf "\r\n" } }' \
    >"$workdir/long.txt"
start_app "$program" "$workdir/long.txt"
expect_idle "200,000 items of 420 characters"
quit_app

# One line of 20 MB: the window answers right after showing it.
awk 'BEGIN { for (i = 0; i < 4000000; i++) printf "word " }' >"$workdir/huge.txt"
start_app "$program" "$workdir/huge.txt"
shown=$(date +%s%N)
log=$(copy_of $logPane)
answered=$((($(date +%s%N) - shown) / 1000000))
[ "$log" = "1 items" ] || fail "the log shows \"$log\", not \"1 items\""
echo "one line of 20 MB: the log copied ${answered} ms after the window showed"
((answered <= 5000)) || fail "the window answered only after $answered ms"
expect_idle "one line of 20 MB"

echo "PASS: idle after loads, Find duplicates, undo and resize; long lines shown at once"
