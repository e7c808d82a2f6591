// Drawing helpers shared by make_demo_level's picture makers: a picture is a
// colour function of x and y (row 0 at the top), turned into a texture of a
// dictionary or into PNG file bytes.
#pragma once
#include <algorithm>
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

}  // namespace demopicture
