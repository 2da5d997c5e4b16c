#!/usr/bin/env bash
# Runs a command as a screen reader's desktop has it: in a D-Bus session of its own, with the
# accessibility bus started and Qt told to speak to it. Exits 77, which the test runner counts
# as skipped, only when that bus cannot start here, and says why.
# Usage: a11y-session.sh <command> [arguments...]
set -euo pipefail
if [ -z "${TWINSIFT_A11Y_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null ||
        { echo "SKIP: no D-Bus session can start: dbus-run-session is not installed"; exit 77; }
    exec env TWINSIFT_A11Y_SESSION=1 dbus-run-session -- "$0" "$@"
fi
if ! answer=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>&1); then
    echo "SKIP: the accessibility bus did not start: $answer"
    exit 77
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
