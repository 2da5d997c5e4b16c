#!/usr/bin/env bash
# Sets up, builds in Release and starts Twinsift.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$root/build" -j"$(nproc)" --target twinsift
exec "$root/build/app/twinsift"
