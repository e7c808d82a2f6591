#include "DemoPauseAssets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "DemoPicture.h"

namespace demopause {

namespace {

using demopicture::cover;
using demopicture::picture32;
using kitbytes::Rgba;

constexpr int kSize = 64;

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, std::round(v)))); }

Rgba mix(Rgba a, Rgba b, float t) {
  auto m = [t](uint8_t x, uint8_t y) { return clampByte(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// `over` painted on `under` with coverage t (0 to 1), alphas combined.
Rgba paint(Rgba under, Rgba over, float t) {
  if (t <= 0.0f) return under;
  const float oa = over.a / 255.0f * t;
  const float ua = under.a / 255.0f;
  const float a = oa + ua * (1.0f - oa);
  if (a <= 0.0f) return {0, 0, 0, 0};
  auto c = [oa, ua, a](uint8_t o, uint8_t u) { return clampByte((o * oa + u * ua * (1.0f - oa)) / a); };
  return {c(over.r, under.r), c(over.g, under.g), c(over.b, under.b), clampByte(a * 255.0f)};
}

// Signed distance to an ellipse (approximate: scaled radius), negative
// inside.
float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

// Signed distance to an axis-aligned box with rounded corners.
float roundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f;
  const float hx = (x1 - x0) / 2.0f - r, hy = (y1 - y0) / 2.0f - r;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A dark outline of two pixels under the shape of distance d, the fill
// inside it.
Rgba outlined(Rgba under, float d, Rgba fill) {
  under = paint(under, {25, 20, 35, 255}, cover(d - 2.0f));
  return paint(under, fill, cover(d));
}

// The mouse, facing right: grey body and head, pink ears, nose and tail,
// a black eye (pixel centres at +0.5).
Rgba mouse(int ix, int iy) {
  const float x = ix + 0.5f, y = iy + 0.5f;
  Rgba c{0, 0, 0, 0};
  // The tail: a curve from the body's back to the lower left.
  const float tailY = 44.0f + 8.0f * std::sin((x - 4.0f) / 10.0f);
  if (x > 3.0f && x < 16.0f) c = outlined(c, std::fabs(y - tailY) - 1.5f, {235, 150, 170, 255});
  const float body = ellipse(x, y, 27.0f, 40.0f, 15.0f, 11.0f);
  const float head = ellipse(x, y, 45.0f, 32.0f, 11.0f, 9.0f);
  const float snout = ellipse(x, y, 54.0f, 35.0f, 6.0f, 4.5f);
  const float ear = ellipse(x, y, 40.0f, 20.0f, 7.0f, 7.5f);
  c = outlined(c, std::min(std::min(body, head), std::min(snout, ear)), {165, 165, 180, 255});
  // Shading: the belly lighter.
  if (body < 0.0f && y > 42.0f) c = paint(c, {205, 205, 215, 255}, cover(ellipse(x, y, 27.0f, 46.0f, 11.0f, 5.0f)));
  c = paint(c, {240, 160, 185, 255}, cover(ellipse(x, y, 40.0f, 20.0f, 4.5f, 5.0f)));
  c = paint(c, {20, 15, 25, 255}, cover(ellipse(x, y, 48.0f, 30.0f, 2.2f, 2.4f)));
  c = paint(c, {255, 255, 255, 255}, cover(ellipse(x, y, 48.8f, 29.2f, 0.8f, 0.8f)));
  c = paint(c, {230, 90, 130, 255}, cover(ellipse(x, y, 59.0f, 34.5f, 2.5f, 2.5f)));
  // Feet.
  for (float fx : {19.0f, 33.0f}) c = outlined(c, ellipse(x, y, fx, 51.0f, 4.0f, 2.5f), {235, 150, 170, 255});
  return c;
}

// The coin of the screams: a gold disc with a rim and a screaming face
// (two eyes, an open mouth).
Rgba screamCoin(int ix, int iy) {
  const float x = ix + 0.5f, y = iy + 0.5f;
  Rgba c{0, 0, 0, 0};
  const float disc = ellipse(x, y, 32.0f, 32.0f, 29.0f, 29.0f);
  const float shine = std::max(0.0f, std::min(1.0f, (64.0f - x - y) / 64.0f));
  c = outlined(c, disc, mix({215, 150, 20, 255}, {255, 225, 90, 255}, shine));
  // The rim's inner groove.
  c = paint(c, {160, 100, 10, 255}, cover(std::fabs(ellipse(x, y, 32.0f, 32.0f, 24.0f, 24.0f)) - 1.0f));
  // The face.
  for (float ex : {23.0f, 41.0f}) {
    c = paint(c, {70, 35, 5, 255}, cover(ellipse(x, y, ex, 24.0f, 3.5f, 5.0f)));
    c = paint(c, {255, 250, 220, 255}, cover(ellipse(x, y, ex + 1.0f, 22.5f, 1.0f, 1.2f)));
  }
  c = paint(c, {70, 35, 5, 255}, cover(ellipse(x, y, 32.0f, 42.0f, 7.0f, 9.0f)));
  c = paint(c, {190, 40, 40, 255}, cover(ellipse(x, y, 32.0f, 45.5f, 4.0f, 4.0f)));
  return c;
}

// The canister: a steel cylinder with a lid, a glowing green window and
// band, lit from the left.
Rgba canister(int ix, int iy) {
  const float x = ix + 0.5f, y = iy + 0.5f;
  Rgba c{0, 0, 0, 0};
  const float shade = std::max(0.0f, std::min(1.0f, (x - 14.0f) / 36.0f));
  const Rgba steel = mix({215, 220, 230, 255}, {95, 100, 115, 255}, shade);
  // Body, then lid and foot.
  c = outlined(c, roundedBox(x, y, 16.0f, 12.0f, 48.0f, 58.0f, 5.0f), steel);
  c = outlined(c, roundedBox(x, y, 20.0f, 4.0f, 44.0f, 13.0f, 3.0f), mix(steel, {60, 60, 70, 255}, 0.3f));
  c = paint(c, mix(steel, {50, 50, 60, 255}, 0.4f), cover(roundedBox(x, y, 16.0f, 52.0f, 48.0f, 58.0f, 3.0f)));
  // The window with its glow.
  const float window = roundedBox(x, y, 22.0f, 20.0f, 42.0f, 46.0f, 4.0f);
  c = paint(c, {20, 60, 30, 255}, cover(window + 1.0f));
  const float glow = std::max(0.0f, std::min(1.0f, -window / 8.0f));
  c = paint(c, mix({40, 170, 70, 255}, {170, 255, 150, 255}, glow), cover(window + 2.5f));
  // Bubbles.
  c = paint(c, {220, 255, 210, 255}, cover(ellipse(x, y, 28.0f, 38.0f, 2.0f, 2.0f)));
  c = paint(c, {220, 255, 210, 255}, cover(ellipse(x, y, 35.0f, 29.0f, 1.5f, 1.5f)));
  // The highlight stripe.
  c = paint(c, {255, 255, 255, 200}, cover(std::fabs(x - 19.5f) - 1.0f) * (y > 16.0f && y < 50.0f ? 1.0f : 0.0f));
  return c;
}

template <class F>
void iconWithMask(std::vector<kitbytes::NativeTexture>& out, const std::string& name, F colour) {
  const std::string mask = name + "_alpha";
  out.push_back(picture32(name, kSize, kSize, mask, colour));
  out.push_back(picture32(mask, kSize, kSize, "", [colour](int x, int y) {
    const uint8_t a = colour(x, y).a;
    return Rgba{a, a, a, 255};
  }));
}

}  // namespace

std::vector<kitbytes::NativeTexture> pauseIconTextures() {
  std::vector<kitbytes::NativeTexture> out;
  iconWithMask(out, "mouse_icon", mouse);
  iconWithMask(out, "scream_icon", screamCoin);
  iconWithMask(out, "cannister_icon", canister);
  return out;
}

}  // namespace demopause
