#!/bin/sh
# The console beside a peer terminal on the same output: cat of each 10 MB mix that
# console_bench writes (plain, colour listing, 24-bit colour, random bytes), timed in
# st (80x25, under a virtual X server) and, in turn, through the console by
# console_bench's own cases. The machine may be shared: each round takes the two in
# turn (which goes first alternates from round to round), and the medians of all
# rounds are printed at the end, with the load before and after. Needs st (Debian:
# stterm) and Xvfb. With BEFORE=path/to/another/console_bench, that build is timed in
# each round too, for a figure before and after a change.
# Usage: bench/console/peer.sh path/to/console_bench [rounds (default 7)]
set -eu
bench=$1
rounds=${2:-7}
before=${BEFORE:-}
command -v st >/dev/null || { echo "st is not installed (Debian package stterm)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
dir=$(mktemp -d)
display=:$((100 + $$ % 400))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
"$bench" --write-mixes "$dir"
sleep 1
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load before: $(load)"

# MiB/s of cat of $1 in st.
st_rate() {
    # (st writes to its standard output what a program sends to its printer.)
    DISPLAY=$display st -g 80x25 -e sh -c "s=\$(date +%s%N); cat '$1'; e=\$(date +%s%N); echo \$((e - s)) > '$dir/ns'" >/dev/null 2>&1
    awk -v b="$(stat -c %s "$1")" -v ns="$(cat "$dir/ns")" 'BEGIN { printf "%.1f", b / ns * 1e9 / 1048576 }'
}
# MiB/s of the console's case $1 (in the build $2).
console_rate() {
    "${2:-$bench}" --benchmark_filter="$1" --benchmark_format=csv 2>/dev/null |
        awk -F, '/^"BM_/ { printf "%.1f", $6 / 1048576 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mixes="plain colour rgb random"
for round in $(seq "$rounds"); do
    for mix in $mixes; do
        file=$dir/$mix.txt
        [ "$mix" = random ] && file=$dir/$mix.bin
        case $mix in
        plain) case_name=BM_CatThroughTheConsole/ ;;
        colour) case_name=BM_CatThroughTheConsoleColour/ ;;
        rgb) case_name=BM_CatThroughTheConsoleRgb/ ;;
        random) case_name=BM_CatThroughTheConsoleRandom/ ;;
        esac
        old=
        if [ $((round % 2)) = 1 ]; then
            peer=$(st_rate "$file")
            vok=$(console_rate "$case_name")
            [ -z "$before" ] || old=$(console_rate "$case_name" "$before")
        else
            [ -z "$before" ] || old=$(console_rate "$case_name" "$before")
            vok=$(console_rate "$case_name")
            peer=$(st_rate "$file")
        fi
        echo "$peer" >>"$dir/$mix.st"
        echo "$vok" >>"$dir/$mix.console"
        if [ -n "$before" ]; then
            echo "$old" >>"$dir/$mix.before"
            echo "$mix round $round: st $peer MiB/s, console $vok MiB/s, before $old MiB/s"
        else
            echo "$mix round $round: st $peer MiB/s, console $vok MiB/s"
        fi
    done
done
echo "load after: $(load)"
echo "medians of $rounds rounds:"
for mix in $mixes; do
    peer=$(median <"$dir/$mix.st")
    vok=$(median <"$dir/$mix.console")
    ratio=$(awk -v a="$vok" -v b="$peer" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    if [ -n "$before" ]; then
        echo "$mix: st $peer MiB/s, console $vok MiB/s (${ratio}× st), before $(median <"$dir/$mix.before") MiB/s"
    else
        echo "$mix: st $peer MiB/s, console $vok MiB/s (${ratio}× st)"
    fi
done
