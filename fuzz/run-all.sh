#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while, each on a copy of
# its seed corpus (the committed seeds are never changed).
#   fuzz/run-all.sh <fuzz build folder> <seconds per target>
# Exits non-zero when a target crashes or is missing; the input that made it
# crash is kept under <build>/fuzz-crashes/<target>/.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <fuzz build folder> <seconds per target>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The targets run side by side, each with a fixed seed (FUZZ_SEED, default
# 1) so that a CI run is reproducible; FUZZ_SEED=0 lets libFuzzer pick one.
seed=${FUZZ_SEED:-1}
run_one() {
  local name=$1 program=$2 corpus=$3 crashes=$4
  # A target's dictionary of keywords, when it has one (fuzz/<name>.dict).
  local dict=()
  if [ -f "$here/$name.dict" ]; then dict=(-dict="$here/$name.dict"); fi
  # -close_fd_mask=1: the readers' own printed lines would only slow the run.
  # -timeout=10: far above any target's slowest seed (a quarter of a second
  # on a loaded machine) and the AI target's heaviest inputs found so far
  # (1000 objects firing rows for 30 frames: under two seconds); an input
  # that runs longer is a hang.
  # -entropic_feature_frequency_threshold=16: the entropic scheduler keeps a
  # list of the corpus's rarest features and searches it for every feature an
  # input reaches; with the default threshold (255) the list stays long, and
  # for targets whose inputs reach thousands of edges (the HUD, the level
  # reader) that search took 40-50 % of the run. Features seen more than 16
  # times leave the list; the scheduling still favours inputs with rare ones.
  "$program" -seed="$seed" -max_total_time="$seconds" -timeout=10 -close_fd_mask=1 \
    -entropic_feature_frequency_threshold=16 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "${dict[@]}" "$corpus" >"$work/$name.log" 2>&1
}

# The targets: in the reference game's fuzz build one for every
# fuzz/*_fuzz.cpp (a missing program is a failure); in a variant's
# (fuzz/variants/), every target that folder built.
targets=()
if [ -d "$build/fuzz/variants" ]; then
  for program in "$build"/fuzz/variants/*_fuzz; do
    if [ -x "$program" ]; then targets+=("$program"); fi
  done
  if [ ${#targets[@]} -eq 0 ]; then
    echo "=== no fuzz targets in this variant's build" >&2
  fi
else
  for source in "$here"/*_fuzz.cpp; do
    targets+=("$build/fuzz/$(basename "$source" .cpp)")
  done
fi

status=0
names=()
pids=()
for program in "${targets[@]}"; do
  name=$(basename "$program")
  if [ ! -x "$program" ]; then
    echo "=== $name: no program at $program" >&2
    status=1
    continue
  fi
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "$here/corpus/$name" ]; then cp -R "$here/corpus/$name/." "$corpus/"; fi
  crashes="$build/fuzz-crashes/$name"
  mkdir -p "$crashes"
  echo "=== $name: ${seconds}s on $(ls "$corpus" | wc -l) seeds"
  run_one "$name" "$program" "$corpus" "$crashes" &
  names+=("$name")
  pids+=($!)
done
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "=== $name:"
    grep -E "^stat::number_of_executed_units|^Done" "$work/$name.log" || true
  else
    status=1
    echo "=== $name: FAILED; input kept in $build/fuzz-crashes/$name" >&2
    tail -n 60 "$work/$name.log" >&2
  fi
done
exit $status
