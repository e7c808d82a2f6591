// The demo level's drawn assets, for make_demo_level: the models' geometry
// and textures, the facial animation, the zones' visible worlds and their
// textures, and the front end's, HUD's and splash screens' texture
// dictionaries (the first two in the packed data base QUIMBLES.BSE). Every
// byte comes from the code below (procedural pictures, hand-laid geometry,
// the hall and office built from the same description as their collision),
// written with the byte-level writers of tests/support/KitBytes, so the
// files depend on nothing but this source.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoassets {

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

// The mipmap table of the demo (tables/mipmaptable.txt).
extern const char kMipmapTable[];

}  // namespace demoassets
