#!/usr/bin/env bash
# Installs what is missing, builds the tree and runs the furthest
# end-to-end path that exists. No program of the system exists yet, so this
# runs the benchmarks of the foundation briefly.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
echo "No game program exists yet: running the foundation's benchmarks briefly."
for b in build/default/bench/*_bench; do
  echo "=== $b"
  "$b" --benchmark_min_time=0.05
done
