// The demo's pictures of the level-select door machine, for the front end's
// dictionary "FEtexts" (make_demo_level):
//   - the doors' background "full_background";
//   - the machine: "door_frame", "door_arm", "left_side", "right_side",
//     "round_joint", "bottom_metal" (each with its "<name>_alpha" mask) and
//     the title panel "right_panel" (the arrows beside the door number,
//     "left_arrow_off" and "right_arrow_off", are the shared ones of
//     DemoScreenAssets);
//   - the animated ornaments' frames "control_panel_0..11",
//     "top_doors_0..9", "left_star_0..9", "right_star_0..9";
//   - the door pictures of the story doors ("dresk_floor", "postal",
//     "main_street", "torvo_apt", "garbage_disposal", "himilayas",
//     "door_maze", "showdown"), of the bonus doors ("crig_wick_scare_fair",
//     "cannister_door", "chaos_door", "wumpel_scurry", "vusk_door") and the
//     locked door "locked_door".
//
// Opaque pictures are 16-bit, pictures with soft edges 32-bit RGBA with a
// mask that carries their alpha as grey; the sprites stretch them to their
// size on the screen. Every picture is drawn by the code (row 0 at the top).
#pragma once
#include <vector>

#include "KitBytes.h"

namespace demodoors {

std::vector<kitbytes::NativeTexture> frontEndTextures();

}  // namespace demodoors
