#!/usr/bin/env bash
# twinsift-cli on a full disk, run as an ordinary user: a result that does not fit leaves the
# file it was to replace byte for byte as it was, whether the folder takes a temporary file or,
# as a folder the user may not write, only lets the file itself be written. A file that does fit
# is written in such a folder too. Needs root to mount a small disk (exit status 77 otherwise).
# Usage: full_disk.sh <twinsift-cli>
set -euo pipefail

cli=$1
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting a small disk needs root"; exit 77; }
disk="$work/disk"
mkdir "$disk"
mount -t tmpfs -o size=1m,mode=0755 tmpfs "$disk" 2>/dev/null ||
    { echo "SKIP: no tmpfs can be mounted here"; exit 77; }
trap 'umount "$disk"; rm -rf "$work"' EXIT

# The user reaches a copy of the program and the input, but not the build tree.
chmod 755 "$work"
cp "$cli" "$work/twinsift-cli"
chmod 755 "$work/twinsift-cli"
seq 1 200000 | sed 's/^/new item /' >"$work/big"
seq 1 3 >"$work/small"
chmod 644 "$work/big" "$work/small"

# A folder the user may write, and one that only root may write, each with a file of the user.
mkdir "$disk/own" "$disk/shared"
chown nobody "$disk/own"
for folder in own shared; do
    seq 1 20000 | sed 's/^/old item /' >"$disk/$folder/existing"
    chown nobody "$disk/$folder/existing"
    cp "$disk/$folder/existing" "$work/$folder.before"
done

as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
}

for folder in own shared; do
    set +e
    error=$(as_user "$work/twinsift-cli" sort "$work/big" -o "$disk/$folder/existing" 2>&1)
    status=$?
    set -e
    [ $status -eq 2 ] || fail "$folder: a result too large for the disk gave exit status $status"
    [ "$error" = "twinsift-cli: Cannot create file \"$disk/$folder/existing\". No space left on device." ] ||
        fail "$folder: the error reads: $error"
    cmp -s "$disk/$folder/existing" "$work/$folder.before" ||
        fail "$folder: the old file was changed: $(wc -c <"$disk/$folder/existing") bytes now"
    [ "$(ls -A "$disk/$folder")" = existing ] || fail "$folder: left behind: $(ls -A "$disk/$folder")"
done

as_user "$work/twinsift-cli" sort "$work/small" -o "$disk/shared/existing" ||
    fail "a result that fits was not written in the folder the user may not write"
[ "$(cat "$disk/shared/existing")" = $'1\n2\n3' ] || fail "the shared file does not hold the result"
echo "PASS: a full disk leaves the old file as it was"
