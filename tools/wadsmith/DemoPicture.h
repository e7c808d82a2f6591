// Drawing helpers shared by make_demo_level's picture makers: a picture is a
// colour function of x and y (row 0 at the top), turned into a texture of a
// dictionary or into PNG file bytes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "KitBytes.h"

namespace demopicture {

// A 32-bit texture (linear filtering, wrap) from a colour function; `mask`
// names its mask texture (empty for none).
template <class F>
kitbytes::NativeTexture picture32(const std::string& name, std::uint32_t width, std::uint32_t height,
                                  const std::string& mask, F colour) {
  kitbytes::NativeTexture t;
  t.name = name;
  t.mask = mask;
  t.filter = 2;
  t.addressing = 1;
  t.width = width;
  t.height = height;
  t.depth = 32;
  t.format = 0x0504;
  t.levels = 1;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const kitbytes::Rgba c = colour(static_cast<int>(x), static_cast<int>(y));
      t.texels.insert(t.texels.end(), {c.r, c.g, c.b, c.a});
    }
  return t;
}

// The same without a mask.
template <class F>
kitbytes::NativeTexture picture32(const std::string& name, std::uint32_t width, std::uint32_t height, F colour) {
  return picture32(name, width, height, std::string(), colour);
}

// The same picture as PNG (RGBA) file bytes.
template <class F>
kitbytes::Bytes png(std::uint32_t width, std::uint32_t height, F colour) {
  std::vector<kitbytes::Rgba> pixels;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) pixels.push_back(colour(static_cast<int>(x), static_cast<int>(y)));
  return kitbytes::pngRgba(width, height, pixels);
}

// Coverage of an edge at signed distance d (one pixel of smoothing).
inline float cover(float d) { return std::min(1.0f, std::max(0.0f, 0.5f - d)); }

// A colour with float channels (0..255), for blending before rounding.
struct Rgb {
  float r, g, b;
};

// a to b by t, t held to 0..1.
inline Rgb mix(Rgb a, Rgb b, float t) {
  t = std::min(1.0f, std::max(0.0f, t));
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline std::uint8_t clampByte(float v) {
  return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, std::round(v))));
}

inline kitbytes::Rgba opaque(Rgb c) { return {clampByte(c.r), clampByte(c.g), clampByte(c.b), 255}; }
inline kitbytes::Rgba withAlpha(Rgb c, float a) {
  return {clampByte(c.r), clampByte(c.g), clampByte(c.b), clampByte(255.0f * a)};
}

// A small hash of two integers to 0..1, for stars and lit windows.
inline float hash01(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffff) / 65535.0f;
}

// A 16-bit (1555) opaque texture, for the full-screen pictures.
template <class F>
kitbytes::NativeTexture picture16(const std::string& name, std::uint32_t width, std::uint32_t height, F colour) {
  kitbytes::NativeTexture t;
  t.name = name;
  t.filter = 2;
  t.addressing = 1;
  t.width = width;
  t.height = height;
  t.depth = 16;
  t.format = 0x0104;
  t.levels = 1;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const kitbytes::Rgba c = colour(static_cast<int>(x), static_cast<int>(y));
      const unsigned v = (c.r >> 3) | ((c.g >> 3) << 5) | ((c.b >> 3) << 10) | 0x8000u;
      t.texels.push_back(static_cast<std::uint8_t>(v));
      t.texels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  return t;
}

// The mask of a 32-bit picture: its alpha as grey.
template <class F>
kitbytes::NativeTexture maskOf(const std::string& name, std::uint32_t width, std::uint32_t height, F colour) {
  return picture32(name, width, height, "", [colour](int x, int y) {
    const std::uint8_t a = colour(x, y).a;
    return kitbytes::Rgba{a, a, a, 255};
  });
}

}  // namespace demopicture
