#!/usr/bin/env bash
# Times reading and writing list files in every encoding, and iconv converting the same files in
# the same run:
#   the codecs alone (bench_text_file_codec): decoding and encoding each file, UTF-8 validation
#     beside a plain copy of the same bytes;
#   iconv -f UTF-16LE -t UTF-8, -f UTF-8 -t UTF-16LE, -f WINDOWS-1252 -t UTF-8 and
#     -f UTF-8 -t WINDOWS-1252 on the same files (the whole process, reading the file included);
#   the window (bench_list_files): "Load..." from its handler's start to the list drawn, and
#     "Save", on each file; the saved file must be the same bytes as the loaded one.
# The lists have 1M and 10M items (about 25 and 250 MB). Every figure is the best of a few runs.
# Usage: bench/run_codec_bench.sh [build folder]   (RUNS=3, SIZES="1000000 10000000")
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-codec}"
runs="${RUNS:-3}"
sizes="${SIZES:-1000000 10000000}"
# shellcheck source-path=SCRIPTDIR source=build_bench.sh
source "$root/bench/build_bench.sh"
# shellcheck source-path=SCRIPTDIR source=timing.sh
source "$root/bench/timing.sh"
build_bench "$build" bench_text_file_codec bench_list_files
codec="$build/bench/bench_text_file_codec"
window="$build/bench/bench_list_files"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for lines in $sizes; do
    label="$((lines / 1000000))M"
    [ "$lines" -lt 1000000 ] && label="$lines"
    dir="$work/$label"
    mkdir -p "$dir"
    # The UTF-8 list (LF) is ours; iconv makes the others from it (CR LF).
    "$codec" --write-list="$dir/utf8.txt" --lines="$lines"
    sed 's/$/\r/' "$dir/utf8.txt" >"$dir/utf8-crlf.txt"
    { printf '\xef\xbb\xbf'; cat "$dir/utf8-crlf.txt"; } >"$dir/utf8-bom.txt"
    iconv -f UTF-8 -t UTF-16LE "$dir/utf8-bom.txt" >"$dir/utf16le.txt"
    iconv -f UTF-8 -t UTF-16BE "$dir/utf8-bom.txt" >"$dir/utf16be.txt"
    iconv -f UTF-8 -t WINDOWS-1252 "$dir/utf8-crlf.txt" >"$dir/cp1252.txt"
    echo
    echo "== $label items"
    for name in utf8 utf8-bom utf16le utf16be cp1252; do
        printf '%-9s %10d bytes\n' "$name" "$(wc -c <"$dir/$name.txt")"
    done

    iconv16in=$(best_ms iconv -f UTF-16LE -t UTF-8 "$dir/utf16le.txt")
    iconv16out=$(best_ms iconv -f UTF-8 -t UTF-16LE "$dir/utf8-bom.txt")
    iconv1252in=$(best_ms iconv -f WINDOWS-1252 -t UTF-8 "$dir/cp1252.txt")
    iconv1252out=$(best_ms iconv -f UTF-8 -t WINDOWS-1252 "$dir/utf8-crlf.txt")

    "$codec" --dir="$dir" --label="$label" --benchmark_repetitions="$runs" \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$dir/codec.csv" --benchmark_out_format=csv >/dev/null
    # The "min" rows of the CSV: name,iterations,real_time,...
    best_of() {
        awk -F, -v name="\"$1/$label/iterations:1/real_time_min\"" \
            '$1 == name { printf "%.1f", $3 }' "$dir/codec.csv"
    }

    echo
    printf '%-34s %10s %10s %8s\n' "conversion" "ours ms" "iconv ms" "iconv/ours"
    row() { printf '%-34s %10s %10s %8s\n' "$1" "$2" "$3" "$(ratio "$3" "$2")"; }
    row "UTF-16 LE -> UTF-8 (decode)" "$(best_of Decode/utf16le)" "$iconv16in"
    row "UTF-8 -> UTF-16 LE (encode)" "$(best_of Encode/utf16le)" "$iconv16out"
    row "Windows-1252 -> UTF-8 (decode)" "$(best_of Decode/cp1252)" "$iconv1252in"
    row "UTF-8 -> Windows-1252 (encode)" "$(best_of Encode/cp1252)" "$iconv1252out"
    for name in utf8 utf8-bom utf16be; do
        printf '%-34s %10s\n' "Decode/$name" "$(best_of "Decode/$name")"
        printf '%-34s %10s\n' "Encode/$name" "$(best_of "Encode/$name")"
    done
    validate=$(best_of ValidateUtf8)
    copy=$(best_of Memcpy)
    echo "UTF-8 validation ${validate} ms, memcpy of the same bytes ${copy} ms:" \
        "validation takes $(ratio "$validate" "$copy") times as long"

    echo
    printf '%-9s %9s %9s  %s\n' "file" "load ms" "save ms" "(best of $runs; window offscreen)"
    for name in utf8 utf8-bom utf16le utf16be cp1252; do
        file="$dir/$name.txt"
        before=$(md5sum <"$file")
        load="" save="" peak=""
        for ((i = 0; i < runs; i++)); do
            line=$("$window" "$file")
            l=$(sed -n 's/.*: load \([0-9]*\) ms.*/\1/p' <<<"$line")
            s=$(sed -n 's/.*, save \([0-9]*\) ms.*/\1/p' <<<"$line")
            peak=$(sed -n 's/.*peak RSS \([0-9]*\) MB.*/\1/p' <<<"$line")
            if [ -z "$load" ] || [ "$l" -lt "$load" ]; then load=$l; fi
            if [ -z "$save" ] || [ "$s" -lt "$save" ]; then save=$s; fi
        done
        same=$([ "$(md5sum <"$file")" = "$before" ] && echo "same bytes" || echo "BYTES DIFFER")
        printf '%-9s %9s %9s  peak %s MB, saved file: %s\n' "$name" "$load" "$save" "$peak" "$same"
    done
    rm -f "$dir"/*.txt
done
echo
echo "goals: load 1M <= 500 ms, 10M <= 5000 ms; save 1M <= 300 ms, 10M <= 3000 ms;"
echo "       iconv/ours >= 1 for the four conversions; validation near memcpy"
