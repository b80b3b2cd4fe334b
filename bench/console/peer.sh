#!/bin/sh
# The console beside a peer terminal on the same output: cat of each 10 MB mix that
# console_bench writes (plain, colour listing, 24-bit colour, random bytes), timed in
# st (80x25, under a virtual X server) and, in turn, through the console by
# console_bench's own cases. Rounds alternate, as the machine may be shared: compare
# medians. Needs st (Debian: stterm) and Xvfb.
# Usage: bench/console/peer.sh path/to/console_bench [rounds]
set -eu
bench=$1
rounds=${2:-3}
command -v st >/dev/null || { echo "st is not installed (Debian package stterm)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
dir=$(mktemp -d)
display=:$((100 + $$ % 400))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
"$bench" --write-mixes "$dir"
sleep 1
for mix in plain colour rgb random; do
    file=$dir/$mix.txt
    [ "$mix" = random ] && file=$dir/$mix.bin
    case $mix in
    plain) case_name=BM_CatThroughTheConsole/ ;;
    colour) case_name=BM_CatThroughTheConsoleColour/ ;;
    rgb) case_name=BM_CatThroughTheConsoleRgb/ ;;
    random) case_name=BM_CatThroughTheConsoleRandom/ ;;
    esac
    for round in $(seq "$rounds"); do
        DISPLAY=$display st -g 80x25 -e sh -c "s=\$(date +%s%N); cat '$file'; e=\$(date +%s%N); echo \$((e - s)) > '$dir/ns'" 2>/dev/null
        peer=$(awk -v b="$(stat -c %s "$file")" -v ns="$(cat "$dir/ns")" 'BEGIN { printf "%.1f", b / ns * 1e9 / 1048576 }')
        vok=$("$bench" --benchmark_filter="$case_name" --benchmark_format=csv 2>/dev/null |
            awk -F, '/^"BM_/ { printf "%.1f", $6 / 1048576 }')
        echo "$mix round $round: st $peer MiB/s, console $vok MiB/s"
    done
done
