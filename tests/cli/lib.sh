# Shared by the shell tests of twinsift-cli: a scratch folder, failing with a message, and the
# gawk programs that give what twinsift-cli must. gawk splits records at LF only, so the lists
# have LF line breaks; LC_ALL=C makes gawk compare bytes and fold a-z only. ARGIND rather than
# NR == FNR tells the two files apart, so that an empty first file is told apart too.

export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# What "Find duplicates" leaves of the left list: each right item takes one equal left item.
# fold 1 compares with a-z folded.
subtract_reference() { # fold left right
    gawk -v fold="$1" 'function key(s) { return fold ? toupper(s) : s }
        ARGIND == 1 { c[key($0)]++; next }
        c[key($0)] > 0 { c[key($0)]--; next }
        1' "$3" "$2"
}

# The removed items as the right list reaches them: the topmost remaining equal left item, in
# its own case; empty items are removed without a word.
removed_reference() { # fold left right
    gawk -v fold="$1" 'function key(s) { return fold ? toupper(s) : s }
        ARGIND == 1 { queue[key($0), n[key($0)]++] = $0; next }
        used[key($0)] < n[key($0)] {
            item = queue[key($0), used[key($0)]++]
            if (item != "") print item
        }' "$2" "$3"
}

# The right items that take nothing, in their order; empty items are never counted.
unmatched_reference() { # fold left right
    gawk -v fold="$1" 'function key(s) { return fold ? toupper(s) : s }
        ARGIND == 1 { c[key($0)]++; next }
        c[key($0)] > 0 { c[key($0)]--; next }
        $0 != ""' "$2" "$3"
}

# What "Rem dupes" keeps: the first of the items equal with a-z folded.
dedupe_reference() { # list
    gawk '!seen[toupper($0)]++' "$1"
}
