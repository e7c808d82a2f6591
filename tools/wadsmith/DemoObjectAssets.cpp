#include "DemoObjectAssets.h"

#include <algorithm>
#include <cmath>

#include "DemoRenderAssets.h"

namespace demoassets {

const std::vector<std::string> kMonitorPanels = {"companel1_1", "companel1_2", "companel1_3", "companel1_4"};

const std::vector<std::string> kObjectModels = {"coin",          "health_01",       "water",           "watertargetuv",
                                                "watertargetvtx1", "watertargetvtx2", "watertargetvtx3", "compbank01",
                                                "explode",       "explode_target",  "ladder1",         "breakbox01",
                                                "crate_phys",    "ladder3"};

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

constexpr double kPi = 3.14159265358979323846;
const Rgba kWhite = {255, 255, 255, 255};

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

// ---- pictures ------------------------------------------------------------------------------------------

// A monitor screen, 32 x 32: a dark glass with a frame and a bar graph whose
// bars and colour differ per panel (n 1 to 4).
Bytes monitorPanel(int n) {
  const Rgba ink[4] = {{60, 230, 90, 255}, {70, 210, 240, 255}, {250, 180, 40, 255}, {230, 80, 220, 255}};
  std::vector<Rgba> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      Rgba c = {18, 26, 34, 255};
      if (x < 2 || y < 2 || x > 29 || y > 29) {
        c = {120, 120, 130, 255};
      } else {
        const int bar = (x - 2) / 4;  // seven bars
        const int height = 4 + ((bar * 5 + n * 7) % 19);
        if ((x - 2) % 4 != 3 && 29 - y < height) c = ink[n - 1];
        if (y == 6 + 4 * n) c = {200, 200, 200, 255};  // a scan line
      }
      pixels.push_back(c);
    }
  return kitbytes::pngRgba(32, 32, pixels);
}

// Water: blue with lighter ripples, 32 x 32, RGB.
Bytes waterRipple() {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int wave = (x + 2 * y + (y / 4) * 3) % 16;
      const int light = wave < 3 ? 70 : 0;
      pixels.push_back({clampByte(30 + light), clampByte(90 + light), clampByte(190 + light / 2), 255});
    }
  return kitbytes::pngRgba(32, 32, pixels);
}

// ---- models --------------------------------------------------------------------------------------------

kitbytes::Geometry untextured(Rgba colour) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldPrelit;
  g.materials = {{colour, "", ""}};
  return g;
}

void addTriangle(kitbytes::Geometry& g, uint16_t a, uint16_t b, uint16_t c, uint16_t material) {
  g.triangles.push_back({a, b, c, material});
}

// A coin: a disc of radius 30 standing in the x-y plane at height 40, seen
// from both sides.
Bytes coinModel() {
  kitbytes::Geometry g = untextured(kWhite);
  const Rgba gold = {250, 200, 40, 255};
  const int segments = 12;
  for (int side = 0; side < 2; ++side) {
    const uint16_t centre = static_cast<uint16_t>(g.vertices.size());
    const float z = side == 0 ? -2.0f : 2.0f;
    g.vertices.push_back({0.0f, 40.0f, z, gold});
    for (int i = 0; i < segments; ++i) {
      const double a = 2.0 * kPi * i / segments;
      g.vertices.push_back({static_cast<float>(30.0 * std::cos(a)), static_cast<float>(40.0 + 30.0 * std::sin(a)), z,
                            {clampByte(230 + (i % 3) * 10), clampByte(180 + (i % 2) * 30), 40, 255}});
    }
    for (int i = 0; i < segments; ++i) {
      const uint16_t p = static_cast<uint16_t>(centre + 1 + i);
      const uint16_t q = static_cast<uint16_t>(centre + 1 + (i + 1) % segments);
      // The front (z -2) faces -z, the back +z.
      if (side == 0)
        addTriangle(g, centre, q, p, 0);
      else
        addTriangle(g, centre, p, q, 0);
    }
  }
  return kitbytes::clump({g});
}

// A health pickup: a red box with a white band, 40 wide, floating at 20.
Bytes healthModel() {
  kitbytes::Geometry g = untextured(kWhite);
  addBox(g, {-20, 20, -20}, {20, 60, 20}, 0, {220, 40, 50, 255});
  addBox(g, {-21, 36, -21}, {21, 44, 21}, 0, {245, 245, 245, 255});
  return kitbytes::clump({g});
}

// A pool of water, 200 x 200, a grid of 5 x 5 vertices at height `y` (plus
// the wave) with coordinates tiling its texture twice; `uShift` moves the
// coordinates (the coordinate target).
template <class Wave>
Bytes waterModel(float uShift, Wave wave) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kWorldPrelit;
  g.materials = {{kWhite, "water_ripple", ""}};
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) {
      const float x = -100.0f + 50.0f * static_cast<float>(i), z = -100.0f + 50.0f * static_cast<float>(j);
      kitbytes::Vertex v{x, 2.0f + wave(x, z), z, {170, 200, 255, 160}};
      v.u = static_cast<float>(i) / 2.0f + uShift;
      v.v = static_cast<float>(j) / 2.0f;
      g.vertices.push_back(v);
    }
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const uint16_t a = static_cast<uint16_t>(j * 5 + i), b = static_cast<uint16_t>(a + 1),
                     c = static_cast<uint16_t>(a + 5), d = static_cast<uint16_t>(a + 6);
      // Facing up: (c - a) x (b - a) points along +y.
      addTriangle(g, a, c, d, 0);
      addTriangle(g, a, d, b, 0);
    }
  return kitbytes::clump({g});
}

float flat(float, float) { return 0.0f; }

// A monitor bank: a console 120 wide, 100 tall, 40 deep; its front (facing
// -z) holds two screens, the left in material 0, the right in material 1;
// the rest of the body is material 0.
Bytes bankModel() {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kWorldPrelit;
  g.materials = {{kWhite, "companel1_1", ""}, {kWhite, "companel1_2", ""}};
  const Rgba body = {150, 150, 165, 255}, glass = {255, 255, 255, 255};
  addQuad(g, {60, 50, 0}, {1, 0, 0}, 20, 50, 0, body);
  addQuad(g, {-60, 50, 0}, {-1, 0, 0}, 20, 50, 0, body);
  addQuad(g, {0, 100, 0}, {0, 1, 0}, 60, 20, 0, body);
  addQuad(g, {0, 50, 20}, {0, 0, 1}, 50, 60, 0, body);
  addQuad(g, {-30, 50, -20}, {0, 0, -1}, 50, 30, 0, glass);
  addQuad(g, {30, 50, -20}, {0, 0, -1}, 50, 30, 1, glass);
  return kitbytes::clump({g});
}

// A ball of radius r centred at height 60: 8 slices by 4 stacks (the same
// layout for the explosion and its target, so the target's vertices match
// one for one).
Bytes sphereModel(float radius, Rgba colour) {
  kitbytes::Geometry g = untextured(kWhite);
  const int slices = 8, stacks = 4;
  for (int s = 0; s <= stacks; ++s)
    for (int i = 0; i <= slices; ++i) {
      const double polar = kPi * s / stacks, azimuth = 2.0 * kPi * i / slices;
      const float x = static_cast<float>(std::sin(polar) * std::cos(azimuth)) * radius;
      const float y = static_cast<float>(std::cos(polar)) * radius + 60.0f;
      const float z = static_cast<float>(std::sin(polar) * std::sin(azimuth)) * radius;
      g.vertices.push_back({x, y, z, {colour.r, clampByte(colour.g - 20 * s), colour.b, colour.a}});
    }
  for (int s = 0; s < stacks; ++s)
    for (int i = 0; i < slices; ++i) {
      const uint16_t a = static_cast<uint16_t>(s * (slices + 1) + i), b = static_cast<uint16_t>(a + slices + 1);
      if (s > 0) addTriangle(g, a, static_cast<uint16_t>(a + 1), b, 0);
      if (s < stacks - 1) addTriangle(g, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b, 0);
    }
  return kitbytes::clump({g});
}

// A ladder: two rails 300 tall, rungs every 50.
Bytes ladderModel() {
  kitbytes::Geometry g = untextured(kWhite);
  const Rgba metal = {140, 130, 110, 255};
  addBox(g, {-45, 0, -5}, {-35, 300, 5}, 0, metal);
  addBox(g, {35, 0, -5}, {45, 300, 5}, 0, metal);
  for (int rung = 1; rung <= 5; ++rung) {
    const float y = 50.0f * static_cast<float>(rung);
    addBox(g, {-35, y - 3, -3}, {35, y + 3, 3}, 0, {170, 160, 130, 255});
  }
  return kitbytes::clump({g});
}

// The top of a ladder: the rails' ends bent over into hand-holds, standing
// on the floor the ladder leads up to.
Bytes ladderTopModel() {
  kitbytes::Geometry g = untextured(kWhite);
  const Rgba metal = {140, 130, 110, 255};
  addBox(g, {-45, 0, -5}, {-35, 60, 5}, 0, metal);
  addBox(g, {35, 0, -5}, {45, 60, 5}, 0, metal);
  addBox(g, {-45, 60, -30}, {-35, 70, 5}, 0, metal);
  addBox(g, {35, 60, -30}, {45, 70, 5}, 0, metal);
  return kitbytes::clump({g});
}

Bytes breakBoxModel() {
  kitbytes::Geometry g = untextured(kWhite);
  addBox(g, {-50, 0, -50}, {50, 100, 50}, 0, {160, 110, 60, 255});
  return kitbytes::clump({g});
}

// The physical crates' model: a crate centred on its origin, so that the
// object's place is its centre (a mover stands on a floor only when its
// place is more than 30 above the contact).
Bytes physicalCrateModel() {
  kitbytes::Geometry g = untextured(kWhite);
  addBox(g, {-50, -50, -50}, {50, 50, 50}, 0, {200, 150, 90, 255});
  return kitbytes::clump({g});
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> objectFiles() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"object/coin/coin.dff", coinModel()});
  out.push_back({"object/health_01/health_01.dff", healthModel()});
  out.push_back({"object/water/water.dff", waterModel(0.0f, flat)});
  out.push_back({"object/watertargetuv/watertargetuv.dff", waterModel(1.0f, flat)});
  out.push_back({"object/watertargetvtx1/watertargetvtx1.dff", waterModel(0.0f, [](float x, float) {
                   return static_cast<float>(15.0 * std::sin(x / 50.0));
                 })});
  out.push_back({"object/watertargetvtx2/watertargetvtx2.dff", waterModel(0.0f, [](float, float z) {
                   return static_cast<float>(10.0 * std::cos(z / 40.0));
                 })});
  out.push_back({"object/watertargetvtx3/watertargetvtx3.dff", waterModel(0.0f, [](float x, float z) {
                   return static_cast<float>(8.0 * std::sin((x + z) / 60.0));
                 })});
  out.push_back({"object/compbank01/compbank01.dff", bankModel()});
  out.push_back({"object/explode/explode.dff", sphereModel(20.0f, {255, 150, 40, 255})});
  out.push_back({"object/explode_target/explode_target.dff", sphereModel(120.0f, {255, 150, 40, 255})});
  out.push_back({"object/ladder1/ladder1.dff", ladderModel()});
  out.push_back({"object/ladder3/ladder3.dff", ladderTopModel()});
  out.push_back({"object/breakbox01/breakbox01.dff", breakBoxModel()});
  out.push_back({"object/crate_phys/crate_phys.dff", physicalCrateModel()});
  out.push_back({"object/textures/water_ripple.png", waterRipple()});
  for (int n = 1; n <= 4; ++n)
    out.push_back({"levels/dreskflr/textures/" + kMonitorPanels[static_cast<size_t>(n - 1)] + ".png", monitorPanel(n)});
  return out;
}

}  // namespace demoassets
