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

// The textures of the level's texture folder that the monitor banks swap
// (companel1_1 to companel1_4).
extern const std::vector<std::string> kMonitorPanels;

// Model building: a point or direction, a quad facing one of the six axis
// directions around its centre (half sizes along its two axes, two
// triangles whose (v1 - v0) x (v2 - v0) points along the normal, u along
// the face's first axis, v along its second), and the six faces of a box.
struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float s);
void addQuad(kitbytes::Geometry& g, V3 centre, V3 normal, float halfU, float halfV, uint16_t material,
             kitbytes::Rgba colour);
void addBox(kitbytes::Geometry& g, V3 lo, V3 hi, uint16_t material, kitbytes::Rgba colour);

}  // namespace demoassets
