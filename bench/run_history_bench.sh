#!/usr/bin/env bash
# The undo history of the left list in the offscreen window (bench_history), on generated lists:
# - 10M x 10M items (COUNT): both lists loaded, "Find duplicates", "Rem dupes", "Sort" and "Trim",
#   then 4 undos and 4 redos, each timed and compared byte for byte (SHA-256) with the text it
#   returns to, and the peak memory of the whole run (goals: each step 1 s at most, 2.5 GB);
#   every 7th left item gets blanks at its ends and every 11th comes twice, so that "Trim" and
#   "Rem dupes" have something to do;
# - 1M items (SMALL_COUNT): 100 commands in a row, "Sort" and "Trim" taking turns with a one-line
#   paste before each "Sort" (goal: the process under three times its memory after loading plus
#   200 MB), and the last 10 steps undone exactly;
# - the same list pasted 60 times over itself with Ctrl+A, Ctrl+V (goals: the history within its
#   limit, every step kept undone in 5 s at most).
# Run it alone where others build (under flock, say). The lists are generated into the build
# folder unless DATA names a folder that holds left_<n>.txt and right_<n>.txt; the left list with
# blanks and twins always goes into the build folder. MODES picks some of the three runs.
#
# Usage: [DATA=folder] [MODES="commands turns pastes"] bench/run_history_bench.sh [build folder]
#        (default build folder: build-bench)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
count="${COUNT:-10000000}"
small="${SMALL_COUNT:-1000000}"
source "$root/bench/build_bench.sh"
build_bench "$build" gen_search_lists bench_history > /dev/null
data="${DATA:-$build/search-data}"
modes="${MODES:-commands turns pastes}"
mkdir -p "$data" "$build/search-data"

for n in "$count" "$small"; do
    [ -s "$data/left_$n.txt" ] && [ -s "$data/right_$n.txt" ] ||
        "$build/bench/gen_search_lists" "$n" "$data/left_$n.txt" "$data/right_$n.txt"
done
blanks="$build/search-data/left_${count}_tidy.txt"
[ "$blanks" -nt "$data/left_$count.txt" ] || LC_ALL=C awk '
    NR % 7 == 0 { sub(/\r$/, ""); printf " %s \t\r\n", $0; next }
    NR % 11 == 0 { print }
    { print }' "$data/left_$count.txt" > "$blanks"

status=0
for mode in $modes; do
    case "$mode" in
    commands) "$build/bench/bench_history" commands "$blanks" "$data/right_$count.txt" ;;
    turns) "$build/bench/bench_history" turns "$data/left_$small.txt" 100 ;;
    pastes) "$build/bench/bench_history" pastes "$data/left_$small.txt" 60 ;;
    esac || status=1
done
exit "$status"
