// The demo's pictures of the extras menu's galleries, for make_demo_level:
//   - for the front end's dictionary "FEtexts": the screening room
//     "movie_bg" behind the movie galleries with its projector lamp
//     "mov_light0".."mov_light20" and the speaker's mouth
//     "mov_teeth_0".."mov_teeth_4"; the browsing arrows "left_arrow_off",
//     "right_arrow_off" and their masks; the stills of the story movies
//     ("teaser" .. "training3", 23 pictures, each numbered in its corner)
//     and of the extra films ("extras_1" .. "extras_12" without 8 and 11,
//     sepia, numbered), and the locked picture "movie_locked";
//   - the concept-art pictures "c_art/c_art01.png" .. "c_art24.png", each
//     a pencil sketch on paper of its own tint with its number large.
//
// Every picture is drawn by the code (row 0 at the top).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demogallery {

std::vector<kitbytes::NativeTexture> frontEndTextures();
// The files, as (path under the data folder, bytes).
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demogallery
