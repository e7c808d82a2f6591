#include "DemoScreenAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DemoPicture.h"

namespace demoscreens {

namespace {

using demopicture::cover;
using demopicture::picture32;
using demopicture::Rgb;
using demopicture::mix;
using demopicture::clampByte;
using demopicture::opaque;
using demopicture::withAlpha;
using demopicture::hash01;
using demopicture::picture16;
using demopicture::maskOf;
using demopicture::png;
using kitbytes::Bytes;
using kitbytes::Rgba;

constexpr float kPi = 3.14159265358979f;

// A picture drawn at twice the size, each pixel the mean of its four (with
// the colours weighted by their alpha).
template <class F>
auto halved(F colour) {
  return [colour](int x, int y) {
    float r = 0, g = 0, b = 0, a = 0;
    for (int k = 0; k < 4; ++k) {
      const Rgba c = colour(2 * x + (k & 1), 2 * y + (k >> 1));
      r += c.r * c.a;
      g += c.g * c.a;
      b += c.b * c.a;
      a += c.a;
    }
    if (a <= 0.0f) return Rgba{0, 0, 0, 0};
    return Rgba{clampByte(r / a), clampByte(g / a), clampByte(b / a), clampByte(a / 4.0f)};
  };
}

// ---- full-screen pictures in screen units ------------------------------------------------------

constexpr int kSide = 256;

// The screen point (640 x 480, v upwards) at the centre of pixel (x, y) of a
// full-screen picture.
float uOf(int x) { return (static_cast<float>(x) + 0.5f) * 640.0f / kSide; }
float vOf(int y) { return 480.0f - (static_cast<float>(y) + 0.5f) * 480.0f / kSide; }

struct Box {
  float u0, v0, u1, v1;
  bool holds(float u, float v, float inset = 0.0f) const {
    return u >= u0 + inset && u <= u1 - inset && v >= v0 + inset && v <= v1 - inset;
  }
};

// Stars of a night sky: a few pixels of the hash lit.
Rgb stars(Rgb sky, float u, float v, float density) {
  const int cu = static_cast<int>(u / 5.0f), cv = static_cast<int>(v / 5.0f);
  const float h = hash01(cu, cv);
  if (h < density) return mix(sky, {235, 235, 255}, 0.4f + 0.6f * hash01(cv, cu));
  return sky;
}

// A town's skyline below `top`: blocks of houses and towers, with lit
// windows; false above the roofs.
bool skyline(float u, float v, Rgb* out) {
  const int block = static_cast<int>(u / 38.0f);
  const float height = 60.0f + 90.0f * hash01(block, 7) + (block % 5 == 2 ? 60.0f : 0.0f);
  if (v > height) return false;
  const Rgb wall = mix({18, 16, 34}, {34, 30, 60}, hash01(block, 3));
  Rgb c = wall;
  const float inU = std::fmod(u, 38.0f), inV = v;
  if (inU > 4.0f && inU < 34.0f && inV > 10.0f && inV < height - 8.0f) {
    const int wu = static_cast<int>((inU - 4.0f) / 7.5f), wv = static_cast<int>((inV - 10.0f) / 11.0f);
    const float wx = std::fmod(inU - 4.0f, 7.5f), wy = std::fmod(inV - 10.0f, 11.0f);
    if (wx > 2.0f && wy > 3.0f && hash01(block * 17 + wu, wv) > 0.55f) c = {240, 205, 110};
  }
  *out = c;
  return true;
}

// The title's night over the town: a sky from deep blue to violet, stars, a
// pale moon and the skyline.
Rgba titleNight(int x, int y) {
  const float u = uOf(x), v = vOf(y);
  Rgb c = mix({50, 34, 96}, {6, 8, 34}, (v - 120.0f) / 360.0f);
  c = stars(c, u, v, 0.035f);
  const float moon = std::hypot(u - 530.0f, v - 400.0f);
  if (moon < 38.0f) c = mix({250, 245, 220}, {215, 210, 190}, moon / 38.0f);
  else if (moon < 70.0f) c = mix(c, {120, 110, 160}, (70.0f - moon) / 32.0f * 0.35f);
  Rgb town;
  if (skyline(u, v, &town)) c = town;
  return opaque(c);
}

// The main menu's room: a blue wall with a window on the night, the big
// monitor (left), the pipe along the top right, the lights' panel and the
// clock's spot above it, and the floor.
const Box kMonitor{111.0f, 265.0f, 283.0f, 418.0f};
const Box kWindow{392.0f, 150.0f, 612.0f, 300.0f};
const Box kLightsPanel{360.0f, 380.0f, 500.0f, 480.0f};

Rgba mainMenuRoom(int x, int y) {
  const float u = uOf(x), v = vOf(y);
  Rgb c = mix({46, 70, 120}, {18, 26, 58}, (v - 90.0f) / 390.0f);
  // Wall panels: a faint vertical seam every 80 units.
  if (std::fmod(u, 80.0f) < 2.0f && v > 90.0f) c = mix(c, {10, 14, 34}, 0.5f);
  // The floor: a darker band with boards.
  if (v < 90.0f) {
    c = mix({40, 34, 46}, {62, 52, 64}, v / 90.0f);
    if (std::fmod(u + 13.0f * std::floor(v / 18.0f), 90.0f) < 2.0f || std::fmod(v, 18.0f) < 1.5f)
      c = mix(c, {20, 16, 24}, 0.6f);
  }
  // The window on the night with its frame.
  if (kWindow.holds(u, v)) {
    if (kWindow.holds(u, v, 8.0f)) {
      Rgb night = mix({40, 30, 90}, {6, 8, 30}, (v - 150.0f) / 150.0f);
      night = stars(night, u, v, 0.05f);
      Rgb town;
      if (skyline(u - 392.0f, v - 150.0f, &town)) night = town;
      c = std::fabs(u - 502.0f) < 3.0f ? Rgb{70, 60, 60} : night;
    } else {
      c = {96, 74, 60};
    }
  }
  // The monitor: a grey casing, a green screen with scanlines and a grid.
  if (kMonitor.holds(u, v)) {
    if (kMonitor.holds(u, v, 10.0f)) {
      c = mix({20, 110, 90}, {10, 60, 54}, std::hypot(u - 197.0f, v - 341.0f) / 110.0f);
      if (std::fmod(v, 6.0f) < 1.5f) c = mix(c, {0, 20, 18}, 0.35f);
      if (std::fmod(u - 121.0f, 30.0f) < 1.2f || std::fmod(v - 275.0f, 30.0f) < 1.2f) c = mix(c, {120, 255, 200}, 0.25f);
    } else {
      c = mix({84, 90, 100}, {46, 50, 58}, (418.0f - v) / 153.0f);
    }
  }
  if (u > 160.0f && u < 234.0f && v > 240.0f && v < 265.0f) c = {54, 58, 66};  // its stand
  // The pipe along the top right, and its joint.
  if (u > 330.0f && v > 336.0f && v < 362.0f) {
    const float across = (v - 349.0f) / 13.0f;
    c = mix({190, 200, 212}, {70, 76, 88}, std::fabs(across));
    if (std::fmod(u, 110.0f) < 8.0f) c = mix(c, {40, 42, 50}, 0.5f);
  }
  // The lights' panel and the clock's wooden plate.
  if (kLightsPanel.holds(u, v)) c = kLightsPanel.holds(u, v, 5.0f) ? Rgb{26, 26, 36} : Rgb{110, 112, 126};
  if (std::hypot(u - 593.0f, v - 440.0f) < 48.0f) c = {92, 58, 36};
  return opaque(c);
}

// The level select's control room: warm red walls, a big map screen, the
// console desk with the flashing panel's slot, the siren's base and the
// star burst's plate.
const Box kMapScreen{420.0f, 180.0f, 624.0f, 420.0f};
const Box kPanelSlot{131.0f, 198.0f, 292.0f, 237.0f};

Rgba controlRoom(int x, int y) {
  const float u = uOf(x), v = vOf(y);
  Rgb c = mix({120, 52, 36}, {46, 16, 18}, (v - 120.0f) / 360.0f);
  // Rivets in rows.
  if (std::fmod(u, 40.0f) < 3.0f && std::fmod(v, 40.0f) < 3.0f) c = mix(c, {200, 140, 110}, 0.5f);
  // The console desk along the bottom.
  if (v < 130.0f) {
    c = mix({70, 70, 80}, {110, 110, 124}, v / 130.0f);
    if (v > 118.0f) c = {150, 150, 164};
  }
  // The map screen: a glowing grid with a route.
  if (kMapScreen.holds(u, v)) {
    if (kMapScreen.holds(u, v, 9.0f)) {
      c = mix({30, 60, 40}, {8, 24, 18}, std::hypot(u - 522.0f, v - 300.0f) / 140.0f);
      if (std::fmod(u - 429.0f, 24.0f) < 1.2f || std::fmod(v - 189.0f, 24.0f) < 1.2f) c = mix(c, {90, 200, 120}, 0.4f);
      const float route = 300.0f + 60.0f * std::sin((u - 429.0f) / 30.0f);
      if (std::fabs(v - route) < 2.5f) c = {240, 200, 60};
    } else {
      c = {60, 60, 68};
    }
  }
  // The panel's slot, the siren's base, the burst's plate.
  if (kPanelSlot.holds(u, v)) c = kPanelSlot.holds(u, v, 4.0f) ? Rgb{20, 20, 26} : Rgb{150, 150, 160};
  if (u > 297.0f && u < 356.0f && v > 120.0f && v < 152.0f) c = mix({90, 90, 100}, {50, 50, 58}, (152.0f - v) / 32.0f);
  if (std::hypot(u - 158.0f, v - 66.0f) < 32.0f) c = {60, 40, 30};
  return opaque(c);
}

// ---- the animations --------------------------------------------------------------------------

// A glint travelling along the pipe: frame i of 20 has it at i / 20 of the
// way.
Rgba pipeGlint(int x, int y, int frame) {
  const float cx = (static_cast<float>(frame) + 0.5f) / 20.0f * 64.0f;
  const float dx = (x + 0.5f - cx) / 10.0f, dy = (y + 0.5f - 16.0f) / 6.0f;
  const float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
  return withAlpha({230, 245, 255}, a * 0.9f);
}

// Six bulbs in two rows on the panel; each has its own phase in the 20
// frames.
Rgba lightsFrame(int x, int y, int frame) {
  static const Rgb kColours[6] = {{255, 70, 60}, {255, 220, 60}, {80, 240, 110},
                                  {80, 170, 255}, {255, 140, 40}, {230, 90, 240}};
  const float px = x + 0.5f, py = y + 0.5f;
  for (int k = 0; k < 6; ++k) {
    const float cx = 12.0f + 20.0f * static_cast<float>(k % 3), cy = 20.0f + 24.0f * static_cast<float>(k / 3);
    const float d = std::hypot(px - cx, py - cy);
    if (d < 8.5f) {
      const bool lit = (frame + 7 * k) % 20 < 10 - k;
      const Rgb body = lit ? mix({255, 255, 240}, kColours[k], d / 8.5f) : mix(kColours[k], {20, 20, 24}, 0.75f);
      return withAlpha(body, cover(d - 8.0f));
    }
  }
  return {0, 0, 0, 0};
}

// The clock: a cream face with twelve ticks, the hour hand still and the
// minute hand a 21st of a turn further each frame.
Rgba clockFrame(int x, int y, int frame) {
  const float px = x + 0.5f - 32.0f, py = y + 0.5f - 32.0f;
  const float d = std::hypot(px, py);
  if (d > 30.0f) return withAlpha({60, 40, 30}, cover(d - 30.5f));
  if (d > 27.0f) return opaque({70, 46, 32});
  Rgb c{246, 238, 214};
  const float angle = std::atan2(px, -py);  // 0 at twelve, clockwise
  for (int t = 0; t < 12; ++t) {
    const float ta = 2.0f * kPi * static_cast<float>(t) / 12.0f;
    float diff = std::fabs(angle - ta);
    diff = std::min(diff, 2.0f * kPi - diff);
    if (d > 21.0f && d < 26.0f && diff * d < 1.2f) c = {40, 30, 30};
  }
  auto hand = [&](float a, float length, float width) {
    const float hx = std::sin(a), hy = -std::cos(a);
    const float along = px * hx + py * hy, side = std::fabs(px * hy - py * hx);
    return along > -2.0f && along < length && side < width;
  };
  if (hand(2.0f * kPi * 10.0f / 12.0f, 14.0f, 1.8f)) c = {30, 30, 40};
  if (hand(2.0f * kPi * static_cast<float>(frame) / 21.0f, 23.0f, 1.2f)) c = {160, 30, 30};
  if (d < 2.5f) c = {30, 30, 40};
  return opaque(c);
}

// The flashing panel: eight lamps, each frame lighting its own three.
Rgba flashPanelFrame(int x, int y, int frame) {
  const float px = x + 0.5f, py = y + 0.5f;
  const int k = static_cast<int>(px / 8.0f);
  const float cx = 8.0f * static_cast<float>(k) + 4.0f;
  const float d = std::max(std::fabs(px - cx), std::fabs(py - 8.0f));
  if (d > 3.5f) return {20, 20, 26, 255};
  const bool lit = (k * 3 + frame * 5) % 8 < 3;
  return opaque(lit ? Rgb{255, 230, 90} : Rgb{90, 70, 30});
}

// The siren: a red dome whose beam turns a fifth of a turn each frame.
Rgba sirenFrame(int x, int y, int frame) {
  const float px = x + 0.5f - 32.0f, py = 52.0f - (y + 0.5f);
  Rgba out{0, 0, 0, 0};
  const float beam = 2.0f * kPi * static_cast<float>(frame) / 5.0f;
  const float angle = std::atan2(py, px);
  float diff = std::fabs(angle - beam);
  diff = std::min(diff, 2.0f * kPi - diff);
  const float r = std::hypot(px, py);
  if (diff < 0.35f && r < 30.0f && py > -10.0f) out = withAlpha({255, 120, 90}, (1.0f - r / 30.0f) * (0.35f - diff) * 2.2f);
  // The dome on its base.
  if (py >= 0.0f && std::hypot(px, py) < 12.0f) out = opaque(mix({255, 110, 90}, {160, 20, 20}, std::hypot(px + 4.0f, py - 6.0f) / 14.0f));
  if (py < 0.0f && py > -6.0f && std::fabs(px) < 15.0f) out = opaque({90, 90, 100});
  return out;
}

// The star burst: rays that grow with the frames.
Rgba starburstFrame(int x, int y, int frame) {
  const float px = x + 0.5f - 32.0f, py = y + 0.5f - 32.0f;
  const float r = std::hypot(px, py);
  const float angle = std::atan2(py, px);
  const float rays = 0.5f + 0.5f * std::cos(8.0f * angle + 0.3f * static_cast<float>(frame));
  const float reach = 10.0f + 4.5f * static_cast<float>(frame) + 8.0f * rays;
  if (r > reach) return {0, 0, 0, 0};
  const float a = std::min(1.0f, (reach - r) / 4.0f);
  return withAlpha(mix({255, 255, 230}, {255, 190, 40}, r / reach), a);
}

// The monitor's glare: a soft diagonal band of light.
Rgba monitorGlare(int x, int y) {
  const float t = (static_cast<float>(x) + static_cast<float>(y)) / 126.0f;  // 0 top left .. 1 bottom right
  const float band = std::exp(-std::pow((t - 0.35f) / 0.12f, 2.0f)) + 0.5f * std::exp(-std::pow((t - 0.6f) / 0.05f, 2.0f));
  return withAlpha({255, 255, 255}, std::min(1.0f, band) * 0.45f);
}

// The list's arrows: an orange triangle with a light rim, pointing up or
// down.
Rgba arrow(int x, int y, bool up) {
  const float px = x + 0.5f - 16.0f;
  const float py = up ? y + 0.5f - 4.0f : 28.0f - (y + 0.5f);  // 0 at the tip
  if (py < 0.0f || py > 22.0f) return {0, 0, 0, 0};
  const float half = py * 0.62f;
  const float d = std::fabs(px) - half;
  if (d > 1.0f) return {0, 0, 0, 0};
  const Rgb body = mix({255, 200, 90}, {230, 110, 10}, py / 22.0f);
  const bool rim = d > -2.0f || py > 20.0f;
  return withAlpha(rim ? Rgb{255, 245, 210} : body, cover(d));
}

// ---- the picture pads of the menu tree -------------------------------------------------------------

// A pill across the picture with a vertical gradient and a rim; the "on"
// pads are deep violet with a gold rim (the selected label, orange, reads
// on them), the "off" ones translucent blue. `emblem` at the right end: 0
// none, 1 a star, 2 a gear, 3 a note, 4 a pad, 5 a target, 6 a reel, 7 a
// play triangle.
Rgba pad(int x, int y, int width, int height, bool on, int emblem) {
  const float cx = x + 0.5f - width / 2.0f, cy = y + 0.5f - height / 2.0f;
  const float r = height / 2.0f - 2.0f;
  const float hx = width / 2.0f - 1.0f - r, hy = height / 2.0f - 1.0f - r;
  const float qx = std::fabs(cx) - hx, qy = std::fabs(cy) - hy;
  const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  if (d > 1.0f) return {0, 0, 0, 0};
  const float t = static_cast<float>(y) / static_cast<float>(height - 1);
  Rgb body = on ? mix({86, 34, 140}, {30, 8, 64}, t) : mix({40, 80, 140}, {12, 30, 70}, t);
  const float alpha = on ? 0.95f : 0.72f;
  if (d > -2.5f) body = on ? Rgb{255, 214, 110} : Rgb{110, 180, 240};
  // The emblem in a circle at the right end.
  const float ex = x + 0.5f - (static_cast<float>(width) - height / 2.0f - 3.0f), ey = cy;
  const float er = std::hypot(ex, ey), ea = std::atan2(ey, ex);
  bool mark = false;
  switch (emblem) {
    case 1: mark = er < 4.0f + 4.0f * std::pow(std::fabs(std::cos(2.5f * ea)), 3.0f); break;
    case 2: mark = (er < 8.0f && er > 3.0f) || (er < 10.0f && std::fabs(std::sin(4.0f * ea)) > 0.8f && er > 6.0f); break;
    case 3: mark = std::hypot(ex + 3.0f, ey - 4.0f) < 3.5f || (ex > -0.5f && ex < 1.5f && ey < 4.0f && ey > -8.0f); break;
    case 4: mark = std::fabs(ex) < 9.0f && std::fabs(ey) < 5.0f && !(std::fabs(ex) < 2.0f && std::fabs(ey) < 2.0f); break;
    case 5: mark = std::fabs(er - 7.0f) < 1.5f || er < 2.5f; break;
    case 6: mark = std::fabs(er - 8.0f) < 1.5f || std::hypot(ex - 3.5f, ey) < 2.0f || std::hypot(ex + 3.5f, ey) < 2.0f; break;
    case 7: mark = ex > -6.0f && ex < 8.0f && std::fabs(ey) < (8.0f - ex) * 0.6f; break;
    default: break;
  }
  if (mark && d < -3.0f) body = on ? Rgb{255, 214, 110} : Rgb{210, 235, 255};
  return withAlpha(body, alpha * cover(d));
}

void addPad(std::vector<kitbytes::NativeTexture>& out, const std::string& name, int emblem) {
  for (bool on : {false, true})
    out.push_back(picture32(name + (on ? "_on" : "_off"), 128, 32, "",
                            [on, emblem](int x, int y) { return pad(x, y, 128, 32, on, emblem); }));
}

// ---- the title screen's bar and the legal picture --------------------------------------------------

// The loading bar's frame: a metallic rounded bar with a dark, half-clear
// inside.
Rgba loadBar(int x, int y) {
  const float cx = x + 0.5f - 64.0f, cy = y + 0.5f - 8.0f;
  const float r = 6.0f, hx = 64.0f - 1.0f - r, hy = 8.0f - 1.0f - r;
  const float qx = std::fabs(cx) - hx, qy = std::fabs(cy) - hy;
  const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  if (d > 1.0f) return {0, 0, 0, 0};
  if (d > -2.0f) return withAlpha(mix({240, 240, 250}, {120, 124, 140}, static_cast<float>(y) / 15.0f), cover(d));
  return withAlpha({20, 24, 48}, 0.55f);
}

// The legal picture: a dark field, a light frame, the publisher's round
// emblem and lines of small print (bars of grey).
Rgba legalPicture(int x, int y) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  Rgb c{8, 8, 14};
  const float inset = std::min(std::min(px, 256.0f - px), std::min(py, 192.0f - py));
  if (inset > 10.0f && inset < 12.0f) c = {180, 180, 196};
  // The emblem: a ring with a Q's tail.
  const float er = std::hypot(px - 128.0f, py - 62.0f);
  if (std::fabs(er - 24.0f) < 3.0f) c = {230, 230, 240};
  if (px > 134.0f && px < 156.0f && std::fabs((py - 62.0f) - (px - 134.0f) * 0.9f - 6.0f) < 2.5f) c = {230, 230, 240};
  if (er < 18.0f) c = mix({60, 90, 170}, {20, 30, 80}, er / 18.0f);
  // Five lines of small print, centred, of different lengths.
  static const float kLengths[5] = {180.0f, 150.0f, 196.0f, 120.0f, 90.0f};
  for (int line = 0; line < 5; ++line) {
    const float top = 104.0f + 14.0f * static_cast<float>(line);
    const float half = kLengths[line] / 2.0f;
    if (py > top && py < top + 5.0f && std::fabs(px - 128.0f) < half) {
      // Words: gaps every so often.
      const int word = static_cast<int>((px - 128.0f + half) / 9.0f);
      if (hash01(word, line) > 0.18f || std::fmod(px, 9.0f) > 2.0f) c = {150, 150, 166};
    }
  }
  return opaque(c);
}

}  // namespace

std::vector<kitbytes::NativeTexture> frontEndTextures() {
  std::vector<kitbytes::NativeTexture> out;
  // The main menu's background.
  out.push_back(picture16("main_menu_bg", kSide, kSide, mainMenuRoom));
  out.push_back(picture32("monitor_highlight", 64, 64, "monitor_highlight_alpha", monitorGlare));
  out.push_back(maskOf("monitor_highlight_alpha", 64, 64, monitorGlare));
  for (int i = 0; i < 20; ++i)
    out.push_back(picture32("pipehighlight_" + std::to_string(i), 32, 16, "", halved([i](int x, int y) { return pipeGlint(x, y, i); })));
  for (int i = 0; i < 20; ++i)
    out.push_back(picture32("lights_" + std::to_string(i), 32, 32, "", halved([i](int x, int y) { return lightsFrame(x, y, i); })));
  for (int i = 0; i < 21; ++i)
    out.push_back(picture32("clock_" + std::to_string(i), 32, 32, "", halved([i](int x, int y) { return clockFrame(x, y, i); })));
  // The level select's background.
  out.push_back(picture16("lev_mov_bon_full_bg", kSide, kSide, controlRoom));
  for (int i = 0; i < 5; ++i)
    out.push_back(picture32("flashpanel_" + std::to_string(i), 64, 16, "", [i](int x, int y) { return flashPanelFrame(x, y, i); }));
  for (int i = 0; i < 5; ++i)
    out.push_back(picture32("siren_" + std::to_string(i), 32, 32, "", halved([i](int x, int y) { return sirenFrame(x, y, i); })));
  for (int i = 0; i < 5; ++i)
    out.push_back(picture32("starburst_" + std::to_string(i), 32, 32, "", halved([i](int x, int y) { return starburstFrame(x, y, i); })));
  // The menu tree's picture pads.
  addPad(out, "start_button", 7);
  addPad(out, "option_button", 2);
  addPad(out, "quimbles_button", 1);
  addPad(out, "mainbutton", 0);
  addPad(out, "audio", 3);
  addPad(out, "controller", 4);
  addPad(out, "center", 5);
  addPad(out, "creditsbutton", 6);
  // The saved-game list's arrows and their masks.
  auto up = [](int x, int y) { return arrow(x, y, true); };
  auto down = [](int x, int y) { return arrow(x, y, false); };
  out.push_back(picture32("up_arrow_off", 32, 32, "up_arrow_alpha", up));
  out.push_back(maskOf("up_arrow_alpha", 32, 32, up));
  out.push_back(picture32("down_arrow_off", 32, 32, "down_arrow_alpha", down));
  out.push_back(maskOf("down_arrow_alpha", 32, 32, down));
  // The side arrows (the galleries and the centre screen): the same arrow
  // turned on its side.
  auto left = [](int x, int y) { return arrow(y, x, true); };
  auto right = [](int x, int y) { return arrow(y, x, false); };
  out.push_back(picture32("left_arrow_off", 32, 32, "left_arrow_alpha", left));
  out.push_back(maskOf("left_arrow_alpha", 32, 32, left));
  out.push_back(picture32("right_arrow_off", 32, 32, "right_arrow_alpha", right));
  out.push_back(maskOf("right_arrow_alpha", 32, 32, right));
  return out;
}

std::vector<kitbytes::NativeTexture> splashTextures() {
  return {picture16("full_bg", kSide, kSide, titleNight), picture32("loadbar", 128, 16, "", loadBar)};
}

std::vector<std::pair<std::string, Bytes>> files() { return {{"xtext/Davi.png", png(256, 192, legalPicture)}}; }

}  // namespace demoscreens
