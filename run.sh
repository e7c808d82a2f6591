#!/usr/bin/env bash
# Installs what is missing, builds the tree and runs the furthest
# end-to-end path that exists: the level-package builder builds the demo
# level's package, the demo level's sound is played into a WAV file, then the
# benchmarks run briefly.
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

echo "=== benchmarks (brief)"
for b in build/default/bench/*_bench; do
  echo "=== $b"
  "$b" --benchmark_min_time=0.05
done
