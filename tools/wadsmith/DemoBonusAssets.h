// The demo's pictures of the bonus games' rules screen, for make_demo_level:
// the five bonus doors "01" to "05" (levels 20 to 24), PNG files in
// "xtext/" (64 x 128, shown stretched to 65 x 160): a door in the bonus
// game's own colour, framed, with two sunk panels, a knob and its number on
// a plate at the top. (The pad-button hints of the rules screen read the
// short-named glyphs and plate that DemoFrontEndAssets puts in "xtext/".)
// Drawn by the code, row 0 at the top.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demobonus {

// The files, as (path under the data folder, bytes).
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demobonus
