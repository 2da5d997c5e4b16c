#!/usr/bin/env bash
# Drives the list commands of the real program as a user would: loads a UTF-16 file and a
# Windows-1252 file made by iconv through the real file dialog by typing their paths, runs
# "Find duplicates", "Rem dupes", "Sort" and "Trim", saves, and compares the bytes on disk with
# what iconv makes of the expected list; then "Copy" and "Paste" through the context menus.
# Usage (the X server comes from xvfb-run): list_commands.sh <path of the twinsift program>
# shellcheck disable=SC2086 # the positions are "x y" pairs, split into two arguments on purpose
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
start_app "$1"
command -v iconv >/dev/null || fail "iconv is not installed"

readonly logLabel="700 32"

# A UTF-16 LE file with its mark and CR LF breaks, and a Windows-1252 one, both made by iconv.
left="$workdir/left list.txt"
right="$workdir/right.txt"
printf '\xef\xbb\xbfcherry\r\n\xc3\x84pfel\r\nbanana\r\napple\r\nBanana\r\nfig \t\r\napple\r\n\xe4\xb8\xad\xe6\x96\x87\r\n' |
    iconv -f UTF-8 -t UTF-16LE >"$left"
printf 'banana\r\n\xc3\x84pfel\r\n' | iconv -f UTF-8 -t WINDOWS-1252 >"$right"

dialog_is_gone() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Clicks a "Load..." or "Save" button and answers the file dialog it opens by typing the path
# into it and pressing Enter.
choose_file() {
    local title=$1 path=$2
    shift 2
    click "$@"
    local dialog
    dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
        fail "no dialog captioned \"$title\" appeared"
    xdotool windowfocus --sync "$dialog"
    # The name field may still hold the last file chosen: the typed path replaces it.
    xdotool key ctrl+a
    xdotool type --delay 10 -- "$path"
    xdotool key Return
    poll dialog_is_gone "$title" || fail "the dialog \"$title\" stayed open"
    # Without a window manager nobody hands the keyboard back to the window, and the first
    # click after the dialog only makes the window active again: it goes to the log's label.
    xdotool windowfocus --sync "$wid"
    click $logLabel
}

log_has() {
    [[ $(copy_of $logPane) == *"$1"* ]]
}

choose_file Open "$left" $loadLeft
poll log_has "8 items" || fail "loading the left list did not log 8 items:
$(copy_of $logPane)"
choose_file Open "$right" $loadRight
poll log_has "is not UTF-8: read as Windows-1252." ||
    fail "loading the Windows-1252 file said nothing of its encoding"

click $findDuplicates
poll caption_is Done || fail "the caption is \"$(xdotool getwindowname "$wid")\", not \"Done\""
click $remDupes
poll log_has $'1 duplicate items removed.\n5 items' || fail "Rem dupes logged:
$(copy_of $logPane)"
click $sort
click $trim

expected=$'apple\nBanana\ncherry\nfig\n\xe4\xb8\xad\xe6\x96\x87'
leftNow=$(copy_of $leftList)
[ "$leftNow" = "$expected" ] || fail "left list after the tools:
$leftNow
expected:
$expected"

click $save
expectedFile="$workdir/expected.txt"
printf '\xef\xbb\xbfapple\r\nBanana\r\ncherry\r\nfig\r\n\xe4\xb8\xad\xe6\x96\x87\r\n' |
    iconv -f UTF-8 -t UTF-16LE >"$expectedFile"
saved_as_expected() {
    cmp -s "$left" "$expectedFile"
}
poll saved_as_expected || fail "the saved file differs from the expected UTF-16 LE bytes:
$(xxd "$left" | head -n 20)"

# "Copy" in the left list's menu puts the whole list on the clipboard, CR LF breaks included.
printf 'marker' | xclip -selection clipboard -i
poll clipboard_is marker || fail "the clipboard did not take the marker text"
menu_entry $leftList 1
poll clipboard_is_not marker || fail "Copy put nothing on the clipboard"
copied=$(clipboard | xxd -p | tr -d '\n')
[ "$copied" = "$(printf 'apple\r\nBanana\r\ncherry\r\nfig\r\n\xe4\xb8\xad\xe6\x96\x87\r\n' | xxd -p | tr -d '\n')" ] ||
    fail "Copy put this on the clipboard: $(clipboard | xxd)"

# "Paste" in the right list's menu appends the clipboard's lines.
printf 'kiwi\r\nlime' | xclip -selection clipboard -i
poll clipboard_is $'kiwi\r\nlime' || fail "the clipboard did not take the pasted text"
menu_entry $rightList 2
right_has_paste() {
    [ "$(copy_of $rightList)" = $'banana\n\xc3\x84pfel\nkiwi\nlime' ]
}
poll right_has_paste || fail "right list after Paste:
$(copy_of $rightList)"

echo "PASS: files loaded through the dialog, tools, save in UTF-16 LE as iconv writes it, Copy and Paste"
