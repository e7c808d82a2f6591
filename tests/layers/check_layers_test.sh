#!/usr/bin/env bash
# Tests tools/check-layers on small trees of its own: what passes, what it
# refuses and the line it names. Usage: check_layers_test.sh <check-layers>
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with one file in each of a few layers, every include running down.
tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t/platform/host" "$work/t/platform/ee" "$work/t/src/core" "$work/t/src/engine/level" \
           "$work/t/src/engine/entity" "$work/t/src/game/session" "$work/t/tools/wadsmith"
  echo '#pragma once' >"$work/t/platform/host/HostClock.h"
  printf '#include "HostClock.h"\n' >"$work/t/platform/ee/eekernel.h"
  printf '#pragma once\n#include "eekernel.h"\n#include <cstdio>\n' >"$work/t/src/core/ZCore.h"
  printf '#include "ZCore.h"\n' >"$work/t/src/core/ZCore.cpp"
  printf '#pragma once\n#include "ZCore.h"\n' >"$work/t/src/engine/level/Level.h"
  printf '#include "Level.h"\n#include "DoorTriggerEntity.h"\n' >"$work/t/src/engine/level/Level.cpp"
  printf '#pragma once\n' >"$work/t/src/engine/entity/DoorTriggerEntity.h"
  printf '#include "DoorTriggerEntity.h"\n' >"$work/t/src/engine/entity/DoorTriggerEntity.cpp"
  printf '#pragma once\n#include "Level.h"\n' >"$work/t/src/game/session/QuimblesGame.h"
  printf '#pragma once\n' >"$work/t/tools/wadsmith/RWWrapper.h"
  printf '#include "RWWrapper.h"\n#include "QuimblesGame.h"\n' >"$work/t/tools/wadsmith/main.cpp"
  printf '# no declared edges\n' >"$work/t/src/CMakeLists.txt"
}

# expect <name> <status> [text the output must hold]
expect() {
  local name=$1 status=$2 text=${3:-}
  local out got
  out=$(python3 "$check" "$work/t" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $name: exit status $got, expected $status"; echo "$out"; failures=$((failures + 1)); return
  fi
  if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: the output lacks: $text"; echo "$out"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

tree
expect "every include runs down" 0 "every include runs down the layers"

tree
printf '#include "QuimblesGame.h"\n' >>"$work/t/src/engine/entity/DoorTriggerEntity.cpp"
expect "an engine file includes a game header" 1 \
  "src/engine/entity/DoorTriggerEntity.cpp:2: includes QuimblesGame.h (src/game/session/QuimblesGame.h, layer game) from layer engine"

printf '# upward: src/engine/entity/DoorTriggerEntity.cpp -> QuimblesGame.h\n' >"$work/t/src/CMakeLists.txt"
expect "the same include declared" 0

printf '#include "QuimblesGame.h"\n' >>"$work/t/src/engine/level/Level.cpp"
expect "declared for one file only" 1 "src/engine/level/Level.cpp:3: includes QuimblesGame.h"

tree
printf '# upward: src/engine/entity/DoorTriggerEntity.cpp -> QuimblesGame.h\n' >"$work/t/src/CMakeLists.txt"
expect "a declared edge that is gone" 1 "the upward edge src/engine/entity/DoorTriggerEntity.cpp -> QuimblesGame.h is not in the tree"

tree
printf '#include "ZCore.h"\n' >>"$work/t/platform/ee/eekernel.h"
expect "platform includes src" 1 "platform/ee/eekernel.h:2: includes ZCore.h (src/core/ZCore.h, layer core) from layer platform"

tree
printf '#include "eekernel.h"\n' >>"$work/t/platform/host/HostClock.h"
expect "the host includes the rest of platform" 1 "platform/host/HostClock.h:2: includes eekernel.h"

tree
mkdir -p "$work/t/src/newfolder"
printf '#include "ZCore.h"\n' >"$work/t/src/newfolder/Thing.cpp"
expect "a folder without a layer" 1 "src/newfolder/Thing.cpp: its folder has no layer"

tree
mkdir -p "$work/t/src/game/hud"
printf '#pragma once\n' >"$work/t/src/game/hud/RWWrapper.h"
printf '#pragma once\n' >"$work/t/src/game/session/RWWrapper.h"
printf '#include "RWWrapper.h"\n' >"$work/t/src/engine/level/Other.cpp"
expect "two headers of one name" 1 "src/engine/level/Other.cpp:1: includes RWWrapper.h, which names"

tree
mkdir -p "$work/t/src/game/hud"
printf '#pragma once\n' >"$work/t/src/game/hud/RWWrapper.h"
printf '#include "RWWrapper.h"\n' >"$work/t/src/game/hud/Hud.cpp"
expect "the header beside the file, and the tool's own beside its main" 0

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
