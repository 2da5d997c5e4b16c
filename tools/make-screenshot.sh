#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture of the window in the README: builds the program, starts
# it in a virtual X server with two small lists named on its command line, runs "Find
# duplicates" with a real click and takes the window's picture once the caption reads "Done".
# Run it again whenever the window changes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
if ! command -v import >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends imagemagick
fi
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target twinsift

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
printf '%s\n' anna@example.com Bob@example.org carol@example.net dave@example.com \
    erin@example.org frank@example.net grace@example.com heidi@example.org >"$lists/customers.txt"
printf '%s\n' bob@example.org dave@example.com heidi@example.org ivan@example.net \
    >"$lists/unsubscribed.txt"

xvfb-run -a -s "-screen 0 1024x768x24" bash -s -- "$root/build/app/twinsift" "$lists" \
    "$root/docs/screenshot.png" <<'INNER'
set -euo pipefail
app=$1 lists=$2 out=$3
export QT_QPA_PLATFORM=xcb
# A first run, at the designed size, whatever the last run of this user kept.
export XDG_CONFIG_HOME="$lists/config"
"$app" "$lists/customers.txt" "$lists/unsubscribed.txt" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Twinsift$' | head -n 1)
# "Find duplicates" at its designed place in the bottom bar.
xdotool mousemove --window "$wid" 312 663 click 1
for ((try = 0; try < 100; try++)); do
    [ "$(xdotool getwindowname "$wid")" = Done ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$wid")" = Done ] || { echo "the search did not end" >&2; exit 1; }
# Moves the pointer off the window so that no control shows its hover state.
xdotool mousemove 1000 750
sleep 0.5
import -window "$wid" "$out"
INNER
echo "wrote $root/docs/screenshot.png"
