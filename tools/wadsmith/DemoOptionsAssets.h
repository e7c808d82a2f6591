// The demo's pictures of the game-options screens, for the front end's
// dictionary "FEtexts" (make_demo_level):
//   - the audio options: the attic room "aud_background", the control panel
//     "aud_main_frame", the loudspeaker cabinet "speaker_body" and the
//     windows "aud_windows" (each with its mask "<name>_alpha"), and the
//     clouds drifting past the windows "cloud_0".."cloud_44";
//   - the controller options: the label plate "controller_key", the
//     pattern behind everything "cont_background", the pad "controller_art"
//     (with its mask), drawn so that its controls sit where the labels'
//     lines end;
//   - the centre screen: the test card "center_full_bg" (larger than the
//     screen, with the screen's edges and centre marked), the twinkling
//     stars "upper_star_0..13" and "lower_star_0..29", the glare sweeping
//     over the card "reflection_0..30", and the arrows "left_arrow_off" and
//     "right_arrow_off" with their masks (up and down are the saved-game
//     list's).
//
// Every picture is drawn by the code (row 0 at the top); full-screen
// pictures are 16-bit and opaque, the others 32-bit RGBA; masks carry the
// alpha of their picture as grey.
#pragma once
#include <vector>

#include "KitBytes.h"

namespace demooptions {

std::vector<kitbytes::NativeTexture> frontEndTextures();

}  // namespace demooptions
