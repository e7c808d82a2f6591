// The pause menu's three statistics icons for the HUD's dictionary
// "HUDtexts": "mouse_icon" (the scares), "scream_icon" (the coins) and
// "cannister_icon" (the canisters), each with its grey mask
// "<name>_alpha". Drawn by code, 64 x 64 each; the colour picture carries
// the same alpha as its mask, so it draws alike from the dictionary or
// through the mask.
#pragma once
#include <vector>

#include "KitBytes.h"

namespace demopause {

std::vector<kitbytes::NativeTexture> pauseIconTextures();

}  // namespace demopause
