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
run gif "$b/gif/bench_gif"
run picture "$b/picture/picture_bench"
run vokvga "$b/vokvga/vokvga_bench"
run snapshot "$b/snapshot/snapshot_bench"
run console "$b/console/console_bench"
run window "$b/window/window_bench"
if [ -n "${VOK_GIF_SPEED:-}" ]; then run wuffs "$VOK_GIF_SPEED/run.sh" .; fi
# The idle figure is over its goal when the script exits 1; the table says so.
echo "running idle" >&2
bench/idle.sh "$stage" >"$log/idle" 2>&1 || true

# The first number on the last line of FILE that matches PATTERN.
pick() { grep -E "$2" "$log/$1" | tail -n1 | grep -oE '[0-9]+\.[0-9]+' | head -n1; }
row() { printf '| %s | %s | %s |\n' "$1" "${2:-?}" "$3"; }

echo
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(uname -m))."
echo
echo "| figure | measured | goal |"
echo "|---|---|---|"
row "start-up to exit, headless, demo, \`key Alt+Q\` / a giflib-only decode of the same GIF" "$(pick startup '^startup_ratio')×" "≤ 2.0×"
row "decoder / giflib, photo-like 640×480" "$(pick gif '^photo:')×" "—"
row "decoder / giflib, flat 640×480" "$(pick gif '^flat:')×" "—"
if [ -f "$log/wuffs" ]; then
  for pic in photo.gif BACKDROP.GIF flat.gif; do
    row "decoder / Wuffs, $pic (median of rounds)" "$(awk -v f="$pic" '$1 == f { print $8 }' "$log/wuffs")×" "≤ 1.5×"
  done
fi
row "showing a picture that expands to 4·10⁹ pixels / a normal 640×480 one" "$(pick picture 'bomb picture')×" "≤ 2.0×"
row "banked RdRect / memcpy" "$(pick vokvga '^BM_RdRect')×" "≤ 1.5×"
row "banked WrRect / memcpy" "$(pick vokvga '^BM_WrRect')×" "≤ 1.5×"
row "banked RepFRect / memset" "$(pick vokvga '^BM_RepFRect')×" "≤ 1.5×"
row "idle CPU in a window, share of one core" "$(grep -oE '= [0-9.]+%' "$log/idle" | head -n1 | tr -d '= ' || true)" "≤ 0.5%"
row "a key press to the frame that shows the answer, window" "$(pick window '^KeyToFrame') ms" "≤ 16.7 ms"
row "one \`snap\` of 640×480 (the demo screen)" "$(pick snapshot '^one snap') ms" "≤ 3 ms"
# The console's figures for each mix of output; bench/console/peer.sh times a peer
# terminal on the same files.
for mix in "/:plain text" "Colour/:a colour listing" "Rgb/:24-bit colour" "Random/:random bytes"; do
  row "\`cat\` of 10 MB through the programs' console, headless, ${mix#*:}" "$(grep -E "^BM_CatThroughTheConsole${mix%%:*}" "$log/console" | grep -oE 'bytes_per_second=[0-9.]+' | cut -d= -f2 | tail -n1) MiB/s" "≥ 24 MB/s"
done
echo
echo "Start-up phases (bench/startup):"
echo
sed -n '/^start-up phases/,/^start-up \//p' "$log/startup" | sed '$d'
