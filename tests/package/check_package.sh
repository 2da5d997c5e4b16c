#!/usr/bin/env bash
# The Debian package, made from a build folder and checked with Debian's own tools.
#
#   check_package.sh build <build folder> <package folder>
#       makes the package with cpack into the package folder.
#   check_package.sh contents <build folder> <package folder> <desktop id>
#       checks what the package holds: what `cmake --install` installs, each file as a desktop,
#       a software centre, man and bash-completion read it, and the run-time dependencies.
#   check_package.sh install <build folder> <package folder> <desktop id>
#       installs it with apt, runs what it installed, removes it and checks that nothing of it
#       is left. This changes the machine, so it runs only where TWINSIFT_PACKAGE_INSTALL_TEST=1
#       says the machine may be changed (CI's throwaway machines), as root; elsewhere it is
#       skipped. Whatever happens, the package and what apt installed with it are removed.
# Readers in pipes read to the end: under pipefail, one that stops early fails the writer.
set -euo pipefail

mode=$1 build=$2 packages=$3 id=${4:-}
work=$(mktemp -d)
cleanups=('rm -rf "$work"')
trap 'for ((c = ${#cleanups[@]} - 1; c >= 0; c--)); do eval "${cleanups[c]}"; done' EXIT
trap 'echo "FAIL: interrupted"; exit 1' INT TERM
fail() {
    echo "FAIL: $*"
    exit 1
}
need() {
    for tool; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
}
# The one package in the package folder.
package() {
    local found=("$packages"/twinsift_*.deb)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] ||
        fail "expected one twinsift_*.deb in $packages, found: ${found[*]}"
    echo "${found[0]}"
}
version=$("$build/cli/twinsift-cli" --version | cut -d' ' -f2)

if [ "$mode" = build ]; then
    need cpack dpkg-shlibdeps
    rm -rf "$packages"
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$packages" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack could not make the package"; }
    deb=$(package)
    [ "$(basename "$deb")" = "twinsift_${version}_$(dpkg --print-architecture).deb" ] ||
        fail "the package is named $(basename "$deb"), not after the version and architecture"
    echo "PASS: made $(basename "$deb")"
    exit 0
fi

if [ "$mode" = contents ]; then
    need dpkg-deb dpkg-parsechangelog desktop-file-validate appstreamcli man
    deb=$(package)
    [ "$(dpkg-deb -f "$deb" Package)" = twinsift ] || fail "the package is not named twinsift"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
        fail "the package's version $(dpkg-deb -f "$deb" Version) is not the program's $version"

    # Its files are exactly those `cmake --install` installs under /usr, all root's.
    dpkg-deb -c "$deb" >"$work/listing"
    awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/listing" | sort >"$work/packaged"
    DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
    (cd "$work/installed" && find . ! -type d | sed 's/^\.//' | sort) >"$work/expected"
    diff -u "$work/expected" "$work/packaged" ||
        fail "the package's files differ from what cmake --install installs (- missing, + extra)"
    awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/listing" ||
        fail "files not owned by root"
    for file in /usr/bin/twinsift /usr/bin/twinsift-cli \
        "/usr/share/applications/$id.desktop" /usr/share/icons/hicolor/scalable/apps/twinsift.svg \
        "/usr/share/metainfo/$id.metainfo.xml" /usr/share/man/man1/twinsift.1.gz \
        /usr/share/man/man1/twinsift-cli.1.gz /usr/share/bash-completion/completions/twinsift-cli \
        /usr/share/doc/twinsift/copyright /usr/share/doc/twinsift/changelog.gz \
        /usr/share/doc/twinsift/twinsift.html; do
        grep -qxF "$file" "$work/packaged" || fail "the package has no $file"
    done
    for program in twinsift twinsift-cli; do
        grep -q "^-rwxr-xr-x root/root .* \./usr/bin/$program$" "$work/listing" ||
            fail "/usr/bin/$program is not an executable for everyone"
    done

    root="$work/root"
    dpkg-deb -x "$deb" "$root"
    desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
        fail "the menu entry does not validate"
    metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" >"$work/validate" 2>&1 ||
        { cat "$work/validate"; fail "the metainfo does not validate without errors and warnings"; }
    ! grep -E '^(E|W):' "$work/validate" || fail "the metainfo draws errors or warnings"
    grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch the menu entry"
    for program in twinsift twinsift-cli; do
        grep -qF "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
    done
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | sed -n '1s/.*"\(.*\)"/\1/p')
    [ "$newest" = "$version" ] || fail "the metainfo's newest release is $newest, not $version"

    for page in twinsift twinsift-cli; do
        MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" \
            >"$work/page" 2>"$work/warnings" || fail "man cannot show $page(1)"
        [ ! -s "$work/warnings" ] || { cat "$work/warnings"; fail "man warns about $page(1)"; }
        grep -q "^NAME" "$work/page" || fail "$page(1) renders without a NAME section"
    done

    bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" &&
        complete -p twinsift-cli' - "$root/usr/share/bash-completion/completions/twinsift-cli" \
        >/dev/null || fail "the completion file does not set up twinsift-cli's completion"

    zcat "$root/usr/share/doc/twinsift/changelog.gz" >"$work/changelog"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
        fail "the changelog's newest entry is not $version"
    copyright="$root/usr/share/doc/twinsift/copyright"
    grep -q '^License: GPL-3+$' "$copyright" || fail "the copyright file does not name the licence"
    grep -qF /usr/share/common-licenses/GPL-3 "$copyright" ||
        fail "the copyright file does not point at the licence's text"

    # The dependencies: a package for each library the binaries load (dpkg-shlibdeps found
    # them), the plugin that draws the icon, and nothing that only building needs.
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # The package a library belongs to, under either of the names a merged /usr gives it.
    owner_of() { # path
        local candidate
        for candidate in "$1" "$(readlink -f "$1")" "/usr$1" "${1#/usr}"; do
            dpkg -S "$candidate" 2>/dev/null | awk -F: 'NR == 1 { print $1 }' | grep . && return 0
        done
        return 1
    }
    depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g; s/:.*//')
    for program in twinsift twinsift-cli; do
        for library in $(objdump -p "$root/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }'); do
            path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !path { path = $NF }
                END { print path }')
            [ -n "$path" ] || fail "$program needs $library, which is not on this machine"
            owner=$(owner_of "$path") || fail "no package owns $path"
            grep -qx "$owner" <<<"$depends_names" ||
                fail "$program needs $library from $owner, which the package does not depend on"
        done
    done
    grep -qx libqt6svg6 <<<"$depends_names" || fail "the package does not depend on libqt6svg6"
    ! grep -- '-dev$' <<<"$depends_names" || fail "the package depends on a development package"
    echo "PASS: the package holds what cmake --install installs, and each file checks out"
    exit 0
fi

[ "$mode" = install ] || fail "unknown mode $mode"
if [ "${TWINSIFT_PACKAGE_INSTALL_TEST:-0}" != 1 ]; then
    echo "SKIP: set TWINSIFT_PACKAGE_INSTALL_TEST=1 on a throwaway machine to install the package"
    exit 77
fi
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root"
need apt-get dpkg-query xvfb-run xdotool
deb=$(package)
installed() { # package
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == *" installed" ]]
}
installed twinsift && fail "a twinsift package is installed already; remove it first"
apt=(apt-get -y -q -o DPkg::Lock::Timeout=60)
installed_packages() {
    dpkg-query -W -f='${Package} ${Status}\n' | awk '/ installed$/ { print $1 }' | sort
}
installed_packages >"$work/before"
# Put back what the machine had, however this ends: the package goes, and so does what apt
# brought in for it, unless removing that would take away anything else.
restore() {
    if installed twinsift; then
        timeout 120 "${apt[@]}" remove twinsift >/dev/null || echo "FAIL: could not remove twinsift"
    fi
    local added
    added=$(installed_packages | comm -13 "$work/before" -)
    [ -n "$added" ] || return 0
    # shellcheck disable=SC2086
    if "${apt[@]}" -s purge $added | awk '/^(Purg|Remv) / { print $2 }' | sort |
        comm -23 - <(echo "$added") | grep . >/dev/null; then
        echo "FAIL: left installed what apt brought in, as removing it takes more: $added"
    else
        # shellcheck disable=SC2086
        timeout 300 "${apt[@]}" purge $added >/dev/null || echo "FAIL: could not remove $added"
    fi
}
cleanups+=(restore)

# Its dependencies alone must do. apt reads a local package as its own unprivileged user.
chmod 755 "$work"
cp "$deb" "$work/"
timeout 300 "${apt[@]}" install --no-install-recommends "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt could not install the package"; }
installed twinsift || fail "apt left the package not installed"

# Run as a user's shell finds them, with nothing of the build in reach.
cd "$work"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin XDG_CONFIG_HOME="$work/config" HOME="$work/home"
mkdir -p "$HOME"
cp /etc/skel/.bashrc "$HOME/"
[ "$(command -v twinsift-cli)" = /usr/bin/twinsift-cli ] || fail "twinsift-cli is not in /usr/bin"
[ "$(twinsift-cli --version)" = "twinsift-cli $version" ] ||
    fail "the installed twinsift-cli says $(twinsift-cli --version)"
[ "$(QT_QPA_PLATFORM=offscreen twinsift --version)" = "Twinsift $version" ] ||
    fail "the installed twinsift says $(QT_QPA_PLATFORM=offscreen twinsift --version)"
[ "$(printf 'b\na\n' | twinsift-cli subtract -q - <(printf 'b\n'))" = a ] ||
    fail "the installed twinsift-cli does not subtract"
# The window comes up in an X server (the tests' offscreen platform would hide it).
timeout 60 env QT_QPA_PLATFORM=xcb xvfb-run -a bash -c 'twinsift & program=$!
    timeout 20 xdotool search --sync --onlyvisible --name "^Twinsift$" >/dev/null; shown=$?
    kill $program; wait $program; exit $shown' >"$work/window.log" 2>&1 ||
    { cat "$work/window.log"; fail "the installed twinsift shows no window"; }
# bash-completion loads a command's completion the first time its arguments are completed.
registered=$(bash -ic '__load_completion twinsift-cli && complete -p twinsift-cli' 2>/dev/null) ||
    fail "an interactive bash finds no completion for twinsift-cli"
[[ "$registered" == "complete -F "*" twinsift-cli" ]] || fail "unexpected completion: $registered"
[ "$(man -w twinsift-cli)" = /usr/share/man/man1/twinsift-cli.1.gz ] ||
    fail "man does not find twinsift-cli(1)"
[ "$(man -w twinsift)" = /usr/share/man/man1/twinsift.1.gz ] || fail "man does not find twinsift(1)"

dpkg-query -L twinsift >"$work/files"
timeout 120 "${apt[@]}" remove twinsift >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt could not remove the package"; }
[ "$(dpkg-query -W -f='${Status}' twinsift 2>/dev/null || true)" != "deinstall ok config-files" ] ||
    fail "removing the package left its configuration files"
installed twinsift && fail "the package is still installed"
left=$(while read -r file; do [ -d "$file" ] || [ ! -e "$file" ] || echo "$file"; done <"$work/files")
[ -z "$left" ] || fail "removing the package left: $left"
[ ! -e /usr/bin/twinsift ] && [ ! -e /usr/bin/twinsift-cli ] || fail "the programs are still there"
echo "PASS: apt installed the package, both programs, the completion and the pages worked, and apt removed every file"
