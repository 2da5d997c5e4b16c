#!/usr/bin/env bash
# twinsift-cli in every encoding a list file comes in, each file made by iconv: subtract, its
# removed items and dedupe give, in LEFT's encoding, mark and line-break style, exactly the bytes
# iconv makes of gawk's result on the same items in UTF-8. The right list is in another encoding
# than the left one: items compare as text, whatever their bytes.
# Usage: encodings.sh <twinsift-cli>
set -euo pipefail

cli=$1
source "$(dirname "$0")/lib.sh"

# Items that Windows-1252 holds too: accents, the euro sign, curly quotes, cases and blanks.
printf '%s\n' "café" "Café" "naïve" "€uro" "plain" "" "Ünïcode" "“quoted”" "café" \
    "straße" "STRASSE" "plain" "x" "" "naïve" "Zoë" >"$work/left-common"
printf '%s\n' "café" "" "naïve" "€uro" "CAFÉ" "plain" "Zoë" "zoë" "naïve" "nope" \
    >"$work/right-common"
# Items that only Unicode encodings hold: CJK, a character beyond the 16-bit range, Cyrillic.
printf '%s\n' "日本" "𝄞 clef" "Привет" "ПРИВЕТ" "日本" "a" "𝄞 clef" "" "b" >"$work/left-unicode"
printf '%s\n' "𝄞 clef" "привет" "日本" "" "a" "z" >"$work/right-unicode"

# The bytes of a UTF-8 LF file in an encoding: "UTF-8", "UTF-8+mark", "UTF-16LE", "UTF-16BE"
# (both with their marks) or "WINDOWS-1252", with LF or CRLF line breaks.
encode() { # file encoding style
    local breaks=cat
    [ "$3" = CRLF ] && breaks="sed s/\$/\r/"
    case "$2" in
    UTF-8) $breaks <"$1" ;;
    UTF-8+mark) printf '\357\273\277' && $breaks <"$1" ;;
    UTF-16LE) printf '\377\376' && $breaks <"$1" | iconv -f UTF-8 -t UTF-16LE ;;
    UTF-16BE) printf '\376\377' && $breaks <"$1" | iconv -f UTF-8 -t UTF-16BE ;;
    WINDOWS-1252) $breaks <"$1" | iconv -f UTF-8 -t WINDOWS-1252 ;;
    esac
}

encodings=(UTF-8 UTF-8+mark UTF-16LE UTF-16BE WINDOWS-1252)
checked=0
for index in "${!encodings[@]}"; do
    encoding=${encodings[$index]}
    right_encoding=${encodings[$(((index + 1) % ${#encodings[@]}))]}
    sets=(common)
    [ "$encoding" != WINDOWS-1252 ] && [ "$right_encoding" != WINDOWS-1252 ] && sets+=(unicode)
    for set in "${sets[@]}"; do
        for style in LF CRLF; do
            for fold in 0 1; do
                case="$encoding $style, right in $right_encoding, $set items, fold $fold"
                option=()
                [ "$fold" = 1 ] && option=(--ignore-case)
                subtract_reference "$fold" "$work/left-$set" "$work/right-$set" >"$work/expected"
                removed_reference "$fold" "$work/left-$set" "$work/right-$set" \
                    >"$work/expected-removed"
                encode "$work/left-$set" "$encoding" "$style" >"$work/left"
                encode "$work/right-$set" "$right_encoding" LF >"$work/right"

                "$cli" subtract "$work/left" "$work/right" "${option[@]}" -q -o "$work/out" \
                    --removed "$work/removed" || fail "subtract exited with $? ($case)"
                encode "$work/expected" "$encoding" "$style" | cmp -s - "$work/out" ||
                    fail "subtract's bytes differ from iconv's ($case)"
                encode "$work/expected-removed" "$encoding" "$style" | cmp -s - "$work/removed" ||
                    fail "removed items' bytes differ from iconv's ($case)"
                checked=$((checked + 1))
            done
            dedupe_reference "$work/left-$set" >"$work/expected"
            "$cli" dedupe "$work/left" -q >"$work/out" || fail "dedupe exited with $?"
            encode "$work/expected" "$encoding" "$style" | cmp -s - "$work/out" ||
                fail "dedupe's bytes differ from iconv's ($encoding $style, $set items)"
        done
    done
done
echo "PASS: $checked subtract runs in 5 encodings and 2 line-break styles equal iconv's bytes"
