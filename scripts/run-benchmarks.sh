#!/usr/bin/env bash
# Builds and runs every benchmark of bench/ once, printing Google Benchmark's tables.
#   scripts/run-benchmarks.sh [extra benchmark flags, e.g. --benchmark_repetitions=5]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
status=0
for b in build/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
exit $status
