#!/usr/bin/env bash
# Builds the benchmarks optimised, runs every one in bench/, and prints one table of
# the figures against their goals, as Markdown (the README's benchmark section shows
# it). Every figure is a ratio of runs taken in turn on this machine, or a time.
#   scripts/bench.sh
# With VOK_GIF_SPEED naming a folder whose run.sh compares the decoder with Wuffs in one
# process (as ../shared/bench/gif-speed does), the table also has those ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVOK_BENCH=ON -DVOK_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" >/dev/null
b=build/bench/bench
stage=build/bench/demo-stage
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

run() {  # NAME COMMAND...: the benchmark's whole output is kept in $log/NAME, uncoloured
  local name=$1; shift
  echo "running $name" >&2
  "$@" >"$log/$name.raw" 2>&1 || { echo "$name failed:" >&2; cat "$log/$name.raw" >&2; exit 1; }
  sed 's/\x1b\[[0-9;]*m//g' "$log/$name.raw" >"$log/$name"
}
run startup "$b/startup/startup_bench" "$stage" "$b/startup/startup_probe" "$b/startup/gif_only" 60
run menus "$b/menus/menus_bench" "$stage" 20
run gif "$b/gif/bench_gif"
run picture "$b/picture/picture_bench"
run vokvga "$b/vokvga/vokvga_bench"
run snapshot "$b/snapshot/snapshot_bench"
run console "$b/console/console_bench"
run window "$b/window/window_bench"
# st beside the console on the same output, when it and Xvfb are installed (deps.sh has them)
if command -v st >/dev/null && command -v Xvfb >/dev/null; then
  run peer bench/console/peer.sh "$b/console/console_bench" 5
fi
if [ -n "${VOK_GIF_SPEED:-}" ]; then
  # the folder's pictures, and the benchmark's 160x120 one beside them
  "$b/gif/bench_gif" --write-small "$log/photo-160x120.gif"
  run wuffs "$VOK_GIF_SPEED/run.sh" . "$log/photo-160x120.gif"
fi
# The idle figure is over its goal when the script exits 1; the table says so.
echo "running idle" >&2
bench/idle.sh "$stage" >"$log/idle" 2>&1 || true

# The first number on the last line of FILE that matches PATTERN (the Nth with a third argument).
pick() { grep -E "$2" "$log/$1" | tail -n1 | grep -oE '[0-9]+\.[0-9]+' | sed -n "${3:-1}p"; }
# A Google Benchmark row's real time (in ms, or µs when small) and its bytes per second.
real() {
  grep -E "^$2[ /]" "$log/$1" | tail -n1 |
    awk '{ f = $3 == "ns" ? 1e-6 : $3 == "us" ? 1e-3 : $3 == "s" ? 1e3 : 1; v = $2 * f;
           printf(v < 0.1 ? "%.2f µs\n" : "%.2f ms\n", v < 0.1 ? v * 1e3 : v) }'
}
rate() {
  grep -E "^$2[ /]" "$log/$1" | grep -oE 'bytes_per_second=[0-9.]+[kMG]?' | cut -d= -f2 | tail -n1 |
    sed -E 's/^([0-9]+\.?[0-9]{0,2})[0-9]*([kMG]?)$/\1 \2iB\/s/'
}
row() { printf '| %s | %s | %s | %s |\n' "$1" "${2:-?}" "$3" "${4:-—}"; }

echo
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(uname -m)), a load of $(cut -d' ' -f1 /proc/loadavg)."
echo
echo "| figure | measured | goal | peer |"
echo "|---|---|---|---|"
row "start-up to exit, headless, demo, \`key Alt+Q\` / a giflib-only decode of the same GIF" \
  "$(pick startup '^startup_ratio')× ($(pick startup 'whole start-up') ms)" "≤ 1.5×" "giflib-only process $(pick startup 'giflib-only process') ms"
row "start-up with a 3,600-entry submenu / with a 10-entry one" "$(pick menus '^menus_ratio')× ($(pick menus '^  3600 entries') ms)" "≤ 2.0×" \
  "10 entries $(pick menus '^  10 entries') ms"
row "start-up with a 10,000-entry submenu that runs out of memory, slowest of 12 folder names" "$(pick menus '^menus_exhausted_ms') ms" "≤ 50 ms"
row "decoder / giflib, photo-like 640×480" "$(pick gif '^photo:')×" "—" "giflib $(real gif 'Giflib/photo')"
row "decoder / giflib, flat 640×480" "$(pick gif '^flat:')×" "—" "giflib $(real gif 'Giflib/flat')"
row "decoder / giflib, photo-like 160×120" "$(pick gif '^small_photo:')×" "—" "giflib $(real gif 'Giflib/small_photo')"
if [ -f "$log/wuffs" ]; then
  for pic in photo.gif BACKDROP.GIF flat.gif photo-160x120.gif; do
    row "decoder / Wuffs, $pic (median of rounds)" "$(awk -v f="$pic" '$1 == f { print $8 }' "$log/wuffs")×" "≤ 1.0×" "Wuffs"
  done
fi
row "showing a picture that expands to 4·10⁹ pixels / a normal 640×480 one" "$(pick picture 'bomb picture')×" "≤ 2.0×" \
  "normal picture $(real picture 'Show/photo')"
row "banked RdRect / memcpy" "$(pick vokvga '^BM_RdRect')×" "≤ 1.5×" "memcpy $(real vokvga 'BM_memcpy_from_screen')"
row "banked WrRect / memcpy" "$(pick vokvga '^BM_WrRect')×" "≤ 1.5×" "memcpy $(real vokvga 'BM_memcpy_to_screen')"
row "banked RepFRect / memset" "$(pick vokvga '^BM_RepFRect')×" "≤ 1.5×" "memset $(real vokvga 'BM_memset_screen')"
row "idle CPU in a window, share of one core" "$(grep -oE '= [0-9.]+%' "$log/idle" | head -n1 | tr -d '= ' || true)" "≤ 0.5%"
row "a key press to the frame that shows the answer, window, SDL's dummy driver" "$(pick window '^KeyToFrame/dummy/scale:1/manual') ms" "≤ 16.7 ms"
row "the same through Xvfb, scale 1" "$(pick window '^KeyToFrame/x11/scale:1/manual') ms" "—"
row "the same through Xvfb, scale 2" "$(pick window '^KeyToFrame/x11/scale:2/manual') ms" "≤ 1.0 ms"
row "the same through Xvfb, 1440×1080 (scale 2.25)" "$(pick window '^KeyToFrame/x11/fit:1440x1080/manual') ms" "—"
row "the same through Xvfb when the answer is a palette colour (the whole picture again), scale 2 / 1440×1080" \
  "$(pick window '^KeyToFrame/x11/scale:2/palette/manual') ms / $(pick window '^KeyToFrame/x11/fit:1440x1080/palette/manual') ms" "—"
row "one \`snap\` of 640×480 (the demo screen), CPU of the whole process" "$(pick snapshot '^one snap' 2) ms ($(pick snapshot '^one snap') ms wall)" \
  "≤ 1 ms of CPU" "libpng, level 1, one thread: $(pick snapshot '^libpng' 2) ms of CPU"
# st's median for a mix (plain, colour, rgb, random), from peer.sh's last lines.
st_median() { [ -f "$log/peer" ] && awk -v m="$1:" '$1 == m { print "st " $3 " MiB/s" }' "$log/peer" | tail -n1; }
row "\`cat\` of 10 MB through the programs' console, headless, plain text" "$(rate console BM_CatThroughTheConsole)" \
  "level with the fastest terminal" "$(st_median plain)"
row "the same, a colour listing as \`ls --color\` writes it" "$(rate console BM_CatThroughTheConsoleColour)" \
  "≥ 24 MB/s, ≤ 1.2× the fastest terminal" "$(st_median colour)"
row "the same, text in 24-bit colour" "$(rate console BM_CatThroughTheConsoleRgb)" "—" "$(st_median rgb)"
row "the same, random bytes" "$(rate console BM_CatThroughTheConsoleRandom)" "—" "$(st_median random)"
row "the terminal library alone, plain text" "$(rate console BM_TerminalAlone)" "—"
echo
echo "Start-up phases (bench/startup):"
echo
sed -n '/^start-up phases/,/^start-up \//p' "$log/startup" | sed '$d'
