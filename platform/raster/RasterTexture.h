// Texture sampling of the rasterising device: the texel formats a raster
// may hold, addressing, nearest and bilinear filtering and mip levels chosen
// from the depth and the texture's K, as the console does it.
//
// A Texture is a description made on the main thread when a draw is taken
// (the raster's pixels and palette are read then, and must not change
// until the draw is done; the device waits before a raster is locked or
// destroyed). Sampling reads only the description and the pixels, so the
// tile workers call it from any thread.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "RasterRules.h"

namespace rwraster {

enum class TexelFormat : uint8_t { C8888, C888, C1555, C555, C565, C4444, Lum8, Pal4, Pal8 };

// A texel as the console sees it: colour 0-255, alpha 0-128.
struct Texel {
  uint8_t r, g, b, a;
};

enum class Address : uint8_t { Wrap, Mirror, Clamp, Border };
enum class MipMode : uint8_t { None, Nearest, Linear };

struct TextureLevel {
  const uint8_t* pixels;  // null: a raster never written, every texel transparent black
  int32_t stride;
  int32_t width;
  int32_t height;
  int32_t widthMask;   // width - 1 for a power of two, else -1
  int32_t heightMask;
};

struct Sampler {
  bool magLinear;
  bool minLinear;
  MipMode mip;
  Address u;
  Address v;
  Texel border;
  int maxLevel;  // the last level mipmapping may use
  float k;       // mipmap K
};

constexpr int kMaxTextureLevels = 16;

struct Texture {
  TexelFormat format;
  bool hasAlpha;
  int numLevels;
  TextureLevel levels[kMaxTextureLevels];
  Texel palette[256];
  Sampler sampler;
};

// ---- reading texels --------------------------------------------------------------------------
// Five-, six- and four-bit channels are read as the console reads them
// (c * 8, c * 4, c * 16); the kit's 8-bit alphas become console alphas.
inline Texel readTexel(const Texture& t, const TextureLevel& l, int x, int y) {
  if (!l.pixels) return Texel{0, 0, 0, 0};
  const uint8_t* row = l.pixels + static_cast<intptr_t>(y) * l.stride;
  switch (t.format) {
    case TexelFormat::C8888: {
      const uint8_t* p = row + x * 4;
      return Texel{p[0], p[1], p[2], static_cast<uint8_t>(toConsole(p[3]))};
    }
    case TexelFormat::C888: {
      const uint8_t* p = row + x * 3;
      return Texel{p[0], p[1], p[2], 128};
    }
    case TexelFormat::C1555:
    case TexelFormat::C555: {
      const int v = row[x * 2] | (row[x * 2 + 1] << 8);
      const uint8_t a = t.format == TexelFormat::C555 || (v & 0x8000) ? 128 : 0;
      return Texel{static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 31) << 3),
                   static_cast<uint8_t>(((v >> 10) & 31) << 3), a};
    }
    case TexelFormat::C565: {
      const int v = row[x * 2] | (row[x * 2 + 1] << 8);
      return Texel{static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 63) << 2),
                   static_cast<uint8_t>(((v >> 11) & 31) << 3), 128};
    }
    case TexelFormat::C4444: {
      const int v = row[x * 2] | (row[x * 2 + 1] << 8);
      return Texel{static_cast<uint8_t>((v & 15) << 4), static_cast<uint8_t>(((v >> 4) & 15) << 4),
                   static_cast<uint8_t>(((v >> 8) & 15) << 4), static_cast<uint8_t>(toConsole(((v >> 12) & 15) * 17))};
    }
    case TexelFormat::Lum8: {
      const uint8_t v = row[x];
      return Texel{v, v, v, 128};
    }
    case TexelFormat::Pal8: return t.palette[row[x]];
    case TexelFormat::Pal4: {
      const int b = row[x >> 1];
      return t.palette[(x & 1) ? b >> 4 : b & 15];
    }
  }
  return Texel{0, 0, 0, 0};
}

// The texel index along one axis after addressing; -1 for the border.
inline int addressIndex(int i, int size, int mask, Address mode) {
  switch (mode) {
    case Address::Wrap:
      if (mask >= 0) return i & mask;
      i %= size;
      return i < 0 ? i + size : i;
    case Address::Mirror: {
      const int period = size * 2;
      int m = i % period;
      if (m < 0) m += period;
      return m < size ? m : period - 1 - m;
    }
    case Address::Clamp: return i < 0 ? 0 : i >= size ? size - 1 : i;
    case Address::Border: return i < 0 || i >= size ? -1 : i;
  }
  return 0;
}

inline Texel texelAt(const Texture& t, const TextureLevel& l, int x, int y) {
  const int ax = addressIndex(x, l.width, l.widthMask, t.sampler.u);
  const int ay = addressIndex(y, l.height, l.heightMask, t.sampler.v);
  if (ax < 0 || ay < 0) return t.sampler.border;
  return readTexel(t, l, ax, ay);
}

// A coordinate in units of 1/16 texel, kept in a range where the integer
// arithmetic cannot overflow (NaN goes to the low end).
inline int fixedCoord(float c) {
  if (!(c > -1.0e8f)) return -100000000;
  if (!(c < 1.0e8f)) return 100000000;
  return static_cast<int>(std::floor(c));
}

inline Texel sampleLevel(const Texture& t, int level, bool linear, float u, float v) {
  const TextureLevel& l = t.levels[level];
  if (!linear) {
    const int x = fixedCoord(u * static_cast<float>(l.width));
    const int y = fixedCoord(v * static_cast<float>(l.height));
    return texelAt(t, l, x, y);
  }
  // Bilinear with four-bit weights between the four nearest texel centres.
  const int fu = fixedCoord(u * static_cast<float>(l.width * 16) - 8.0f);
  const int fv = fixedCoord(v * static_cast<float>(l.height * 16) - 8.0f);
  const int x0 = fu >> 4, y0 = fv >> 4;
  const int wx = fu & 15, wy = fv & 15;
  const Texel t00 = texelAt(t, l, x0, y0);
  const Texel t10 = texelAt(t, l, x0 + 1, y0);
  const Texel t01 = texelAt(t, l, x0, y0 + 1);
  const Texel t11 = texelAt(t, l, x0 + 1, y0 + 1);
  const int w00 = (16 - wx) * (16 - wy), w10 = wx * (16 - wy), w01 = (16 - wx) * wy, w11 = wx * wy;
  return Texel{static_cast<uint8_t>((t00.r * w00 + t10.r * w10 + t01.r * w01 + t11.r * w11) >> 8),
               static_cast<uint8_t>((t00.g * w00 + t10.g * w10 + t01.g * w01 + t11.g * w11) >> 8),
               static_cast<uint8_t>((t00.b * w00 + t10.b * w10 + t01.b * w01 + t11.b * w11) >> 8),
               static_cast<uint8_t>((t00.a * w00 + t10.a * w10 + t01.a * w01 + t11.a * w11) >> 8)};
}

// The console's level of detail: log2 of the depth (the float's exponent
// plus its mantissa read as a fraction: a piecewise-linear log2) plus K.
inline float levelOfDetail(float depth, float k) {
  if (!(depth > 0.0f)) return k;
  if (!(depth < 1.0e30f)) depth = 1.0e30f;
  uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127;
  const float mantissa = static_cast<float>(bits & 0x7fffff) * (1.0f / 8388608.0f);
  return static_cast<float>(exponent) + mantissa + k;
}

// The texel at normalised coordinates (u, v) for a pixel at view depth
// `depth` (used only for mipmapping).
inline Texel sample(const Texture& t, float u, float v, float depth) {
  const Sampler& s = t.sampler;
  if (s.mip == MipMode::None || s.maxLevel == 0) return sampleLevel(t, 0, s.magLinear, u, v);
  float lod = levelOfDetail(depth, s.k);
  if (!(lod > 0.0f)) return sampleLevel(t, 0, s.magLinear, u, v);
  if (lod > 64.0f) lod = 64.0f;
  if (s.mip == MipMode::Nearest) {
    int level = static_cast<int>(lod + 0.5f);
    if (level > s.maxLevel) level = s.maxLevel;
    return sampleLevel(t, level, s.minLinear, u, v);
  }
  // Between two levels, the fraction in four bits.
  int level = static_cast<int>(lod);
  int f = static_cast<int>((lod - static_cast<float>(level)) * 16.0f);
  if (level >= s.maxLevel) {
    level = s.maxLevel;
    f = 0;
  }
  const Texel a = sampleLevel(t, level, s.minLinear, u, v);
  if (f == 0) return a;
  const Texel b = sampleLevel(t, level + 1, s.minLinear, u, v);
  return Texel{static_cast<uint8_t>((a.r * (16 - f) + b.r * f) >> 4), static_cast<uint8_t>((a.g * (16 - f) + b.g * f) >> 4),
               static_cast<uint8_t>((a.b * (16 - f) + b.b * f) >> 4), static_cast<uint8_t>((a.a * (16 - f) + b.a * f) >> 4)};
}

}  // namespace rwraster
