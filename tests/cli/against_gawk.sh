#!/usr/bin/env bash
# twinsift-cli against gawk programs that do the same jobs, on generated lists: what subtract
# leaves (case-sensitive and with a-z folded), the removed items in the order the right list
# reaches them, the right items that took nothing, the summary's counts, and dedupe.
# Usage: against_gawk.sh <twinsift-cli>
set -euo pipefail

cli=$1
source "$(dirname "$0")/lib.sh"

# count items of 0 to maxPieces pieces; few pieces make items repeat often. The pieces hold both
# cases of a letter, a two-byte letter in both cases, a blank and a tab.
generate() {
    gawk -v seed="$1" -v count="$2" -v maxPieces="$3" 'BEGIN {
        split("a A b B z \303\251 \303\211 x Y", pieces, " ")
        pieces[10] = " "; pieces[11] = "\t"
        srand(seed)
        for (i = 0; i < count; i++) {
            item = ""
            for (n = int(rand() * (maxPieces + 1)); n > 0; n--)
                item = item pieces[int(rand() * 11) + 1]
            print item
        }
    }'
}

runs=0
for sizes in "1 200000 150000 3" "2 200000 200000 6" "3 50000 120000 2" "4 1000 0 3" "5 0 1000 3"; do
    read -r seed leftCount rightCount maxPieces <<<"$sizes"
    left="$work/left.txt"
    right="$work/right.txt"
    generate "$seed" "$leftCount" "$maxPieces" >"$left"
    generate "$((seed + 100))" "$rightCount" "$maxPieces" >"$right"
    for fold in 0 1; do
        option=()
        [ "$fold" = 1 ] && option=(--ignore-case)
        subtract_reference "$fold" "$left" "$right" >"$work/expected$fold"
        removed_reference "$fold" "$left" "$right" >"$work/expected-removed"
        unmatched_reference "$fold" "$left" "$right" >"$work/expected-unmatched"
        # They are written in LEFT's line-break style: an empty LEFT has none of its own, and
        # takes CR LF, as a list never read from a file does.
        if [ ! -s "$left" ]; then
            sed -i 's/$/\r/' "$work/expected-unmatched"
        fi
        "$cli" subtract "$left" "$right" "${option[@]}" --removed "$work/removed" \
            --unmatched "$work/unmatched" >"$work/out" 2>"$work/summary" ||
            fail "subtract exited with $? ($sizes, fold $fold)"
        cmp -s "$work/out" "$work/expected$fold" ||
            fail "subtract differs from gawk ($sizes, fold $fold)"
        cmp -s "$work/removed" "$work/expected-removed" ||
            fail "removed items differ from gawk ($sizes, fold $fold)"
        cmp -s "$work/unmatched" "$work/expected-unmatched" ||
            fail "items not found differ from gawk ($sizes, fold $fold)"
        expected_summary="Items removed: $(wc -l <"$work/expected-removed"). Items left: $(grep -c . "$work/expected$fold" || true)."
        notFound=$(wc -l <"$work/expected-unmatched")
        ((notFound == 0)) || expected_summary+=" Not found: $notFound."
        [ "$(cat "$work/summary")" = "$expected_summary" ] ||
            fail "summary '$(cat "$work/summary")', expected '$expected_summary' ($sizes, fold $fold)"
        runs=$((runs + 1))
    done
    # The same left list read from standard input gives the same result.
    "$cli" subtract - "$right" -q <"$left" | cmp -s - "$work/expected0" ||
        fail "subtract from standard input differs ($sizes)"

    dedupe_reference "$left" >"$work/expected"
    "$cli" dedupe "$left" -q >"$work/out" || fail "dedupe exited with $? ($sizes)"
    cmp -s "$work/out" "$work/expected" || fail "dedupe differs from gawk ($sizes)"
done
echo "PASS: $runs subtract runs and 5 dedupe runs equal gawk's output"
