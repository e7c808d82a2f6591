#include "DemoBonusAssets.h"

#include <cmath>

#include "DemoPicture.h"

namespace demobonus {

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

constexpr int kWidth = 64;
constexpr int kHeight = 128;

// Digits 0..5 on a 3 x 5 grid, one row per entry, bit 2 the left column.
const int kDigits[6][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
};

Rgba shade(Rgba c, float f) {
  auto s = [f](int v) { return static_cast<uint8_t>(std::fmin(255.0f, std::fmax(0.0f, v * f))); };
  return {s(c.r), s(c.g), s(c.b), 255};
}

// Whether (x, y) is on the lit part of digit d drawn from (left, top) with
// cells of `cell` pixels.
bool onDigit(int d, int x, int y, int left, int top, int cell) {
  const int cx = (x - left) / cell, cy = (y - top) / cell;
  if (x < left || y < top || cx > 2 || cy > 4) return false;
  return (kDigits[d][cy] >> (2 - cx)) & 1;
}

// Door n (1..5) of the bonus games.
Rgba door(int n, int x, int y) {
  const Rgba colours[5] = {{40, 150, 160, 255}, {130, 70, 170, 255}, {220, 120, 40, 255}, {70, 160, 70, 255},
                           {190, 50, 60, 255}};
  const Rgba base = colours[n - 1];
  // The frame.
  if (x < 4 || x >= kWidth - 4 || y < 4) return {60, 40, 30, 255};
  if (x < 6 || x >= kWidth - 6 || y < 6) return {110, 80, 50, 255};
  // The number plate with "0n".
  if (x >= 14 && x < 50 && y >= 12 && y < 36) {
    if (onDigit(0, x, y, 19, 14, 4) || onDigit(n, x, y, 35, 14, 4)) return {40, 30, 20, 255};
    return {235, 220, 170, 255};
  }
  // The knob.
  const float kx = x - 52.5f, ky = y - 80.5f;
  const float r = std::sqrt(kx * kx + ky * ky);
  if (r < 4.0f) return r < 2.0f ? Rgba{255, 240, 160, 255} : Rgba{200, 160, 60, 255};
  // Two sunk panels, lit from the top left.
  for (const int top : {44, 88}) {
    const int bottom = top + 32;
    if (x >= 14 && x < 46 && y >= top && y < bottom) {
      if (y == top || x == 14) return shade(base, 0.6f);
      if (y == bottom - 1 || x == 45) return shade(base, 1.3f);
      return shade(base, 0.85f);
    }
  }
  // A soft grain.
  const float grain = 0.95f + 0.05f * std::sin(0.7f * x + 0.15f * y);
  return shade(base, grain);
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  for (int n = 1; n <= 5; ++n)
    out.push_back({"xtext/0" + std::to_string(n) + ".png",
                   demopicture::png(kWidth, kHeight, [n](int x, int y) { return door(n, x, y); })});
  return out;
}

}  // namespace demobonus
