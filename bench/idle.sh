#!/usr/bin/env bash
# Idle cost of a program of the virtual PC in its window: CPU seconds it uses over 10
# seconds while nothing happens, under a virtual X server. The goal is at most 0.5%
# of one core.
#   bench/idle.sh STAGED_DEMO_FOLDER [PROGRAM]
# PROGRAM defaults to the shell, vok, in the staged folder; it is started from that
# folder. Exits 1 when the goal is missed.
set -euo pipefail
folder=$(cd "${1:?usage: $0 STAGED_DEMO_FOLDER [PROGRAM]}" && pwd)
program=${2:-$folder/vok}
[[ "$program" = /* ]] || program=$PWD/$program
settle=${IDLE_SETTLE_SECONDS:-3}
span=10
goal_percent=0.5

command -v Xvfb >/dev/null || { echo "Xvfb is needed (scripts/deps.sh test)"; exit 2; }
[ -x "$program" ] || { echo "no program at $program"; exit 2; }

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 2; }
display=:$(head -n1 "$work/display")

(cd "$folder" && DISPLAY=$display VOKPC_DISPLAY=window SDL_AUDIODRIVER=dummy exec "$program") \
  >"$work/out" 2>"$work/err" &
app=$!
sleep "$settle"
kill -0 "$app" 2>/dev/null || { echo "the program ended during start-up"; cat "$work/err"; exit 2; }

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$span"
after=$(ticks)

awk -v t=$((after - before)) -v hz="$hz" -v span="$span" -v goal="$goal_percent" 'BEGIN {
  cpu = t / hz; pct = 100 * cpu / span;
  printf "idle: %.2f CPU seconds over %d s = %.2f%% of one core (goal <= %g%%)\n", cpu, span, pct, goal;
  exit pct <= goal ? 0 : 1 }'
