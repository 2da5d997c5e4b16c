#!/usr/bin/env bash
# Times the list editor's text search and line lookups on a million generated items (about
# 27 MB) and, on the same file in the same run, grep counting a text it does not hold:
#   grep -c -i -F <needle>   under LC_ALL=C and LC_ALL=C.UTF-8
# Every figure is the best of a few runs. Usage: bench/run_textsearch_bench.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-textsearch}"
runs="${RUNS:-5}"
needle='nobody.at.all@nowhere.example'
frequent='@INBOX.'
# shellcheck source-path=SCRIPTDIR source=build_bench.sh
source "$root/bench/build_bench.sh"
# shellcheck source-path=SCRIPTDIR source=timing.sh
source "$root/bench/timing.sh"
build_bench "$build" gen_search_lists bench_text_search >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
input="$work/items.txt"
"$build/bench/gen_search_lists" 1000000 "$input" "$work/unused.txt"
echo "input: $(wc -l <"$input") items, $(wc -c <"$input") bytes;" \
    "'$needle' found on $(grep -c -i -F -e "$needle" "$input" || true) lines," \
    "'$frequent' on $(grep -c -i -F -e "$frequent" "$input") lines"

# grep's exit status 1 only says that it found nothing.
count_lines() { grep -c -i -F -e "$1" "$2" || [ $? -eq 1 ]; }
grep_c_ms=$(LC_ALL=C best_ms count_lines "$needle" "$input")
grep_utf8_ms=$(LC_ALL=C.UTF-8 best_ms count_lines "$needle" "$input")

"$build/bench/bench_text_search" --input="$input" --needle="$needle" --frequent="$frequent" \
    --benchmark_repetitions="$runs" --benchmark_out="$work/results.csv" \
    --benchmark_out_format=csv >/dev/null

results="$work/results.csv"
echo
printf '%-40s %12s\n' "tool or call" "best"
printf '%-40s %9s ms\n' "LC_ALL=C grep -c -i -F" "$grep_c_ms"
printf '%-40s %9s ms\n' "LC_ALL=C.UTF-8 grep -c -i -F" "$grep_utf8_ms"
for name in Engine/FindNothing/IgnoreCase Engine/FindNothing/Exact Engine/StepThroughMatches \
    Engine/NearMissesEverywhere Control/SearchNothing/IgnoreCase Control/SearchNothing/Exact \
    Control/SearchNothing/FromTheMiddle Control/StepThroughMatches \
    Control/LineToCharNo/FirstAfterAFill; do
    printf '%-40s %9s ms\n' "$name" "$(bench_min "$results" "$name" ms)"
done
for name in Control/LineToCharNo/NearTheEnd Control/CharToLine/NearTheEnd \
    Control/SelectLine/NearTheEnd Control/SelStart/NearTheEnd; do
    printf '%-40s %9s us\n' "$name" "$(bench_min "$results" "$name" us)"
done

echo
search_ms=$(bench_min "$results" Control/SearchNothing/IgnoreCase ms)
echo "Search finding nothing: $search_ms ms (goal: 30 ms at most, and no more than" \
    "grep -c -i -F: $grep_c_ms ms under C, $grep_utf8_ms ms under C.UTF-8)"
echo "Stepping through every '$frequent': $(bench_min "$results" Control/StepThroughMatches ms) ms" \
    "(goal: 2000 ms at most for 100k matches)"
echo "Line lookups near the end: goal under 1000 us each"
