// Spans drawn four pixels at a time (see RasterSpan.h).
//
// The pixel pipeline of RasterTile.cpp takes one pixel through texturing,
// fog, the depth test, blending, dithering and the write, choosing its way
// through the states at every step. Nearly everything a frame draws is a
// 16-bit target with a 32-bit z raster, no alpha test, untextured or
// modulating a texture: for those states this file draws a group of four
// neighbouring pixels with each step done on all four at once, in the
// compiler's portable vector types (one path for every machine; on x86-64
// the baseline SSE2). The states are chosen once per triangle: a function
// specialised for the texture path, the blend and fog draws its spans. A
// textured span is drawn up to eight groups at a time in two passes, so
// that each pass keeps its values in registers: the first tests depth and
// filters the texels of the groups with a pixel that passes, the second
// colours, fogs, blends, dithers and writes them.
//
// It computes exactly what the one-at-a-time pipeline computes, bit for bit:
// - The integer planes step in 32-bit lanes. A span whose plane values
//   (channel * 65536) do not fit 32 bits at both ends is handed to the
//   one-at-a-time code; the values between the ends are then in range too,
//   and lanes wrap modulo 2^32 without changing an in-range value. Where a
//   span's colour stays within its range at both ends, it is not clamped.
// - The depth words step in 64-bit lanes. Where the plane leaves 0 to
//   2^32 - 1 and the pipeline clamps, the span is cut into runs whose depth
//   is either in range or constant at the clamped end.
// - Texture coordinates are the same single-precision operations in the same
//   order (no fused multiply-add, a true division), so each lane rounds as the
//   scalar code does; the floor of a coordinate is taken exactly.
// - Colour arithmetic runs in 16-bit lanes, two channels of a pixel side by
//   side (red and blue, green and alpha). Every product and sum there stays
//   within 16 bits: a texel and a vertex colour are at most 255 (65025), the
//   bilinear weights sum to 256 (at most 65280), a fog mix is a convex
//   combination (at most 65025), and a blend's difference times its alpha is
//   at most 255 * 128 in magnitude. Sums and products wrap in unsigned
//   lanes (a lane past the span's end holds any value); a lane of the span
//   stays within those bounds and is read as signed only for the blend's
//   arithmetic shift and the clamp, as in the scalar code.
// - Lanes whose pixel fails the depth test, or lies beyond the span, keep
//   their bytes: a group at the span's end reads and writes only its own
//   pixels, never a neighbour tile's.
#include "RasterSpan.h"

#include <cstring>
#include <new>

namespace rwraster {

// Pixels, depth words and texels are read and written as machine words:
// their byte layouts are little-endian words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the spans read rasters as little-endian words");

namespace {

typedef int16_t I16x8 __attribute__((vector_size(16)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef int32_t I32x4 __attribute__((vector_size(16)));
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef uint64_t U64x2 __attribute__((vector_size(16)));
typedef float F32x4 __attribute__((vector_size(16)));

inline I32x4 splat(int32_t s) { return I32x4{s, s, s, s}; }
inline U32x4 splatU(uint32_t s) { return U32x4{s, s, s, s}; }
inline F32x4 splatF(float s) { return F32x4{s, s, s, s}; }
inline I16x8 splat16(int16_t s) { return I16x8{s, s, s, s, s, s, s, s}; }
inline U16x8 splatU16(uint16_t s) { return U16x8{s, s, s, s, s, s, s, s}; }

inline bool any(I32x4 m) {
  const U64x2 q = reinterpret_cast<U64x2>(m);
  return (q[0] | q[1]) != 0;
}
inline bool all(I32x4 m) {
  const U64x2 q = reinterpret_cast<U64x2>(m);
  return (q[0] & q[1]) == ~uint64_t{0};
}

// Two 32-bit values per pixel as one pixel's pair of 16-bit lanes: `lo` in
// the even lane, `hi` in the odd one (both 0 to 65535).
inline U16x8 pairs(U32x4 lo, U32x4 hi) { return reinterpret_cast<U16x8>(lo | (hi << 16)); }

// The arithmetic shift right by 7 of lanes read as signed.
inline U16x8 shiftDown7(U16x8 v) { return reinterpret_cast<U16x8>(reinterpret_cast<I16x8>(v) >> 7); }

inline I32x4 clampTo(I32x4 v, int32_t hi) {
  v = v < splat(0) ? splat(0) : v;
  return v > splat(hi) ? splat(hi) : v;
}

// The low 32 bits of four 64-bit values, in order.
inline U32x4 low32(U64x2 a, U64x2 b) {
  return __builtin_shufflevector(reinterpret_cast<U32x4>(a), reinterpret_cast<U32x4>(b), 0, 2, 4, 6);
}

// Four 16-bit pixels from 32-bit lanes (the low half of each) to eight bytes.
inline uint64_t narrow16(U32x4 v) {
  U64x2 q = reinterpret_cast<U64x2>(v);
  q = (q & uint64_t{0xffff}) | ((q >> 16) & uint64_t{0xffff0000});
  return (q[0] & 0xffffffffu) | (q[1] << 32);
}
// Eight bytes of four 16-bit pixels to 32-bit lanes.
inline U32x4 widen16(uint64_t v) {
  const U16x8 w = reinterpret_cast<U16x8>(U64x2{v, 0});
  return reinterpret_cast<U32x4>(__builtin_shufflevector(w, U16x8{}, 0, 8, 1, 9, 2, 10, 3, 11));
}

// Constants of the float lanes, read from memory: the compiler then makes
// each `a > b ? a : b` one max instruction, which it does not for a
// constant it can see.
struct FloatLimits {
  F32x4 coordLow = splatF(-1.0e8f);  // texture coordinates are held within +-10^8
  F32x4 coordHigh = splatF(1.0e8f);
  F32x4 qLow = splatF(1.0e-20f);     // q is at least 10^-20
};

// fixedCoord (RasterTexture.h) on four lanes: held within +-10^8 (NaN at
// the low end), then the exact floor.
inline I32x4 fixedCoord4(F32x4 c, const FloatLimits& k) {
  c = c > k.coordLow ? c : k.coordLow;
  c = c < k.coordHigh ? c : k.coordHigh;
  const I32x4 t = __builtin_convertvector(c, I32x4);  // towards zero: exact, |c| <= 10^8
  return t + reinterpret_cast<I32x4>(__builtin_convertvector(t, F32x4) > c);  // one less where it rounded up
}

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// How the texture is sampled: not at all; bilinear in level 0, or
// bilinear in the levels the depth chooses (mipmapped), in both cases
// clamped or wrapped on power-of-two sides and for the texel formats frames
// use most (8888, 888, PAL4, PAL8); or through the general sampler, one
// pixel at a time.
enum class TexPath : uint8_t { None, Bilinear, Mipmapped, Sampled };

// Blending off, the source over the destination ((Cs - Cd) * As / 128 +
// Cd, the kit's default pair), or any other form.
enum class BlendPath : uint8_t { Off, Over, Any };

// What a triangle's spans share: made once per triangle and tile.
struct Prepared {
  void (*draw)(const Prepared&, const Span&);
  const Batch* batch;
  const DrawState* st;
  const Triangle* tri;
  SpanFn scalar;
  const Texture* texture;
  const Texel* palette;  // the texture's palette
  const Target* target;
  bool zTest, zWrite;
  bool readAlphaBit;  // the destination alpha from its bit (1555), else 128
  U32x4 alphaBit;     // written for source alpha 128: 0x8000 on 1555, nothing on 555
  uint32_t step[kChannels];  // per pixel, modulo 2^32
  U16x8 fogRb, fogGa;        // the fog colour as pairs (red, blue) and (green, 0)
  // The blend form as masks: which of source, destination and zero are A,
  // B and D, and which of source alpha, destination alpha and 128 is C.
  U16x8 aS, aD, bS, bD, dS, dD, cS, cD, cFix;
  FloatLimits limits;
};

// What one span adds.
struct Row {
  uint8_t* row;   // the colour row's pixel 0
  uint8_t* zrow;  // the z row's pixel 0 (the viewport's left edge moved out); null: no depth
  int16_t dither[4];
  float rowS, rowT, rowQ;
  bool clampColour, clampFog;  // the span's colour or fog leaves its range somewhere
};

inline uint32_t paletteWord(const Texel* palette, int i) {
  uint32_t w;
  std::memcpy(&w, &palette[i], 4);
  return w;
}

// A texel as one word: red, green, blue and alpha in bytes 0 to 3
// (readTexel's values; for 8888 the kit's alpha, made a console alpha
// after the gather).
template <TexelFormat Fmt>
inline uint32_t texelWord(const uint8_t* pixels, intptr_t stride, const Texel* palette, int x, int y) {
  const uint8_t* row = pixels + y * stride;
  switch (Fmt) {
    case TexelFormat::C888: {
      const uint8_t* p = row + x * 3;
      return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{128} << 24);
    }
    case TexelFormat::Pal4: {
      const int b = row[x >> 1];
      return paletteWord(palette, (x & 1) ? b >> 4 : b & 15);
    }
    case TexelFormat::Pal8: return paletteWord(palette, row[x]);
    default: return load32(row + x * 4);
  }
}

// The level each lane samples: its size (* 16, as the filter scales the
// coordinates), its last column and row, its masks (wrapping needs
// power-of-two sides) and pixels; and whether each direction is clamped
// (else wrapped).
struct LaneLevels {
  F32x4 width16, height16;
  I32x4 lastX, lastY;
  I32x4 widthMask, heightMask;
  const uint8_t* pixels[4];
  intptr_t stride[4];
  bool clampU, clampV;
};

inline LaneLevels sameLevel(const Texture& t, const TextureLevel& l) {
  LaneLevels s;
  s.width16 = splatF(static_cast<float>(l.width * 16));
  s.height16 = splatF(static_cast<float>(l.height * 16));
  s.lastX = splat(l.width - 1);
  s.lastY = splat(l.height - 1);
  s.widthMask = splat(l.widthMask);
  s.heightMask = splat(l.heightMask);
  for (int j = 0; j < 4; ++j) {
    s.pixels[j] = l.pixels;
    s.stride[j] = l.stride;
  }
  s.clampU = t.sampler.u == Address::Clamp;
  s.clampV = t.sampler.v == Address::Clamp;
  return s;
}

inline LaneLevels laneLevels(const Texture& t, I32x4 level) {
  LaneLevels s;
  for (int j = 0; j < 4; ++j) {
    const TextureLevel& l = t.levels[level[j]];
    s.width16[j] = static_cast<float>(l.width * 16);
    s.height16[j] = static_cast<float>(l.height * 16);
    s.lastX[j] = l.width - 1;
    s.lastY[j] = l.height - 1;
    s.widthMask[j] = l.widthMask;
    s.heightMask[j] = l.heightMask;
    s.pixels[j] = l.pixels;
    s.stride[j] = l.stride;
  }
  s.clampU = t.sampler.u == Address::Clamp;
  s.clampV = t.sampler.v == Address::Clamp;
  return s;
}

// addressIndex (RasterTexture.h) for wrapping on a power-of-two side or
// clamping.
inline I32x4 address4(I32x4 i, bool clamp, I32x4 mask, I32x4 last) {
  if (!clamp) return i & mask;
  i = i < splat(0) ? splat(0) : i;
  return i > last ? last : i;
}

// Bilinear filtering (sampleLevel's arithmetic),
// the four texels of each pixel weighted as pairs of 16-bit lanes: red and
// blue, green and alpha. `uniform`: every lane samples one level.
template <TexelFormat Fmt, bool Uniform>
__attribute__((always_inline)) inline void bilinear4(const LaneLevels& l, const Texel* palette, F32x4 u, F32x4 v,
                                                     const FloatLimits& k, U16x8* rb, U16x8* ga) {
  const I32x4 fu = fixedCoord4(u * l.width16 - splatF(8.0f), k);
  const I32x4 fv = fixedCoord4(v * l.height16 - splatF(8.0f), k);
  const I32x4 xi = fu >> 4, yi = fv >> 4;
  const I32x4 x0 = address4(xi, l.clampU, l.widthMask, l.lastX), x1 = address4(xi + 1, l.clampU, l.widthMask, l.lastX);
  const I32x4 y0 = address4(yi, l.clampV, l.heightMask, l.lastY), y1 = address4(yi + 1, l.clampV, l.heightMask, l.lastY);
  const U32x4 wx = reinterpret_cast<U32x4>(fu & 15), wy = reinterpret_cast<U32x4>(fv & 15);
  const U16x8 wx2 = pairs(wx, wx), wy2 = pairs(wy, wy);
  const U16x8 w10 = wx2 * (splatU16(16) - wy2), w11 = wx2 * wy2;
  const U16x8 w00 = ((splatU16(16) - wy2) << 4) - w10, w01 = (wy2 << 4) - w11;
  U32x4 t00, t10, t01, t11;
  if (Fmt == TexelFormat::C8888 && Uniform && all(x1 == x0 + 1)) {
    // Each lane's two texels of a row lie side by side.
    const uint8_t* pixels = l.pixels[0];
    const intptr_t stride = l.stride[0];
    U64x2 a01, a23, b01, b23;
    for (int j = 0; j < 2; ++j) {
      a01[j] = load64(pixels + y0[j] * stride + x0[j] * 4);
      b01[j] = load64(pixels + y1[j] * stride + x0[j] * 4);
      a23[j] = load64(pixels + y0[j + 2] * stride + x0[j + 2] * 4);
      b23[j] = load64(pixels + y1[j + 2] * stride + x0[j + 2] * 4);
    }
    const U32x4 a0 = reinterpret_cast<U32x4>(a01), a1 = reinterpret_cast<U32x4>(a23);
    const U32x4 b0 = reinterpret_cast<U32x4>(b01), b1 = reinterpret_cast<U32x4>(b23);
    t00 = __builtin_shufflevector(a0, a1, 0, 2, 4, 6);
    t10 = __builtin_shufflevector(a0, a1, 1, 3, 5, 7);
    t01 = __builtin_shufflevector(b0, b1, 0, 2, 4, 6);
    t11 = __builtin_shufflevector(b0, b1, 1, 3, 5, 7);
  } else {
    for (int j = 0; j < 4; ++j) {
      const uint8_t* pixels = l.pixels[Uniform ? 0 : j];
      const intptr_t stride = l.stride[Uniform ? 0 : j];
      t00[j] = texelWord<Fmt>(pixels, stride, palette, x0[j], y0[j]);
      t10[j] = texelWord<Fmt>(pixels, stride, palette, x1[j], y0[j]);
      t01[j] = texelWord<Fmt>(pixels, stride, palette, x0[j], y1[j]);
      t11[j] = texelWord<Fmt>(pixels, stride, palette, x1[j], y1[j]);
    }
  }
  // Red and blue, and green and alpha, as pairs of 16-bit lanes; an 8888
  // texel's alpha becomes a console alpha ((a + 1) >> 1, which is
  // a - (a >> 1)) before weighting.
  const U32x4 lanes = splatU(0x00ff00ffu);
  const U16x8 alphaLanes{0, 0xffff, 0, 0xffff, 0, 0xffff, 0, 0xffff};
  auto redBlue = [&](U32x4 t) { return reinterpret_cast<U16x8>(t & lanes); };
  auto greenAlpha = [&](U32x4 t) {
    const U16x8 g = reinterpret_cast<U16x8>((t >> 8) & lanes);
    return Fmt == TexelFormat::C8888 ? g - ((g >> 1) & alphaLanes) : g;
  };
  *rb = (redBlue(t00) * w00 + redBlue(t10) * w10 + redBlue(t01) * w01 + redBlue(t11) * w11) >> 8;
  *ga = (greenAlpha(t00) * w00 + greenAlpha(t10) * w10 + greenAlpha(t01) * w01 + greenAlpha(t11) * w11) >> 8;
}

// levelOfDetail (RasterTexture.h) on four lanes.
inline F32x4 levelOfDetail4(F32x4 depth, float k) {
  const I32x4 none = ~reinterpret_cast<I32x4>(depth > splatF(0.0f));
  depth = depth < splatF(1.0e30f) ? depth : splatF(1.0e30f);
  const U32x4 bits = reinterpret_cast<U32x4>(depth);
  const I32x4 exponent = reinterpret_cast<I32x4>((bits >> 23) & 0xffu) - 127;
  const F32x4 mantissa = __builtin_convertvector(reinterpret_cast<I32x4>(bits & 0x7fffffu), F32x4) *
                         splatF(1.0f / 8388608.0f);
  const F32x4 lod = (__builtin_convertvector(exponent, F32x4) + mantissa) + splatF(k);
  return reinterpret_cast<F32x4>((reinterpret_cast<I32x4>(splatF(k)) & none) | (reinterpret_cast<I32x4>(lod) & ~none));
}

// sample (RasterTexture.h) for a mipmapped texture with the bilinear
// filter on every level: each lane's level and the fraction towards the
// next from its depth, both levels filtered and mixed in sixteenths.
template <TexelFormat Fmt>
__attribute__((always_inline)) inline void mipmapped4(const Texture& t, const Texel* palette, F32x4 u, F32x4 v,
                                                      F32x4 depth, const FloatLimits& k, U16x8* rb, U16x8* ga) {
  const Sampler& s = t.sampler;
  const F32x4 lod = levelOfDetail4(depth, s.k);
  // At or below 0 (or not a number): level 0 magnified.
  const I32x4 magnify = ~reinterpret_cast<I32x4>(lod > splatF(0.0f));
  F32x4 held = lod > splatF(64.0f) ? splatF(64.0f) : lod;
  held = reinterpret_cast<F32x4>(reinterpret_cast<I32x4>(held) & ~magnify);
  const I32x4 top = splat(s.maxLevel);
  I32x4 level, f;
  if (s.mip == MipMode::Nearest) {
    level = __builtin_convertvector(held + splatF(0.5f), I32x4);
    level = level > top ? top : level;
    f = splat(0);
  } else {
    level = __builtin_convertvector(held, I32x4);
    f = __builtin_convertvector((held - __builtin_convertvector(level, F32x4)) * splatF(16.0f), I32x4);
    const I32x4 beyond = level >= top;
    level = beyond ? top : level;
    f &= ~beyond;
  }
  level &= ~magnify;
  f &= ~magnify;
  bilinear4<Fmt, false>(laneLevels(t, level), palette, u, v, k, rb, ga);
  if (!any(f != 0)) return;
  U16x8 nrb, nga;
  bilinear4<Fmt, false>(laneLevels(t, level + (f != 0 ? splat(1) : splat(0))), palette, u, v, k, &nrb, &nga);
  const U32x4 fu = reinterpret_cast<U32x4>(f);
  const U16x8 f2 = pairs(fu, fu), g2 = splatU16(16) - f2;
  *rb = (*rb * g2 + nrb * f2) >> 4;
  *ga = (*ga * g2 + nga * f2) >> 4;
}

// The first of two passes over a stretch of a span, so that each pass
// keeps its values in registers: for the groups from pixel x0 to x1 (at
// most eight; the span ends at `last`), the lanes of the span that pass the
// depth test (each group's mask in `live`; zA and zB hold the depth words
// * 65536 of the first group, stepped by zStep4) and, where one does, the
// filtered texels (two pairs of lanes per group in `out`).
template <TexPath Tex, TexelFormat Fmt>
void filterTexels(const Prepared& p, const Row& r, const LaneLevels& level0, int64_t x0, int64_t x1, int64_t last,
                  U64x2 zA, U64x2 zB, U64x2 zStep4, I32x4* live, U16x8* out) {
  const Triangle& tri = *p.tri;
  const F32x4 fx0 = splatF(tri.fx0), sgx = splatF(tri.s.gx), tgx = splatF(tri.t.gx), qgx = splatF(tri.q.gx);
  const F32x4 rowS = splatF(r.rowS), rowT = splatF(r.rowT), rowQ = splatF(r.rowQ);
  const U32x4 lane{0, 1, 2, 3};
  const bool zTest = p.zTest;
  F32x4 px{static_cast<float>(x0), static_cast<float>(x0 + 1), static_cast<float>(x0 + 2), static_cast<float>(x0 + 3)};
  for (int64_t x = x0; x <= x1; x += 4, px += splatF(4.0f), out += 2, ++live, zA += zStep4, zB += zStep4) {
    const int64_t left = last - x + 1;
    I32x4 in = left >= 4 ? splat(-1) : reinterpret_cast<I32x4>(lane < splatU(static_cast<uint32_t>(left)));
    if (zTest) {
      const uint8_t* zp = r.zrow + x * 4;
      U32x4 stored{0, 0, 0, 0};
      if (left >= 4) {
        std::memcpy(&stored, zp, 16);
      } else {
        for (int j = 0; j < left; ++j) stored[j] = load32(zp + j * 4);
      }
      in &= reinterpret_cast<I32x4>(low32(zA >> 16, zB >> 16) >= stored);
    }
    *live = in;
    if (!any(in)) continue;
    const F32x4 dx = (px + splatF(0.5f)) - fx0;
    const F32x4 fs = rowS + sgx * dx;
    const F32x4 ft = rowT + tgx * dx;
    const F32x4 fq = rowQ + qgx * dx;
    const F32x4 q = fq > p.limits.qLow ? fq : p.limits.qLow;
    const F32x4 inv = splatF(1.0f) / q;
    const F32x4 u = fs * inv, v = ft * inv;
    if (Tex == TexPath::Bilinear)
      bilinear4<Fmt, true>(level0, p.palette, u, v, p.limits, &out[0], &out[1]);
    else
      mipmapped4<Fmt>(*p.texture, p.palette, u, v, inv, p.limits, &out[0], &out[1]);
  }
}

// Pixels x0 to x1 of the span's row, the planes at x0 given: colour
// channels modulo 2^32, the depth word * 65536 and its step per pixel (0 for
// a run whose depth is clamped).
template <TexPath Tex, TexelFormat Fmt, BlendPath Blend, bool Fog>
void drawRun(const Prepared& p, const Row& r, int64_t x0, int64_t x1, const uint32_t* at, uint64_t z0,
             uint64_t zstep) {
  // Everything the loop reads, held in locals: the stores below may alias
  // any memory as far as the compiler knows.
  uint8_t* const row = r.row;
  uint8_t* const zrow = r.zrow;
  const bool zTest = p.zTest, zWrite = p.zWrite, clampColour = r.clampColour, clampFog = r.clampFog;
  const bool readAlphaBit = p.readAlphaBit;
  const U32x4 alphaBit = p.alphaBit;
  const U16x8 fogRb = p.fogRb, fogGa = p.fogGa;
  const Triangle& tri = *p.tri;
  const F32x4 fx0 = splatF(tri.fx0), sgx = splatF(tri.s.gx), tgx = splatF(tri.t.gx), qgx = splatF(tri.q.gx);
  const F32x4 rowS = splatF(r.rowS), rowT = splatF(r.rowT), rowQ = splatF(r.rowQ);
  const LaneLevels level0 = Tex == TexPath::Bilinear ? sameLevel(*p.texture, p.texture->levels[0]) : LaneLevels{};
  const Texture* texture = p.texture;

  const U32x4 lane{0, 1, 2, 3};
  // The planes wrap in unsigned lanes (a lane beyond the span holds any
  // value), read as signed for the shift.
  auto start = [&](int ch) {
    const uint32_t s = p.step[ch];
    return splatU(at[ch]) + U32x4{0, s, 2 * s, 3 * s};
  };
  auto step4 = [&](int ch) { return splatU(p.step[ch] * 4u); };
  U32x4 vr = start(kRed), vg = start(kGreen), vb = start(kBlue), va = start(kAlpha), vf = start(kFog);
  const U32x4 sr = step4(kRed), sg = step4(kGreen), sb = step4(kBlue), sa = step4(kAlpha), sf = step4(kFog);
  auto channel = [](U32x4 v) { return reinterpret_cast<I32x4>(v) >> 16; };
  U64x2 zA{z0, z0 + zstep}, zB{z0 + 2 * zstep, z0 + 3 * zstep};
  const U64x2 zStep4{4 * zstep, 4 * zstep};
  F32x4 px{static_cast<float>(x0), static_cast<float>(x0 + 1), static_cast<float>(x0 + 2), static_cast<float>(x0 + 3)};
  // The dither offsets of the group's lanes repeat every four pixels.
  const int phase = static_cast<int>(x0 & 3);
  const int16_t d0 = r.dither[phase], d1 = r.dither[(phase + 1) & 3], d2 = r.dither[(phase + 2) & 3],
                d3 = r.dither[(phase + 3) & 3];
  const U16x8 dither = reinterpret_cast<U16x8>(I16x8{d0, d0, d1, d1, d2, d2, d3, d3});

  // Bilinear and mipmapped texels are filtered ahead, up to eight groups at
  // a time, with the depth test.
  constexpr bool filteredAhead = Tex == TexPath::Bilinear || Tex == TexPath::Mipmapped;
  U16x8 texels[filteredAhead ? 16 : 1];
  I32x4 liveAhead[filteredAhead ? 8 : 1];
  int64_t aheadFrom = x0, aheadTo = x0 - 1;
  for (int64_t x = x0; x <= x1; x += 4) {
    const int64_t left = x1 - x + 1;
    const bool full = left >= 4;
    const U32x4 z = low32(zA >> 16, zB >> 16);
    U32x4 stored{0, 0, 0, 0};
    uint8_t* const zp = zTest || zWrite ? zrow + x * 4 : nullptr;
    I32x4 live;
    if (filteredAhead) {
      if (x > aheadTo) {
        aheadFrom = x;
        aheadTo = x1 - x < 31 ? x1 : x + 31;
        filterTexels<Tex, Fmt>(p, r, level0, aheadFrom, aheadTo, x1, zA, zB, zStep4, liveAhead, texels);
      }
      live = liveAhead[(x - aheadFrom) >> 2];
      if (zWrite && any(live)) {
        if (full) {
          std::memcpy(&stored, zp, 16);
        } else {
          for (int j = 0; j < left; ++j) stored[j] = load32(zp + j * 4);
        }
      }
    } else {
      live = full ? splat(-1) : reinterpret_cast<I32x4>(lane < splatU(static_cast<uint32_t>(left)));
      if (zTest || zWrite) {
        if (full) {
          std::memcpy(&stored, zp, 16);
        } else {
          for (int j = 0; j < left; ++j) stored[j] = load32(zp + j * 4);
        }
        if (zTest) live &= reinterpret_cast<I32x4>(z >= stored);
      }
    }
    if (any(live)) {
      // The vertex colour, clamped as the pipeline clamps it (where the
      // span leaves the range: the planes are linear along it).
      I32x4 ir = channel(vr), ig = channel(vg), ib = channel(vb), ia = channel(va);
      if (clampColour) {
        ir = clampTo(ir, 255);
        ig = clampTo(ig, 255);
        ib = clampTo(ib, 255);
        ia = clampTo(ia, 128);
      }
      U16x8 rb = pairs(reinterpret_cast<U32x4>(ir), reinterpret_cast<U32x4>(ib));
      U16x8 ga = pairs(reinterpret_cast<U32x4>(ig), reinterpret_cast<U32x4>(ia));
      if (Tex != TexPath::None) {
        U16x8 trb, tga;
        if (filteredAhead) {
          const int64_t k = (x - aheadFrom) >> 2;
          trb = texels[2 * k];
          tga = texels[2 * k + 1];
        } else {
          const F32x4 dx = (px + splatF(0.5f)) - fx0;
          const F32x4 fs = rowS + sgx * dx;
          const F32x4 ft = rowT + tgx * dx;
          const F32x4 fq = rowQ + qgx * dx;
          const F32x4 q = fq > p.limits.qLow ? fq : p.limits.qLow;
          const F32x4 inv = splatF(1.0f) / q;
          const F32x4 u = fs * inv, tv = ft * inv;
          U32x4 cr{0, 0, 0, 0}, cg{0, 0, 0, 0}, cb{0, 0, 0, 0}, ca{0, 0, 0, 0};
          for (int j = 0; j < 4; ++j) {
            if (!live[j]) continue;
            const Texel t = sample(*texture, u[j], tv[j], inv[j]);
            cr[j] = t.r;
            cg[j] = t.g;
            cb[j] = t.b;
            ca[j] = t.a;
          }
          trb = pairs(cr, cb);
          tga = pairs(cg, ca);
        }
        // Texel times vertex colour / 128, at most 255 (the alpha stays
        // within 128); after the shift every lane is below 512.
        const I16x8 top = splat16(255);
        const I16x8 mrb = reinterpret_cast<I16x8>((trb * rb) >> 7), mga = reinterpret_cast<I16x8>((tga * ga) >> 7);
        rb = reinterpret_cast<U16x8>(mrb > top ? top : mrb);
        ga = reinterpret_cast<U16x8>(mga > top ? top : mga);
      }
      if (Fog) {
        I32x4 fi = channel(vf);
        if (clampFog) fi = clampTo(fi, 255);
        const U32x4 f = reinterpret_cast<U32x4>(fi);
        const U16x8 f2 = pairs(f, f), g2 = splatU16(255) - f2;
        rb = (f2 * rb + g2 * fogRb) >> 8;
        const U16x8 fogged = (f2 * ga + g2 * fogGa) >> 8;
        const U16x8 greenLanes{0xffff, 0, 0xffff, 0, 0xffff, 0, 0xffff, 0};
        ga = (fogged & greenLanes) | (ga & ~greenLanes);  // the alpha is not fogged
      }
      const U32x4 sourceAlpha = reinterpret_cast<U32x4>(ga) >> 16;
      uint8_t* const cp = row + x * 2;
      uint64_t old = 0;
      if (Blend != BlendPath::Off || !full || !all(live)) {
        if (full) {
          old = load64(cp);
        } else {
          for (int j = 0; j < left; ++j) old |= uint64_t{static_cast<uint16_t>(cp[j * 2] | (cp[j * 2 + 1] << 8))} << (16 * j);
        }
      }
      const U32x4 oldPixels = widen16(old);
      // Blending, the dither offset and the clamp. The sums and products
      // wrap in unsigned lanes (a lane beyond the span holds any value);
      // a lane of the span is within -32768 to 32767 throughout, read as
      // signed for the arithmetic shift and the clamp.
      U16x8 brb = rb, bga = ga;
      if (Blend != BlendPath::Off) {
        const U32x4 five = splatU(31);
        const U32x4 dr = (oldPixels & five) << 3, dg = ((oldPixels >> 5) & five) << 3, db = ((oldPixels >> 10) & five) << 3;
        const U16x8 drb = pairs(dr, db);
        const U16x8 as = __builtin_shufflevector(ga, ga, 1, 1, 3, 3, 5, 5, 7, 7);
        if (Blend == BlendPath::Over) {
          const U16x8 dga = reinterpret_cast<U16x8>(dg);
          brb = shiftDown7((rb - drb) * as) + drb;
          bga = shiftDown7((ga - dga) * as) + dga;
        } else {
          const U32x4 da = readAlphaBit ? (oldPixels >> 15) << 7 : splatU(128);
          const U16x8 dga = pairs(dg, da);
          const U16x8 ad = __builtin_shufflevector(dga, dga, 1, 1, 3, 3, 5, 5, 7, 7);
          const U16x8 alpha = (as & p.cS) | (ad & p.cD) | p.cFix;
          const U16x8 arb = (rb & p.aS) | (drb & p.aD), crb = (rb & p.bS) | (drb & p.bD);
          const U16x8 aga = (ga & p.aS) | (dga & p.aD), cga = (ga & p.bS) | (dga & p.bD);
          const U16x8 drb2 = (rb & p.dS) | (drb & p.dD), dga2 = (ga & p.dS) | (dga & p.dD);
          brb = shiftDown7((arb - crb) * alpha) + drb2;
          bga = shiftDown7((aga - cga) * alpha) + dga2;
        }
      }
      I16x8 srb = reinterpret_cast<I16x8>(brb + dither), sga = reinterpret_cast<I16x8>(bga + dither);
      const I16x8 zero16 = splat16(0), top16 = splat16(255);
      srb = srb < zero16 ? zero16 : srb;
      srb = srb > top16 ? top16 : srb;
      sga = sga < zero16 ? zero16 : sga;
      sga = sga > top16 ? top16 : sga;
      const U32x4 orb = reinterpret_cast<U32x4>(srb), oga = reinterpret_cast<U32x4>(sga);
      const U32x4 low = splatU(0xffff);
      U32x4 pixels = ((orb & low) >> 3) | (((oga & low) >> 3) << 5) | ((orb >> 16) >> 3 << 10) |
                     (reinterpret_cast<U32x4>(sourceAlpha >= splatU(128)) & alphaBit);
      const U32x4 liveU = reinterpret_cast<U32x4>(live);
      pixels = (pixels & liveU) | (oldPixels & ~liveU);
      const uint64_t out = narrow16(pixels);
      if (full) {
        std::memcpy(cp, &out, 8);
      } else {
        for (int j = 0; j < left; ++j) {
          cp[j * 2] = static_cast<uint8_t>(out >> (16 * j));
          cp[j * 2 + 1] = static_cast<uint8_t>(out >> (16 * j + 8));
        }
      }
      if (zWrite) {
        const U32x4 written = (z & liveU) | (stored & ~liveU);
        if (full) {
          std::memcpy(zp, &written, 16);
        } else {
          for (int j = 0; j < left; ++j) {
            const uint32_t w = written[j];
            std::memcpy(zp + j * 4, &w, 4);
          }
        }
      }
    }
    vr += sr;
    vg += sg;
    vb += sb;
    va += sa;
    if (Fog) vf += sf;
    zA += zStep4;
    zB += zStep4;
    px += splatF(4.0f);
  }
}

// first + (n - 1) * step when it does not overflow.
inline bool lastOf(int64_t first, int64_t n, int64_t step, int64_t* last) {
  int64_t span;
  return !__builtin_mul_overflow(n - 1, step, &span) && !__builtin_add_overflow(first, span, last);
}
inline bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

template <TexPath Tex, TexelFormat Fmt, BlendPath Blend, bool Fog>
void drawSpan(const Prepared& p, const Span& sp) {
  const int64_t n = sp.xmax - sp.xmin + 1;
  if (n <= 0) return;
  Row r;
  r.clampColour = r.clampFog = false;
  for (int ch = 0; ch < (Fog ? kChannels : kFog); ++ch) {
    int64_t last;
    if (!fits32(sp.v[ch]) || !lastOf(sp.v[ch], n, sp.step[ch], &last) || !fits32(last)) {
      p.scalar(*p.batch, *p.st, *p.tri, sp);
      return;
    }
    const int32_t hi = ch == kAlpha ? 128 : 255;
    const int32_t a = static_cast<int32_t>(sp.v[ch]) >> 16, b = static_cast<int32_t>(last) >> 16;
    (ch == kFog ? r.clampFog : r.clampColour) |= a < 0 || a > hi || b < 0 || b > hi;
  }
  const Target& tg = *p.target;
  const DrawState& st = *p.st;
  r.row = tg.pixels + static_cast<intptr_t>(sp.py) * tg.stride;
  r.zrow = tg.zPixels ? tg.zPixels + static_cast<intptr_t>(sp.py - tg.viewport.y0) * tg.zStride -
                            static_cast<intptr_t>(tg.viewport.x0) * 4
                      : nullptr;
  for (int i = 0; i < 4; ++i) r.dither[i] = static_cast<int16_t>(st.dither ? ditherOffset(st.dimx, i, sp.py) : 0);
  r.rowS = sp.rowS;
  r.rowT = sp.rowT;
  r.rowQ = sp.rowQ;

  // The planes at pixel i of the span, modulo 2^32.
  uint32_t at[kChannels];
  auto planesAt = [&](int64_t i) {
    for (int ch = 0; ch < kChannels; ++ch)
      at[ch] = static_cast<uint32_t>(static_cast<uint64_t>(sp.v[ch]) +
                                     static_cast<uint64_t>(i) * static_cast<uint64_t>(sp.step[ch]));
  };
  if (!p.zTest && !p.zWrite) {
    planesAt(0);
    drawRun<Tex, Fmt, Blend, Fog>(p, r, sp.xmin, sp.xmax, at, 0, 0);
    return;
  }
  // The depth word is the plane / 65536 held within 0 to 2^32 - 1: runs
  // below, within and above that range, in the order the plane takes them.
  constexpr int64_t kTop = (int64_t{1} << 48) - 1;
  int64_t zLast;
  if (sp.zv >= 0 && sp.zv <= kTop && lastOf(sp.zv, n, sp.zstep, &zLast) && zLast >= 0 && zLast <= kTop) {
    planesAt(0);
    drawRun<Tex, Fmt, Blend, Fog>(p, r, sp.xmin, sp.xmax, at, static_cast<uint64_t>(sp.zv), static_cast<uint64_t>(sp.zstep));
    return;
  }
  auto rangeOf = [&](int64_t i) {
    const __int128 z = static_cast<__int128>(sp.zv) + static_cast<__int128>(i) * sp.zstep;
    return z < 0 ? 0 : z > kTop ? 2 : 1;
  };
  int64_t start = 0;
  int kind = rangeOf(0);
  for (int64_t i = 1; i <= n; ++i) {
    const int next = i < n ? rangeOf(i) : -1;
    if (next == kind) continue;
    planesAt(start);
    if (kind == 1)
      drawRun<Tex, Fmt, Blend, Fog>(
          p, r, sp.xmin + start, sp.xmin + i - 1, at,
          static_cast<uint64_t>(sp.zv) + static_cast<uint64_t>(start) * static_cast<uint64_t>(sp.zstep),
          static_cast<uint64_t>(sp.zstep));
    else
      drawRun<Tex, Fmt, Blend, Fog>(p, r, sp.xmin + start, sp.xmin + i - 1, at, kind == 0 ? 0 : uint64_t{0xffffffff} << 16, 0);
    start = i;
    kind = next;
  }
}

using DrawFn = void (*)(const Prepared&, const Span&);

template <TexPath Tex, TexelFormat Fmt, BlendPath Blend>
DrawFn drawFor(bool fog) {
  return fog ? drawSpan<Tex, Fmt, Blend, true> : drawSpan<Tex, Fmt, Blend, false>;
}
template <TexPath Tex, TexelFormat Fmt>
DrawFn drawFor(BlendPath blend, bool fog) {
  switch (blend) {
    case BlendPath::Off: return drawFor<Tex, Fmt, BlendPath::Off>(fog);
    case BlendPath::Over: return drawFor<Tex, Fmt, BlendPath::Over>(fog);
    default: return drawFor<Tex, Fmt, BlendPath::Any>(fog);
  }
}
template <TexPath Tex>
DrawFn drawFor(TexelFormat format, BlendPath blend, bool fog) {
  switch (format) {
    case TexelFormat::C888: return drawFor<Tex, TexelFormat::C888>(blend, fog);
    case TexelFormat::Pal4: return drawFor<Tex, TexelFormat::Pal4>(blend, fog);
    case TexelFormat::Pal8: return drawFor<Tex, TexelFormat::Pal8>(blend, fog);
    default: return drawFor<Tex, TexelFormat::C8888>(blend, fog);
  }
}

// Whether the level-sampling paths draw this texture: the bilinear filter,
// each direction clamped or wrapped (on power-of-two sides), levels 0 to
// `last` with pixels, a texel format they read.
bool fastTexture(const Texture& t, int last) {
  const Sampler& s = t.sampler;
  if (!s.magLinear || !s.minLinear) return false;
  if ((s.u != Address::Wrap && s.u != Address::Clamp) || (s.v != Address::Wrap && s.v != Address::Clamp)) return false;
  if (t.format != TexelFormat::C8888 && t.format != TexelFormat::C888 && t.format != TexelFormat::Pal4 &&
      t.format != TexelFormat::Pal8)
    return false;
  if (last >= t.numLevels) return false;
  for (int l = 0; l <= last; ++l) {
    const TextureLevel& level = t.levels[l];
    if (!level.pixels || (s.u == Address::Wrap && level.widthMask < 0) || (s.v == Address::Wrap && level.heightMask < 0))
      return false;
  }
  return true;
}

}  // namespace

bool GroupSpans::prepare(const Batch& batch, const DrawState& st, const Triangle& tri, SpanFn scalar) {
  static_assert(sizeof(Prepared) <= sizeof m_prepared, "the prepared triangle fits its storage");
  static_assert(alignof(Prepared) <= 16, "the prepared triangle's storage is aligned for it");
  const Target& tg = batch.target;
  if (st.alphaTest || st.texFunc == TexFunc::Mask) return false;
  if (tg.format != TargetFormat::C1555 && tg.format != TargetFormat::C555) return false;
  if (tg.zPixels && tg.zDepth != 32) return false;
  TexPath tex = TexPath::None;
  const Texture* texture = nullptr;
  if (st.texFunc == TexFunc::Modulate) {
    texture = &batch.textures[static_cast<size_t>(st.texture)];
    const Sampler& s = texture->sampler;
    const bool levelZero = s.mip == MipMode::None || s.maxLevel == 0;
    tex = levelZero ? (fastTexture(*texture, 0) ? TexPath::Bilinear : TexPath::Sampled)
                    : (fastTexture(*texture, s.maxLevel) ? TexPath::Mipmapped : TexPath::Sampled);
  }
  const BlendForm& f = st.blend;
  const BlendPath blend = !st.blending                                                                ? BlendPath::Off
                          : f == BlendForm{kBlendCs, kBlendCd, kBlendAs, kBlendCd} ? BlendPath::Over
                                                                                   : BlendPath::Any;

  Prepared* p = new (m_prepared) Prepared;
  const TexelFormat format = texture ? texture->format : TexelFormat::C8888;
  switch (tex) {
    case TexPath::None: p->draw = drawFor<TexPath::None, TexelFormat::C8888>(blend, st.fog); break;
    case TexPath::Bilinear: p->draw = drawFor<TexPath::Bilinear>(format, blend, st.fog); break;
    case TexPath::Mipmapped: p->draw = drawFor<TexPath::Mipmapped>(format, blend, st.fog); break;
    case TexPath::Sampled: p->draw = drawFor<TexPath::Sampled, TexelFormat::C8888>(blend, st.fog); break;
  }
  p->batch = &batch;
  p->st = &st;
  p->tri = &tri;
  p->scalar = scalar;
  p->texture = texture;
  // A Texel is red, green, blue and alpha in four bytes: read as a word,
  // the layout texelWord answers.
  static_assert(sizeof(Texel) == 4, "a texel is one word");
  p->palette = texture ? texture->palette : nullptr;
  p->target = &tg;
  p->zTest = st.zTest && tg.zPixels;
  p->zWrite = st.zWrite && tg.zPixels;
  p->readAlphaBit = tg.format == TargetFormat::C1555;
  p->alphaBit = splatU(p->readAlphaBit ? 0x8000u : 0u);
  for (int ch = 0; ch < kChannels; ++ch) p->step[ch] = static_cast<uint32_t>(tri.color[ch].gx * 16);
  const uint16_t r = st.fogColor[0], g = st.fogColor[1], b = st.fogColor[2];
  p->fogRb = U16x8{r, b, r, b, r, b, r, b};
  p->fogGa = U16x8{g, 0, g, 0, g, 0, g, 0};
  auto mask = [](bool on) { return splatU16(on ? 0xffff : 0); };
  p->aS = mask(f.a == kBlendCs);
  p->aD = mask(f.a == kBlendCd);
  p->bS = mask(f.b == kBlendCs);
  p->bD = mask(f.b == kBlendCd);
  p->dS = mask(f.d == kBlendCs);
  p->dD = mask(f.d == kBlendCd);
  p->cS = mask(f.c == kBlendAs);
  p->cD = mask(f.c == kBlendAd);
  p->cFix = splatU16(f.c == kBlendFix ? 128 : 0);
  m_draw = [](const void* prepared, const Span& sp) {
    const Prepared& q = *static_cast<const Prepared*>(prepared);
    q.draw(q, sp);
  };
  return true;
}

}  // namespace rwraster
