# Sourced by the bench scripts, which set runs (how many times each command is timed).
# shellcheck shell=bash
# shellcheck disable=SC2154 # runs is set by the script that sources this file

# Best wall time of $runs runs of a command, in milliseconds.
best_ms() {
    local best="" start end ms i
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        ms=$(((end - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

# a / b with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# The real time of the "min" row of a benchmark in a Google Benchmark CSV file, in ms or us:
# bench_min <csv file> <benchmark name> ms|us
bench_min() {
    awk -F, -v prefix="\"$2/" -v want="$3" '
        index($1, prefix) == 1 && $1 ~ /_min"$/ {
            unit = $5; gsub(/"/, "", unit)
            ms = $3 * (unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1)
            printf "%.3f", (want == "us" ? ms * 1000 : ms)
        }' "$1"
}
