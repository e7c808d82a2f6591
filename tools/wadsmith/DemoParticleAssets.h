// The demo level's particle assets, for make_demo_level: the sprite
// textures of levels/dreskflr/textures/ (smoke with its mask, fire, the
// sprite sparks' streak, the rain drop) and the model in parts
// object/crateparts/crateparts.dff that the geometry systems break (a
// crate's floor and four walls, each part an atomic on its own frame).
// Procedural pictures and hand-laid boxes, written with the byte-level
// writers of tests/support/KitBytes.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoparticles {

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demoparticles
