#!/usr/bin/env bash
# Times "Find duplicates" on generated lists of 100 k and 1 M items (and 10 M with --10m): the
# engine alone (Google Benchmark; given the lists' lines as the window gives them, and finding
# them itself as the command line does), the report of the right items not found with and
# without their near misses beside it (bench_near_misses), the whole command in the offscreen
# window with both lists loaded from their files, with the items not found marked and explained
# and without (--plain), its undo and redo, and the awk one-liner that does the same job; prints
# the ratios. The window is timed RUNS times (3 by default), the two kinds of run taking turns,
# and the best time of each is kept. The lists go into the build folder.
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
runs="${RUNS:-3}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target gen_search_lists bench_duplicate_search bench_near_misses \
    bench_find_duplicates > /dev/null
mkdir -p "$data"

# Seconds from a Google Benchmark CSV row's time and unit.
seconds() { # time unit
    awk -v t="$1" -v u="$2" 'BEGIN { print t / (u == "ms" ? 1000 : u == "us" ? 1e6 : 1e9) }'
}

declare -A engine window plain peak undo redo awk_seconds notfound nearmisses

# Keeps the smaller of an array entry and a number (the entry may not be set yet).
keep_least() { # array key value
    local -n array="$1"
    if [ -z "${array[$2]:-}" ] || (($3 < array[$2])); then
        array[$2]=$3
    fi
}

for count in "${counts[@]}"; do
    left="$data/left_$count.txt"
    right="$data/right_$count.txt"
    [ -s "$left" ] && [ -s "$right" ] || "$build/bench/gen_search_lists" "$count" "$left" "$right"

    echo "== $count x $count items"
    # CSV rows: name,iterations,real_time,cpu_time,time_unit,...
    while IFS=, read -r name _ real _ unit _; do
        name="${name%\"}"
        mode="${name#\"DuplicateSearch/$count/}"
        engine[$count/$mode]=$(seconds "$real" "$unit")
        echo "engine $mode: ${engine[$count/$mode]} s"
    done < <("$build/bench/bench_duplicate_search" --benchmark_format=csv "$data" "$count" \
                 2> /dev/null | grep '^"DuplicateSearch/' | sed 's|/real_time"|"|')

    # The report alone, on the same generated lists (the names made up in bench_near_misses are
    # timed there too, and printed).
    while IFS=, read -r name _ real _ unit _; do
        name="${name#\"}"
        name="${name%/real_time\"}"
        echo "$name: $(seconds "$real" "$unit") s"
        mode="${name##*/}"
        case "$name" in
        NotFound/generated/*) notfound[$count/$mode]=$(seconds "$real" "$unit") ;;
        NearMisses/generated/*) nearmisses[$count/$mode]=$(seconds "$real" "$unit") ;;
        esac
    done < <("$build/bench/bench_near_misses" --benchmark_format=csv "$data" "$count" \
                 2> /dev/null | grep -E '^"(Search|NotFound|NearMisses)/')

    for mode in sensitive insensitive; do
        for ((run = 0; run < runs; run++)); do
            for kind in plain explained; do
                option=()
                [ "$kind" = plain ] && option=(--plain)
                lines=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_find_duplicates" \
                            "${option[@]}" "$data" "$count" "$mode" 2> /dev/null)
                ((run == 0)) && echo "$lines"
                ms=$(echo "$lines" | sed -n 's/.*click to Done \([0-9]*\) ms.*/\1/p')
                if [ "$kind" = plain ]; then
                    keep_least plain "$count/$mode" "$ms"
                    continue
                fi
                keep_least window "$count/$mode" "$ms"
                # Peak memory is the largest of the runs, the times the best.
                mb=$(echo "$lines" | sed -n 's/.*: peak RSS \([0-9]*\) MB (.*/\1/p')
                ((mb > ${peak[$count/$mode]:-0})) && peak[$count/$mode]=$mb
                keep_least undo "$count/$mode" "$(echo "$lines" | sed -n 's/.*undo \([0-9]*\) ms.*/\1/p')"
                keep_least redo "$count/$mode" "$(echo "$lines" | sed -n 's/.*redo \([0-9]*\) ms.*/\1/p')"
            done
        done
    done

    /usr/bin/time -f "%e %M" -o "$data/awk_time" env LC_ALL=C gawk \
        'NR==FNR{c[$0]++;next} c[$0]>0{c[$0]--;next} 1' "$right" "$left" > /dev/null
    read -r seconds kb < "$data/awk_time"
    awk_seconds[$count]=$seconds
    echo "gawk: $seconds s, peak RSS $((kb / 1024)) MB"
done

echo
echo "engine_s is the engine given the lists' lines, finding_s the engine finding them itself."
echo "notfound_s and nearmiss_s are the report of the items not found alone, without and with"
echo "the near misses. Window times are the best of $runs runs: window_s marks and explains the"
echo "items not found, plain_s does not, slowdown compares them. peak_MB is the largest over the"
echo "whole run of the program, up to the result shown."
printf '%-9s %-12s %9s %9s %10s %11s %8s %9s %9s %8s %7s %7s %8s %12s\n' items mode engine_s \
    finding_s notfound_s nearmiss_s plain_s window_s slowdown peak_MB undo_ms redo_ms gawk_s \
    gawk/window
for count in "${counts[@]}"; do
    for mode in sensitive insensitive; do
        key=$count/$mode
        printf '%-9s %-12s %9.3f %9.3f %10.4f %11.4f %8.3f %9.3f %8.1f%% %8s %7s %7s %8.2f %12.1f\n' \
            "$count" "$mode" "${engine[$key/lines]}" "${engine[$key]}" "${notfound[$key]}" \
            "${nearmisses[$key]}" "$(awk -v m="${plain[$key]}" 'BEGIN { print m / 1000 }')" \
            "$(awk -v m="${window[$key]}" 'BEGIN { print m / 1000 }')" \
            "$(awk -v w="${window[$key]}" -v p="${plain[$key]}" 'BEGIN { print 100 * (w - p) / p }')" \
            "${peak[$key]}" "${undo[$key]}" "${redo[$key]}" "${awk_seconds[$count]}" \
            "$(awk -v a="${awk_seconds[$count]}" -v w="${window[$key]}" 'BEGIN { print a / (w / 1000) }')"
    done
done
