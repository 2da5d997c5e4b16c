#!/bin/sh
# Runs a test program as an ordinary user: as root, the tests of what a user may not write skip,
# since root writes whatever a file's or a folder's mode says. Exit status 77 (skipped) when not
# root, where the ordinary run of the program already covers them.
set -eu
test_program=$1
shift
[ "$(id -u)" -eq 0 ] || exit 77
# A copy in a folder of its own, since the build tree may lie where that user cannot reach; the
# folder is the user's, as a program's folder that the tests write into must be.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$test_program" "$folder/"
chmod 755 "$folder" "$folder/$(basename "$test_program")"
chown nobody "$folder"
runuser -u nobody -- env HOME="$folder" "$folder/$(basename "$test_program")" "$@"
