#include "DemoLoadingAssets.h"

#include <cmath>
#include <cstdint>

namespace demoloading {

namespace {

using kitbytes::Bytes;
using kitbytes::Rgba;

constexpr int kSide = 256;
// Screen units (640 x 480, v upwards) to picture pixels (row 0 at the top).
constexpr float kPixelsPerU = kSide / 640.0f;
constexpr float kPixelsPerV = kSide / 480.0f;

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A box in screen units: u from u0 to u1, v from v0 to v1.
struct ScreenBox {
  float u0, v0, u1, v1;
  bool holds(float u, float v, float inset = 0.0f) const {
    return u >= u0 + inset && u <= u1 - inset && v >= v0 + inset && v <= v1 - inset;
  }
};

// The progress bar runs from u 50 to 410 around v 70 (24 high); the lamp
// words stand at (453, 106) and (475, 45).
const ScreenBox kTrough{42.0f, 52.0f, 418.0f, 88.0f};
const ScreenBox kStandbyLamp{440.0f, 96.0f, 610.0f, 142.0f};
const ScreenBox kScareLamp{462.0f, 34.0f, 590.0f, 80.0f};

Rgb sky(float y) {
  const Rgb top{14, 18, 44}, horizon{52, 74, 126};
  return mix(top, horizon, y / 120.0f);
}

// The office floor: tiles in perspective below the horizon (row 120).
Rgb floorAt(float x, float y) {
  const float depth = (y - 118.0f);
  const float z = 2400.0f / depth;               // distance into the picture
  const float across = (x - 128.0f) * z / 120.0f;
  const int row = static_cast<int>(std::floor(z / 12.0f));
  const int column = static_cast<int>(std::floor(across / 14.0f + 1000.0f));
  const bool dark = ((row + column) & 1) != 0;
  const Rgb a{54, 58, 80}, b{74, 80, 104};
  const Rgb fog{52, 74, 126};
  return mix(dark ? a : b, fog, std::fmax(0.0f, 1.0f - depth / 60.0f) * 0.6f);
}

bool inCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// A desk: top, front and two legs, on the floor.
bool desk(float x, float y, float left, float top, float width, Rgb* out) {
  const Rgb wood{120, 78, 44}, edge{160, 108, 62}, shade{78, 50, 30};
  if (x >= left && x < left + width && y >= top && y < top + 5.0f) {
    *out = edge;
    return true;
  }
  if (x >= left + 2.0f && x < left + width - 2.0f && y >= top + 5.0f && y < top + 22.0f) {
    *out = mix(wood, shade, (y - top - 5.0f) / 17.0f);
    return true;
  }
  if (y >= top + 22.0f && y < top + 40.0f &&
      ((x >= left + 4.0f && x < left + 8.0f) || (x >= left + width - 8.0f && x < left + width - 4.0f))) {
    *out = shade;
    return true;
  }
  return false;
}

// The quimble waiting on the floor: a green body with two eyes.
bool quimble(float x, float y, Rgb* out) {
  const float cx = 84.0f, cy = 122.0f;
  if (inCircle(x, y, cx - 13.0f, cy - 10.0f, 7.0f) || inCircle(x, y, cx + 13.0f, cy - 10.0f, 7.0f)) {
    const bool pupil = inCircle(x, y, cx - 11.0f, cy - 9.0f, 3.0f) || inCircle(x, y, cx + 15.0f, cy - 9.0f, 3.0f);
    *out = pupil ? Rgb{16, 16, 24} : Rgb{240, 240, 230};
    return true;
  }
  if (inCircle(x, y, cx, cy, 30.0f) && y < cy + 24.0f) {
    const float light = 1.0f - ((x - cx + 12.0f) * (x - cx + 12.0f) + (y - cy + 14.0f) * (y - cy + 14.0f)) / 2500.0f;
    *out = mix(Rgb{50, 110, 40}, Rgb{140, 220, 100}, std::fmax(0.0f, light));
    return true;
  }
  // Its shadow on the floor.
  if (y >= cy + 24.0f && y < cy + 30.0f && std::fabs(x - cx) < 26.0f - (y - cy - 24.0f) * 2.0f) {
    *out = Rgb{28, 30, 44};
    return true;
  }
  return false;
}

// A lamp panel: a dark face inside a bright metal rim.
bool lamp(const ScreenBox& box, float u, float v, Rgb* out) {
  if (!box.holds(u, v)) return false;
  if (box.holds(u, v, 5.0f))
    *out = Rgb{18, 16, 20};
  else
    *out = box.holds(u, v, 2.5f) ? Rgb{96, 100, 112} : Rgb{190, 196, 210};
  return true;
}

Rgb pixel(int px, int py) {
  const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
  const float u = x / kPixelsPerU, v = (kSide - y) / kPixelsPerV;
  Rgb c;
  if (lamp(kStandbyLamp, u, v, &c) || lamp(kScareLamp, u, v, &c)) return c;
  if (kTrough.holds(u, v)) return kTrough.holds(u, v, 4.0f) ? Rgb{10, 22, 34} : Rgb{130, 170, 200};
  if (quimble(x, y, &c)) return c;
  if (desk(x, y, 150.0f, 104.0f, 84.0f, &c) || desk(x, y, 20.0f, 92.0f, 38.0f, &c)) return c;
  // A window band high on the back wall, with its frames.
  if (y >= 24.0f && y < 70.0f && x >= 108.0f && x < 244.0f) {
    const bool frame = y < 27.0f || y >= 67.0f || static_cast<int>(x - 108.0f) % 34 < 3;
    if (frame) return Rgb{26, 30, 52};
    return mix(Rgb{30, 50, 110}, Rgb{90, 120, 190}, (y - 24.0f) / 46.0f);
  }
  return y < 120.0f ? sky(y) : floorAt(x, y);
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v + 0.5f); }

Bytes picture() {
  kitbytes::PngSpec spec;
  spec.width = kSide;
  spec.height = kSide;
  spec.colourType = 2;
  spec.samples.reserve(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Rgb c = pixel(x, y);
      spec.samples.push_back(byte(c.r));
      spec.samples.push_back(byte(c.g));
      spec.samples.push_back(byte(c.b));
    }
  return kitbytes::png(spec);
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"fescreen/x_dreskf.png", picture()});
  return out;
}

}  // namespace demoloading
