// The demo's pictures of the start-up screens and the main front end, for
// make_demo_level:
//   - the legal picture "Davi", a PNG file in "xtext/" (the intro screen);
//   - the title screen's "full_bg" (the night over the town) and "loadbar"
//     for the splash dictionary "Spltexts";
//   - for the front end's dictionary "FEtexts": the main menu's room
//     "main_menu_bg" with its monitor glare "monitor_highlight" (and mask)
//     and its looping animations "pipehighlight_0..19", "lights_0..19",
//     "clock_0..20"; the level-select control room "lev_mov_bon_full_bg"
//     with "flashpanel_0..4", "siren_0..4", "starburst_0..4"; the picture
//     pads ("_off" and "_on") of the menu tree's items "start_button", "option_button",
//     "quimbles_button", "mainbutton", "audio", "controller", "center",
//     "creditsbutton"; the saved-game list's arrows "up_arrow_off",
//     "down_arrow_off" and their masks.
//
// Full-screen pictures are 256 x 256 in 16 bits (the screens stretch them);
// pictures with soft edges are 32-bit RGBA, the animations' frames drawn at
// twice their size and halved. Every picture is drawn by the
// code (row 0 at the top); masks carry the alpha of the picture they belong
// to as grey.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoscreens {

std::vector<kitbytes::NativeTexture> frontEndTextures();
std::vector<kitbytes::NativeTexture> splashTextures();
// The files, as (path under the data folder, bytes).
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demoscreens
