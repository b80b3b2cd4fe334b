#!/usr/bin/env bash
# Builds everything optimised and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh demo
cmake -S . -B build/demo -DCMAKE_BUILD_TYPE=Release -DVOK_TESTS=OFF >/dev/null
cmake --build build/demo -j "$(nproc)"
echo "Built: build/demo/vok/vok and build/demo/boardstat/boardstat"
build/demo/boardstat/boardstat
