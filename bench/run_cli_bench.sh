#!/usr/bin/env bash
# Times twinsift-cli subtract as a script runs it, the whole process from start to exit, beside
# the awk programs that do the same job, with gawk and with mawk, on the same generated lists in
# the same run:
#   LC_ALL=C awk 'NR==FNR{c[$0]++;next} c[$0]>0{c[$0]--;next} 1' right left
# and for --ignore-case the same program on toupper($0). Every command writes its result to a
# file; the results are compared byte for byte. Prints the best wall time and the peak memory
# (/usr/bin/time) of each, and twinsift-cli's against the faster awk. Run it alone on
# a shared machine (under flock, say), one shape or size at a time.
#
# Usage: bench/run_cli_bench.sh [build folder]
#   SHAPES="generated duplicates prefix long mixedcase" (bench/gen_shape_lists.cpp says what
#     each holds); COUNTS="1000000 10000000": items per list, or LEFTxRIGHT for lists of two
#     sizes (300000000x10000000); MODES="sensitive insensitive"; RUNS=3 runs per figure up to
#     1M items, one above; TOOLS="twinsift-cli gawk mawk"; DATA=folder of the generated lists
#     (the build folder's by default; KEEP=1 keeps them after the run); CLI_OPTIONS are given to
#     twinsift-cli as well (--memory=...).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
shapes=(${SHAPES:-generated duplicates prefix long mixedcase})
counts=(${COUNTS:-1000000 10000000})
modes=(${MODES:-sensitive insensitive})
tools=(${TOOLS:-twinsift-cli gawk mawk})
source "$root/bench/build_bench.sh"
build_bench "$build" twinsift-cli gen_shape_lists >/dev/null
cli="$build/cli/twinsift-cli"
data="${DATA:-$build/cli-bench-data}"
mkdir -p "$data"
for tool in /usr/bin/time gawk mawk cmp; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: tools/setup.sh installs it"; exit 1; }
done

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

program() { # mode
    if [ "$1" = insensitive ]; then
        echo 'NR==FNR{c[toupper($0)]++;next} c[toupper($0)]>0{c[toupper($0)]--;next} 1'
    else
        echo 'NR==FNR{c[$0]++;next} c[$0]>0{c[$0]--;next} 1'
    fi
}

rows=()
for shape in "${shapes[@]}"; do
    for count in "${counts[@]}"; do
        leftCount=${count%x*}
        rightCount=${count#*x}
        left="$data/${shape}_${leftCount}_${rightCount}_left.txt"
        right="$data/${shape}_${leftCount}_${rightCount}_right.txt"
        [ -s "$left" ] && [ -s "$right" ] ||
            "$build/bench/gen_shape_lists" "$shape" "$leftCount" "$rightCount" "$left" "$right"
        runs=${RUNS:-3}
        ((leftCount > 1000000)) && runs=${RUNS:-1}
        echo "== $shape, $leftCount x $rightCount items ($(du -m "$left" | cut -f1) MB," \
            "$(du -m "$right" | cut -f1) MB), $runs run(s) each"
        for mode in "${modes[@]}"; do
            option=()
            [ "$mode" = insensitive ] && option=(--ignore-case)
            results=()
            row="$shape $count $mode"
            for tool in "${tools[@]}"; do
                out="$data/$tool.out"
                case "$tool" in
                twinsift-cli)
                    read -r seconds mb < <(measure "$runs" "$out" "$cli" subtract -q \
                        ${CLI_OPTIONS:-} "${option[@]}" "$left" "$right")
                    ;;
                *)
                    read -r seconds mb < <(measure "$runs" "$out" env LC_ALL=C "$tool" \
                        "$(program "$mode")" "$right" "$left")
                    ;;
                esac
                echo "$mode: $tool $seconds s, $mb MB"
                row+=" $tool $seconds $mb"
                results+=("$out")
            done
            for out in "${results[@]:1}"; do
                cmp -s "${results[0]}" "$out" || { echo "results differ: ${results[0]} $out"; exit 1; }
            done
            rm -f "${results[@]}"
            rows+=("$row")
        done
        [ "${KEEP:-}" = 1 ] || rm -f "$left" "$right"
    done
done

echo
printf '%-11s %-20s %-12s' shape items mode
for tool in "${tools[@]}"; do printf ' %14s %8s' "$tool s" MB; done
printf ' %12s %12s\n' 'time/awk' 'memory/awk'
for row in "${rows[@]}"; do
    read -r shape count mode rest <<<"$row"
    printf '%-11s %-20s %-12s' "$shape" "$count" "$mode"
    read -ra fields <<<"$rest"
    cli_s="" cli_mb="" awk_s="" awk_mb=""
    for ((i = 0; i < ${#fields[@]}; i += 3)); do
        tool=${fields[i]} seconds=${fields[i + 1]} mb=${fields[i + 2]}
        printf ' %14s %8s' "$seconds" "$mb"
        if [ "$tool" = twinsift-cli ]; then
            cli_s=$seconds cli_mb=$mb
        elif [ -z "$awk_s" ] || awk -v a="$seconds" -v b="$awk_s" 'BEGIN { exit !(a < b) }'; then
            awk_s=$seconds awk_mb=$mb
        fi
    done
    if [ -n "$cli_s" ] && [ -n "$awk_s" ]; then
        printf ' %11.2fx %11.2fx\n' "$(awk -v c="$cli_s" -v a="$awk_s" 'BEGIN { print c / a }')" \
            "$(awk -v c="$cli_mb" -v a="$awk_mb" 'BEGIN { print (a > 0 ? c / a : 0) }')"
    else
        echo
    fi
done
echo "(time/awk and memory/awk: twinsift-cli's wall time and peak memory over the faster awk's)"
