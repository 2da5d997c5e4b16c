#!/usr/bin/env bash
# Times the log on a million lines in one run and prints each figure beside its goal:
#   a million plain lines appended to a shown view in one bulk insertion   (goal: 0.3 s)
#   100k single AddInfo calls with AutoScroll on, scroll and repaint included (goal: 1 s)
#   SaveAsRtf and AppendToFile of a million-line log in every kind          (goal: 1 s each)
#   the in-memory log: AssignData + Text + GetErrors on a million lines     (goal: 0.5 s)
#   for reference, a million AddColorMsg calls in a million distinct colours, and SaveAsRtf of
#   that log
# Every figure is the best wall time of a few runs. Usage: bench/run_log_bench.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-log}"
runs="${RUNS:-3}"
bench="$build/bench/bench_log"
source "$root/bench/build_bench.sh"
build_bench "$build" bench_log

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$bench" --benchmark_repetitions="$runs" \
    --benchmark_out="$work/results.csv" --benchmark_out_format=csv 2>/dev/null

# The "min" rows of the CSV: name,iterations,real_time,cpu_time,time_unit,...
column_of_min() {
    awk -F, -v name="\"$1/iterations:1/real_time_min\"" -v column="$2" \
        '$1 == name { printf "%.0f", $column }' "$work/results.csv"
}

echo
printf '%-36s %12s %12s %10s\n' "operation" "best wall ms" "best CPU ms" "goal ms"
for row in View/BulkAppend1M:300 View/AddInfo100k:1000 View/SaveAsRtf1M:1000 \
    View/AppendToFile1M:1000 RamLog/AssignDataTextGetErrors1M:500 View/FillAllKinds1M:- \
    View/FillDistinctColours1M:- View/SaveAsRtfDistinctColours1M:-; do
    name="${row%%:*}"
    printf '%-36s %12s %12s %10s\n' "$name" "$(column_of_min "$name" 3)" \
        "$(column_of_min "$name" 4)" "${row##*:}"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
