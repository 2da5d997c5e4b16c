#!/usr/bin/env bash
# Starts the real program with a file name that is not UTF-8 on its command line: the left list
# shows that very file, and "Sort" then "Save" write it, while the file whose name holds U+FFFD
# in place of the odd byte stays as it was.
# Usage (the X server comes from xvfb-run): file_names.sh <path of the twinsift program>
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

cd "$workdir"
printf 'pear\napple\n' >$'caf\xe9'
printf 'someone else\n' >$'caf\xef\xbf\xbd'

saved_is() { # file text
    [ "$(cat "$1" 2>/dev/null)" = "$2" ]
}

start_app "$1" $'caf\xe9'
text=$(copy_of $leftList)
[ "$text" = $'pear\napple' ] || fail "the left list holds:
$text"
click $sort
click $save
poll saved_is $'caf\xe9' $'apple\npear' || fail "caf\\xE9 holds: $(cat $'caf\xe9')"
saved_is $'caf\xef\xbf\xbd' "someone else" || fail "caf\\xEF\\xBF\\xBD was changed"
echo "PASS: a name that is not UTF-8 reaches its own file"
