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

// ---- level 3's picture: the garage ------------------------------------------------------------

// Its concrete floor below the back wall's foot (row 132), in perspective,
// with yellow bay lines running into the picture, darker into the distance.
Rgb garageFloorAt(float x, float y) {
  const float depth = y - 130.0f;
  const float z = 2600.0f / depth;
  const float across = (x - 128.0f) * z / 120.0f;
  const Rgb near{112, 112, 118}, far{70, 72, 80};
  Rgb c = mix(far, near, std::fmin(1.0f, depth / 126.0f));
  // Bay lines every 60 across, 2.5 wide.
  const float bay = std::fabs(std::fmod(across + 3000.0f, 60.0f) - 30.0f);
  if (bay > 27.5f) c = mix(c, Rgb{210, 176, 40}, 0.85f);
  // Oil stains.
  if (inCircle(x, y, 70.0f, 196.0f, 10.0f) || inCircle(x, y, 182.0f, 214.0f, 12.0f)) c = mix(c, Rgb{40, 40, 46}, 0.5f);
  return c;
}

// A car seen from behind: its body, the dark rear window, red lamps, tyres
// and its shadow. left and right bound the body, bottom is its ground line.
bool car(float x, float y, float left, float right, float bottom, Rgb paint, Rgb* out) {
  const float width = right - left, mid = (left + right) * 0.5f;
  const float bodyTop = bottom - width * 0.42f, roof = bottom - width * 0.78f;
  // Tyres below the body's sides.
  if (y >= bottom - 4.0f && y < bottom + 6.0f &&
      ((x >= left + 4.0f && x < left + 18.0f) || (x >= right - 18.0f && x < right - 4.0f))) {
    *out = Rgb{20, 20, 22};
    return true;
  }
  // The cabin: narrower towards the roof.
  const float inset = 8.0f + (bodyTop - y) / (bodyTop - roof) * 10.0f;
  if (y >= roof && y < bodyTop && x >= left + inset && x < right - inset) {
    const bool glass = y >= roof + 4.0f && x >= left + inset + 4.0f && x < right - inset - 4.0f;
    *out = glass ? mix(Rgb{30, 38, 60}, Rgb{70, 90, 120}, (y - roof) / (bodyTop - roof)) : paint;
    return true;
  }
  if (y >= bodyTop && y < bottom && x >= left && x < right) {
    // Tail lamps, a number plate, a darker bumper.
    if (y >= bodyTop + 6.0f && y < bodyTop + 13.0f && (x < left + 16.0f || x >= right - 16.0f)) {
      *out = Rgb{230, 40, 30};
    } else if (y >= bodyTop + 14.0f && y < bodyTop + 21.0f && std::fabs(x - mid) < 14.0f) {
      *out = Rgb{230, 230, 220};
    } else if (y >= bottom - 8.0f) {
      *out = Rgb{34, 34, 38};
    } else {
      const float light = 1.0f - (y - bodyTop) / (bottom - bodyTop) * 0.45f;
      *out = Rgb{paint.r * light, paint.g * light, paint.b * light};
    }
    return true;
  }
  // The shadow on the floor.
  if (y >= bottom + 6.0f && y < bottom + 11.0f && x >= left - 4.0f && x < right + 4.0f) {
    *out = Rgb{36, 36, 42};
    return true;
  }
  return false;
}

Rgb garagePixel(int px, int py) {
  const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
  const float u = x / kPixelsPerU, v = (kSide - y) / kPixelsPerV;
  Rgb c;
  if (lamp(kStandbyLamp, u, v, &c) || lamp(kScareLamp, u, v, &c)) return c;
  if (kTrough.holds(u, v)) return kTrough.holds(u, v, 4.0f) ? Rgb{10, 22, 34} : Rgb{130, 170, 200};
  if (car(x, y, 22.0f, 98.0f, 160.0f, Rgb{200, 50, 40}, &c) || car(x, y, 150.0f, 236.0f, 166.0f, Rgb{50, 90, 190}, &c))
    return c;
  if (y >= 132.0f) return garageFloorAt(x, y);
  // The ceiling: a dark slab with two strip lamps.
  if (y < 22.0f) {
    if (y >= 10.0f && y < 15.0f && ((x >= 40.0f && x < 100.0f) || (x >= 156.0f && x < 216.0f)))
      return Rgb{250, 248, 220};
    return mix(Rgb{30, 32, 38}, Rgb{56, 58, 66}, y / 22.0f);
  }
  // The back wall: a roller door in the middle, a pillar either side,
  // painted blocks with a yellow and black band near the floor.
  if (x >= 98.0f && x < 158.0f && y >= 58.0f) {
    const bool slat = static_cast<int>(y - 58.0f) % 6 == 0;
    return slat ? Rgb{88, 92, 98} : mix(Rgb{150, 154, 160}, Rgb{118, 122, 130}, (y - 58.0f) / 74.0f);
  }
  if ((x >= 12.0f && x < 26.0f) || (x >= 230.0f && x < 244.0f))
    return mix(Rgb{170, 170, 164}, Rgb{120, 120, 116}, (y - 22.0f) / 110.0f);
  if (y >= 118.0f && y < 126.0f) return (static_cast<int>(x + y) / 6) % 2 ? Rgb{30, 30, 30} : Rgb{220, 180, 40};
  if (y >= 126.0f) return Rgb{70, 72, 78};
  const int course = static_cast<int>(y - 22.0f) / 8;
  const bool mortar = static_cast<int>(y - 22.0f) % 8 == 7 || static_cast<int>(x + (course % 2) * 8.0f) % 16 == 15;
  const Rgb block = mix(Rgb{150, 150, 144}, Rgb{120, 120, 116}, (y - 22.0f) / 110.0f);
  return mortar ? mix(block, Rgb{80, 80, 84}, 0.6f) : block;
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v + 0.5f); }

template <class F>
Bytes picture(F pixel) {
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
  out.push_back({"fescreen/x_dreskf.png", picture(pixel)});
  out.push_back({"fescreen/x_postal.png", picture(garagePixel)});
  return out;
}

}  // namespace demoloading
