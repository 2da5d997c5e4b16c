#!/usr/bin/env bash
# Times "Find duplicates" on generated lists of 100 k and 1 M items (and 10 M with --10m): the
# engine alone (Google Benchmark; given the lists' lines as the window gives them, and finding
# them itself as the command line does), the whole command in the offscreen window with both
# lists loaded from their files, its undo and redo, and the awk one-liner that does the same
# job; prints the ratios. The lists go into the build folder.
#
# Usage: bench/run_search_bench.sh [--10m] [build folder]   (default build folder: build-bench)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
counts=(100000 1000000)
if [ "${1:-}" = "--10m" ]; then
    counts+=(10000000)
    shift
fi
build="${1:-$root/build-bench}"
data="$build/search-data"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target gen_search_lists bench_duplicate_search bench_find_duplicates \
    > /dev/null
mkdir -p "$data"

declare -A engine window peak undo redo awk_seconds
for count in "${counts[@]}"; do
    left="$data/left_$count.txt"
    right="$data/right_$count.txt"
    [ -s "$left" ] && [ -s "$right" ] || "$build/bench/gen_search_lists" "$count" "$left" "$right"

    echo "== $count x $count items"
    # CSV rows: name,iterations,real_time,cpu_time,time_unit,...
    while IFS=, read -r name _ real _ unit _; do
        name="${name%\"}"
        mode="${name#\"DuplicateSearch/$count/}"
        engine[$count/$mode]=$(awk -v t="$real" -v u="$unit" \
            'BEGIN { print t / (u == "ms" ? 1000 : u == "us" ? 1e6 : 1e9) }')
        echo "engine $mode: ${engine[$count/$mode]} s"
    done < <("$build/bench/bench_duplicate_search" --benchmark_format=csv "$data" "$count" \
                 2> /dev/null | grep '^"DuplicateSearch/' | sed 's|/real_time"|"|')

    for mode in sensitive insensitive; do
        line=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_find_duplicates" "$data" "$count" \
                   "$mode" 2> /dev/null)
        echo "$line"
        window[$count/$mode]=$(echo "$line" | sed -n 's/.*click to Done \([0-9]*\) ms.*/\1/p' |
                               awk '{ print $1 / 1000 }')
        peak[$count/$mode]=$(echo "$line" | sed -n 's/.*: peak RSS \([0-9]*\) MB (.*/\1/p')
        undo[$count/$mode]=$(echo "$line" | sed -n 's/.*undo \([0-9]*\) ms.*/\1/p')
        redo[$count/$mode]=$(echo "$line" | sed -n 's/.*redo \([0-9]*\) ms.*/\1/p')
    done

    /usr/bin/time -f "%e %M" -o "$data/awk_time" env LC_ALL=C gawk \
        'NR==FNR{c[$0]++;next} c[$0]>0{c[$0]--;next} 1' "$right" "$left" > /dev/null
    read -r seconds kb < "$data/awk_time"
    awk_seconds[$count]=$seconds
    echo "gawk: $seconds s, peak RSS $((kb / 1024)) MB"
done

echo
printf '%-10s %-12s %9s %9s %9s %8s %7s %7s %8s %12s %12s\n' items mode engine_s \
    finding_s window_s peak_MB undo_ms redo_ms gawk_s gawk/engine gawk/window
for count in "${counts[@]}"; do
    for mode in sensitive insensitive; do
        printf '%-10s %-12s %9.3f %9.3f %9.3f %8s %7s %7s %8.2f %12.1f %12.1f\n' "$count" "$mode" \
            "${engine[$count/$mode/lines]}" "${engine[$count/$mode]}" "${window[$count/$mode]}" \
            "${peak[$count/$mode]}" "${undo[$count/$mode]}" "${redo[$count/$mode]}" \
            "${awk_seconds[$count]}" \
            "$(awk -v a="${awk_seconds[$count]}" -v e="${engine[$count/$mode/lines]}" 'BEGIN { print a / e }')" \
            "$(awk -v a="${awk_seconds[$count]}" -v w="${window[$count/$mode]}" 'BEGIN { print a / w }')"
    done
done
