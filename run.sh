#!/usr/bin/env bash
# Installs what is missing, builds the tree and runs the furthest
# end-to-end path that exists: the level-package builder builds the demo
# level's package, the demo level's sound is played into a WAV file, then
# every benchmark runs briefly and bench/ratios prints each goal beside its
# ratio.
set -euo pipefail
cd "$(dirname "$0")"
./cmake/scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

# wadsmith reads a level's sources and writes levels/<level>/<level>.wad
# relative to its working directory, so it runs in a copy of the demo
# sources under the build tree: the committed data/demo is never written.
demo=build/default/demo-data
rm -rf "$demo"
mkdir -p "$demo"
cp -R data/demo/. "$demo/"
echo "=== wadsmith dreskflr (in $demo)"
(cd "$demo" && ../tools/wadsmith/wadsmith dreskflr)
echo "=== built: $(stat -c '%s bytes' "$demo/levels/dreskflr/dreskflr.wad") in $demo/levels/dreskflr/dreskflr.wad"

echo "=== the demo level's sound"
build/default/tools/audio/play_demo_level_sound --audio-wav build/default/demo-sound.wav
echo "=== written: build/default/demo-sound.wav (play it with aplay or ffplay)"

# Every benchmark against its goals, one line a goal; the programs' own
# tables go to the log file the last line names. A missed goal shows in the
# table and does not fail the run; a table that is not whole (a benchmark
# that failed or measured nothing) does.
echo "=== benchmarks against their goals (bench/ratios)"
status=0
bench/ratios || status=$?
if [ "$status" -gt 1 ]; then exit "$status"; fi
