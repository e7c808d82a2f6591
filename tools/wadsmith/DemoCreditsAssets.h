// The demo's credits screen, for make_demo_level:
//   - the credits text, item (2, 4) of the packed data base: the demo team
//     (invented names) in lines ended by CR LF, an empty line (CR LF CR LF),
//     one line longer than 128 characters and the closing '~' line;
//   - the background "credtis_bg" for the front end's dictionary "FEtexts":
//     a night-blue stage with a film strip down each side and a lighter
//     window where the lines scroll;
//   - the legal picture "vleg" after the credits, a PNG file in "xtext/".
// Every picture is drawn by the code (row 0 at the top).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace democredits {

kitbytes::Bytes creditsText();
std::vector<kitbytes::NativeTexture> frontEndTextures();
// The files, as (path under the data folder, bytes).
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace democredits
