// The demo's pictures of the level tally, for the HUD's dictionary
// "HUDtexts": the bonus door "bonus_door" (a 32 x 64 arched door in a stone
// frame) and the burst behind it "bonus_door_burst" (64 x 64 golden rays),
// each with its mask ("bonus_door_alpha", "bonus_door_burst_alpha": the
// picture's alpha as grey). The tally's icons (mouse, coin, canister) are
// the pause menu's.
#pragma once
#include <vector>

#include "KitBytes.h"

namespace demotally {

std::vector<kitbytes::NativeTexture> hudTextures();

}  // namespace demotally
