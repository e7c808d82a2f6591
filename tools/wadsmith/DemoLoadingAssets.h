// The demo's loading-screen picture, for make_demo_level: "fescreen/
// x_dreskf.png", the picture of level 1 ("dreskflr"), 256 x 256 RGB with
// stored deflate blocks. It is drawn over the whole screen while the level
// loads; the loading screen then draws its progress bar into the trough at
// the bottom left and its lamp words "STANDBY" and "SCARE" into the two
// lamp panels at the bottom right.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoloading {

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demoloading
