// The demo's HUD assets, for make_demo_level: the 3-D HUD widgets' models
// ("fonts/xtra/", the game's "FONTS/Xtra/" by case folding: pad buttons,
// action plate, counter plates and signs, logo halves; "fonts/xtra/hudguy/":
// the health figure's nine parts and the delta-morph animations of its body
// and teeth), the textures those models use and the action plates' two text
// backgrounds (for the HUD's dictionary "HUDtexts" in QUIMBLES.BSE), and the
// counters' other two backgrounds as PNG files in "textures/", so that a
// background is found in the dictionary or read from its file.
//
// Every model is lit (normals, lit by the HUD scene's lights) and modulates
// its material colours. Positions are laid out for the HUD's parallel scene
// (x to the right, y up, faces towards +z, the camera's side).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demohud {

// The textures of "HUDtexts" (after the dictionary's own icons).
std::vector<kitbytes::NativeTexture> dictionaryTextures();

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demohud
