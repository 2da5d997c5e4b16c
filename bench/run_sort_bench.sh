#!/usr/bin/env bash
# Times "Sort", "Rem dupes" and "Trim" on lists of every shape that costs them the most (random
# items, items sharing a long prefix, all equal, already sorted, reversed), in the C, C.UTF-8
# and en_US.UTF-8 locales, beside the command-line tools for the same jobs on the same files:
#   Sort:      LC_ALL=<locale> sort -f
#   Rem dupes: LC_ALL=C awk '!seen[toupper($0)]++'
#   Trim:      LC_ALL=C sed 's/^[\x00-\x20]*//; s/[\x00-\x20]*$//'
# Our figures are the engine alone and the whole command on a list editor; every figure is the
# best of RUNS runs (default 2), in ms, with the ratio tool / command (1 or more: we are faster).
#
# Usage: bench/run_sort_bench.sh [build folder]   (COUNT items, default 10 000 000)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
runs="${RUNS:-2}"
count="${COUNT:-10000000}"
source "$root/bench/build_bench.sh"
source "$root/bench/timing.sh"
build_bench "$build" bench_list_shapes >/dev/null
tool="$build/bench/bench_list_shapes"

# sort -f collates by the locale only when the system has it.
if ! locale -a | grep -qix 'en_US.utf-\?8'; then
    localedef -i en_US -f UTF-8 en_US.UTF-8
fi

data="$build/shape-data"
mkdir -p "$data"
shapes=(random prefix equal sorted reversed)
for shape in "${shapes[@]}"; do
    file="$data/${shape}_$count.txt"
    [ -s "$file" ] || "$tool" write "$shape" "$count" "$file"
done

# Best engine and command times of our operation: "<engine ms> <command ms>".
best_ours() {
    local best_engine="" best_command="" engine command rest i
    for ((i = 0; i < runs; i++)); do
        read -r engine command rest < <("$tool" run "$@" 2>/dev/null)
        if [ -z "$best_engine" ] || [ "$engine" -lt "$best_engine" ]; then best_engine=$engine; fi
        if [ -z "$best_command" ] || [ "$command" -lt "$best_command" ]; then best_command=$command; fi
    done
    echo "$best_engine $best_command"
}

echo "$count items; best of $runs runs, in ms"
printf '%-10s %-12s %-9s %10s %10s %10s %14s\n' operation locale shape tool engine command \
    tool/command
for locale in C C.UTF-8 en_US.UTF-8; do
    for shape in "${shapes[@]}"; do
        file="$data/${shape}_$count.txt"
        theirs=$(best_ms env LC_ALL="$locale" sort -f "$file")
        read -r engine command < <(best_ours sort "$locale" "$file")
        printf '%-10s %-12s %-9s %10s %10s %10s %14s\n' Sort "$locale" "$shape" "$theirs" \
            "$engine" "$command" "$(ratio "$theirs" "$command")"
    done
done
for shape in "${shapes[@]}"; do
    file="$data/${shape}_$count.txt"
    theirs=$(best_ms env LC_ALL=C awk '!seen[toupper($0)]++' "$file")
    read -r engine command < <(best_ours dedupe C "$file")
    printf '%-10s %-12s %-9s %10s %10s %10s %14s\n' "Rem dupes" C "$shape" "$theirs" "$engine" \
        "$command" "$(ratio "$theirs" "$command")"
    theirs=$(best_ms env LC_ALL=C sed 's/^[\x00-\x20]*//; s/[\x00-\x20]*$//' "$file")
    read -r engine command < <(best_ours trim C "$file")
    printf '%-10s %-12s %-9s %10s %10s %10s %14s\n' Trim C "$shape" "$theirs" "$engine" \
        "$command" "$(ratio "$theirs" "$command")"
done
