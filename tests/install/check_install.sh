#!/usr/bin/env bash
# Installs the build into a fresh user prefix (no root needed) and checks what a desktop sees:
# the program and the command line in bin/, a menu entry that validates and opens text files
# with it, and an icon that a real SVG renderer draws; then starts the installed program in the
# X server and checks that its window carries the icon. The metainfo, the manual pages and the
# completion are where software centres, man and bash-completion look under that prefix.
# Usage (the X server comes from xvfb-run): check_install.sh <build folder> <desktop id>
set -euo pipefail

build=$1 id=$2
for tool in desktop-file-validate rsvg-convert xprop; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# The end-to-end tests' helpers start the program in the X server and clean up after it.
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"

prefix="$workdir/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/bin/twinsift"
entry="$prefix/share/applications/$id.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/twinsift.svg"
[ -x "$program" ] || fail "no program at $program"
cli="$prefix/bin/twinsift-cli"
[ -x "$cli" ] || fail "no command line at $cli"
[ -f "$entry" ] || fail "no menu entry at $entry"
[ -f "$icon" ] || fail "no icon at $icon"

desktop-file-validate "$entry" || fail "the menu entry does not validate"
grep -qx 'Exec=twinsift %F' "$entry" || fail "the menu entry does not start twinsift with files"
grep -qx 'Icon=twinsift' "$entry" || fail "the menu entry does not name the installed icon"
grep -q '^MimeType=.*text/plain;' "$entry" || fail "the menu entry does not open text/plain"

version=$(env -u DISPLAY "$cli" --version) || fail "the installed command line does not run"
[[ "$version" =~ ^twinsift-cli\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "unexpected version: $version"
[ "$(printf 'b\na\nb\n' | env -u DISPLAY "$cli" subtract -q - <(printf 'b\n'))" = "$(printf 'a\nb')" ] ||
    fail "the installed command line does not subtract"

rsvg-convert -w 48 -h 48 "$icon" -o "$prefix/icon.png" || fail "the icon does not render"
[ -s "$prefix/icon.png" ] || fail "the icon renders empty"

guide="$prefix/share/doc/twinsift/twinsift.html"
[ -f "$guide" ] || fail "no user guide at $guide"
[ -f "$prefix/share/doc/twinsift/docs/screenshot.png" ] || fail "no picture beside the user guide"
grep -q '<h1>Twinsift</h1>' "$guide" || fail "the user guide is not the README"

[ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo for $id"
for page in twinsift twinsift-cli; do
    [ "$(MANPATH="$prefix/share/man" man -w "$page")" = "$prefix/share/man/man1/$page.1.gz" ] ||
        fail "man does not find $page(1) in the prefix"
done
# bash-completion looks in the user's data folder the first time a command is completed.
XDG_DATA_HOME="$prefix/share" bash -c 'source /usr/share/bash-completion/bash_completion &&
    __load_completion twinsift-cli && complete -p twinsift-cli' >/dev/null ||
    fail "bash-completion does not find the completion of twinsift-cli in the prefix"

# A stand-in for the desktop's opener records what "Home" hands it.
mkdir "$workdir/opener"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$workdir/opened" >"$workdir/opener/xdg-open"
chmod +x "$workdir/opener/xdg-open"
PATH="$workdir/opener:$PATH" start_app "$program"
click 425 12
poll test -s "$workdir/opened" || fail "Home handed nothing to the desktop"
[ "$(cat "$workdir/opened")" = "file://$guide" ] ||
    fail "Home opened $(cat "$workdir/opened"), not the installed guide $guide"
# _NET_WM_ICON holds width, height and the pixels of each icon size the window offers.
icon_words=$(xprop -id "$wid" _NET_WM_ICON | tr ',' '\n' | wc -l)
[ "$icon_words" -gt 2 ] || fail "the window carries no icon: $(xprop -id "$wid" _NET_WM_ICON)"
echo "PASS: installed into a user prefix; command line, entry, icon, window icon and guide checked"
