#include "DemoRenderAssets.h"

#include <algorithm>
#include <cmath>

#include "BaseFixture.h"
#include "DemoBonusAssets.h"
#include "CollisionWriter.h"
#include "DemoCreditsAssets.h"
#include "DemoDoorAssets.h"
#include "DemoFrontEndAssets.h"
#include "DemoGalleryAssets.h"
#include "DemoHudAssets.h"
#include "DemoOlderSignAssets.h"
#include "DemoTallyAssets.h"
#include "DemoLoadingAssets.h"
#include "DemoOptionsAssets.h"
#include "DemoPicture.h"
#include "DemoScreenAssets.h"

namespace demoassets {

const char kMipmapTable[] =
    "quimble_body -2.0\n"
    "crate_wood -1.5\n"
    "floor_tiles -8.0\n"
    "wall_paper 0.0\n"
    "EndOfFileDoNotDelete\n";

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

// ---- pictures ------------------------------------------------------------------------------------------

// The character's skin: a purple gradient with darker spots, 64 x 64, RGBA.
Bytes quimbleBody() {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool spot = ((x / 8) + (y / 8)) % 3 == 0 && (x % 8) > 1 && (x % 8) < 6 && (y % 8) > 1 && (y % 8) < 6;
      const int shade = spot ? -40 : 0;
      pixels.push_back({clampByte(120 + 2 * x + shade), clampByte(60 + y + shade), clampByte(180 - x + shade), 255});
    }
  return kitbytes::pngRgba(64, 64, pixels);
}

// An eye, 24 x 24, 8 bits: white, a blue iris, a black pupil, pink lids.
Bytes quimbleEye() {
  kitbytes::BmpSpec s;
  s.width = 24;
  s.height = 24;
  s.bits = 8;
  s.palette = {{240, 240, 240, 255}, {40, 90, 200, 255}, {10, 10, 10, 255}, {230, 150, 170, 255}};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int d2 = (2 * x - 23) * (2 * x - 23) + (2 * y - 23) * (2 * y - 23);  // (2 x distance)^2
      s.indices.push_back(d2 < 64 ? 2 : d2 < 196 ? 1 : d2 < 484 ? 0 : 3);
    }
  return kitbytes::bmp(s);
}

// Wooden planks, 32 x 32, 24 bits; every eighth row is the gap between two
// planks, which the mask makes transparent.
Bytes crateWood() {
  kitbytes::BmpSpec s;
  s.width = 32;
  s.height = 32;
  s.bits = 24;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int grain = (x * 7 + y * 3) % 23;
      s.colours.push_back(y % 8 == 7 ? Rgba{60, 40, 20, 255}
                                     : Rgba{clampByte(140 + grain), clampByte(90 + grain / 2), 40, 255});
    }
  return kitbytes::bmp(s);
}

Bytes crateWoodMask() {
  kitbytes::BmpSpec s;
  s.width = 32;
  s.height = 32;
  s.bits = 8;
  for (int i = 0; i < 256; ++i) s.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) s.indices.push_back(y % 8 == 7 ? 0 : 255);
  return kitbytes::bmp(s);
}

// The lamp's glass: warm yellow, clearer towards the edge, 16 x 16 RGBA.
Bytes lampGlass() {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
      pixels.push_back({255, 230, 140, clampByte(255 - d2 / 3)});
    }
  return kitbytes::pngRgba(16, 16, pixels);
}

// The ball: diagonal stripes of four colours, 16 x 16, a 4-bit palette PNG.
Bytes ballSkin() {
  std::vector<uint8_t> indices;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) indices.push_back(static_cast<uint8_t>(((x + y) / 4) % 4));
  return kitbytes::pngPalette(16, 16, 4, {{220, 40, 40, 255}, {245, 245, 245, 255}, {40, 70, 210, 255}, {250, 210, 40, 255}},
                              indices, false);
}

// Floor tiles: a checker of 16-pixel tiles with grout, 32 x 32, RGB PNG.
Bytes floorTiles() {
  kitbytes::PngSpec s;
  s.width = 32;
  s.height = 32;
  s.colourType = 2;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgba c = ((x / 16) + (y / 16)) % 2 ? Rgba{200, 190, 170, 255} : Rgba{170, 160, 140, 255};
      if (x % 16 == 0 || y % 16 == 0) c = {90, 90, 90, 255};
      s.samples.insert(s.samples.end(), {c.r, c.g, c.b});
    }
  return kitbytes::png(s);
}

// Wall paper: vertical stripes and dots, 32 x 32, a 4-bit BMP.
Bytes wallPaper() {
  kitbytes::BmpSpec s;
  s.width = 32;
  s.height = 32;
  s.bits = 4;
  s.palette = {{150, 170, 150, 255}, {120, 140, 120, 255}, {200, 180, 120, 255}, {90, 60, 50, 255}};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t index = (x / 4) % 2;
      if (x % 8 == 6 && y % 8 == 4) index = 2;
      if (y >= 28) index = 3;  // the skirting
      s.indices.push_back(index);
    }
  return kitbytes::bmp(s);
}

// The garage's concrete floor: grey slabs with a little grain and a dark
// seam along two edges (a seam every 250 units), 32 x 32, RGB PNG.
Bytes garageFloor() {
  kitbytes::PngSpec s;
  s.width = 32;
  s.height = 32;
  s.colourType = 2;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int grain = static_cast<int>(demopicture::hash01(x, y) * 16.0f) - 8;
      Rgba c{clampByte(132 + grain), clampByte(132 + grain), clampByte(138 + grain), 255};
      if (x == 0 || y == 0) c = {78, 78, 84, 255};
      s.samples.insert(s.samples.end(), {c.r, c.g, c.b});
    }
  return kitbytes::png(s);
}

// The garage's walls, 32 x 32 for 400 x 400 units (row 0 at the top of a
// wall 400 high): pale blocks 8 x 4 in staggered courses with dark mortar,
// a yellow and black band from 50 to 100 above the floor (rows 24 to 27)
// and a dark skirting below it (rows 28 to 31), RGB PNG.
Bytes garageWall() {
  kitbytes::PngSpec s;
  s.width = 32;
  s.height = 32;
  s.colourType = 2;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgba c;
      if (y >= 28) {
        c = {70, 72, 78, 255};
      } else if (y >= 24) {
        c = ((x + y) / 4) % 2 ? Rgba{30, 30, 30, 255} : Rgba{230, 190, 40, 255};
      } else {
        const int shift = (y / 4) % 2 ? 4 : 0;
        const bool mortar = y % 4 == 3 || (x + shift) % 8 == 7;
        c = mortar ? Rgba{120, 120, 126, 255} : Rgba{196, 196, 188, 255};
      }
      s.samples.insert(s.samples.end(), {c.r, c.g, c.b});
    }
  return kitbytes::png(s);
}

// The cars' paint, 32 x 32, laid like the walls' (row 0 at 400 above the
// floor): near white paint that the world's prelit colours tint, the
// cabin's dark windows from 80 to 150 above the floor (rows 20 to 25) and
// a black sill and tyres in the lowest 20 (rows 30 and 31), RGB PNG.
Bytes carPaint() {
  kitbytes::PngSpec s;
  s.width = 32;
  s.height = 32;
  s.colourType = 2;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgba c{236, 236, 236, 255};
      if (y >= 30)
        c = {24, 24, 26, 255};
      else if (y >= 20 && y <= 25)
        c = (x + 2 * y) % 16 < 3 ? Rgba{120, 140, 170, 255} : Rgba{40, 50, 72, 255};
      else if (y == 26)
        c = {200, 200, 200, 255};
      s.samples.insert(s.samples.end(), {c.r, c.g, c.b});
    }
  return kitbytes::png(s);
}

// ---- native textures for the dictionaries ------------------------------------------------------------

kitbytes::NativeTexture native(const std::string& name, uint32_t width, uint32_t height, uint32_t depth,
                               uint32_t format, uint32_t levels) {
  kitbytes::NativeTexture t;
  t.name = name;
  t.width = width;
  t.height = height;
  t.depth = depth;
  t.format = format;
  t.levels = levels;
  t.filter = levels > 1 ? 6 : 2;
  return t;
}

// Texels of every level from a colour (or index) function of level, x, y.
template <class F>
Bytes texels(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, F value) {
  Bytes out;
  for (uint32_t l = 0; l < levels; ++l) {
    const uint32_t w = std::max(1u, width >> l), h = std::max(1u, height >> l);
    for (uint32_t y = 0; y < h; ++y) {
      Bytes row((w * depth + 7) / 8, 0);
      for (uint32_t x = 0; x < w; ++x) {
        const Rgba c = value(l, x, y);
        switch (depth) {
          case 4: row[x / 2] = static_cast<uint8_t>(row[x / 2] | ((c.r & 15) << (4 * (x & 1)))); break;
          case 8: row[x] = c.r; break;
          case 16: {
            const unsigned v = (c.r >> 3) | ((c.g >> 3) << 5) | ((c.b >> 3) << 10) | (c.a >= 128 ? 0x8000u : 0u);
            row[2 * x] = static_cast<uint8_t>(v);
            row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            break;
          }
          case 24:
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
            break;
          default:
            row[4 * x] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
            break;
        }
      }
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

Bytes frontEndDictionary() {
  kitbytes::NativeTexture panel = native("fe_panel", 32, 32, 8, 0x2504, 1);
  for (int i = 0; i < 256; ++i) panel.palette.push_back({static_cast<uint8_t>(i / 2), static_cast<uint8_t>(40 + i / 4), static_cast<uint8_t>(255 - i / 2), 255});
  panel.texels = texels(32, 32, 8, 1, [](uint32_t, uint32_t x, uint32_t y) {
    return Rgba{static_cast<uint8_t>((x * 8 + y * 4) & 255), 0, 0, 0};
  });
  kitbytes::NativeTexture button = native("fe_button", 16, 8, 32, 0x0504, 1);
  button.texels = texels(16, 8, 32, 1, [](uint32_t, uint32_t x, uint32_t y) {
    const bool edge = x == 0 || y == 0 || x == 15 || y == 7;
    return edge ? Rgba{255, 255, 255, 255} : Rgba{255, 133, 2, 200};
  });
  // The front end's framework: option pads, the volume slider, speakers,
  // hints.
  std::vector<kitbytes::NativeTexture> textures = {panel, button};
  for (kitbytes::NativeTexture& t : demofe::frontEndTextures()) textures.push_back(std::move(t));
  // The main front end's backgrounds, animations, picture pads and arrows.
  for (kitbytes::NativeTexture& t : demoscreens::frontEndTextures()) textures.push_back(std::move(t));
  for (kitbytes::NativeTexture& t : democredits::frontEndTextures()) textures.push_back(std::move(t));
  // The extras menu's galleries: the screening room, its arrows and stills.
  for (kitbytes::NativeTexture& t : demogallery::frontEndTextures()) textures.push_back(std::move(t));
  // The game-options screens' pictures.
  for (kitbytes::NativeTexture& t : demooptions::frontEndTextures()) textures.push_back(std::move(t));
  // The level-select door machine and its doors.
  for (kitbytes::NativeTexture& t : demodoors::frontEndTextures()) textures.push_back(std::move(t));
  return kitbytes::texDictionary(textures);
}

Bytes hudDictionary() {
  // A coin in a 4-bit palette with three mip levels, a heart in 1555.
  kitbytes::NativeTexture coin = native("hud_coin", 16, 16, 4, 0x4504 | 0x8000, 3);
  coin.palette = {{0, 0, 0, 0}, {250, 210, 40, 255}, {200, 150, 20, 255}, {255, 250, 200, 255}};
  coin.palette.resize(16, {0, 0, 0, 0});
  coin.texels = texels(16, 16, 4, 3, [](uint32_t l, uint32_t x, uint32_t y) {
    const int size = 16 >> l;
    const int dx = 2 * static_cast<int>(x) - size + 1, dy = 2 * static_cast<int>(y) - size + 1;
    const int d2 = dx * dx + dy * dy;
    const int r2 = size * size;
    return Rgba{static_cast<uint8_t>(d2 < r2 / 4 ? 3 : d2 < r2 * 3 / 4 ? 1 : d2 < r2 ? 2 : 0), 0, 0, 0};
  });
  kitbytes::NativeTexture life = native("hud_life", 8, 8, 16, 0x0104, 1);
  life.texels = texels(8, 8, 16, 1, [](uint32_t, uint32_t x, uint32_t y) {
    const bool heart = (y < 2 && (x == 1 || x == 2 || x == 5 || x == 6)) || (y >= 2 && y < 5) ||
                       (y == 5 && x >= 1 && x <= 6) || (y == 6 && x >= 2 && x <= 5);
    return heart ? Rgba{230, 30, 60, 255} : Rgba{0, 0, 0, 0};
  });
  // The HUD widgets' models' textures and the action plates' text
  // backgrounds (the counters' other two are files).
  std::vector<kitbytes::NativeTexture> textures = {coin, life};
  for (kitbytes::NativeTexture& t : demohud::dictionaryTextures()) textures.push_back(std::move(t));
  // The framed panel of the in-game menus: its fill and title plate.
  for (kitbytes::NativeTexture& t : demofe::hudTextures()) textures.push_back(std::move(t));
  // The tally's bonus door and its burst.
  for (kitbytes::NativeTexture& t : demotally::hudTextures()) textures.push_back(std::move(t));
  return kitbytes::texDictionary(textures);
}

Bytes splashDictionary() {
  kitbytes::NativeTexture splash = native("splash", 64, 32, 24, 0x0604, 1);
  splash.texels = texels(64, 32, 24, 1, [](uint32_t, uint32_t x, uint32_t y) {
    return Rgba{static_cast<uint8_t>(40 + 3 * x), static_cast<uint8_t>(20 + 4 * y), 120, 255};
  });
  kitbytes::NativeTexture logo = native("logo", 32, 32, 32, 0x0504 | 0x9000, 6);
  logo.texels = texels(32, 32, 32, 6, [](uint32_t l, uint32_t x, uint32_t y) {
    const bool ring = ((x + y) >> (3 - std::min(3u, l))) % 2 == 0;
    return ring ? Rgba{255, 200, 0, 255} : Rgba{40, 40, 160, 128};
  });
  std::vector<kitbytes::NativeTexture> textures = {splash, logo};
  // The title screen's background and loading bar.
  for (kitbytes::NativeTexture& t : demoscreens::splashTextures()) textures.push_back(std::move(t));
  return kitbytes::texDictionary(textures);
}

}  // namespace

// ---- model geometry --------------------------------------------------------------------------------

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// A quad facing `normal` (one of the six axis directions) around `centre`
// with half sizes along its two axes, as two triangles of the geometry: the
// corners are ordered so that (v1 - v0) x (v2 - v0) points along the
// normal, u runs along the face's first axis and v along its second.
void addQuad(kitbytes::Geometry& g, V3 centre, V3 normal, float halfU, float halfV, uint16_t material, Rgba colour) {
  // V x U = normal (see the corner order below).
  V3 u, v;
  if (normal.x != 0) {
    u = {0, 0, normal.x};
    v = {0, 1, 0};
  } else if (normal.y != 0) {
    u = {normal.y, 0, 0};
    v = {0, 0, 1};
  } else {
    u = {0, normal.z, 0};
    v = {1, 0, 0};
  }
  const V3 du = u * halfU, dv = v * halfV;
  const V3 corners[4] = {centre - du - dv, centre - du + dv, centre + du + dv, centre + du - dv};
  const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 1, 0};
  const uint16_t base = static_cast<uint16_t>(g.vertices.size());
  for (int i = 0; i < 4; ++i) g.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, colour, us[i], vs[i]});
  g.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), material});
  g.triangles.push_back({base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), material});
}

// The six faces of a box from lo to hi.
void addBox(kitbytes::Geometry& g, V3 lo, V3 hi, uint16_t material, Rgba colour) {
  const V3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
  addQuad(g, c + V3{h.x, 0, 0}, {1, 0, 0}, h.z, h.y, material, colour);
  addQuad(g, c - V3{h.x, 0, 0}, {-1, 0, 0}, h.z, h.y, material, colour);
  addQuad(g, c + V3{0, h.y, 0}, {0, 1, 0}, h.x, h.z, material, colour);
  addQuad(g, c - V3{0, h.y, 0}, {0, -1, 0}, h.x, h.z, material, colour);
  addQuad(g, c + V3{0, 0, h.z}, {0, 0, 1}, h.y, h.x, material, colour);
  addQuad(g, c - V3{0, 0, h.z}, {0, 0, -1}, h.y, h.x, material, colour);
}

namespace {

kitbytes::Geometry geometry(std::vector<kitbytes::Material> materials) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kWorldPrelit;
  g.materials = std::move(materials);
  return g;
}

const Rgba kWhite = {255, 255, 255, 255};

Bytes quimbleModel() {
  kitbytes::Geometry g = geometry({{kWhite, "quimble_body", ""}, {kWhite, "quimble_eye", ""}});
  addBox(g, {-30, 0, -20}, {30, 100, 20}, 0, {230, 220, 240, 255});
  // Two eyes on the front (+z) face.
  addQuad(g, {-12, 75, 20.5f}, {0, 0, 1}, 8, 8, 1, kWhite);
  addQuad(g, {12, 75, 20.5f}, {0, 0, 1}, 8, 8, 1, kWhite);
  return kitbytes::clump({g});
}

Bytes crateModel() {
  kitbytes::Geometry g = geometry({{kWhite, "crate_wood", "crate_woodm"}});
  addBox(g, {-50, 0, -50}, {50, 100, 50}, 0, {250, 240, 220, 255});
  return kitbytes::clump({g});
}

Bytes lampModel() {
  kitbytes::Geometry g = geometry({{{90, 90, 100, 255}, "", ""}, {kWhite, "lamp_glass", ""}});
  addBox(g, {-10, 0, -10}, {10, 110, 10}, 0, {200, 200, 210, 255});
  addBox(g, {-20, 110, -20}, {20, 150, 20}, 1, kWhite);
  return kitbytes::clump({g});
}

// A ball of radius 30 resting on the ground: 8 slices by 4 stacks.
Bytes ballModel() {
  kitbytes::Geometry g = geometry({{kWhite, "ball_skin", ""}});
  const int slices = 8, stacks = 4;
  const float radius = 30.0f;
  const double pi = 3.14159265358979323846;
  for (int s = 0; s <= stacks; ++s)
    for (int i = 0; i <= slices; ++i) {
      const double polar = pi * s / stacks, azimuth = 2.0 * pi * i / slices;
      const float x = static_cast<float>(std::sin(polar) * std::cos(azimuth)) * radius;
      const float y = static_cast<float>(std::cos(polar)) * radius + radius;
      const float z = static_cast<float>(std::sin(polar) * std::sin(azimuth)) * radius;
      g.vertices.push_back({x, y, z, kWhite, static_cast<float>(i) / slices, static_cast<float>(s) / stacks});
    }
  for (int s = 0; s < stacks; ++s)
    for (int i = 0; i < slices; ++i) {
      const uint16_t a = static_cast<uint16_t>(s * (slices + 1) + i), b = static_cast<uint16_t>(a + slices + 1);
      // Outward facing: (v1 - v0) x (v2 - v0) points away from the centre.
      if (s > 0) g.triangles.push_back({a, static_cast<uint16_t>(a + 1), b, 0});
      if (s < stacks - 1) g.triangles.push_back({static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b, 0});
    }
  return kitbytes::clump({g});
}

Bytes blinkAnimation() {
  // Close over 0.08 s, stay closed 0.05 s, open over 0.08 s, stay open 2 s.
  return kitbytes::dmorphAnimation({{{0, 1, 0.08f, 1}, {1, 1, 0.05f, 2}, {1, 0, 0.08f, 3}, {0, 0, 2.0f, 0}}});
}

// ---- zone worlds ----------------------------------------------------------------------------------

V3 toV3(const collwriter::Vec3& v) { return {v.x, v.y, v.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The visible form of a zone's collision polygons: floors (facing up) in
// "floor_tiles", the rest in "wall_paper"; texture coordinates from the
// world position (a tile every 250 units on floors, the paper every 400
// along and up walls) and prelit colours that darken towards the ground.
// Polygons go to sector 0 when their centre lies at x below `split`, else
// to sector 1 (one sector when split is infinite).
//
// A world's own materials: the floors' and walls' textures (with
// `concreteCeilings`, polygons facing down are laid like floors, in the
// floors' texture, dimmer), and the painted polygons' (those from
// `paintedFrom` on, when `paint` is named), laid like walls (their tops at
// the paint's row 28) and prelit in `west`'s colour when their centre lies
// at x below 0, else in `east`'s.
struct WorldMaterials {
  const char* floor = "floor_tiles";
  const char* wall = "wall_paper";
  bool concreteCeilings = false;
  const char* paint = nullptr;
  size_t paintedFrom = 0;
  kitbytes::Rgba west{255, 255, 255, 255}, east{255, 255, 255, 255};
};

Bytes zoneWorld(const collwriter::Zone& zone, float split, const std::vector<std::string>& listed = {},
                const WorldMaterials& look = WorldMaterials()) {
  std::vector<kitbytes::Sector> sectors(std::isinf(split) ? 1 : 2);
  for (size_t number = 0; number < zone.polygons.size(); ++number) {
    const collwriter::Polygon& p = zone.polygons[number];
    const bool painted = look.paint && number >= look.paintedFrom;
    V3 centre = {0, 0, 0};
    for (int index : p.vertices) centre = centre + toV3(zone.vertices[static_cast<size_t>(index)]);
    centre = centre * (1.0f / static_cast<float>(p.vertices.size()));
    kitbytes::Sector& sector = sectors[std::isinf(split) || centre.x < split ? 0 : 1];
    const V3 a = toV3(zone.vertices[static_cast<size_t>(p.vertices[0])]);
    const V3 n = cross(toV3(zone.vertices[static_cast<size_t>(p.vertices[1])]) - a,
                       toV3(zone.vertices[static_cast<size_t>(p.vertices[2])]) - a);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const bool floor = n.y > 0.7f * length;
    const bool concrete = look.concreteCeilings && n.y < -0.7f * length;
    const uint16_t base = static_cast<uint16_t>(sector.vertices.size());
    for (int index : p.vertices) {
      const V3 v = toV3(zone.vertices[static_cast<size_t>(index)]);
      kitbytes::Vertex out{v.x, v.y, v.z};
      if (painted) {
        out.u = (v.x + v.z) / 400.0f;
        out.v = floor ? 28.5f / 32.0f : 1.0f - v.y / 400.0f;
        const kitbytes::Rgba tint = centre.x < 0.0f ? look.west : look.east;
        const int shade = 150 + static_cast<int>(v.y) / 2;  // 150 at the ground, 225 on the roof
        out.prelit = {clampByte(tint.r * shade / 255), clampByte(tint.g * shade / 255), clampByte(tint.b * shade / 255),
                      255};
      } else if (concrete) {
        out.u = v.x / 250.0f;
        out.v = v.z / 250.0f;
        out.prelit = {110, 110, 116, 255};
      } else if (floor) {
        out.u = v.x / 250.0f;
        out.v = v.z / 250.0f;
        out.prelit = {clampByte(190 + static_cast<int>(v.y) / 5), clampByte(190 + static_cast<int>(v.y) / 5), 190, 255};
      } else {
        out.u = (v.x + v.z) / 400.0f;
        out.v = 1.0f - v.y / 400.0f;  // the paper's top row at the wall's top
        const uint8_t shade = clampByte(120 + static_cast<int>(v.y) / 4);
        out.prelit = {shade, shade, clampByte(shade - 10), 255};
      }
      sector.vertices.push_back(out);
    }
    const uint16_t material = painted ? 2 : floor || concrete ? 0 : 1;
    for (size_t i = 1; i + 1 < p.vertices.size(); ++i)
      sector.triangles.push_back({base, static_cast<uint16_t>(base + i), static_cast<uint16_t>(base + i + 1), material});
  }
  kitbytes::Box whole = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
  for (kitbytes::Sector& s : sectors) {
    s.box = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (const kitbytes::Vertex& v : s.vertices) {
      s.box = {std::min(s.box.infX, v.x), std::min(s.box.infY, v.y), std::min(s.box.infZ, v.z),
               std::max(s.box.supX, v.x), std::max(s.box.supY, v.y), std::max(s.box.supZ, v.z)};
    }
    whole = {std::min(whole.infX, s.box.infX), std::min(whole.infY, s.box.infY), std::min(whole.infZ, s.box.infZ),
             std::max(whole.supX, s.box.supX), std::max(whole.supY, s.box.supY), std::max(whole.supZ, s.box.supZ)};
  }
  std::vector<std::vector<bool>> pvs;
  if (sectors.size() > 1) pvs.assign(sectors.size(), std::vector<bool>(sectors.size(), true));
  std::vector<kitbytes::Material> materials = {{kWhite, look.floor, ""}, {kWhite, look.wall, ""}};
  if (look.paint) materials.push_back({kWhite, look.paint, ""});
  for (const std::string& texture : listed) materials.push_back({kWhite, texture, ""});
  return kitbytes::world(whole, sectors, materials, kitbytes::kWorldTextured | kitbytes::kWorldPrelit, pvs);
}

// The hall's world shows the storeroom too: the storeroom is a sub-zone of
// the hall, and a zone group draws a single world.
collwriter::Zone hallAndStoreroom() {
  collwriter::Zone hall = collwriter::demoHall();
  const collwriter::Zone store = collwriter::demoStoreroom();
  const int base = static_cast<int>(hall.vertices.size());
  hall.vertices.insert(hall.vertices.end(), store.vertices.begin(), store.vertices.end());
  for (collwriter::Polygon p : store.polygons) {
    for (int& index : p.vertices) index += base;
    hall.polygons.push_back(p);
  }
  return hall;
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"char/quimble/quimble.dff", quimbleModel()});
  out.push_back({"char/quimble/textures/quimble_body.png", quimbleBody()});
  out.push_back({"char/quimble/textures/quimble_eye.bmp", quimbleEye()});
  out.push_back({"char/quimble/faceanim/blink.dma", blinkAnimation()});
  out.push_back({"object/crate/crate.dff", crateModel()});
  out.push_back({"object/lamp/lamp.dff", lampModel()});
  out.push_back({"object/cl_ball/cl_ball.dff", ballModel()});
  out.push_back({"object/textures/crate_wood.bmp", crateWood()});
  out.push_back({"object/textures/crate_woodm.bmp", crateWoodMask()});
  out.push_back({"object/textures/lamp_glass.png", lampGlass()});
  out.push_back({"object/textures/ball_skin.png", ballSkin()});
  // The hall's world also lists the monitor panels, which no polygon of it
  // shows: reading the world reads them from the level's texture folder into
  // the level's dictionary, where the monitor banks' animation finds them.
  out.push_back({"levels/dreskflr/dreskflr_z1.bsp", zoneWorld(hallAndStoreroom(), 0.0f, kMonitorPanels)});
  out.push_back({"levels/dreskflr/dreskflr_z2.bsp", zoneWorld(collwriter::demoOffice(), INFINITY)});
  out.push_back({"levels/dreskflr/textures/floor_tiles.png", floorTiles()});
  out.push_back({"levels/dreskflr/textures/wall_paper.bmp", wallPaper()});
  // The two bonus games' levels, in the same materials.
  out.push_back({"levels/crigwick/crigwick_z1.bsp", zoneWorld(collwriter::demoArena(), INFINITY)});
  out.push_back({"levels/wumpel/wumpel_z1.bsp", zoneWorld(collwriter::demoPit(), INFINITY)});
  for (const char* level : {"crigwick", "wumpel"}) {
    const std::string folder = std::string("levels/") + level + "/textures/";
    out.push_back({folder + "floor_tiles.png", floorTiles()});
    out.push_back({folder + "wall_paper.bmp", wallPaper()});
  }
  // Level 3's garage: its own concrete, walls and the two cars' paint, the
  // west car red, the east one blue.
  WorldMaterials garage;
  garage.floor = "garage_floor";
  garage.wall = "garage_wall";
  garage.concreteCeilings = true;
  garage.paint = "car_paint";
  garage.paintedFrom = collwriter::kGarageRoomPolygons;
  garage.west = {235, 70, 60, 255};
  garage.east = {70, 120, 235, 255};
  out.push_back({"levels/pgarage/pgarage_z1.bsp", zoneWorld(collwriter::demoGarage(), INFINITY, {}, garage)});
  out.push_back({"levels/pgarage/textures/garage_floor.png", garageFloor()});
  out.push_back({"levels/pgarage/textures/garage_wall.png", garageWall()});
  out.push_back({"levels/pgarage/textures/car_paint.png", carPaint()});
  out.push_back({"textures/Spltexts.dic", splashDictionary()});
  for (auto& file : demohud::files()) out.push_back(std::move(file));
  for (auto& file : demoolder::signFiles()) out.push_back(std::move(file));
  for (auto& file : demoloading::files()) out.push_back(std::move(file));
  for (auto& file : demofe::files()) out.push_back(std::move(file));
  for (auto& file : demoscreens::files()) out.push_back(std::move(file));
  for (auto& file : demobonus::files()) out.push_back(std::move(file));
  for (auto& file : democredits::files()) out.push_back(std::move(file));
  for (auto& file : demogallery::files()) out.push_back(std::move(file));
  fixture::BaseWriter base;
  base.addItem(2, 4, democredits::creditsText());
  base.addItem(3, 0, frontEndDictionary());
  base.addItem(3, 2, hudDictionary());
  const fixture::Bytes bse = base.build();
  out.push_back({"QUIMBLES.BSE", Bytes(bse.begin(), bse.end())});
  return out;
}

}  // namespace demoassets
