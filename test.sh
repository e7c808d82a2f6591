#!/usr/bin/env bash
# Installs what is missing, builds the normal, the sanitizer and the release
# builds and runs every test in each. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/scripts/install-deps.sh
echo "=== layers: every include runs down (docs/architecture.md)"
tools/check-layers
jobs=$(nproc)
for preset in default asan release; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
if [ -d fuzz ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "=== fuzz: build and short runs"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  ./fuzz/run-all.sh build/fuzz 30
fi
echo "All builds and tests passed."
