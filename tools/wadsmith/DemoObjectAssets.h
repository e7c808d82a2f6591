// The demo level's animated and scripted objects, for make_demo_level: the
// models the game's object tables know by name (a coin, a health pickup,
// water with its four morph targets, a monitor bank, an explosion with its
// target, a ladder, a breakable box), the water's texture and the monitor
// panels of the level's texture folder. Procedural, like the other demo
// assets: every byte comes from the code.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoassets {

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> objectFiles();

// The model names, in the order the first summary lists them.
extern const std::vector<std::string> kObjectModels;

}  // namespace demoassets
