#!/usr/bin/env bash
# Times the list editor's whole-list operations on a million items and, on the same file in the
# same run, the usual command-line tools for the same jobs:
#   duplicates: LC_ALL=C awk '!seen[toupper($0)]++'
#   sorting:    LC_ALL=C.UTF-8 sort -f
# Every figure is the best of a few runs. Usage: bench/run_lineops_bench.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-lineops}"
runs="${RUNS:-3}"
bench="$build/bench/bench_line_operations"
source "$root/bench/build_bench.sh"
source "$root/bench/timing.sh"
build_bench "$build" bench_line_operations

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
input="$work/items.txt"
"$bench" --write-input="$input"
echo "input: $(wc -l <"$input") items, $(wc -c <"$input") bytes"

awk_ms=$(best_ms env LC_ALL=C awk '!seen[toupper($0)]++' "$input")
sort_ms=$(best_ms env LC_ALL=C.UTF-8 sort -f "$input")

"$bench" --input="$input" --benchmark_repetitions="$runs" \
    --benchmark_out="$work/results.csv" --benchmark_out_format=csv

# The "min" rows of the CSV: name,iterations,real_time,cpu_time,time_unit,...
best_of_bench() {
    awk -F, -v name="\"$1/iterations:1/real_time_min\"" \
        '$1 == name { printf "%.0f", $3 }' "$work/results.csv"
}

echo
printf '%-34s %10s\n' "tool or operation" "best ms"
printf '%-34s %10s\n' "awk '!seen[toupper(\$0)]++'" "$awk_ms"
printf '%-34s %10s\n' "sort -f" "$sort_ms"
for name in Engine/RemoveDuplicates Engine/SortLines/C Engine/SortLines/en_US Engine/Trim \
    Control/RemoveDuplicates Control/SortLines/C Control/SortLines/en_US Control/Trim; do
    printf '%-34s %10s\n' "$name" "$(best_of_bench "$name")"
done

echo
echo "awk / Engine/RemoveDuplicates:      $(ratio "$awk_ms" "$(best_of_bench Engine/RemoveDuplicates)")  (goal: 3 or more)"
echo "sort -f / Engine/SortLines/C:       $(ratio "$sort_ms" "$(best_of_bench Engine/SortLines/C)")  (goal: 1 or more)"
echo "sort -f / Engine/SortLines/en_US:   $(ratio "$sort_ms" "$(best_of_bench Engine/SortLines/en_US)")"
echo "whole commands on the control: goal under 4000 ms each"
