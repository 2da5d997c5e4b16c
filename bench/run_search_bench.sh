#!/usr/bin/env bash
# Times "Find duplicates" on generated lists of 100 k and 1 M items (and 10 M with --10m): the
# engine alone (Google Benchmark), the report of the right items not found with and without
# their near misses beside it (bench_near_misses), the whole command in the offscreen window with
# the items not found marked and explained and without (--plain, as before it could), and the
# awk one-liner that does the same job; prints the ratios. The window is timed RUNS times (3 by
# default), the two kinds of run taking turns, and the best time of each is kept. The lists go
# into the build folder.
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

declare -A engine window plain peak plain_peak awk_seconds notfound nearmisses
for count in "${counts[@]}"; do
    left="$data/left_$count.txt"
    right="$data/right_$count.txt"
    [ -s "$left" ] && [ -s "$right" ] || "$build/bench/gen_search_lists" "$count" "$left" "$right"

    echo "== $count x $count items"
    # CSV rows: name,iterations,real_time,cpu_time,time_unit,...
    while IFS=, read -r name _ real _ unit _; do
        mode="${name##*/}"
        mode="${mode%\"}"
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
                line=$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_find_duplicates" \
                           "${option[@]}" "$data" "$count" "$mode" 2> /dev/null)
                ((run == 0)) && echo "$line"
                ms=$(echo "$line" | sed -n 's/.*click to Done \([0-9]*\) ms.*/\1/p')
                mb=$(echo "$line" | sed -n 's/.*: peak RSS \([0-9]*\) MB.*/\1/p' | head -n 1)
                if [ "$kind" = plain ]; then
                    [ -z "${plain[$count/$mode]:-}" ] || ((ms < plain[$count/$mode])) &&
                        plain[$count/$mode]=$ms
                    plain_peak[$count/$mode]=$mb
                else
                    [ -z "${window[$count/$mode]:-}" ] || ((ms < window[$count/$mode])) &&
                        window[$count/$mode]=$ms
                    peak[$count/$mode]=$mb
                fi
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
echo "Window times are the best of $runs runs; \"plain\" is the search without marking and"
echo "explaining the items not found. notfound_s and nearmiss_s are the report alone, without and"
echo "with the near misses, beside engine_s."
printf '%-9s %-12s %9s %10s %11s %9s %10s %9s %9s %9s %8s %12s\n' items mode engine_s notfound_s \
    nearmiss_s plain_s window_s slowdown plain_MB peak_MB gawk_s gawk/window
for count in "${counts[@]}"; do
    for mode in sensitive insensitive; do
        printf '%-9s %-12s %9.3f %10.4f %11.4f %9.3f %10.3f %8.1f%% %9s %9s %8.2f %12.1f\n' \
            "$count" "$mode" "${engine[$count/$mode]}" "${notfound[$count/$mode]}" \
            "${nearmisses[$count/$mode]}" \
            "$(awk -v m="${plain[$count/$mode]}" 'BEGIN { print m / 1000 }')" \
            "$(awk -v m="${window[$count/$mode]}" 'BEGIN { print m / 1000 }')" \
            "$(awk -v w="${window[$count/$mode]}" -v p="${plain[$count/$mode]}" \
                'BEGIN { print 100 * (w - p) / p }')" \
            "${plain_peak[$count/$mode]}" "${peak[$count/$mode]}" "${awk_seconds[$count]}" \
            "$(awk -v a="${awk_seconds[$count]}" -v w="${window[$count/$mode]}" \
                'BEGIN { print a / (w / 1000) }')"
    done
done
