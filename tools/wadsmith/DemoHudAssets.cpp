#include "DemoHudAssets.h"

#include <algorithm>
#include <cmath>

#include "DemoPauseAssets.h"
#include "DemoPicture.h"

namespace demohud {

namespace {

using demopicture::picture32;
using kitbytes::Bytes;
using kitbytes::Rgba;

uint8_t clampByte(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

Rgba mix(Rgba a, Rgba b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return clampByte(static_cast<int>(std::lround(x + (y - x) * t))); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// ---- pictures ------------------------------------------------------------------------------------------

// A text background of 128 x 32: a vertical gradient from `top` to `bottom`
// inside a two-pixel rim.
Rgba panel(int x, int y, Rgba top, Rgba bottom, Rgba rim) {
  if (x < 2 || y < 2 || x >= 126 || y >= 30) return rim;
  return mix(top, bottom, static_cast<float>(y - 2) / 27.0f);
}

struct PanelColours {
  const char* name;
  Rgba top, bottom, rim;
};

const PanelColours kPanels[4] = {
    {"CoinText_FB", {170, 95, 20, 255}, {110, 55, 10, 255}, {240, 200, 80, 255}},
    {"CoinText_BB", {20, 110, 130, 255}, {10, 60, 80, 255}, {120, 220, 240, 255}},
    {"ScrText_FB", {40, 120, 40, 255}, {20, 70, 20, 255}, {160, 240, 120, 255}},
    {"ScrText_BB", {110, 40, 140, 255}, {60, 20, 80, 255}, {220, 160, 250, 255}},
};

// The panel as a PNG file (stored deflate blocks).
Bytes panelPng(const PanelColours& p) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x) pixels.push_back(panel(x, y, p.top, p.bottom, p.rim));
  return kitbytes::pngRgba(128, 32, pixels);
}

kitbytes::NativeTexture panelTexture(const PanelColours& p) {
  return picture32(p.name, 128, 32, [&p](int x, int y) { return panel(x, y, p.top, p.bottom, p.rim); });
}

// A pad-button face, 32 x 32: a dark disc with a light rim and the symbol in
// its colour (0 cross, 1 circle, 2 square, 3 triangle); the corners, which
// the button's sides use, are the rim's colour.
kitbytes::NativeTexture buttonFace(const std::string& name, int symbol, Rgba colour) {
  return picture32(name, 32, 32, [symbol, colour](int x, int y) {
    const float dx = x - 15.5f, dy = y - 15.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const Rgba rim = {200, 200, 210, 255}, face = {45, 45, 55, 255};
    if (d >= 13.5f) return rim;
    bool mark = false;
    switch (symbol) {
      case 0: mark = d < 9.5f && (std::fabs(dx - dy) < 2.2f || std::fabs(dx + dy) < 2.2f); break;
      case 1: mark = d > 5.5f && d < 8.5f; break;
      case 2: {
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        mark = m > 5.0f && m < 8.0f;
        break;
      }
      default: {
        // An outlined triangle, apex up: inside the outer one, outside the inner.
        auto inside = [dx, dy](float s) {
          const float top = -8.5f * s, bottom = 6.5f * s;
          if (dy < top || dy > bottom) return false;
          const float half = (dy - top) / (bottom - top) * 9.0f * s;
          return std::fabs(dx) <= half;
        };
        mark = inside(1.0f) && !inside(0.55f);
        break;
      }
    }
    return mark ? colour : face;
  });
}

// A counter's icon, 16 x 16: a canister (grey with a green band) or a mouse
// (grey body, ears, pink nose) on transparent black.
kitbytes::NativeTexture canisterIcon() {
  return picture32("hud_canister", 16, 16, [](int x, int y) {
    if (x < 4 || x > 11 || y < 1 || y > 14) return Rgba{0, 0, 0, 0};
    if (y >= 6 && y <= 9) return Rgba{60, 210, 90, 255};
    const int shade = 150 + (x - 4) * 10;
    return Rgba{clampByte(shade), clampByte(shade), clampByte(shade + 10), 255};
  });
}

kitbytes::NativeTexture mouseIcon() {
  return picture32("hud_mouse", 16, 16, [](int x, int y) {
    const float bx = (x - 8.0f) / 6.0f, by = (y - 10.0f) / 4.0f;
    const bool body = bx * bx + by * by <= 1.0f;
    const bool ear = (x - 4) * (x - 4) + (y - 5) * (y - 5) <= 5 || (x - 12) * (x - 12) + (y - 5) * (y - 5) <= 5;
    if (x >= 13 && x <= 14 && y >= 9 && y <= 10) return Rgba{250, 140, 170, 255};
    if (body || ear) return Rgba{170, 170, 180, 255};
    return Rgba{0, 0, 0, 0};
  });
}

// The logo's two halves, 32 x 32 each, of one 64 x 32 picture: a gold ring
// with a tail on deep blue, with two stars.
Rgba logoPixel(int x, int y) {
  const float dx = x - 31.5f, dy = y - 15.5f;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d > 10.0f && d < 14.0f) return {255, 190, 40, 255};
  if (dx > 4.0f && dx < 13.0f && std::fabs(dy - dx) < 2.0f) return {255, 190, 40, 255};
  const int sx = x < 32 ? 8 : 55, sy = 7;
  if (std::abs(x - sx) + std::abs(y - sy) <= 2) return {255, 250, 200, 255};
  return {30, 40, 120, 255};
}

// ---- models ------------------------------------------------------------------------------------------

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

const Rgba kWhite = {255, 255, 255, 255};

kitbytes::Geometry litGeometry(std::vector<kitbytes::Material> materials) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured | kitbytes::kGeometryNormals | kitbytes::kGeometryLight |
            kitbytes::kGeometryModulateColour;
  g.materials = std::move(materials);
  return g;
}

kitbytes::Vertex vertex(V3 p, V3 n, float u, float v) {
  kitbytes::Vertex out{p.x, p.y, p.z};
  out.u = u;
  out.v = v;
  out.nx = n.x;
  out.ny = n.y;
  out.nz = n.z;
  return out;
}

// A quad: corners top left, top right, bottom right, bottom left with the
// texture coordinates given in that order.
void quad(kitbytes::Geometry& g, const V3 (&c)[4], V3 n, uint16_t material, const float (&uv)[4][2]) {
  const uint16_t base = static_cast<uint16_t>(g.vertices.size());
  for (int i = 0; i < 4; ++i) g.vertices.push_back(vertex(c[i], n, uv[i][0], uv[i][1]));
  g.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), material});
  g.triangles.push_back({base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), material});
}

constexpr float kFullUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr float kCornerUV[4][2] = {{0.02f, 0.02f}, {0.02f, 0.02f}, {0.02f, 0.02f}, {0.02f, 0.02f}};

struct BoxMaterials {
  uint16_t front, back, sides;
};

// A box from lo to hi: the front (+z) face textured whole, the back (-z)
// face textured whole as the plates show it after half a turn about x (its
// top row at the model's bottom, left still at -x), the four sides on the
// texture's corner.
void box(kitbytes::Geometry& g, V3 lo, V3 hi, BoxMaterials m) {
  quad(g, {{lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, {0, 0, 1}, m.front, kFullUV);
  quad(g, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}, {0, 0, -1}, m.back, kFullUV);
  quad(g, {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, {0, 1, 0}, m.sides, kCornerUV);
  quad(g, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}}, {0, -1, 0}, m.sides, kCornerUV);
  quad(g, {{hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}}, {1, 0, 0}, m.sides, kCornerUV);
  quad(g, {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}}, {-1, 0, 0}, m.sides, kCornerUV);
}

// An eight-sided prism around `centre` (radii rx, ry in x and y, half depth
// hz): front and back faces fanned from their centres and mapped flat over
// the texture, the sides on its corner.
void prism(kitbytes::Geometry& g, V3 centre, float rx, float ry, float hz, uint16_t front, uint16_t back,
           uint16_t sides) {
  const double pi = 3.14159265358979323846;
  V3 ring[8];
  for (int i = 0; i < 8; ++i) {
    const double a = pi / 8.0 + pi / 4.0 * i;
    ring[i] = {static_cast<float>(std::cos(a)) * rx, static_cast<float>(std::sin(a)) * ry, 0.0f};
  }
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? hz : -hz;
    const V3 n = {0, 0, side == 0 ? 1.0f : -1.0f};
    const uint16_t base = static_cast<uint16_t>(g.vertices.size());
    g.vertices.push_back(vertex(centre + V3{0, 0, z}, n, 0.5f, 0.5f));
    for (int i = 0; i < 8; ++i) {
      const float u = 0.5f + ring[i].x / (2.0f * rx), v = 0.5f - ring[i].y / (2.0f * ry);
      g.vertices.push_back(vertex(centre + V3{ring[i].x, ring[i].y, z}, n, u, side == 0 ? v : 1.0f - v));
    }
    for (int i = 0; i < 8; ++i)
      g.triangles.push_back({base, static_cast<uint16_t>(base + 1 + i), static_cast<uint16_t>(base + 1 + (i + 1) % 8),
                             side == 0 ? front : back});
  }
  for (int i = 0; i < 8; ++i) {
    const V3 a = ring[i], b = ring[(i + 1) % 8];
    const V3 mid = (a + b) * 0.5f;
    const float len = std::sqrt(mid.x * mid.x + mid.y * mid.y);
    const V3 n = {mid.x / len, mid.y / len, 0};
    quad(g, {centre + V3{a.x, a.y, hz}, centre + V3{b.x, b.y, hz}, centre + V3{b.x, b.y, -hz}, centre + V3{a.x, a.y, -hz}},
         n, sides, kCornerUV);
  }
}

Bytes buttonModel(const std::string& texture) {
  kitbytes::Geometry g = litGeometry({{kWhite, texture, ""}});
  prism(g, {0, 0, 0}, 1.2f, 1.2f, 0.3f, 0, 0, 0);
  return kitbytes::clump({g});
}

// The action plate: 16.4 wide (half its width is the plates' move per unit
// of scale, so its right edge stays where it unfolds from), 3.2 high;
// material 0 the rim, 1 the front face, 2 the back face.
Bytes plateModel() {
  kitbytes::Geometry g = litGeometry(
      {{{230, 200, 120, 255}, "", ""}, {kWhite, "CoinText_FB", ""}, {kWhite, "CoinText_BB", ""}});
  box(g, {-8.2f, -1.6f, -0.2f}, {8.2f, 1.6f, 0.2f}, {1, 2, 0});
  return kitbytes::clump({g});
}

// A counter's number plate: 8 by 2, faces on materials 1 and 2.
Bytes counterModel(Rgba rim) {
  kitbytes::Geometry g = litGeometry({{rim, "", ""}, {kWhite, "", ""}, {kWhite, "", ""}});
  box(g, {-4.0f, -1.0f, -0.3f}, {4.0f, 1.0f, 0.3f}, {1, 2, 0});
  return kitbytes::clump({g});
}

Bytes signModel(const std::string& texture) {
  kitbytes::Geometry g = litGeometry({{kWhite, texture, ""}});
  prism(g, {0, 0, 0}, 0.9f, 0.9f, 0.2f, 0, 0, 0);
  return kitbytes::clump({g});
}

// A logo half: the picture's half on the front, materials 0 (front), 1
// (back) and 2 (sides), all of which the award fades. It stands on its
// origin, so the award's text below it (at the 2-D screen's y 400) stays
// clear of it.
Bytes logoModel(const std::string& texture, float x0, float x1) {
  kitbytes::Geometry g =
      litGeometry({{kWhite, texture, ""}, {{40, 40, 90, 255}, "", ""}, {{255, 190, 40, 255}, "", ""}});
  box(g, {x0, 0.0f, -0.4f}, {x1, 6.0f, 0.4f}, {0, 1, 2});
  return kitbytes::clump({g});
}

// ---- the health figure --------------------------------------------------------------------------------

// The parts stand at these places in the HUD world with these scales (the
// figure's own table); each model is laid out in world units around the
// figure and divided back into its part's frame.
struct Part {
  V3 position;
  float scale;
};
const Part kBody = {{4.0f, 9.5f, 50.0f}, 1.0f};
const Part kTeeth[5] = {{{4.05f, 9.5f, 50.0f}, 4.0f}, {{4.0f, 9.5f, 50.0f}, 4.0f}, {{4.0f, 9.5f, 50.0f}, 4.0f},
                        {{3.97f, 9.6f, 50.0f}, 4.1f}, {{4.1f, 9.6f, 50.0f}, 3.9f}};
const Part kEye = {{4.0f, 9.5f, 50.0f}, 1.0f};
const Part kBarrel = {{4.0f, 9.5f, 50.0f}, 0.8f};
const Part kSiren = {{4.0f, 10.0f, 50.0f}, 3.8f};

// World positions into a part's model space.
void toPart(std::vector<kitbytes::Vertex>& vertices, const Part& part) {
  for (kitbytes::Vertex& v : vertices) {
    v.x = (v.x - part.position.x) / part.scale;
    v.y = (v.y - part.position.y) / part.scale;
    v.z = (v.z - part.position.z) / part.scale;
  }
}

Bytes partModel(kitbytes::Geometry g, const Part& part) {
  toPart(g.vertices, part);
  for (kitbytes::MorphTarget& t : g.targets) toPart(t.vertices, part);
  return kitbytes::clump({g});
}

// A target: every vertex moved by `move` (world positions in, world out).
template <class F>
kitbytes::MorphTarget target(const kitbytes::Geometry& g, F move) {
  kitbytes::MorphTarget t;
  t.flags = kitbytes::kTargetPositions;
  t.vertices = g.vertices;
  for (kitbytes::Vertex& v : t.vertices) {
    const V3 p = move(V3{v.x, v.y, v.z});
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
  }
  return t;
}

// The body: a purple blob with a dark mouth, standing on y 9.8. Target 0
// (idle) breathes out, wider and lower; target 1 (low health) slumps and
// leans.
Bytes bodyModel() {
  kitbytes::Geometry g = litGeometry({{{150, 90, 200, 255}, "", ""}, {{40, 10, 30, 255}, "", ""}});
  const V3 centre = {4.0f, 11.9f, 50.0f};
  prism(g, centre, 1.5f, 2.1f, 0.5f, 0, 0, 0);
  quad(g, {{3.1f, 11.55f, 50.51f}, {4.9f, 11.55f, 50.51f}, {4.9f, 10.95f, 50.51f}, {3.1f, 10.95f, 50.51f}}, {0, 0, 1},
       1, kCornerUV);
  const float floorY = 9.8f;
  g.targets.push_back(target(g, [&](V3 p) {
    return V3{centre.x + (p.x - centre.x) * 1.08f, floorY + (p.y - floorY) * 0.9f, p.z};
  }));
  g.targets.push_back(target(g, [&](V3 p) {
    const float up = p.y - floorY;
    return V3{centre.x + (p.x - centre.x) * 1.12f - up * 0.15f, floorY + up * 0.8f, p.z};
  }));
  return partModel(g, kBody);
}

// Tooth i (0 to 4) hangs from the mouth's top; target 0 drops and tilts it.
Bytes toothModel(int i) {
  kitbytes::Geometry g = litGeometry({{{250, 250, 235, 255}, "", ""}});
  const float cx = 4.0f + (i - 2) * 0.36f;
  box(g, {cx - 0.14f, 11.15f, 50.52f}, {cx + 0.14f, 11.55f, 50.58f}, {0, 0, 0});
  g.targets.push_back(target(g, [cx](V3 p) {
    const float down = p.y < 11.3f ? 0.16f : 0.1f;
    return V3{p.x + (p.y < 11.3f ? (cx < 4.0f ? -0.05f : 0.05f) : 0.0f), p.y - down, p.z};
  }));
  return partModel(g, kTeeth[i]);
}

Bytes eyeModel() {
  kitbytes::Geometry g = litGeometry({{{245, 245, 245, 255}, "", ""}, {{20, 20, 60, 255}, "", ""}});
  prism(g, {4.0f, 12.9f, 50.5f}, 0.55f, 0.55f, 0.05f, 0, 0, 0);
  prism(g, {4.1f, 12.85f, 50.57f}, 0.22f, 0.22f, 0.02f, 1, 1, 1);
  return partModel(g, kEye);
}

Bytes barrelModel() {
  kitbytes::Geometry g = litGeometry({{{150, 95, 45, 255}, "", ""}, {{70, 60, 55, 255}, "", ""}});
  prism(g, {6.3f, 10.55f, 50.2f}, 0.55f, 0.75f, 0.45f, 0, 0, 0);
  box(g, {5.72f, 10.85f, 50.1f}, {6.88f, 10.97f, 50.7f}, {1, 1, 1});
  box(g, {5.72f, 10.13f, 50.1f}, {6.88f, 10.25f, 50.7f}, {1, 1, 1});
  return partModel(g, kBarrel);
}

// The siren on the head: red towards the camera, amber behind, so its
// spin shows.
Bytes sirenModel() {
  kitbytes::Geometry g =
      litGeometry({{{255, 50, 50, 255}, "", ""}, {{255, 200, 40, 255}, "", ""}, {{150, 30, 30, 255}, "", ""}});
  box(g, {3.72f, 14.0f, 49.72f}, {4.28f, 14.55f, 50.28f}, {0, 1, 2});
  return partModel(g, kSiren);
}

// The animations only give the targets of each model (the HUD writes the
// weights itself).
Bytes figureAnimation(int targets) {
  std::vector<std::vector<kitbytes::DMorphFrame>> frames(static_cast<size_t>(targets));
  for (auto& list : frames) list = {{0.0f, 1.0f, 0.5f, 1}, {1.0f, 0.0f, 0.5f, 0}};
  return kitbytes::dmorphAnimation(frames);
}

}  // namespace

std::vector<kitbytes::NativeTexture> dictionaryTextures() {
  std::vector<kitbytes::NativeTexture> out;
  out.push_back(panelTexture(kPanels[0]));
  out.push_back(panelTexture(kPanels[1]));
  out.push_back(buttonFace("hud_btn_x", 0, {110, 150, 255, 255}));
  out.push_back(buttonFace("hud_btn_o", 1, {255, 90, 90, 255}));
  out.push_back(buttonFace("hud_btn_sq", 2, {250, 140, 220, 255}));
  out.push_back(buttonFace("hud_btn_tri", 3, {90, 230, 160, 255}));
  out.push_back(canisterIcon());
  out.push_back(mouseIcon());
  out.push_back(picture32("hud_logo_lt", 32, 32, [](int x, int y) { return logoPixel(x, y); }));
  out.push_back(picture32("hud_logo_rt", 32, 32, [](int x, int y) { return logoPixel(x + 32, y); }));
  for (kitbytes::NativeTexture& t : demopause::pauseIconTextures()) out.push_back(std::move(t));
  return out;
}

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"fonts/xtra/X_Butt.dff", buttonModel("hud_btn_x")});
  out.push_back({"fonts/xtra/O_Butt.dff", buttonModel("hud_btn_o")});
  out.push_back({"fonts/xtra/Sqr_Butt.dff", buttonModel("hud_btn_sq")});
  out.push_back({"fonts/xtra/Tri_Butt.dff", buttonModel("hud_btn_tri")});
  out.push_back({"fonts/xtra/plateact.dff", plateModel()});
  out.push_back({"fonts/xtra/CoinCnt1.dff", counterModel({230, 180, 60, 255})});
  out.push_back({"fonts/xtra/CoinCnt2.dff", counterModel({180, 190, 210, 255})});
  out.push_back({"fonts/xtra/ScrButt.dff", signModel("hud_coin")});
  out.push_back({"fonts/xtra/But_Life.dff", signModel("hud_life")});
  out.push_back({"fonts/xtra/CoinButt.dff", signModel("hud_canister")});
  out.push_back({"fonts/xtra/But_Mice.dff", signModel("hud_mouse")});
  out.push_back({"fonts/xtra/logo_lt.dff", logoModel("hud_logo_lt", -10.0f, 0.0f)});
  out.push_back({"fonts/xtra/logo_rt.dff", logoModel("hud_logo_rt", 0.0f, 10.0f)});
  out.push_back({"fonts/xtra/hudguy/hudguy2.dff", bodyModel()});
  out.push_back({"fonts/xtra/hudguy/hudguy2.dma", figureAnimation(2)});
  for (int i = 0; i < 5; ++i) {
    const std::string name = "fonts/xtra/hudguy/hud_t" + std::to_string(i + 1);
    out.push_back({name + ".dff", toothModel(i)});
    out.push_back({name + ".dma", figureAnimation(1)});
  }
  out.push_back({"fonts/xtra/hudguy/hudguye.dff", eyeModel()});
  out.push_back({"fonts/xtra/hudguy/hud_barr.dff", barrelModel()});
  out.push_back({"fonts/xtra/hudguy/hudguyl.dff", sirenModel()});
  out.push_back({"textures/ScrText_FB.png", panelPng(kPanels[2])});
  out.push_back({"textures/ScrText_BB.png", panelPng(kPanels[3])});
  return out;
}

}  // namespace demohud
