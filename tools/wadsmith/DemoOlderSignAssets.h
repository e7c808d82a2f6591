// The older builds' speech signs, for make_demo_level: the stop sign (a red
// square) and the play sign (a green triangle pointing right) that spin
// beside the speech box in the HUD's 3D world, "fonts/xtra/stopsign.dff" and
// "fonts/xtra/playsign.dff" (the game's "FONTS/Xtra/StopSign.dff" and
// "PlaySign.dff" by case folding). The reference game never reads them.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoolder {

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> signFiles();

}  // namespace demoolder
