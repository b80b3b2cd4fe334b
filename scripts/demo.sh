#!/usr/bin/env bash
# Builds everything optimised, stages the demo and runs it: in a window when there is
# a display, otherwise as a guided tour without one, whose pictures are written as PNG
# files.
#   scripts/demo.sh          window when DISPLAY or WAYLAND_DISPLAY is set, else the tour
#   scripts/demo.sh tour     the tour in any case
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") mode=auto ;;
  tour) mode=tour ;;
  *) echo "usage: $0 [tour]" >&2; exit 2 ;;
esac

scripts/deps.sh demo
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DVOK_TESTS=OFF >/dev/null
cmake --build build/demo -j "$(nproc)"
stage=$PWD/build/demo/demo-stage
tour=$PWD/build/demo/demo-tour
echo "The demo is staged in build/demo/demo-stage"

run_tour() {
  rm -f "$tour"/*.png
  echo "Running the guided tour without a window: build/demo/demo-tour/TOUR.SCR"
  status=0
  (cd "$stage" && VOKPC_DISPLAY=headless VOKPC_HOLD=output VOKPC_SCRIPT="$tour/TOUR.SCR" ./vok) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "The tour ended with exit status $status." >&2
    exit 1
  fi
  echo
  echo "The tour's pictures are in build/demo/demo-tour:"
  for png in "$tour"/*.png; do echo "  $(basename "$png")"; done
  echo "TOUR.SCR beside them says what each one shows."
}

if [ "$mode" = auto ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "Starting the shell in a window. Keys: arrows, Enter, Esc, F1, F2, Alt+M; Alt+Q quits."
  status=0
  (cd "$stage" && VOKPC_DISPLAY=window ./vok) || status=$?
  # The machine refuses to start (status 2) when no window could be opened after all.
  if [ "$status" -eq 2 ]; then
    echo "No window could be opened; showing the guided tour instead."
    run_tour
  elif [ "$status" -ne 0 ]; then
    exit "$status"
  fi
else
  run_tour
fi
