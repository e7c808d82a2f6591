#!/usr/bin/env bash
# Installs what is missing, builds the normal, the sanitizer and the release
# builds and runs every test in each, then each variant's build (sanitised)
# with its own tests and demo run, then the fuzz builds (the reference
# game's and the older variants') with short runs of every target. Exits
# non-zero on any failure.
#
# The stages overlap: while one build's tests run, the next build compiles
# (at a lower priority, so the tests keep their pace and their time limits),
# and the fuzz runs of one fuzz build go on while the next one compiles.
# Each background stage writes its output to build/test-logs/<stage>.log,
# printed here when the stage ends.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/scripts/install-deps.sh
echo "=== layers: every include runs down (docs/architecture.md)"
tools/check-layers
jobs=$(nproc)
logs=build/test-logs
mkdir -p "$logs"
start=$SECONDS
# A failed build ends the run: the stages still in the background end with it.
trap 'jobs -p | xargs -r kill 2>/dev/null || true' EXIT

# A stage in the background: its name, then the command.
bg_names=()
bg_pids=()
bg_start() {
  local name=$1
  shift
  ( "$@" >"$logs/$name.log" 2>&1 ) &
  bg_names+=("$name")
  bg_pids+=($!)
}
# Waits for every background stage, prints each one's output, and stops the
# run at the first that failed.
bg_wait() {
  local i failed=0
  for i in "${!bg_pids[@]}"; do
    if wait "${bg_pids[$i]}"; then
      echo "=== ${bg_names[$i]}: passed ($((SECONDS - start)) s into the run)"
      if grep -q "\*\*\*Timeout" "$logs/${bg_names[$i]}.log"; then
        echo "=== ${bg_names[$i]}: WARNING: passed only when run again after a time-out:"
        grep "\*\*\*Timeout" "$logs/${bg_names[$i]}.log"
      fi
      tail -n 3 "$logs/${bg_names[$i]}.log"
    else
      echo "=== ${bg_names[$i]}: FAILED (whole output in $logs/${bg_names[$i]}.log)" >&2
      grep -E "\*\*\*|Failed|FAILED|ERROR" "$logs/${bg_names[$i]}.log" | head -n 60 >&2 || true
      tail -n 100 "$logs/${bg_names[$i]}.log" >&2
      failed=1
    fi
  done
  bg_names=()
  bg_pids=()
  if [ $failed -ne 0 ]; then exit 1; fi
}

# On a fresh clone ctest knows no test's length and starts them in the order
# they were declared, so the few long ones would start last and make a long
# tail; tests/ctest-costs.txt gives their lengths so that they start first.
# A build folder that has run its tests keeps the lengths it measured.
seed_costs() {
  local costs="build/$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    grep -v '^#' tests/ctest-costs.txt >"$costs"
  fi
}

for preset in default asan release early old late late2 late3; do
  echo "=== $preset: configure and build ($((SECONDS - start)) s)"
  cmake --preset "$preset" >/dev/null
  nice -n 10 cmake --build --preset "$preset" -j "$jobs"
  # The previous build's tests end before this one's start.
  bg_wait
  seed_costs "$preset"
  echo "=== $preset: tests started"
  # A test that hangs past its limit is run once more, so that a rare hang
  # (the game cycle once stalled during the intro movies under a full
  # machine) does not end the run; every such test is named when the stage
  # ends.
  bg_start "$preset-tests" ctest --preset "$preset" -j "$jobs" --repeat after-timeout:2
done
if [ -d fuzz ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "=== fuzz: configure and build ($((SECONDS - start)) s)"
  cmake --preset fuzz >/dev/null
  nice -n 10 cmake --build --preset fuzz -j "$jobs"
  bg_wait
  echo "=== fuzz: short runs started"
  bg_start fuzz-runs ./fuzz/run-all.sh build/fuzz 30
  # The older variants' fuzz builds, once they have targets of their own.
  for preset in fuzz-early fuzz-old; do
    if ! ls fuzz/variants/*_fuzz.cpp >/dev/null 2>&1; then continue; fi
    echo "=== $preset: configure and build ($((SECONDS - start)) s)"
    cmake --preset "$preset" >/dev/null
    nice -n 10 cmake --build --preset "$preset" -j "$jobs" --target variant_fuzz_targets
    bg_wait
    echo "=== $preset: short runs started"
    bg_start "$preset-runs" ./fuzz/run-all.sh "build/$preset" 30
  done
fi
bg_wait
echo "All builds and tests passed in $((SECONDS - start)) s."
