#include "DemoOptionsAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "DemoPicture.h"

namespace demooptions {

namespace {

using demopicture::cover;
using demopicture::picture32;
using demopicture::Rgb;
using demopicture::mix;
using demopicture::opaque;
using demopicture::withAlpha;
using demopicture::hash01;
using demopicture::picture16;
using demopicture::maskOf;
using kitbytes::Rgba;

constexpr float kPi = 3.14159265358979f;

// Signed distance to a box of half sizes (hx, hy) centred at the origin,
// with round corners of radius r (negative inside).
float roundBox(float px, float py, float hx, float hy, float r) {
  const float qx = std::fabs(px) - (hx - r), qy = std::fabs(py) - (hy - r);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Where a texture stands on the screen: pixel (x, y) of a W x H texture
// stretched over the screen box from (x0, y0), w x h, v upwards.
struct Place {
  float x0, y0, w, h;
  int W, H;
  float u(int x) const { return x0 + (static_cast<float>(x) + 0.5f) * w / static_cast<float>(W); }
  float v(int y) const { return y0 + h - (static_cast<float>(y) + 0.5f) * h / static_cast<float>(H); }
  // The size of one texel in screen units (the larger side), for smoothing.
  float texel() const { return std::max(w / static_cast<float>(W), h / static_cast<float>(H)); }
};

// A picture with its mask "<name>_alpha".
template <class F>
void addMasked(std::vector<kitbytes::NativeTexture>& out, const std::string& name, uint32_t w, uint32_t h, F colour) {
  out.push_back(picture32(name, w, h, name + "_alpha", colour));
  out.push_back(maskOf(name + "_alpha", w, h, colour));
}

// ---- the audio options ------------------------------------------------------------------------------

// The attic room (396 x 480 on the screen): wooden planks, the floor
// boards at the bottom, and under the roof three windows onto the sky (the
// same places as the windows' own picture, which is drawn in front of the
// clouds).
const Place kAudioRoom{0.0f, 0.0f, 396.0f, 480.0f, 128, 256};

// The three windows' centres, half sizes and corner radius.
const float kWindowCentres[3] = {100.0f, 218.0f, 336.0f};
constexpr float kWindowY = 424.0f;

// Inside a window: 1 on the pane, 2 on its frame or cross, 0 outside.
int windowPart(float u, float v) {
  for (float cx : kWindowCentres) {
    const float d = roundBox(u - cx, v - kWindowY, 48.0f, 44.0f, 10.0f);
    if (d < -6.0f) return std::fabs(u - cx) < 2.5f || std::fabs(v - kWindowY) < 2.5f ? 2 : 1;
    if (d < 0.0f) return 2;
  }
  return 0;
}

Rgb plankWall(float u, float v) {
  const int plank = static_cast<int>(u / 33.0f);
  Rgb c = mix({176, 118, 70}, {150, 96, 56}, hash01(plank, 7));
  const float grain = 0.5f + 0.5f * std::sin(v * 0.09f + 3.0f * hash01(plank, 11) + std::sin(u * 0.2f));
  c = mix(c, {128, 80, 44}, 0.25f * grain);
  if (std::fmod(u, 33.0f) < 2.0f) c = {96, 58, 32};
  return c;
}

Rgba audioRoom(int x, int y) {
  const float u = kAudioRoom.u(x), v = kAudioRoom.v(y);
  const int window = windowPart(u, v);
  if (window == 1) return opaque(mix({120, 170, 230}, {200, 225, 250}, (480.0f - v) / 116.0f));
  if (window == 2) return opaque({235, 228, 210});
  if (v < 64.0f) {
    const float board = std::fmod(v, 16.0f);
    Rgb c = mix({92, 54, 30}, {70, 40, 22}, hash01(static_cast<int>(v / 16.0f), 3));
    if (board < 1.5f) c = {40, 22, 12};
    return opaque(c);
  }
  if (v < 70.0f) return opaque({70, 44, 26});  // the skirting board
  return opaque(plankWall(u, v));
}

// The windows (364 x 116 from (36, 364)): three panes cut into the wall,
// each with a frame and a cross; the panes are clear, so the clouds and the
// sky behind show.
const Place kWindows{36.0f, 364.0f, 364.0f, 116.0f, 128, 64};

Rgba audioWindows(int x, int y) {
  const float u = kWindows.u(x), v = kWindows.v(y);
  const int window = windowPart(u, v);
  if (window == 1) return {0, 0, 0, 0};
  if (window == 2) return opaque({235, 228, 210});
  return opaque(plankWall(u, v));
}

// A cloud field (64 x 16, shown 360 x 116): soft white puffs, periodic in x;
// frame i of 45 shifts the field by i / 45 of its width.
Rgba cloudFrame(int x, int y, int frame) {
  const float shift = 64.0f * static_cast<float>(frame) / 45.0f;
  const float px = std::fmod(static_cast<float>(x) + 0.5f + shift, 64.0f), py = static_cast<float>(y) + 0.5f;
  float a = 0.0f;
  for (int k = 0; k < 7; ++k) {
    const float cx = 64.0f * hash01(k, 1), cy = 4.0f + 8.0f * hash01(k, 2), r = 3.0f + 4.0f * hash01(k, 3);
    for (float wrap : {-64.0f, 0.0f, 64.0f}) {
      const float dx = (px - cx - wrap) / (1.8f * r), dy = (py - cy) / r;
      a = std::max(a, std::exp(-(dx * dx + dy * dy)));
    }
  }
  if (a < 0.05f) return {0, 0, 0, 0};
  return withAlpha(mix({200, 210, 230}, {255, 255, 255}, a), std::min(1.0f, a * 1.3f));
}

// The loudspeaker (285 x 366 from (30, 114)): a tall cabinet at the left
// with a tweeter and a woofer, a lamp on a stalk on top of it; clear
// elsewhere.
const Place kSpeaker{30.0f, 114.0f, 285.0f, 366.0f, 64, 128};

Rgba speakerBody(int x, int y) {
  const float u = kSpeaker.u(x), v = kSpeaker.v(y), t = kSpeaker.texel();
  // The cabinet.
  const float d = roundBox(u - 98.0f, v - 226.0f, 60.0f, 106.0f, 12.0f);
  if (d < 0.0f) {
    Rgb c = mix({96, 52, 110}, {58, 28, 70}, (332.0f - v) / 212.0f);
    if (d > -5.0f) c = {190, 150, 210};
    const float tweeter = std::hypot(u - 98.0f, v - 292.0f), woofer = std::hypot(u - 98.0f, v - 196.0f);
    if (tweeter < 20.0f) c = tweeter > 15.0f ? Rgb{30, 20, 36} : mix({220, 210, 230}, {120, 110, 140}, tweeter / 15.0f);
    if (woofer < 46.0f) {
      c = woofer > 40.0f ? Rgb{30, 20, 36} : mix({60, 55, 70}, {20, 18, 26}, woofer / 40.0f);
      if (woofer < 12.0f) c = mix({150, 140, 170}, {80, 70, 100}, woofer / 12.0f);
      if (std::fabs(woofer - 26.0f) < 1.5f) c = {90, 84, 104};
    }
    return withAlpha(c, cover(d / t));
  }
  // The lamp: a stalk and a round bulb.
  if (std::fabs(u - 98.0f) < 3.0f && v > 332.0f && v < 404.0f) return opaque({60, 60, 70});
  const float bulb = std::hypot(u - 98.0f, v - 416.0f) - 16.0f;
  if (bulb < 0.0f) return withAlpha(mix({255, 250, 200}, {250, 200, 80}, (bulb + 16.0f) / 16.0f), cover(bulb / t));
  return {0, 0, 0, 0};
}

// The control panel (462 x 480 from (168, 0)): a framed, rivetted panel on
// the right where the sliders and the switch stand, clear on the left.
const Place kPanel{168.0f, 0.0f, 462.0f, 480.0f, 128, 128};

Rgba audioPanel(int x, int y) {
  const float u = kPanel.u(x), v = kPanel.v(y), t = kPanel.texel();
  const float d = roundBox(u - 478.0f, v - 240.0f, 148.0f, 222.0f, 20.0f);
  if (d > 0.0f) {
    // Right of the room: the dark back of the attic, behind the panel.
    if (u >= 392.0f) return opaque(mix({52, 36, 30}, {30, 20, 18}, (480.0f - v) / 480.0f));
    return {0, 0, 0, 0};
  }
  Rgb c = mix({34, 52, 96}, {14, 22, 48}, (462.0f - v) / 444.0f);
  if (d > -9.0f) c = mix({200, 215, 235}, {110, 125, 150}, (d + 9.0f) / 9.0f);
  // Rivets along the frame.
  for (float rx : {342.0f, 614.0f})
    for (int k = 0; k < 8; ++k)
      if (std::hypot(u - rx, v - (40.0f + 57.0f * static_cast<float>(k))) < 4.0f) c = {230, 235, 245};
  return withAlpha(c, cover(d / t));
}

// ---- the controller options -------------------------------------------------------------------------

// The label plate (178 x 41): a dark rounded plate with a light rim.
Rgba keyPlate(int x, int y) {
  const float px = static_cast<float>(x) + 0.5f - 64.0f, py = static_cast<float>(y) + 0.5f - 16.0f;
  const float d = roundBox(px, py, 63.0f, 15.0f, 8.0f);
  if (d > 1.0f) return {0, 0, 0, 0};
  Rgb c = mix({44, 50, 70}, {16, 18, 30}, static_cast<float>(y) / 31.0f);
  if (d > -2.0f) c = {170, 190, 220};
  return withAlpha(c, 0.9f * cover(d));
}

// The pattern behind the controller screen (full screen and beyond): deep
// blue rings about the centre with the four face-button symbols tiled over.
Rgba controllerPattern(int x, int y) {
  const float u = (static_cast<float>(x) + 0.5f) * 760.0f / 256.0f - 60.0f;
  const float v = 540.0f - (static_cast<float>(y) + 0.5f) * 600.0f / 256.0f;
  const float r = std::hypot(u - 320.0f, v - 240.0f);
  Rgb c = mix({22, 34, 84}, {8, 12, 40}, r / 420.0f);
  if (std::fmod(r, 60.0f) < 3.0f) c = mix(c, {60, 90, 170}, 0.6f);
  // The symbols, one per 80-unit tile, in turn.
  const int tx = static_cast<int>(std::floor(u / 80.0f)), ty = static_cast<int>(std::floor(v / 80.0f));
  const float lx = u - (static_cast<float>(tx) + 0.5f) * 80.0f, ly = v - (static_cast<float>(ty) + 0.5f) * 80.0f;
  const int symbol = ((tx + 2 * ty) % 4 + 4) % 4;
  bool mark = false;
  switch (symbol) {
    case 0: mark = std::fabs(std::hypot(lx, ly) - 12.0f) < 2.0f; break;
    case 1: mark = std::fabs(lx - ly) < 2.5f || std::fabs(lx + ly) < 2.5f; mark = mark && std::fabs(lx) < 11.0f; break;
    case 2: mark = std::fabs(roundBox(lx, ly, 11.0f, 11.0f, 0.0f)) < 2.0f; break;
    default: {
      const float e1 = ly + 9.0f, e2 = 14.0f - ly - 1.73f * std::fabs(lx);
      mark = (e1 >= 0.0f && e2 >= 0.0f) && (e1 < 2.5f || e2 < 3.0f);
      break;
    }
  }
  if (mark) c = mix(c, {90, 130, 220}, 0.5f);
  return opaque(c);
}

// The pad (344 x 232 from (61, 134)): its controls where the labels' lines
// end: L1 (112, 338), R1 (323, 305), TRIANGLE (313, 235), SQUARE
// (285, 208), CIRCLE (350, 192), X (313, 174), the right stick (255, 160),
// the left stick (157, 185); the direction pad left above the left stick.
const Place kPad{61.0f, 134.0f, 344.0f, 232.0f, 128, 128};

Rgba controllerArt(int x, int y) {
  const float u = kPad.u(x), v = kPad.v(y), t = kPad.texel();
  // The shoulder buttons behind the body.
  const float l1 = roundBox(u - 112.0f, v - 334.0f, 34.0f, 14.0f, 7.0f);
  const float r1 = roundBox(u - 323.0f, v - 301.0f, 34.0f, 14.0f, 7.0f);
  // The body: a wide rounded box with two grips.
  float body = roundBox(u - 232.0f, v - 236.0f, 150.0f, 66.0f, 40.0f);
  body = std::min(body, std::hypot((u - 130.0f) * 0.8f, v - 180.0f) - 58.0f);
  body = std::min(body, std::hypot((u - 330.0f) * 0.8f, v - 180.0f) - 58.0f);
  const float shape = std::min(body, std::min(l1, r1));
  if (shape > 0.5f * t) return {0, 0, 0, 0};
  Rgb c;
  if (body > 0.0f) {
    c = mix({150, 155, 170}, {90, 95, 110}, (v - 290.0f) / 60.0f);
    if (std::min(l1, r1) > -3.0f) c = {210, 215, 230};
  } else {
    c = mix({70, 74, 90}, {36, 38, 50}, (300.0f - v) / 150.0f);
    if (body > -4.0f) c = {150, 156, 176};
  }
  // The face buttons: triangle green, square pink, circle red, X blue.
  const struct {
    float x, y;
    Rgb colour;
    int symbol;
  } faces[4] = {{313.0f, 235.0f, {90, 210, 160}, 0}, {285.0f, 208.0f, {230, 130, 200}, 1},
                {350.0f, 192.0f, {240, 90, 90}, 2},  {313.0f, 174.0f, {120, 150, 240}, 3}};
  for (const auto& f : faces) {
    const float lx = u - f.x, ly = v - f.y, r = std::hypot(lx, ly);
    if (r > 13.0f) continue;
    c = r > 11.0f ? Rgb{20, 20, 26} : Rgb{44, 46, 58};
    bool mark = false;
    switch (f.symbol) {
      case 0: {
        const float e1 = ly + 4.5f, e2 = 6.5f - ly - 1.73f * std::fabs(lx);
        mark = e1 >= 0.0f && e2 >= 0.0f && (e1 < 1.6f || e2 < 2.0f);
        break;
      }
      case 1: mark = std::fabs(roundBox(lx, ly, 5.0f, 5.0f, 0.0f)) < 1.2f; break;
      case 2: mark = std::fabs(r - 5.0f) < 1.3f; break;
      default: mark = (std::fabs(lx - ly) < 1.5f || std::fabs(lx + ly) < 1.5f) && std::fabs(lx) < 5.5f; break;
    }
    if (mark) c = f.colour;
  }
  // The sticks.
  static const float kSticks[2][2] = {{255.0f, 160.0f}, {157.0f, 185.0f}};
  for (const auto& s : kSticks) {
    const float r = std::hypot(u - s[0], v - s[1]);
    if (r < 20.0f) c = r > 17.0f ? Rgb{16, 16, 20} : mix({90, 92, 104}, {30, 30, 38}, r / 17.0f);
  }
  // The direction pad.
  const float dx = u - 118.0f, dy = v - 244.0f;
  if ((std::fabs(dx) < 6.0f && std::fabs(dy) < 18.0f) || (std::fabs(dy) < 6.0f && std::fabs(dx) < 18.0f))
    c = {28, 28, 34};
  return withAlpha(c, cover(shape / t));
}

// ---- the centre screen --------------------------------------------------------------------------------

// The test card (712 x 552 from (-38, -36)): a grid about the screen's
// centre, a circle, colour bars, and the screen's own edges marked by a
// dashed white frame with inward arrows at the middle of each side.
Rgba testCard(int x, int y) {
  const float u = (static_cast<float>(x) + 0.5f) * 712.0f / 256.0f - 38.0f;
  const float v = 516.0f - (static_cast<float>(y) + 0.5f) * 552.0f / 256.0f;
  Rgb c = {36, 40, 52};
  const float gx = std::fabs(std::fmod(std::fabs(u - 320.0f) + 20.0f, 40.0f) - 20.0f);
  const float gy = std::fabs(std::fmod(std::fabs(v - 240.0f) + 20.0f, 40.0f) - 20.0f);
  if (gx > 18.5f || gy > 18.5f) c = {90, 96, 116};
  const float r = std::hypot(u - 320.0f, v - 240.0f);
  if (r < 150.0f && std::fabs(v - 240.0f) < 40.0f && std::fabs(u - 320.0f) < 140.0f) {
    static const Rgb bars[7] = {{230, 230, 230}, {230, 230, 40}, {40, 230, 230}, {40, 230, 40},
                                {230, 40, 230},  {230, 40, 40},  {40, 40, 230}};
    c = bars[std::min(6, static_cast<int>((u - 180.0f) / 40.0f))];
  }
  if (std::fabs(r - 150.0f) < 2.5f) c = {240, 240, 240};
  if ((std::fabs(u - 320.0f) < 1.5f || std::fabs(v - 240.0f) < 1.5f) && r < 170.0f) c = {240, 240, 240};
  // The screen's edges, dashed, and the arrows pointing in.
  const bool onEdgeX = (std::fabs(u - 4.0f) < 3.0f || std::fabs(u - 636.0f) < 3.0f) && v > 0.0f && v < 480.0f;
  const bool onEdgeY = (std::fabs(v - 4.0f) < 3.0f || std::fabs(v - 476.0f) < 3.0f) && u > 0.0f && u < 640.0f;
  if ((onEdgeX && std::fmod(v, 24.0f) < 14.0f) || (onEdgeY && std::fmod(u, 24.0f) < 14.0f)) c = {250, 250, 250};
  const float ax = std::min(u, 640.0f - u), ay = std::min(v, 480.0f - v);
  if (ax > 8.0f && ax < 30.0f && std::fabs(v - 240.0f) < (30.0f - ax) * 0.6f) c = {250, 200, 60};
  if (ay > 8.0f && ay < 30.0f && std::fabs(u - 320.0f) < (30.0f - ay) * 0.6f) c = {250, 200, 60};
  // Outside the screen: darker, so a shifted picture shows where it went.
  if (u < 0.0f || u > 640.0f || v < 0.0f || v > 480.0f) c = mix(c, {10, 10, 16}, 0.5f);
  return opaque(c);
}

// A four-pointed sparkle of strength s (0..1) at (cx, cy) in a strip.
float sparkle(float px, float py, float cx, float cy, float s) {
  const float dx = std::fabs(px - cx), dy = std::fabs(py - cy);
  const float core = std::exp(-(dx * dx + dy * dy) / (1.5f + 2.0f * s));
  const float rays = std::exp(-dy * dy / 0.5f) * std::exp(-dx / (1.0f + 6.0f * s)) +
                     std::exp(-dx * dx / 0.5f) * std::exp(-dy / (0.5f + 2.0f * s));
  return std::min(1.0f, s * (core + 0.8f * rays));
}

// The upper star (32 x 8, 14 frames): one twinkle that swells and fades.
Rgba upperStar(int x, int y, int frame) {
  const float s = std::sin(kPi * (static_cast<float>(frame) + 0.5f) / 14.0f);
  const float a = sparkle(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 16.0f, 4.0f, s);
  if (a < 0.02f) return {0, 0, 0, 0};
  return withAlpha(mix({255, 230, 150}, {255, 255, 255}, a), a);
}

// The lower star (64 x 8, 30 frames): a shooting star crossing the strip
// with its tail.
Rgba lowerStar(int x, int y, int frame) {
  const float head = -6.0f + 76.0f * static_cast<float>(frame) / 29.0f;
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  float a = sparkle(px, py, head, 4.0f, 0.8f);
  const float behind = head - px;
  if (behind > 0.0f && behind < 24.0f) a = std::max(a, (1.0f - behind / 24.0f) * std::exp(-(py - 4.0f) * (py - 4.0f) / 1.2f));
  if (a < 0.02f) return {0, 0, 0, 0};
  return withAlpha(mix({150, 200, 255}, {255, 255, 255}, a), a);
}

// The glare (32 x 32, 31 frames): a soft diagonal band of light sweeping
// across, faint.
Rgba reflection(int x, int y, int frame) {
  const float pos = -16.0f + 96.0f * static_cast<float>(frame) / 30.0f;
  const float d = (static_cast<float>(x) + 0.5f) + (static_cast<float>(y) + 0.5f) * 0.6f - pos;
  const float a = 0.55f * std::exp(-d * d / 18.0f) + 0.3f * std::exp(-(d + 9.0f) * (d + 9.0f) / 4.0f);
  if (a < 0.02f) return {0, 0, 0, 0};
  return withAlpha({235, 245, 255}, a);
}

}  // namespace

std::vector<kitbytes::NativeTexture> frontEndTextures() {
  std::vector<kitbytes::NativeTexture> out;
  // The audio options.
  out.push_back(picture16("aud_background", 128, 256, audioRoom));
  addMasked(out, "aud_main_frame", 128, 128, audioPanel);
  addMasked(out, "speaker_body", 64, 128, speakerBody);
  addMasked(out, "aud_windows", 128, 64, audioWindows);
  for (int i = 0; i < 45; ++i)
    out.push_back(picture32("cloud_" + std::to_string(i), 64, 16, [i](int x, int y) { return cloudFrame(x, y, i); }));
  // The controller options.
  out.push_back(picture32("controller_key", 128, 32, keyPlate));
  out.push_back(picture16("cont_background", 256, 256, controllerPattern));
  addMasked(out, "controller_art", 128, 128, controllerArt);
  // The centre screen.
  out.push_back(picture16("center_full_bg", 256, 256, testCard));
  for (int i = 0; i < 14; ++i)
    out.push_back(picture32("upper_star_" + std::to_string(i), 32, 8, [i](int x, int y) { return upperStar(x, y, i); }));
  for (int i = 0; i < 30; ++i)
    out.push_back(picture32("lower_star_" + std::to_string(i), 64, 8, [i](int x, int y) { return lowerStar(x, y, i); }));
  for (int i = 0; i < 31; ++i)
    out.push_back(picture32("reflection_" + std::to_string(i), 32, 32, [i](int x, int y) { return reflection(x, y, i); }));
  return out;
}

}  // namespace demooptions
