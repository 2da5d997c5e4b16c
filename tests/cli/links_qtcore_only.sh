#!/usr/bin/env bash
# twinsift-cli needs no display: it links QtCore and nothing of Qt's GUI, X11 or OpenGL.
# Usage: links_qtcore_only.sh <twinsift-cli>
set -euo pipefail

libraries=$(ldd "$1")
grep -q 'libQt6Core\.so' <<<"$libraries" || { echo "FAIL: no QtCore in: $libraries"; exit 1; }
if gui=$(grep -E 'libQt6(Gui|Widgets)|qscintilla|libX11|libxcb|libGL|libEGL|libwayland' \
    <<<"$libraries"); then
    echo "FAIL: twinsift-cli links GUI libraries: $gui"
    exit 1
fi
echo "PASS: twinsift-cli links QtCore and no GUI library"
