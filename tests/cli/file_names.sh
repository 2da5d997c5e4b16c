#!/usr/bin/env bash
# twinsift-cli with file names that are not UTF-8, as Linux allows: the bytes named are the file
# read and written, never the file whose name holds U+FFFD in place of a byte that is not UTF-8,
# and messages show such a byte escaped.
# Usage: file_names.sh <twinsift-cli>
set -euo pipefail

cli=$1
source "$(dirname "$0")/lib.sh"
cd "$work"

printf 'pear\napple\n' >$'caf\xe9'
printf 'someone else\n' >$'caf\xef\xbf\xbd'
printf 'x\n' >$'victim\xef\xbf\xbd'
printf 'kiwi\npear\nfig\n' >$'r\xe8'

[ "$("$cli" sort $'caf\xe9')" = $'apple\npear' ] || fail "sort did not read caf\\xE9"

"$cli" sort $'caf\xe9' -o $'victim\xe8' || fail "sort -o victim\\xE8 failed"
[ "$(cat $'victim\xe8')" = $'apple\npear' ] || fail "victim\\xE8 does not hold the result"
[ "$(cat $'victim\xef\xbf\xbd')" = x ] || fail "the result went into victim\\xEF\\xBF\\xBD"

# Attached to its option, and two outputs that a lossy decoding would take for one file.
"$cli" subtract -q $'r\xe8' $'caf\xe9' --output=$'left\xe9' --removed $'gone\xe8' ||
    fail "subtract into two names that are not UTF-8 failed"
[ "$(cat $'left\xe9')" = $'kiwi\nfig' ] || fail "left\\xE9 does not hold what is left"
[ "$(cat $'gone\xe8')" = pear ] || fail "gone\\xE8 does not hold the removed item"
"$cli" subtract -q $'r\xe8' $'caf\xe9' -o $'o\xe9' --removed $'o\xe8' ||
    fail "o\\xE9 and o\\xE8 were taken for one file"
[ "$(cat $'o\xe9')" = $'kiwi\nfig' ] && [ "$(cat $'o\xe8')" = pear ] ||
    fail "o\\xE9 and o\\xE8 do not hold the two results"

set +e
error=$("$cli" sort $'missing\xe9' 2>&1)
status=$?
set -e
[ $status -eq 2 ] || fail "a missing file gave exit status $status"
[ "$error" = "twinsift-cli: Cannot open file \"$work/missing\\xE9\". No such file or directory." ] ||
    fail "the error for a missing file reads: $error"
[ "$(cat $'caf\xef\xbf\xbd')" = "someone else" ] || fail "caf\\xEF\\xBF\\xBD was changed"
echo "PASS: names that are not UTF-8 reach their own files"
