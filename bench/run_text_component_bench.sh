#!/usr/bin/env bash
# What a list of COUNT items (default 10 000 000, about 270 MB) costs in the text component that
# holds it: our list editor's text box beside Scintilla with word wrap (what a list needs),
# without it, and without its style bytes. Each line: time to take the text and draw it, and the
# memory the component keeps. Scintilla with word wrap takes minutes at 10M.
#
# Usage: bench/run_text_component_bench.sh [build folder]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
count="${COUNT:-10000000}"
source "$root/bench/build_bench.sh"
build_bench "$build" gen_search_lists bench_text_component >/dev/null
data="$build/search-data"
mkdir -p "$data"
left="$data/left_$count.txt"
[ -s "$left" ] || "$build/bench/gen_search_lists" "$count" "$left" "$data/right_$count.txt"

printf '%-28s %10s %10s %10s\n' component take_ms kept_MB lines
for kind in box scintilla-nowrap scintilla-nowrap-nostyles scintilla; do
    read -r ms mb lines < <("$build/bench/bench_text_component" "$left" "$kind" 2>/dev/null)
    printf '%-28s %10s %10s %10s\n' "$kind" "$ms" "$mb" "$lines"
done
