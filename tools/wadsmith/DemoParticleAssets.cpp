#include "DemoParticleAssets.h"

#include <algorithm>
#include <cmath>

namespace demoparticles {

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

// (2 x distance from the centre)^2 of pixel (x, y) in a size x size picture.
int distance2(int x, int y, int size) { return (2 * x - size + 1) * (2 * x - size + 1) + (2 * y - size + 1) * (2 * y - size + 1); }

// Smoke: a grey puff with a darker swirl, 32 x 32, 24-bit BMP; its alpha is
// the mask below.
Bytes smoke() {
  kitbytes::BmpSpec s;
  s.width = 32;
  s.height = 32;
  s.bits = 24;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int swirl = ((x * 3 + y * 5) % 17) * 3;
      const uint8_t g = clampByte(150 + swirl - distance2(x, y, 32) / 40);
      s.colours.push_back({g, g, clampByte(g + 10), 255});
    }
  return kitbytes::bmp(s);
}

// The smoke's mask: opaque in the middle, fading to clear at the rim,
// 32 x 32, 8-bit grey BMP.
Bytes smokeMask() {
  kitbytes::BmpSpec s;
  s.width = 32;
  s.height = 32;
  s.bits = 8;
  for (int i = 0; i < 256; ++i) s.palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) s.indices.push_back(clampByte(255 - distance2(x, y, 32) * 255 / 1024));
  return kitbytes::bmp(s);
}

// Fire: white-yellow at the heart through orange to clear, 32 x 32 RGBA PNG.
Bytes fire() {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d2 = distance2(x, y, 32);
      pixels.push_back({255, clampByte(240 - d2 / 5), clampByte(160 - d2 / 3), clampByte(255 - d2 / 4)});
    }
  return kitbytes::pngRgba(32, 32, pixels);
}

// A streak for the ribbons: bright at u 0 (the head), fading along u,
// softer towards the ribbon's edges (v 0 and 1), 32 x 8 RGBA PNG.
Bytes streak() {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) {
      const int edge = std::abs(2 * y - 7) * 18;
      pixels.push_back({clampByte(255 - x * 3), clampByte(255 - x * 2), 255, clampByte(255 - x * 7 - edge)});
    }
  return kitbytes::pngRgba(32, 8, pixels);
}

// A rain drop: a pale blue upright stroke, 8 x 8 RGBA PNG.
Bytes rainDrop() {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int across = std::abs(2 * x - 7);
      pixels.push_back({200, 220, 255, clampByte(across <= 1 ? 230 : across <= 3 ? 110 : 0)});
    }
  return kitbytes::pngRgba(8, 8, pixels);
}

// ---- the crate in parts ------------------------------------------------------------------------------

// A box from lo to hi (each face two triangles, outward, u and v over the
// face), prelit and textured with the crate's wood.
kitbytes::Geometry box(const float lo[3], const float hi[3], Rgba colour) {
  kitbytes::Geometry g;
  g.flags = 0x04 | 0x08;  // texture coordinates, prelit colours
  g.materials = {{{255, 255, 255, 255}, "crate_wood", "crate_woodm"}};
  // For each face: the axis of its normal, the sign, and the two axes along it.
  struct Face {
    int axis, sign, u, v;
  };
  const Face faces[6] = {{0, 1, 2, 1}, {0, -1, 2, 1}, {1, 1, 0, 2}, {1, -1, 0, 2}, {2, 1, 1, 0}, {2, -1, 1, 0}};
  for (const Face& f : faces) {
    const uint16_t base = static_cast<uint16_t>(g.vertices.size());
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 1, 0};
    for (int k = 0; k < 4; ++k) {
      float p[3];
      p[f.axis] = f.sign > 0 ? hi[f.axis] : lo[f.axis];
      p[f.u] = us[k] > 0 ? hi[f.u] : lo[f.u];
      p[f.v] = vs[k] > 0 ? hi[f.v] : lo[f.v];
      g.vertices.push_back({p[0], p[1], p[2], colour, us[k], vs[k]});
    }
    // Outward: (v1 - v0) x (v2 - v0) along the face's normal, else the
    // other order.
    const kitbytes::Vertex& a = g.vertices[base];
    const kitbytes::Vertex& b = g.vertices[base + 1];
    const kitbytes::Vertex& c = g.vertices[base + 2];
    const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const bool outward = n[f.axis] * static_cast<float>(f.sign) > 0.0f;
    const uint16_t second = static_cast<uint16_t>(base + (outward ? 1 : 3));
    const uint16_t fourth = static_cast<uint16_t>(base + (outward ? 3 : 1));
    g.triangles.push_back({base, second, static_cast<uint16_t>(base + 2), 0});
    g.triangles.push_back({base, static_cast<uint16_t>(base + 2), fourth, 0});
  }
  return g;
}

// A part of the crate: a box of half sizes (hx, hy, hz) about its own frame,
// which stands at (x, y, z) in the model.
kitbytes::ClumpPart part(float x, float y, float z, float hx, float hy, float hz, Rgba colour) {
  const float lo[3] = {-hx, -hy, -hz}, hi[3] = {hx, hy, hz};
  kitbytes::ClumpPart p;
  p.geometry = box(lo, hi, colour);
  p.x = x;
  p.y = y;
  p.z = z;
  return p;
}

// The crate of the level (100 units a side, standing on y 0) as its floor
// and four walls.
Bytes crateParts() {
  const Rgba wood = {250, 240, 220, 255};
  const Rgba darker = {215, 200, 180, 255};
  return kitbytes::clumpOfParts({
      part(0, 5, 0, 50, 5, 50, darker),   // floor
      part(-45, 55, 0, 5, 45, 50, wood),  // walls: -x, +x, -z, +z
      part(45, 55, 0, 5, 45, 50, wood),
      part(0, 55, -45, 40, 45, 5, darker),
      part(0, 55, 45, 40, 45, 5, darker),
  });
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"levels/dreskflr/textures/smoke.bmp", smoke()});
  out.push_back({"levels/dreskflr/textures/smokem.bmp", smokeMask()});
  out.push_back({"levels/dreskflr/textures/fire.png", fire()});
  out.push_back({"levels/dreskflr/textures/streak.png", streak()});
  out.push_back({"levels/dreskflr/textures/raindrop.png", rainDrop()});
  out.push_back({"object/crateparts/crateparts.dff", crateParts()});
  return out;
}

}  // namespace demoparticles
