#!/usr/bin/env bash
# Installs what is missing, builds the tree and runs the furthest
# end-to-end paths that exist on the bundled demo data: the level-package
# builder builds the demo level's package, the demo level's sound is played
# into a WAV file, the demo teaser movie is played headless into PNG frames
# and a WAV file, the front end is walked from a pad script through its
# options, credits and extras, then a level, its tally and the save screen
# into PNG frames and a WAV file, the game program plays the demo's whole
# cycle from a pad script (legal picture, title, profile, a level, its
# tally and save, the next level) into PNG frames and a WAV file, then
# every benchmark runs briefly and bench/ratios prints
# each goal beside its ratio. The build's and the programs' own lines go to
# log files under build/run-logs/, which the story on the screen names.
set -euo pipefail
cd "$(dirname "$0")"
logs=build/run-logs
mkdir -p "$logs"

# Runs a step with its output in a log; on failure shows the log's end.
quietly() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "!!! failed: $* (the last lines of $log:)"
    tail -n 30 "$log"
    exit 1
  fi
}

echo "=== Setting up: packages that are missing, then the optimised build (CMake preset 'default')"
quietly "$logs/install.log" ./cmake/scripts/install-deps.sh
quietly "$logs/configure.log" cmake --preset default
quietly "$logs/build.log" cmake --build --preset default -j "$(nproc)"
echo "    built every library, test, tool and benchmark into build/default (log: $logs/build.log)"

# wadsmith reads a level's sources and writes levels/<level>/<level>.wad
# relative to its working directory, so it runs in a copy of the demo
# sources under the build tree: the committed data/demo is never written.
demo=build/default/demo-data
rm -rf "$demo"
mkdir -p "$demo"
cp -R data/demo/. "$demo/"
echo "=== The level-package tool: wadsmith builds the demo level \"dreskflr\" from its sources"
(cd "$demo" && ../tools/wadsmith/wadsmith dreskflr) >"$logs/wadsmith.log" 2>&1 || {
  echo "!!! wadsmith failed (log: $logs/wadsmith.log)"
  tail -n 30 "$logs/wadsmith.log"
  exit 1
}
echo "    wrote $(stat -c '%s' "$demo/levels/dreskflr/dreskflr.wad") bytes: $demo/levels/dreskflr/dreskflr.wad (log: $logs/wadsmith.log)"

echo "=== The demo level played headless with its sound (AI, music, ambience, a conversation)"
quietly "$logs/level-sound.log" build/default/tools/audio/play_demo_level_sound --audio-wav build/default/demo-sound.wav
echo "    heard: build/default/demo-sound.wav (play it with aplay or ffplay; the game's console lines: $logs/level-sound.log)"

echo "=== The teaser movie played through the movie player, widescreen, with its sound"
frames=build/default/movie-frames
rm -rf "$frames"
quietly "$logs/movie.log" build/default/tools/movies/play_movie movies/teaser.pss --mode wide \
  --frames "$frames" --audio-wav build/default/movie-sound.wav
echo "    seen: $(ls "$frames" | wc -l) frames as PNG in $frames/ (for instance $frames/frame-000045.png)"
echo "    heard: build/default/movie-sound.wav (the player's console lines: $logs/movie.log)"

echo "=== The front end walked from a pad script: title, a new profile, the audio, controller and"
echo "    centre-screen options, the credits, the options saved, the concept art, a movie from the"
echo "    gallery, the level-select doors, \"dreskflr\" paused and resumed, the coin and the exit,"
echo "    the tally, the save screen"
walk=build/default/frontend-walk
rm -rf "$walk"
quietly "$logs/frontend-walk.log" build/default/tools/frontend/play_demo_frontend \
  --script data/demo/scripts/frontend_walk.txt --every 10 --frames "$walk/frames" --audio-wav "$walk/walk.wav"
echo "    seen: every 10th picture, $(ls "$walk/frames" | wc -l) PNG files in $walk/frames/ (audio options: frame-000960.png; controller: frame-001100.png; credits: frame-001680.png; movie gallery: frame-003050.png; pause menu: frame-003950.png; tally: frame-004190.png)"
echo "    heard: $walk/walk.wav (the script: data/demo/scripts/frontend_walk.txt; console lines: $logs/frontend-walk.log)"

echo "=== The game program, quimblegame, headless: the demo's whole cycle from a pad script: the"
echo "    logos and the legal picture, the title, a new profile, PLAY GAME and NEW GAME, level 1's"
echo "    intro movie, \"dreskflr\" played to its exit, the tally, the save, level 3's intro movie"
echo "    and \"pgarage\""
game=build/default/game-cycle
rm -rf "$game"
mkdir -p "$game"
quietly "$logs/game-cycle.log" build/default/quimblegame --data-root data/demo --write-root "$game/write" \
  --input-script data/demo/scripts/demo_cycle.txt --frames "$game/frames" --frames-every 30 \
  --audio-wav "$game/cycle.wav" --seed 1
echo "    seen: every 30th picture, $(ls "$game/frames" | wc -l) PNG files in $game/frames/ (title: frame-000660.png; main menu: frame-001020.png; loading: frame-001260.png; in the level: frame-001500.png; tally: frame-001680.png; save: frame-001800.png; level 3: frame-002340.png)"
echo "    heard: $game/cycle.wav (the script: data/demo/scripts/demo_cycle.txt; the game's console lines: $logs/game-cycle.log; its saved game: $game/write/)"
echo "    to play it yourself in a window (keyboard or a controller as the pad; keys in docs/host-window.md):"
echo "      build/default/quimblegame --window --write-root build/default/my-cards"

# Every benchmark against its goals, one line a goal; the programs' own
# tables go to the log file the last line names. A missed goal shows in the
# table and does not fail the run; a table that is not whole (a benchmark
# that failed or measured nothing) does.
echo "=== Benchmarks against their goals (bench/ratios; a few minutes)"
status=0
bench/ratios || status=$?
if [ "$status" -gt 1 ]; then exit "$status"; fi
