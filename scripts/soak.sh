#!/usr/bin/env bash
# Soak: drives the staged demo with random event scripts of $VOK_SOAK_RUN events
# (default 500), JOBS runs at a time, each in a scratch copy of the demo, until the
# shell has taken EVENTS events. Keys, typed text full of shell metacharacters, clicks
# and moves.
#   scripts/soak.sh EVENTS [JOBS]
# Every run must end by itself with status 0 within $VOK_SOAK_LIMIT seconds (default
# 120), with no sanitizer report, with no file made, changed or removed outside its
# copy of the demo, and with the shell's memory arena at exit as after a bare start
# (VOKPC_MEMORY_REPORT). The demo comes from $VOK_STAGE, else a sanitizer build is
# made in build/soak. $VOK_SOAK_SEED makes the scripts again; a failing run's folder
# is kept and named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] && [[ "$1" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/soak.sh EVENTS [JOBS]" >&2; exit 2; }
events=$1
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
per_run=${VOK_SOAK_RUN:-500}
limit=${VOK_SOAK_LIMIT:-120}
seed=${VOK_SOAK_SEED:-$(date +%s)}

stage=${VOK_STAGE:-}
if [ -z "$stage" ]; then
  cmake -S "$root" -B "$root/build/soak" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOK_SANITIZE=ON \
    -DVOK_TESTS=OFF -DVOK_WINDOW=OFF >/dev/null
  cmake --build "$root/build/soak" -j "$jobs" --target demo-stage >/dev/null
  stage="$root/build/soak/demo-stage"
fi
[ -x "$stage/vok" ] || { echo "no staged demo in $stage" >&2; exit 2; }
for p in timeout cmp find sort awk stat; do
  command -v "$p" >/dev/null || { echo "soak needs $p" >&2; exit 2; }
done
timeout --version 2>/dev/null | grep -q coreutils || { echo "soak needs the coreutils timeout" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vok-soak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Esc is rare: in the main menu it ends the run.
keys=(Up Down Down Down Down Enter Enter Enter Enter Enter Home Home End Left Left Right Right PgUp
      PgDn F1 F2 Tab Backspace Backspace Space Ins Del Alt+M F5 y n Y 1 0 a Up Down Enter Esc)
texts=('; rm -rf x' '$(id)' '`id`' '"quoted" text' "it's" 'a | b & c' '> OUT.TXT' '>> x' '< in'
       '..\..\..\Z' '%Exe_Path' '%NOTE' 'C:\' 'D:\NO\SUCH' 'NUL' '*?' 'x y z' '12' '007' 'yes'
       'no' 'MEMO' '\' '/' '..' '%%' ' x ' 'A:' 'nul.txt' '$HOME' '~' '#!' '{a,b}' '[x]' ';' '&&')

# One random script of n events, ended by keys that leave any dialog, window and menu.
make_script() {
  local n=$1 i r
  for ((i = 0; i < n; i++)); do
    r=$((RANDOM % 100))
    if ((r < 70)); then echo "key ${keys[RANDOM % ${#keys[@]}]}"
    elif ((r < 82)); then echo "type ${texts[RANDOM % ${#texts[@]}]}"
    elif ((r < 90)); then echo "click $((RANDOM % 640)) $((RANDOM % 480))"
    elif ((r < 95)); then echo "move $((RANDOM % 81 - 40)) $((RANDOM % 81 - 40))"
    elif ((r < 97)); then echo "press right"; echo "release right"
    else echo "moveto $((RANDOM % 640)) $((RANDOM % 480))"
    fi
  done
  for ((i = 0; i < 12; i++)); do echo "key Esc"; done
}

# Every path in a run's box (the folder that holds its copy of the demo, and the
# programs' home and temporary folder) outside the copy, with its size and time.
outside() { (cd "$1/box" && find . -mindepth 1 -path ./stage -prune -o -printf '%p %s %T@\n' | sort); }

# The arena's "used" line after the run in `dir`.
used() { grep '^used ' "$1/arena.txt" 2>/dev/null || echo "no report"; }

# Runs the shell in `dir`/box/stage with `dir`/script; prints nothing when all is well,
# else why.
run_in() {
  local dir=$1 status=0
  mkdir -p "$dir/box/tmp" "$dir/box/home"
  cp -r "$stage" "$dir/box/stage"
  outside "$dir" >"$dir/before"
  (cd "$dir/box/stage" && HOME="$dir/box/home" TMPDIR="$dir/box/tmp" VOKPC_DISPLAY=headless \
    VOKPC_SCRIPT="$dir/script" VOKPC_MEMORY_REPORT="$dir/arena.txt" VOKPC_RECORD="$dir/events.rec" \
    VMODE_LOG="$dir/vmode.log" \
    timeout -k 5 "$limit" ./vok </dev/null >"$dir/out" 2>"$dir/err") || status=$?
  outside "$dir" >"$dir/after"
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then echo "hung (no end within ${limit}s)"
  elif grep -q -E 'Sanitizer|runtime error:' "$dir/err"; then echo "sanitizer report"
  elif [ "$status" != 0 ]; then echo "exit status $status"
  elif ! cmp -s "$dir/before" "$dir/after"; then echo "files outside the demo's folder changed"
  elif [ -n "$baseline" ] && [ "$(used "$dir")" != "$baseline" ]; then echo "arena at exit: $(used "$dir"), after a bare start: $baseline"
  fi
}

# The arena after a start and an Esc.
mkdir -p "$scratch/base"
echo "key Esc" >"$scratch/base/script"
baseline=""
why=$(run_in "$scratch/base")
baseline=$(used "$scratch/base")
[ -z "$why" ] && [ "$baseline" != "no report" ] || {
  echo "a bare start and Esc failed: ${why:-no memory report}"; cat "$scratch/base/err"; exit 1; }

echo "soak: $events events through the shell, $per_run-event scripts, $jobs at a time, seed $seed"
echo "      demo $stage"
# Runs end where their script ends, or sooner (the way out of the demo is an entry
# like any other): the events the shell really took are counted from its record file,
# and runs go on, JOBS at a time, until there are enough.
start=$EPOCHREALTIME
seen=0
runs=0
while [ "$seen" -lt "$events" ]; do
  for ((j = 0; j < jobs; j++)); do
    k=$((runs + j))
    mkdir -p "$scratch/run$k"
    ( RANDOM=$((seed + k)); make_script "$per_run" >"$scratch/run$k/script"
      why=$(run_in "$scratch/run$k"); [ -z "$why" ] || echo "$why" >"$scratch/run$k/failed"
      rm -rf "$scratch/run$k/box/stage" ) &
  done
  wait
  for ((j = 0; j < jobs; j++)); do
    k=$((runs + j))
    seen=$((seen + $(stat -c %s "$scratch/run$k/events.rec" 2>/dev/null || echo 0) / 8))
  done
  runs=$((runs + jobs))
done
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')

failed=0
for ((k = 0; k < runs; k++)); do
  if [ -f "$scratch/run$k/failed" ]; then
    failed=$((failed + 1))
    keep="${TMPDIR:-/tmp}/vok-soak-failed-$seed-$k"
    rm -rf "$keep" && cp -r "$scratch/run$k" "$keep"
    echo "run $k: $(cat "$scratch/run$k/failed"); its script, output and report are in $keep"
  fi
done
rate=$(awk -v e="$seen" -v s="$seconds" 'BEGIN { printf "%.0f", (s > 0 ? e / s : 0) }')
echo "soak: $seen events in $runs runs, $failed failed, ${seconds} s ($rate events/s with $jobs jobs); arena at exit: $baseline"
[ "$failed" = 0 ]
