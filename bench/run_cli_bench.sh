#!/usr/bin/env bash
# Times twinsift-cli subtract as a script runs it, the whole process from start to exit, against
# the gawk program that does the same job, on the same generated lists in the same run:
#   LC_ALL=C gawk 'NR==FNR{c[$0]++;next} c[$0]>0{c[$0]--;next} 1' right left
# and for --ignore-case the same program on toupper($0). Both write their result to a file,
# which is compared. Prints best wall time and peak memory (/usr/bin/time) of each and the
# ratios. Run it under `flock /work/bench.lock` on a shared machine.
#
# Usage: bench/run_cli_bench.sh [build folder]
#   COUNTS="1000000 10000000" items per list; RUNS=3 runs per figure at 1M and below, one above.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
counts=(${COUNTS:-1000000 10000000})
source "$root/bench/build_bench.sh"
build_bench "$build" twinsift-cli gen_search_lists >/dev/null
cli="$build/cli/twinsift-cli"
data="$build/search-data"
mkdir -p "$data"
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time"; exit 1; }

# runs, best wall seconds and largest peak RSS (MB) of a command writing to $out.
measure() { # runs out command...
    local runs=$1 out=$2 best="" peak=0 seconds kb
    shift 2
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f "%e %M" -o "$data/time" "$@" >"$out"
        read -r seconds kb <"$data/time"
        if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
        fi
        ((kb / 1024 > peak)) && peak=$((kb / 1024))
    done
    echo "$best $peak"
}

sensitive='NR==FNR{c[$0]++;next} c[$0]>0{c[$0]--;next} 1'
insensitive='NR==FNR{c[toupper($0)]++;next} c[toupper($0)]>0{c[toupper($0)]--;next} 1'
rows=()
for count in "${counts[@]}"; do
    left="$data/left_$count.txt"
    right="$data/right_$count.txt"
    [ -s "$left" ] && [ -s "$right" ] || "$build/bench/gen_search_lists" "$count" "$left" "$right"
    runs=${RUNS:-3}
    ((count > 1000000)) && runs=1
    echo "== $count x $count items ($(du -m "$left" | cut -f1) MB each), $runs run(s) each"
    for mode in sensitive insensitive; do
        option=()
        program=$sensitive
        if [ "$mode" = insensitive ]; then
            option=(--ignore-case)
            program=$insensitive
        fi
        read -r cli_s cli_mb < <(measure "$runs" "$data/cli.out" \
            "$cli" subtract -q "${option[@]}" "$left" "$right")
        read -r awk_s awk_mb < <(measure "$runs" "$data/gawk.out" \
            env LC_ALL=C gawk "$program" "$right" "$left")
        cmp -s "$data/cli.out" "$data/gawk.out" || { echo "results differ ($mode)"; exit 1; }
        echo "$mode: twinsift-cli ${cli_s} s ${cli_mb} MB, gawk ${awk_s} s ${awk_mb} MB"
        rows+=("$count $mode $cli_s $cli_mb $awk_s $awk_mb")
    done
    rm -f "$data/cli.out" "$data/gawk.out"
done

echo
printf '%-9s %-12s %8s %8s %8s %8s %11s %11s\n' items mode cli_s cli_MB gawk_s gawk_MB \
    'time ratio' 'mem ratio'
for row in "${rows[@]}"; do
    read -r count mode cli_s cli_mb awk_s awk_mb <<<"$row"
    printf '%-9s %-12s %8.2f %8d %8.2f %8d %10.1fx %10.2fx\n' "$count" "$mode" "$cli_s" \
        "$cli_mb" "$awk_s" "$awk_mb" "$(awk -v a="$awk_s" -v c="$cli_s" 'BEGIN { print a / c }')" \
        "$(awk -v a="$awk_mb" -v c="$cli_mb" 'BEGIN { print a / c }')"
done
echo "(time ratio: gawk's time / twinsift-cli's; mem ratio: gawk's peak / twinsift-cli's)"
