#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them,
# soaks the staged demo with random events, then runs each fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVOK_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
# The staged demo of the sanitizer build under random events.
VOK_STAGE="$PWD/build/test/demo-stage" VOK_SOAK_SEED="${VOK_SOAK_SEED:-1}" \
  scripts/soak.sh "${VOK_SOAK_EVENTS:-20000}" "$jobs"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOK_FUZZ=ON -DVOK_TESTS=OFF -DVOK_WINDOW=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"
scripts/run-fuzz.sh build/fuzz "${VOK_FUZZ_SECONDS:-10}"
echo "All tests passed."
