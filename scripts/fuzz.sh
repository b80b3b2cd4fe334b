#!/usr/bin/env bash
# Fuzzing at depth: every fuzz target for SECONDS, JOBS of them at a time (one core
# each), each starting from its committed seeds and from what it grew before.
#   scripts/fuzz.sh SECONDS [JOBS]     run, then print executions, coverage, findings
#   scripts/fuzz.sh --executions N [JOBS]
#                                      a long run: one target after another, each in JOBS
#                                      processes (libFuzzer's fork mode) until it has made
#                                      N executions, then the same table
#   scripts/fuzz.sh --minimise         add to fuzz/corpus/ what the grown corpora reach beyond it
# The grown corpora, the logs and whatever a target finds are kept outside the tree, in
# $VOK_FUZZ_HOME (default ~/.cache/vok-fuzz): <target>/corpus, <target>/log,
# <target>/findings. The targets are built with clang in $VOK_FUZZ_BUILD (default
# build/fuzz); VOK_FUZZ_TARGETS="gif ini" picks some of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
home=${VOK_FUZZ_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/vok-fuzz}
build=${VOK_FUZZ_BUILD:-$root/build/fuzz}

usage() { echo "usage: scripts/fuzz.sh SECONDS [JOBS] | --executions N [JOBS] | --minimise" >&2; exit 2; }
[ $# -ge 1 ] || usage
minimise=0
until_executions=0
if [ "$1" = --minimise ]; then
  minimise=1
elif [ "$1" = --executions ]; then
  [ $# -ge 2 ] || usage
  until_executions=$2
  jobs=${3:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
  [[ "$until_executions" =~ ^[1-9][0-9]*$ && "$jobs" =~ ^[1-9][0-9]*$ ]] || usage
else
  seconds=$1
  jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
  [[ "$seconds" =~ ^[1-9][0-9]*$ && "$jobs" =~ ^[1-9][0-9]*$ ]] || usage
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOK_FUZZ=ON -DVOK_TESTS=OFF -DVOK_WINDOW=OFF >/dev/null
cmake --build "$build" -j "${jobs:-6}" >/dev/null

targets=()
for t in "$build"/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  [ -z "${VOK_FUZZ_TARGETS:-}" ] || [[ " $VOK_FUZZ_TARGETS " == *" ${name#fuzz_} "* ]] || continue
  targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built" >&2; exit 1; }

seeds_of() { echo "$root/fuzz/corpus/${1#fuzz_}"; }
# The target's own libFuzzer options from fuzz/options ("name -opt=value ..."), a
# dictionary's path made absolute (the targets run in folders of their own).
options_of() { sed -n "s/^${1#fuzz_} //p" "$root/fuzz/options" | sed "s|-dict=|-dict=$root/|g"; }

if [ "$minimise" = 1 ]; then
  # Adds to the seeds the fewest grown inputs that reach what the seeds do not, each
  # named by its content; the hand-made seeds stay as they are.
  for name in "${targets[@]}"; do
    seeds=$(seeds_of "$name")
    grown="$home/$name/corpus"
    [ -d "$grown" ] || continue
    mkdir -p "$seeds"
    before=$(find "$seeds" -type f | wc -l)
    log=$(mktemp)
    work=$(mktemp -d)
    (cd "$work" && "$build/fuzz/$name" -merge=1 "$seeds" "$grown" >"$log" 2>&1) ||
      { tail -n 20 "$log"; echo "merging $name failed" >&2; exit 1; }
    rm -rf "$work" "$log"
    after=$(find "$seeds" -type f | wc -l)
    echo "$name: $before seeds, $((after - before)) added, $(du -sk "$seeds" | cut -f1) KiB"
  done
  exit 0
fi

# What a run of target $1 needs, set in the caller's locals: its folder in $home
# ($dir, made), the corpora it starts from ($from), its own options ($opts) and a
# folder of its own to work in ($work: some targets write scratch files beside them).
prepare_run() {
  dir="$home/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  from=("$dir/corpus")
  local seeds; seeds=$(seeds_of "$1")
  [ -d "$seeds" ] && from+=("$seeds")
  read -ra opts <<<"$(options_of "$1")"
  work=$(mktemp -d)
}

run_one() {
  local name=$1 dir from opts work
  prepare_run "$name"
  (cd "$work" && exec "$build/fuzz/$name" "${opts[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/findings/" "${from[@]}") >"$dir/log" 2>&1 || true
  rm -rf "$work"
}

# The executions a fork-mode log reports so far ("#12345: cov: ...").
executions_in() { { grep -aoE '^#[0-9]+:' "$1" 2>/dev/null || true; } | tail -n1 | tr -d '#:'; }

# One target in fork mode until it has made $until_executions executions: its status
# lines are watched, and it is stopped as soon as they pass the mark.
run_long() {
  local name=$1 dir from opts work
  prepare_run "$name"
  # In a process group of its own, so that stopping it stops the processes it forked.
  (cd "$work" && exec setsid "$build/fuzz/$name" "${opts[@]}" -fork="$jobs" -print_final_stats=1 \
      -artifact_prefix="$dir/findings/" "${from[@]}") >"$dir/log" 2>&1 &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 2
    local n; n=$(executions_in "$dir/log")
    if [ "${n:-0}" -ge "$until_executions" ]; then kill -TERM -- "-$pid" 2>/dev/null || true; break; fi
  done
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
  echo "$name: $(executions_in "$dir/log") executions"
}

if [ "$until_executions" -gt 0 ]; then
  echo "a long run of ${#targets[@]} targets, one after another, each in $jobs processes until" \
    "$until_executions executions; corpora in $home"
  for name in "${targets[@]}"; do run_long "$name"; done
else
  echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time; corpora in $home"
  running=0
  for name in "${targets[@]}"; do
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait
fi

status=0
printf '%-20s %12s %8s %6s %7s %8s %9s\n' target executions exec/s cov features corpus findings
for name in "${targets[@]}"; do
  log="$home/$name/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  # A fork-mode run's own status lines are "#N: ..."; its processes' lines may follow.
  last=$(grep -aE '^#[0-9]+:' "$log" | tail -n1 || true)
  [ -n "$last" ] || last=$(grep -aE '^#[0-9]+' "$log" | tail -n1 || true)
  # A run cut short has no final figures, and a fork-mode run's are those of its first
  # process only: then the last status line has them ("exec/s N" there is per process).
  line_execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
  if [ -z "$execs" ] || [ "${execs:-0}" -lt "${line_execs:-0}" ]; then
    execs=$line_execs
    rate=$(sed -n 's/.* exec\/s:\{0,1\} \([0-9]*\).*/\1/p' <<<"$last")
  fi
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "$home/$name/corpus" -type f | wc -l)
  findings=$(find "$home/$name/findings" -type f | wc -l)
  [ "$findings" = 0 ] || status=1
  printf '%-20s %12s %8s %6s %7s %8s %9s\n' "$name" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" \
    "$corpus" "$findings"
done
[ "$status" = 0 ] || echo "findings are in $home/<target>/findings" >&2
exit "$status"
