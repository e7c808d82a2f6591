// The older builds' front-end overlay files of the demo data: the music
// their front ends loop, "sound/FrontEnd/FrontEnd.ks", the front end's
// two-second loop of the demo's sound data under the older builds' name.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoolder {

// Paths relative to the variants folder ("old/sound/FrontEnd/FrontEnd.ks",
// "early/...").
std::vector<std::pair<std::string, kitbytes::Bytes>> frontEndFiles();

}  // namespace demoolder
