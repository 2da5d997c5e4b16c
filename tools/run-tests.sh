#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. TWINSIFT_SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="$root/build-tests"
sanitize=OFF
if [ "${TWINSIFT_SANITIZE:-0}" = 1 ]; then
    build="$root/build-tests-asan"
    sanitize=ON
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTWINSIFT_SANITIZE="$sanitize" \
    -DTWINSIFT_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300
