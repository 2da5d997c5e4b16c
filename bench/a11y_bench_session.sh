#!/usr/bin/env bash
# The part of run_a11y_bench.sh that runs inside the X server and the accessibility session.
# Usage: a11y_bench_session.sh <twinsift program> <list file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
start_window_manager
start_app "$1" "$2"
/usr/bin/python3 "$root/bench/a11y_bench.py" "$pid" || fail "the timings did not run through"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo
echo "the idle test after big lists, with the accessibility bus on:"
"$root/tests/e2e/idle_after_lists.sh" "$1"
