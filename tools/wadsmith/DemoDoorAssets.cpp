#include "DemoDoorAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "DemoPicture.h"

namespace demodoors {

namespace {

using demopicture::cover;
using demopicture::picture32;
using demopicture::Rgb;
using demopicture::mix;
using demopicture::opaque;
using demopicture::withAlpha;
using demopicture::picture16;
using kitbytes::Rgba;

constexpr float kPi = 3.14159265358979f;

Rgb scale(Rgb c, float k) { return Rgb{c.r * k, c.g * k, c.b * k}; }

// A 32-bit picture with its mask "<name>_alpha", pushed both.
template <class F>
void withMask(std::vector<kitbytes::NativeTexture>& out, const std::string& name, uint32_t width, uint32_t height,
              F colour) {
  out.push_back(picture32(name, width, height, name + "_alpha", colour));
  out.push_back(picture32(name + "_alpha", width, height, "", [colour](int x, int y) {
    const uint8_t a = colour(x, y).a;
    return Rgba{a, a, a, 255};
  }));
}

// Brushed steel: a base colour with fine horizontal grain and a soft
// vertical sheen.
Rgb steel(float px, float py, float width, Rgb base) {
  const float grain = 0.06f * std::sin(py * 2.7f + std::sin(px * 0.37f) * 1.5f);
  const float sheen = 0.18f * std::cos((px / width - 0.35f) * kPi);
  return scale(base, 0.85f + grain + sheen);
}

// A rivet of radius r at (cx, cy): bright on its upper left, dark on its
// lower right; `hit` false outside it.
Rgb rivet(float px, float py, float cx, float cy, float r, Rgb under, bool* hit) {
  const float d = std::hypot(px - cx, py - cy);
  *hit = d < r;
  if (!*hit) return under;
  const float light = ((cx - px) + (cy - py)) / (2.0f * r);
  return mix(Rgb{70, 72, 80}, Rgb{230, 232, 240}, 0.5f + light);
}

// ---- the background and the machine -------------------------------------------------------------------

// The vault wall behind the machine: dark riveted plates, a glow behind the
// frame in the middle.
Rgba vaultWall(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  Rgb c = steel(px, py, 128.0f, Rgb{46, 52, 70});
  const float seamX = std::fmod(px, 32.0f), seamY = std::fmod(py, 40.0f);
  if (seamX < 1.2f || seamY < 1.2f) c = Rgb{18, 20, 30};
  bool hit = false;
  c = rivet(std::fmod(px, 32.0f), std::fmod(py, 40.0f), 5.0f, 6.0f, 1.6f, c, &hit);
  const float glow = std::exp(-std::pow((px - 64.0f) / 26.0f, 2.0f) - std::pow((py - 70.0f) / 60.0f, 2.0f));
  return opaque(mix(c, Rgb{110, 160, 230}, 0.45f * glow));
}

// The frame the door hangs in: a thick riveted steel border with a rounded
// top, clear inside.
Rgba doorFrame(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float w = 64.0f, h = 128.0f;
  const float outer = std::max(std::fabs(px - w / 2) - (w / 2 - 0.5f), std::fabs(py - h / 2) - (h / 2 - 0.5f));
  const float inner = std::max(std::fabs(px - w / 2) - (w / 2 - 8.0f), std::max(10.0f - py, py - (h - 6.0f)));
  if (outer > 0.5f) return {0, 0, 0, 0};
  if (inner < -0.5f) return {0, 0, 0, 0};
  Rgb c = steel(px, py, w, Rgb{150, 140, 120});
  if (inner < 0.8f) c = Rgb{40, 36, 30};
  bool hit = false;
  for (float ry = 16.0f; ry < h - 8.0f && !hit; ry += 16.0f) {
    c = rivet(px, py, 4.0f, ry, 1.6f, c, &hit);
    if (!hit) c = rivet(px, py, w - 4.0f, ry, 1.6f, c, &hit);
  }
  // A warning band across the top.
  if (py < 9.0f && py > 2.0f && inner > 0.8f && std::fmod(px + py, 8.0f) < 4.0f) c = Rgb{230, 180, 30};
  return withAlpha(c, cover(outer));
}

// The arm that carries the door: a steel bar with a clamp at its lower end.
Rgba doorArm(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  const bool bar = std::fabs(px - 16.0f) < 5.0f && py < 50.0f;
  const bool clamp = std::fabs(px - 16.0f) < 14.0f && py >= 48.0f && py < 60.0f;
  const bool jaw = (std::fabs(px - 5.0f) < 3.0f || std::fabs(px - 27.0f) < 3.0f) && py >= 58.0f && py < 64.0f;
  if (!bar && !clamp && !jaw) return {0, 0, 0, 0};
  Rgb c = steel(px, py, 32.0f, bar ? Rgb{120, 125, 140} : Rgb{200, 120, 40});
  if (bar && std::fmod(py, 10.0f) < 1.0f) c = Rgb{50, 52, 60};
  return opaque(c);
}

// A side panel: riveted steel with yellow and black stripes along its inner
// edge (the right edge for the left panel).
Rgba sidePanel(int x, int y, bool left) {
  const float w = 64.0f, h = 128.0f;
  const float px = x + 0.5f, py = y + 0.5f;
  const float fromInner = left ? w - px : px;
  const float d = std::max(std::fabs(px - w / 2) - (w / 2 - 0.5f), std::fabs(py - h / 2) - (h / 2 - 0.5f));
  if (d > 0.5f) return {0, 0, 0, 0};
  Rgb c = steel(px, py, w, Rgb{90, 110, 140});
  if (std::fmod(py, 32.0f) < 1.0f) c = Rgb{30, 36, 50};
  if (fromInner < 9.0f) c = std::fmod(py + fromInner, 12.0f) < 6.0f ? Rgb{240, 190, 20} : Rgb{25, 25, 25};
  if (fromInner < 1.5f) c = Rgb{20, 20, 20};
  bool hit = false;
  for (float ry = 8.0f; ry < h && !hit; ry += 32.0f) c = rivet(px, py, left ? 8.0f : w - 8.0f, ry, 2.0f, c, &hit);
  return withAlpha(c, cover(d));
}

// The panel behind the level name: a dark screen in a brass rim.
Rgba titlePanel(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float edge = std::min(std::min(px, 128.0f - px), std::min(py, 64.0f - py));
  if (edge < 4.0f) return opaque(steel(px, py, 128.0f, Rgb{190, 150, 70}));
  const float scan = std::fmod(py, 3.0f) < 1.0f ? 0.85f : 1.0f;
  return opaque(scale(mix(Rgb{10, 30, 40}, Rgb{20, 60, 70}, py / 64.0f), scan));
}

// The joint ornament: a big round bolt.
Rgba roundJoint(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float d = std::hypot(px - 16.0f, py - 16.0f);
  if (d > 15.5f) return {0, 0, 0, 0};
  Rgb c = mix(Rgb{220, 190, 110}, Rgb{110, 80, 30}, ((px - 16.0f) + (py - 16.0f)) / 30.0f + 0.5f);
  if (std::fabs(d - 9.0f) < 1.0f) c = Rgb{60, 40, 10};
  if (std::fabs(px - 16.0f) < 1.2f && d < 6.0f) c = Rgb{60, 40, 10};
  return withAlpha(c, cover(d - 15.0f));
}

// The strip along the bottom edge: dark steel with a bright upper lip.
Rgba bottomMetal(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  if (py < 2.0f) return withAlpha(Rgb{200, 205, 215}, py / 2.0f);
  Rgb c = steel(px, py, 256.0f, Rgb{70, 74, 86});
  if (std::fmod(px, 32.0f) < 1.0f) c = Rgb{20, 22, 30};
  return opaque(c);
}

// ---- the animated ornaments -----------------------------------------------------------------------------

// The control panel, frame f of 12: a grey box with a row of lamps lit one
// after the other and a needle that swings.
Rgba controlPanel(int x, int y, int f) {
  const float px = x + 0.5f, py = y + 0.5f;
  Rgb c = steel(px, py, 64.0f, Rgb{80, 90, 100});
  if (px < 1.5f || px > 62.5f || py < 1.5f || py > 30.5f) c = Rgb{20, 20, 26};
  for (int lamp = 0; lamp < 6; ++lamp) {
    const float d = std::hypot(px - (7.0f + 8.0f * lamp), py - 8.0f);
    if (d < 3.0f) c = (lamp == f % 6 || lamp == (f + 3) % 6) ? Rgb{120, 255, 120} : Rgb{20, 60, 20};
  }
  // A dial with its needle.
  const float dx = px - 52.0f, dy = py - 22.0f;
  if (std::hypot(dx, dy) < 7.0f) {
    c = Rgb{230, 230, 210};
    const float angle = -kPi / 2 + 0.9f * std::sin(2.0f * kPi * f / 12.0f);
    const float along = dx * std::cos(angle) + dy * std::sin(angle);
    const float across = -dx * std::sin(angle) + dy * std::cos(angle);
    if (along > 0.0f && along < 6.0f && std::fabs(across) < 0.9f) c = Rgb{200, 30, 30};
  }
  return opaque(c);
}

// The shutters along the top, frame f of 10: chevrons that run to the right.
Rgba topDoors(int x, int y, int f) {
  const float px = x + 0.5f, py = y + 0.5f;
  Rgb c = steel(px, py, 256.0f, Rgb{60, 66, 80});
  const float band = std::fmod(px - 1.6f * f + std::fabs(py - 8.0f), 16.0f);
  if (py > 3.0f && py < 13.0f && band < 4.0f) c = Rgb{240, 190, 30};
  if (py < 1.5f || py > 14.5f) c = Rgb{20, 20, 26};
  return opaque(c);
}

// A star that twinkles; frame f of 10 grows and shrinks it. `tall` draws
// the long beam of the left star (a column with a spark that climbs).
Rgba starFrame(int x, int y, int f, bool tall) {
  const float px = x + 0.5f, py = y + 0.5f;
  if (tall) {
    const float sparkY = 124.0f - 12.0f * f;
    const float d = std::hypot(px - 8.0f, (py - sparkY) * 0.5f);
    const float beam = std::exp(-std::pow((px - 8.0f) / 2.0f, 2.0f)) * 0.35f;
    const float glow = std::max(beam, std::exp(-d * d / 10.0f));
    if (glow < 0.02f) return {0, 0, 0, 0};
    return withAlpha(mix(Rgb{120, 200, 255}, Rgb{255, 255, 255}, glow), glow);
  }
  const float s = 0.3f + 0.7f * std::sin(kPi * (f + 1) / 11.0f);
  const float dx = std::fabs(px - 16.0f), dy = std::fabs(py - 8.0f);
  const float star = std::max(std::exp(-dx * dx / (40.0f * s) - dy * dy / 1.5f), std::exp(-dx * dx / 1.5f - dy * dy / (12.0f * s)));
  if (star < 0.02f) return {0, 0, 0, 0};
  return withAlpha(mix(Rgb{255, 220, 120}, Rgb{255, 255, 255}, star), star);
}

// ---- the doors -------------------------------------------------------------------------------------------

// A door, 64 x 128: a painted slab in `paint` with a frame of `trim`, a
// handle, and an emblem: 0 a round window, 1 a letter slot, 2 stripes,
// 3 a diamond, 4 a radiation ring, 5 a snow peak, 6 nested squares, 7 a
// star, 8 a grin, 9 a canister, 10 a lightning zigzag, 11 paw prints,
// 12 a question mark of dots.
Rgba doorPicture(int x, int y, Rgb paint, Rgb trim, int emblem) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float edge = std::min(std::min(px, 64.0f - px), std::min(py, 128.0f - py));
  Rgb c = steel(px, py, 64.0f, paint);
  if (edge < 4.0f) return opaque(scale(trim, edge < 1.0f ? 0.5f : 1.0f));
  // Two panels pressed into the slab.
  const bool upper = px > 10.0f && px < 54.0f && py > 10.0f && py < 58.0f;
  const bool lower = px > 10.0f && px < 54.0f && py > 66.0f && py < 118.0f;
  if (upper || lower) c = scale(c, 0.88f);
  // The handle.
  if (std::hypot(px - 50.0f, py - 64.0f) < 3.2f) c = Rgb{235, 215, 120};
  const float ex = px - 32.0f, ey = py - 34.0f;
  const float r = std::hypot(ex, ey);
  bool mark = false;
  switch (emblem) {
    case 0: mark = r < 12.0f && r > 8.0f; if (r <= 8.0f) c = Rgb{150, 200, 240}; break;
    case 1: mark = std::fabs(ex) < 14.0f && std::fabs(py - 92.0f) < 3.0f; break;
    case 2: mark = upper && std::fmod(px + py, 10.0f) < 4.0f; break;
    case 3: mark = std::fabs(ex) + std::fabs(ey) < 14.0f && std::fabs(ex) + std::fabs(ey) > 9.0f; break;
    case 4: mark = (r < 4.0f) || (r > 7.0f && r < 13.0f && std::fmod(std::atan2(ey, ex) + kPi, 2.0f * kPi / 3.0f) < 1.0f); break;
    case 5: mark = ey > -12.0f && ey < 10.0f && std::fabs(ex) < (ey + 12.0f) * 0.7f; if (mark && ey < -4.0f) c = Rgb{250, 250, 255}; break;
    case 6: { const float m = std::max(std::fabs(ex), std::fabs(ey)); mark = std::fmod(m, 6.0f) < 2.0f && m < 16.0f; break; }
    case 7: { const float a = std::atan2(ey, ex); mark = r < 6.0f + 7.0f * std::fabs(std::cos(2.5f * a)); break; }
    case 8: mark = (std::hypot(ex + 7.0f, ey + 4.0f) < 3.0f) || (std::hypot(ex - 7.0f, ey + 4.0f) < 3.0f) || (r > 9.0f && r < 12.0f && ey > 2.0f); break;
    case 9: mark = std::fabs(ex) < 8.0f && std::fabs(ey) < 14.0f && (std::fabs(ex) > 5.0f || std::fabs(ey) > 11.0f || std::fmod(ey + 14.0f, 8.0f) < 1.5f); break;
    case 10: mark = std::fabs(ey) < 14.0f && std::fabs(ex - 6.0f * std::sin(ey * 0.45f)) < 2.5f; break;
    case 11: mark = std::hypot(ex + 6.0f, ey - 6.0f) < 4.0f || std::hypot(ex - 6.0f, ey + 6.0f) < 4.0f || std::hypot(ex - 2.0f, ey - 1.0f) < 2.0f; break;
    default: mark = (std::hypot(ex, ey + 4.0f) > 6.0f && std::hypot(ex, ey + 4.0f) < 9.5f && ey < 0.0f) || std::hypot(ex, ey - 12.0f) < 2.5f; break;
  }
  if (mark) c = trim;
  return opaque(c);
}

// The locked door: a grey slab behind two crossed chains and a padlock.
Rgba lockedDoor(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  Rgb c = steel(px, py, 64.0f, Rgb{95, 95, 100});
  const float edge = std::min(std::min(px, 64.0f - px), std::min(py, 128.0f - py));
  if (edge < 4.0f) c = Rgb{50, 50, 56};
  // The chains: links along both diagonals through the middle.
  for (float sgn : {1.0f, -1.0f}) {
    const float u = (px - 32.0f) * 0.447f * sgn + (py - 64.0f) * 0.894f;
    const float v = -(px - 32.0f) * 0.894f * sgn + (py - 64.0f) * 0.447f;
    const float link = std::fmod(u + 200.0f, 10.0f) - 5.0f;
    const float ring = std::hypot(link * 0.8f, v);
    if (ring > 2.0f && ring < 4.0f) c = Rgb{190, 190, 200};
  }
  // The padlock.
  const float lx = px - 32.0f, ly = py - 70.0f;
  if (std::fabs(lx) < 10.0f && ly > 0.0f && ly < 16.0f) c = Rgb{200, 160, 40};
  if (std::fabs(std::hypot(lx, ly) - 7.0f) < 2.0f && ly <= 0.0f) c = Rgb{170, 170, 180};
  if (std::hypot(lx, ly - 7.0f) < 2.2f) c = Rgb{40, 30, 10};
  return opaque(c);
}

}  // namespace

std::vector<kitbytes::NativeTexture> frontEndTextures() {
  std::vector<kitbytes::NativeTexture> out;
  out.push_back(picture16("full_background", 128, 128, vaultWall));
  withMask(out, "door_frame", 64, 128, doorFrame);
  withMask(out, "door_arm", 32, 64, doorArm);
  withMask(out, "left_side", 64, 128, [](int x, int y) { return sidePanel(x, y, true); });
  withMask(out, "right_side", 64, 128, [](int x, int y) { return sidePanel(x, y, false); });
  out.push_back(picture16("right_panel", 128, 64, titlePanel));
  withMask(out, "round_joint", 32, 32, roundJoint);
  withMask(out, "bottom_metal", 256, 16, bottomMetal);
  for (int f = 0; f < 12; ++f)
    out.push_back(picture16("control_panel_" + std::to_string(f), 64, 32, [f](int x, int y) { return controlPanel(x, y, f); }));
  for (int f = 0; f < 10; ++f)
    out.push_back(picture16("top_doors_" + std::to_string(f), 256, 16, [f](int x, int y) { return topDoors(x, y, f); }));
  for (int f = 0; f < 10; ++f)
    out.push_back(picture32("left_star_" + std::to_string(f), 16, 128, "", [f](int x, int y) { return starFrame(x, y, f, true); }));
  for (int f = 0; f < 10; ++f)
    out.push_back(picture32("right_star_" + std::to_string(f), 32, 16, "", [f](int x, int y) { return starFrame(x, y, f, false); }));
  // The doors: story doors first, then the bonus doors.
  const struct {
    const char* name;
    Rgb paint, trim;
  } doors[] = {
      {"dresk_floor", {150, 110, 70}, {240, 220, 160}},      {"postal", {60, 90, 160}, {250, 220, 60}},
      {"main_street", {170, 60, 50}, {250, 240, 230}},       {"torvo_apt", {90, 140, 90}, {240, 200, 120}},
      {"garbage_disposal", {100, 110, 60}, {230, 230, 40}}, {"himilayas", {120, 160, 200}, {40, 60, 110}},
      {"door_maze", {110, 80, 140}, {250, 200, 250}},       {"showdown", {60, 40, 40}, {250, 90, 40}},
      {"crig_wick_scare_fair", {200, 90, 30}, {40, 20, 10}}, {"cannister_door", {40, 130, 130}, {220, 255, 240}},
      {"chaos_door", {140, 40, 90}, {255, 240, 80}},        {"wumpel_scurry", {180, 150, 90}, {90, 50, 20}},
      {"vusk_door", {40, 60, 40}, {160, 255, 120}},
  };
  int emblem = 0;
  for (const auto& d : doors) {
    const int e = emblem++;
    out.push_back(picture16(d.name, 64, 128, [&d, e](int x, int y) { return doorPicture(x, y, d.paint, d.trim, e); }));
  }
  out.push_back(picture16("locked_door", 64, 128, lockedDoor));
  return out;
}

}  // namespace demodoors
