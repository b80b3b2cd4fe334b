#!/usr/bin/env bash
# Runs every fuzz target found in a fuzz build for a few seconds each, with its seed
# corpus when there is one.  scripts/run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$(cd "$1" && pwd)  # the targets run from their own scratch folders
seconds=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
found=0
for t in "$build"/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  found=1
  name=$(basename "$t")
  work=$(mktemp -d)
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  read -ra opts <<<"$(sed -n "s/^${name#fuzz_} //p" "$root/fuzz/options" | sed "s|-dict=|-dict=$root/|g")"
  echo "fuzzing $name for ${seconds}s"
  (cd "$work" && "$t" "${opts[@]}" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work/log" 2>&1) || {
    tail -n 40 "$work/log"; echo "fuzz target $name failed"; exit 1; }
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "no fuzz targets built"
