#include "DemoTallyAssets.h"

#include <algorithm>
#include <cmath>

#include "DemoPicture.h"

namespace demotally {

namespace {

using demopicture::cover;
using demopicture::picture32;
using kitbytes::Rgba;

Rgba withAlpha(Rgba c, float a) {
  c.a = static_cast<uint8_t>(std::round(std::min(1.0f, std::max(0.0f, a)) * c.a));
  return c;
}

// The door, 32 x 64 (row 0 at the top): a grey stone frame with a rounded
// top around purple planks, a gold ring for a handle. Signed distance to the
// outline: inside negative.
float doorOutline(float px, float py, float inset) {
  const float cx = 16.0f, top = 16.0f, r = 15.0f - inset;
  if (py < top) return std::hypot(px - cx, py - top) - r;
  const float side = std::fabs(px - cx) - r;
  const float bottom = py - (63.0f - inset);
  return std::max(side, bottom);
}

Rgba door(int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float outer = doorOutline(px, py, 0.0f);
  if (outer > 1.0f) return {0, 0, 0, 0};
  Rgba c;
  if (doorOutline(px, py, 3.0f) > 0.0f) {
    // The stone frame, lighter towards the top.
    const uint8_t g = static_cast<uint8_t>(170 - py);
    c = {g, g, static_cast<uint8_t>(g + 10), 255};
  } else {
    // Planks: darker seams every 6 pixels.
    const bool seam = static_cast<int>(px - 4.0f) % 6 == 0;
    c = seam ? Rgba{70, 30, 90, 255} : Rgba{130, 60, 160, 255};
    // The handle ring.
    const float ring = std::hypot(px - 22.0f, py - 40.0f);
    if (std::fabs(ring - 2.5f) < 1.0f) c = {250, 210, 60, 255};
  }
  return withAlpha(c, cover(outer));
}

Rgba doorMask(int x, int y) {
  const uint8_t a = door(x, y).a;
  return {a, a, a, 255};
}

// The burst, 64 x 64: twelve golden rays around a bright centre, fading
// out towards the rim.
Rgba burst(int x, int y) {
  const float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 32.0f;
  const float r = std::hypot(dx, dy);
  if (r > 31.0f) return {0, 0, 0, 0};
  const float angle = std::atan2(dy, dx);
  const float ray = 0.5f + 0.5f * std::cos(12.0f * angle);
  const float fall = 1.0f - r / 31.0f;
  float a = std::max(ray * ray * fall, r < 8.0f ? 1.0f - r / 12.0f : 0.0f);
  a = std::min(1.0f, 1.6f * a);
  const uint8_t g = static_cast<uint8_t>(200 + 55 * fall);
  return withAlpha(Rgba{255, g, static_cast<uint8_t>(60 + 120 * fall * fall), 255}, a);
}

Rgba burstMask(int x, int y) {
  const uint8_t a = burst(x, y).a;
  return {a, a, a, 255};
}

}  // namespace

std::vector<kitbytes::NativeTexture> hudTextures() {
  return {picture32("bonus_door", 32, 64, "bonus_door_alpha", door),
          picture32("bonus_door_alpha", 32, 64, "", doorMask),
          picture32("bonus_door_burst", 64, 64, "bonus_door_burst_alpha", burst),
          picture32("bonus_door_burst_alpha", 64, 64, "", burstMask)};
}

}  // namespace demotally
