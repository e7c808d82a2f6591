#!/usr/bin/env bash
# Installs what is missing, builds the normal, the sanitizer and the release
# builds and runs every test in each, then each variant's build (sanitised)
# with its own tests and demo run, then the fuzz builds (the reference
# game's and the older variants') with short runs of every target. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/scripts/install-deps.sh
echo "=== layers: every include runs down (docs/architecture.md)"
tools/check-layers
jobs=$(nproc)
for preset in default asan release early old late late2 late3; do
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
  # The older variants' fuzz builds, once they have targets of their own.
  for preset in fuzz-early fuzz-old; do
    if ! ls fuzz/variants/*_fuzz.cpp >/dev/null 2>&1; then continue; fi
    echo "=== $preset: build and short runs"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs" --target variant_fuzz_targets
    ./fuzz/run-all.sh "build/$preset" 30
  done
fi
echo "All builds and tests passed."
