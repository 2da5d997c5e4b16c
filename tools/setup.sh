#!/usr/bin/env bash
# Installs what building, running and testing Twinsift needs on Debian.
set -euo pipefail
packages=(
    cmake g++ make pkg-config
    qt6-base-dev libqscintilla2-qt6-dev libbenchmark-dev libicu-dev
    fonts-dejavu-core
    libqt6svg6 desktop-file-utils librsvg2-bin x11-utils
    xvfb xauth xdotool xclip gawk unrtf time openbox cmark locales python3 sqlite3 mawk
    dbus-daemon dbus-bin at-spi2-core python3-pyatspi
    scdoc man-db bash-completion dpkg-dev appstream
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
