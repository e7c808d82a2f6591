// The demo level's characters, for make_demo_level: the player "torvo"
// (a 64-bone skinned, prelit figure whose first atomic carries the facial
// targets "blink", "mouth_a" and "mouth_o"), its shadow model "torvoshadow"
// on the same skeleton, the character "nubo" (8 bones, its origin at the
// height the engine lifts it above a path) with its shadow model
// "nuboshadow", the shared "defaultshadow", their skin animations (trv_idlemild, trv_walk with the
// root bone going 120 units forward a second, nbu_walk, nbu_idlea) in the
// game's own file form, and the facial animation "torvo_waveform". Every
// byte comes from the code (hand-laid skeletons and boxes, key frames from
// formulas), written with the byte-level writers of tests/support/KitBytes.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace democharacters {

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

// The player's skeleton: bone count and the bind position of a bone in the
// model's space (for tests that follow attach bones).
constexpr int kTorvoBones = 64;
struct BonePosition {
  float x, y, z;
};
BonePosition torvoBindPosition(int bone);
int torvoParent(int bone);
// The player's body as written into its model (skin and targets included),
// for benchmarks that skin the same vertices by hand.
kitbytes::Geometry torvoGeometry();

}  // namespace democharacters
