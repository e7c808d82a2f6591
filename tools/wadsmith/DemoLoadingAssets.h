// The demo's loading-screen pictures, for make_demo_level: "fescreen/
// x_dreskf.png", the picture of level 1 ("dreskflr"), and "fescreen/
// x_postal.png", that of level 3 ("pgarage", a garage with two parked
// cars), each 256 x 256 RGB with stored deflate blocks. One is drawn over
// the whole screen while its level loads; the loading screen then draws its progress bar into the trough at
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
