// Drawing one tile of a batch (see RasterBatch.h): spans of triangles,
// one-pixel lines, points, clears and blits, and the per-pixel pipeline in
// the console's order: texture and texture function, fog, alpha test, depth
// test, blending, dithering, write.
#include <cmath>
#include <cstring>

#include "RasterBatch.h"
#include "RasterSpan.h"

namespace rwraster {

namespace {

// C++ division cuts towards zero, so a quotient with a remainder and operands of different sign is
// lowered by one: floorDiv(-5, 16) is -1, where plain division gives 0. Pixel indices left of or
// above the origin depend on this. b must not be zero; it may be negative.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
// Rounds up by flooring the negated numerator: ceilDiv(5, 16) is -floorDiv(-5, 16) = 1, and
// ceilDiv(-5, 16) is 0.
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// The interpolated values of one pixel as shade takes them: channels already clamped, z a 32-bit
// depth held in 64 bits so that comparisons stay unsigned, and s, t still multiplied by q when a
// texture is to be modulated.
struct Fragment {
  int c[kChannels];
  int64_t z;
  float s, t, q;
};

// ---- target pixels -----------------------------------------------------------------------------
int bytesPerPixel(TargetFormat f) {
  switch (f) {
    case TargetFormat::C8888: return 4;
    case TargetFormat::C888: return 3;
    default: return 2;
  }
}

// Channels are widened by shifting alone, so a full five-bit channel reads as 248, not 255. Alpha
// comes back on the 0-128 scale, and formats without alpha read as 128, which makes a blend by
// destination alpha a blend at full weight.
void readTarget(TargetFormat f, const uint8_t* p, int* r, int* g, int* b, int* a) {
  switch (f) {
    case TargetFormat::C1555:
    case TargetFormat::C555: {
      const int v = p[0] | (p[1] << 8);
      *r = (v & 31) << 3;
      *g = ((v >> 5) & 31) << 3;
      *b = ((v >> 10) & 31) << 3;
      *a = f == TargetFormat::C555 || (v & 0x8000) ? 128 : 0;
      return;
    }
    case TargetFormat::C565: {
      const int v = p[0] | (p[1] << 8);
      *r = (v & 31) << 3;
      *g = ((v >> 5) & 63) << 2;
      *b = ((v >> 11) & 31) << 3;
      *a = 128;
      return;
    }
    case TargetFormat::C4444: {
      const int v = p[0] | (p[1] << 8);
      *r = (v & 15) << 4;
      *g = ((v >> 4) & 15) << 4;
      *b = ((v >> 8) & 15) << 4;
      *a = toConsole(((v >> 12) & 15) * 17);
      return;
    }
    case TargetFormat::C8888:
      *r = p[0];
      *g = p[1];
      *b = p[2];
      *a = toConsole(p[3]);
      return;
    case TargetFormat::C888:
      *r = p[0];
      *g = p[1];
      *b = p[2];
      *a = 128;
      return;
  }
}

// Expects r, g and b already clamped to 0-255, since the packing does not mask them. With `alpha`
// false the stored alpha must survive, so the formats that have one take it from the pixel being
// overwritten.
void writeTarget(TargetFormat f, uint8_t* p, int r, int g, int b, int a, bool alpha) {
  switch (f) {
    case TargetFormat::C1555:
    case TargetFormat::C555: {
      int v = pack1555(r, g, b, a);
      if (f == TargetFormat::C555) v &= 0x7fff;
      // The old top bit is merged in before either byte is stored; once p[1] is written it would
      // be gone.
      if (!alpha) v = (v & 0x7fff) | (p[1] & 0x80) << 8;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      return;
    }
    case TargetFormat::C565: {
      const int v = (r >> 3) | ((g >> 2) << 5) | ((b >> 3) << 11);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      return;
    }
    case TargetFormat::C4444: {
      int v = (r >> 4) | ((g >> 4) << 4) | ((b >> 4) << 8);
      // Either the new alpha's upper four bits or the pixel's old alpha nibble, left in place in
      // the high byte.
      v |= alpha ? (fromConsoleAlpha(a) >> 4) << 12 : (p[1] & 0xf0) << 8;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      return;
    }
    case TargetFormat::C8888:
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
      if (alpha) p[3] = static_cast<uint8_t>(fromConsoleAlpha(a));
      return;
    case TargetFormat::C888:
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
      return;
  }
}

// Both a and ref are on the 0-128 alpha scale. Method 1 and unlisted values fall to the default
// and pass.
bool alphaTestPasses(int method, int a, int ref) {
  switch (method) {
    case 0: return false;
    case 2: return a < ref;
    case 3: return a <= ref;
    case 4: return a == ref;
    case 5: return a >= ref;
    case 6: return a > ref;
    case 7: return a != ref;
    default: return true;
  }
}

// Looks up one bit of a mask, eight pixels to a byte with the leftmost in the highest bit: x = 10
// is byte 1, bit 5. Coordinates outside the mask give false rather than wrapping, and fixedCoord's
// floor sends a slightly negative u to -1, so it is not mistaken for column 0.
bool maskBit(const Batch& batch, const Mask& m, float u, float v) {
  const int x = fixedCoord(u * static_cast<float>(m.width));
  const int y = fixedCoord(v * static_cast<float>(m.height));
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return false;
  return (batch.maskBits[m.offset + static_cast<size_t>(y) * static_cast<size_t>(m.rowBytes) +
                         static_cast<size_t>(x >> 3)] >>
          (7 - (x & 7))) &
         1;
}

// ---- the pixel pipeline ------------------------------------------------------------------------
void shade(const Batch& batch, const DrawState& st, int px, int py, const Fragment& f) {
  const Target& tg = batch.target;
  int r = f.c[kRed], g = f.c[kGreen], b = f.c[kBlue], a = f.c[kAlpha];
  if (st.texFunc == TexFunc::Modulate) {
    // The floor on q keeps the division finite for zero, negative and NaN values. The reciprocal
    // does double duty: it undoes the perspective in s and t, and it is the view depth that picks
    // the mip level.
    const float q = f.q > 1.0e-20f ? f.q : 1.0e-20f;
    const float inv = 1.0f / q;
    const Texel texel = sample(batch.textures[static_cast<size_t>(st.texture)], f.s * inv, f.t * inv, inv);
    r = modulate(texel.r, r);
    g = modulate(texel.g, g);
    b = modulate(texel.b, b);
    a = modulateAlpha(texel.a, a);
  } else if (st.texFunc == TexFunc::Mask) {
    // Masks use s and t as they are, with no division by q, and st.texture indexes batch.masks
    // here instead of batch.textures. A clear bit drops the fragment before any depth is written.
    if (!maskBit(batch, batch.masks[static_cast<size_t>(st.texture)], f.s, f.t)) return;
  }
  if (st.fog) {
    const int fc = f.c[kFog];
    r = fog(r, fc, st.fogColor[0]);
    g = fog(g, fc, st.fogColor[1]);
    b = fog(b, fc, st.fogColor[2]);
  }
  // A failed alpha test need not discard the fragment: alphaFail 1 still writes colour and alpha,
  // 2 only depth, 3 colour without alpha, and other values drop it. What is left must still pass
  // the depth test below.
  bool writeColor = true, writeAlpha = true, writeZ = st.zWrite;
  if (st.alphaTest && !alphaTestPasses(st.alphaTestMethod, a, st.alphaRef)) {
    switch (st.alphaFail) {
      case 1: writeZ = false; break;
      case 2: writeColor = false; break;
      case 3:
        writeAlpha = false;
        writeZ = false;
        break;
      default: return;
    }
  }
  uint8_t* zp = nullptr;
  if (tg.zPixels) {
    // The z raster starts at the viewport's corner, while the colour raster is addressed from the
    // target's own origin, hence the subtraction here and none for cp.
    const intptr_t zx = px - tg.viewport.x0, zy = py - tg.viewport.y0;
    zp = tg.zPixels + zy * tg.zStride + zx * (tg.zDepth == 16 ? 2 : 4);
    if (st.zTest) {
      if (tg.zDepth == 16) {
        const int64_t stored = zp[0] | (zp[1] << 8);
        // Greater depths are nearer and equal ones pass. A 16-bit raster compares only the upper
        // half of the 32-bit depth, so 0x12345678 is tested as 0x1234.
        if ((f.z >> 16) < stored) return;
      } else {
        const int64_t stored = static_cast<int64_t>(zp[0]) | (static_cast<int64_t>(zp[1]) << 8) |
                               (static_cast<int64_t>(zp[2]) << 16) | (static_cast<int64_t>(zp[3]) << 24);
        if (f.z < stored) return;
      }
    }
  }
  uint8_t* cp = tg.pixels + static_cast<intptr_t>(py) * tg.stride + static_cast<intptr_t>(px) * bytesPerPixel(tg.format);
  if (writeColor) {
    // Blending and dithering may push a channel below 0 or above 255; the values stay signed until
    // the clamp at the write. Clamping between the steps would change the result.
    if (st.blending) {
      int dr = 0, dg = 0, db = 0, da = 0;  // readTarget sets each
      readTarget(tg.format, cp, &dr, &dg, &db, &da);
      r = blendChannel(st.blend, r, dr, a, da);
      g = blendChannel(st.blend, g, dg, a, da);
      b = blendChannel(st.blend, b, db, a, da);
    }
    if (st.dither && tg.sixteen()) {
      const int d = ditherOffset(st.dimx, px, py);
      r += d;
      g += d;
      b += d;
    }
    writeTarget(tg.format, cp, clamp255(r), clamp255(g), clamp255(b), a, writeAlpha);
  }
  if (writeZ && zp) {
    // Stores the same bits the depth test compares, so drawing the same depth again passes.
    const uint32_t z = static_cast<uint32_t>(tg.zDepth == 16 ? f.z >> 16 : f.z);
    zp[0] = static_cast<uint8_t>(z);
    zp[1] = static_cast<uint8_t>(z >> 8);
    if (tg.zDepth != 16) {
      zp[2] = static_cast<uint8_t>(z >> 16);
      zp[3] = static_cast<uint8_t>(z >> 24);
    }
  }
}

// Alpha stops at 128, the scale's full value; the other channels, fog included, stop at 255.
int clampChannel(int ch, int64_t v) {
  const int64_t hi = ch == kAlpha ? 128 : 255;
  return static_cast<int>(v < 0 ? 0 : v > hi ? hi : v);
}
// Limits a depth to 0 to 2^32 - 1, so that the later cast to uint32_t cannot wrap a far value
// round into a near one.
int64_t clampDepth(int64_t v) { return v < 0 ? 0 : v > 4294967295LL ? 4294967295LL : v; }

// ---- primitives --------------------------------------------------------------------------------
// ---- triangle spans ----------------------------------------------------------------------------
// Any state and target: the pixel pipeline above, pixel by pixel.
void spanGeneric(const Batch& batch, const DrawState& st, const Triangle& tri, const Span& sp) {
  int64_t v[kChannels];
  for (int ch = 0; ch < kChannels; ++ch) v[ch] = sp.v[ch];
  int64_t zv = sp.zv;
  Fragment f;
  for (int64_t px = sp.xmin; px <= sp.xmax; ++px) {
    // Only the copy given to the fragment is clamped. The running value may leave the range and
    // come back, and clamping it would bend the gradient for the rest of the span.
    for (int ch = 0; ch < kChannels; ++ch) f.c[ch] = clampChannel(ch, v[ch] >> 16);
    f.z = clampDepth(zv >> 16);
    // The floats are computed from px each time instead of accumulated, so a pixel gets the same
    // s, t and q wherever its span begins, and tile borders do not show.
    const float dx = (static_cast<float>(px) + 0.5f) - tri.fx0;
    f.s = sp.rowS + tri.s.gx * dx;
    f.t = sp.rowT + tri.t.gx * dx;
    f.q = sp.rowQ + tri.q.gx * dx;
    shade(batch, st, static_cast<int>(px), sp.py, f);
    for (int ch = 0; ch < kChannels; ++ch) v[ch] += sp.step[ch];
    zv += sp.zstep;
  }
}

// The common case drawn without the general pipeline's choices per pixel:
// a 16-bit 1555 (or 555) target with a 32-bit z raster or none, no alpha
// test, untextured or modulating, blending and fog fixed for the span. It
// computes exactly what spanGeneric computes (the depth test moves ahead of
// texturing, which without an alpha test changes nothing).
enum class FastTex { None, Bilinear8888, Generic };

// Builds the word byte by byte, lowest first, so neither alignment nor the host's byte order
// matters.
inline uint32_t load32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
// A selector that is neither source nor destination stands for zero.
inline int pickColor(uint8_t sel, int cs, int cd) { return sel == kBlendCs ? cs : sel == kBlendCd ? cd : 0; }

// Bilinear filtering of an 8888 texture wrapped in both directions with
// power-of-two sides: sampleLevel's arithmetic with the addressing reduced
// to masks, and two channels to a 32-bit word (red and blue, green and the
// console alpha): the weights sum to 256, so no channel's sum leaves its
// 16 bits and the result is exactly the per-channel one.
inline uint32_t consoleAlpha8888(uint32_t p) { return (p & 0x00ffffffu) | ((((p >> 24) + 1) >> 1) << 24); }

__attribute__((always_inline)) inline Texel bilinear8888Wrap(const TextureLevel& l, float u, float v) {
  // Subtracting 8, half a texel, makes the whole part name the texel whose centre lies at or
  // before the sample. With a width of 64, u = 0 gives fu = -8: index -1 with weight 8, which the
  // mask turns into texel 63, mixed half and half with texel 0.
  const int fu = fixedCoord(u * static_cast<float>(l.width * 16) - 8.0f);
  const int fv = fixedCoord(v * static_cast<float>(l.height * 16) - 8.0f);
  const int x0 = (fu >> 4) & l.widthMask, x1 = ((fu >> 4) + 1) & l.widthMask;
  const int y0 = (fv >> 4) & l.heightMask, y1 = ((fv >> 4) + 1) & l.heightMask;
  const uint32_t wx = static_cast<uint32_t>(fu & 15), wy = static_cast<uint32_t>(fv & 15);
  const uint8_t* r0 = l.pixels + static_cast<intptr_t>(y0) * l.stride;
  const uint8_t* r1 = l.pixels + static_cast<intptr_t>(y1) * l.stride;
  // Alpha is converted texel by texel before weighting, 255 becoming 128. Converting after the
  // filter could round differently from sampleLevel.
  const uint32_t t00 = consoleAlpha8888(load32(r0 + x0 * 4)), t10 = consoleAlpha8888(load32(r0 + x1 * 4));
  const uint32_t t01 = consoleAlpha8888(load32(r1 + x0 * 4)), t11 = consoleAlpha8888(load32(r1 + x1 * 4));
  const uint32_t w00 = (16 - wx) * (16 - wy), w10 = wx * (16 - wy), w01 = (16 - wx) * wy, w11 = wx * wy;
  constexpr uint32_t kLanes = 0x00ff00ffu;
  // After the shift red sits in bits 0-7 and blue in bits 16-23, with blue's discarded fraction
  // between them; the byte casts at the return drop it. Green and alpha are laid out the same way
  // in ga.
  const uint32_t rb = ((t00 & kLanes) * w00 + (t10 & kLanes) * w10 + (t01 & kLanes) * w01 + (t11 & kLanes) * w11) >> 8;
  const uint32_t ga = (((t00 >> 8) & kLanes) * w00 + ((t10 >> 8) & kLanes) * w10 + ((t01 >> 8) & kLanes) * w01 +
                       ((t11 >> 8) & kLanes) * w11) >>
                      8;
  return Texel{static_cast<uint8_t>(rb), static_cast<uint8_t>(ga), static_cast<uint8_t>(rb >> 16),
               static_cast<uint8_t>(ga >> 16)};
}

// The template parameters fix the texture path, blending and fog, so those tests are constant
// within each instance. It relies on chooseSpan having ruled out alpha tests, masks, other colour
// formats and 16-bit depth, none of which it checks.
template <FastTex Tex, bool Blend, bool Fog>
void spanFast16(const Batch& batch, const DrawState& st, const Triangle& tri, const Span& sp) {
  const Target& tg = batch.target;
  const int py = sp.py;
  uint8_t* row = tg.pixels + static_cast<intptr_t>(py) * tg.stride;
  // Shifted back by the viewport's left edge, so that the loop can index depth with the same
  // absolute px it uses for colour. The factor 4 holds because only 32-bit z rasters come here.
  uint8_t* zrow = tg.zPixels ? tg.zPixels + static_cast<intptr_t>(py - tg.viewport.y0) * tg.zStride -
                                   static_cast<intptr_t>(tg.viewport.x0) * 4
                             : nullptr;
  // Without a z raster both flags are off, and zrow is then not touched.
  const bool zTest = st.zTest && zrow, zWrite = st.zWrite && zrow;
  const bool keepAlphaBit = tg.format == TargetFormat::C1555;
  // The offsets stay zero when dithering is off, so the loop can add them without a test.
  int dither[4] = {0, 0, 0, 0};
  if (st.dither)
    for (int i = 0; i < 4; ++i) dither[i] = ditherOffset(st.dimx, i, py);
  const Texture* texture = Tex != FastTex::None ? &batch.textures[static_cast<size_t>(st.texture)] : nullptr;
  const BlendForm form = st.blend;
  int64_t r = sp.v[kRed], g = sp.v[kGreen], b = sp.v[kBlue], a = sp.v[kAlpha], fo = sp.v[kFog];
  int64_t zv = sp.zv;
  // The stepping belongs in the loop header: a pixel that fails the depth test leaves by
  // `continue`, and its channels and depth must still advance.
  for (int64_t px = sp.xmin; px <= sp.xmax; ++px, r += sp.step[kRed], g += sp.step[kGreen], b += sp.step[kBlue],
               a += sp.step[kAlpha], fo += sp.step[kFog], zv += sp.zstep) {
    const int64_t z = clampDepth(zv >> 16);
    if (zTest && z < static_cast<int64_t>(load32(zrow + px * 4))) continue;
    int cr = clampChannel(kRed, r >> 16), cg = clampChannel(kGreen, g >> 16), cb = clampChannel(kBlue, b >> 16);
    int ca = clampChannel(kAlpha, a >> 16);
    if (Tex != FastTex::None) {
      const float dx = (static_cast<float>(px) + 0.5f) - tri.fx0;
      const float fs = sp.rowS + tri.s.gx * dx;
      const float ft = sp.rowT + tri.t.gx * dx;
      const float fq = sp.rowQ + tri.q.gx * dx;
      const float q = fq > 1.0e-20f ? fq : 1.0e-20f;
      const float inv = 1.0f / q;
      const Texel texel = Tex == FastTex::Bilinear8888 ? bilinear8888Wrap(texture->levels[0], fs * inv, ft * inv)
                                                       : sample(*texture, fs * inv, ft * inv, inv);
      cr = modulate(texel.r, cr);
      cg = modulate(texel.g, cg);
      cb = modulate(texel.b, cb);
      ca = modulateAlpha(texel.a, ca);
    }
    if (Fog) {
      const int f = clampChannel(kFog, fo >> 16);
      cr = fog(cr, f, st.fogColor[0]);
      cg = fog(cg, f, st.fogColor[1]);
      cb = fog(cb, f, st.fogColor[2]);
    }
    uint8_t* cp = row + px * 2;
    if (Blend) {
      const int v = cp[0] | (cp[1] << 8);
      const int dr = (v & 31) << 3, dg = ((v >> 5) & 31) << 3, db = ((v >> 10) & 31) << 3;
      // A 555 target has no alpha bit to consult, so its destination alpha is 128.
      const int da = !keepAlphaBit || (v & 0x8000) ? 128 : 0;
      const int alpha = form.c == kBlendAs ? ca : form.c == kBlendAd ? da : 128;
      // The form is ((A - B) * C >> 7) + D, with 128 as a weight of one. For source over
      // destination, source 200, destination 100 and alpha 64 give (100 * 64 >> 7) + 100 = 150. It
      // has to match blendChannel, which the general pipeline uses.
      cr = (((pickColor(form.a, cr, dr) - pickColor(form.b, cr, dr)) * alpha) >> 7) + pickColor(form.d, cr, dr);
      cg = (((pickColor(form.a, cg, dg) - pickColor(form.b, cg, dg)) * alpha) >> 7) + pickColor(form.d, cg, dg);
      cb = (((pickColor(form.a, cb, db) - pickColor(form.b, cb, db)) * alpha) >> 7) + pickColor(form.d, cb, db);
    }
    const int d = dither[px & 3];
    int out = pack1555(clamp255(cr + d), clamp255(cg + d), clamp255(cb + d), ca);
    if (!keepAlphaBit) out &= 0x7fff;
    cp[0] = static_cast<uint8_t>(out);
    cp[1] = static_cast<uint8_t>(out >> 8);
    if (zWrite) store32(zrow + px * 4, static_cast<uint32_t>(z));
  }
}

template <FastTex Tex>
SpanFn fastFor(bool blend, bool fogOn) {
  if (blend) return fogOn ? spanFast16<Tex, true, true> : spanFast16<Tex, true, false>;
  return fogOn ? spanFast16<Tex, false, true> : spanFast16<Tex, false, false>;
}

// Picks the one-at-a-time routine for a triangle. Whatever spanFast16 does not handle must be
// turned away here, so a new state or format needs a test in this function first.
SpanFn chooseSpan(const Batch& batch, const DrawState& st) {
  const Target& tg = batch.target;
  if (batch.onePixelAtATime) return spanGeneric;
  if (st.alphaTest || st.texFunc == TexFunc::Mask) return spanGeneric;
  if (tg.format != TargetFormat::C1555 && tg.format != TargetFormat::C555) return spanGeneric;
  if (tg.zPixels && tg.zDepth != 32) return spanGeneric;
  // The dither offsets of a row repeat every four pixels from x = 0.
  if (st.texFunc == TexFunc::None) return fastFor<FastTex::None>(st.blending, st.fog);
  // Read only after masks and untextured draws have been dealt with, since st.texture is an index
  // into batch.textures only when modulating.
  const Texture& t = batch.textures[static_cast<size_t>(st.texture)];
  const Sampler& s = t.sampler;
  // Covers just what bilinear8888Wrap assumes: masks of -1 would mean sides that are not powers of
  // two, and it reads the pixels without the null check readTexel makes. minLinear does not
  // matter, because without mipmapping sample always uses level 0 with the magnification filter.
  const bool bilinear8888 = t.format == TexelFormat::C8888 && s.magLinear && (s.mip == MipMode::None || s.maxLevel == 0) &&
                            s.u == Address::Wrap && s.v == Address::Wrap && t.levels[0].pixels &&
                            t.levels[0].widthMask >= 0 && t.levels[0].heightMask >= 0;
  return bilinear8888 ? fastFor<FastTex::Bilinear8888>(st.blending, st.fog)
                      : fastFor<FastTex::Generic>(st.blending, st.fog);
}

// Clips the triangle to the tile, then hands it over row by row as spans. A rectangle wholly
// inside the triangle takes a short path that steps the planes down; otherwise each row's ends are
// solved from the three edges.
void drawTriangle(const Batch& batch, const Triangle& tri, const Rect& tile) {
  const Rect r = intersect(tri.bounds, tile);
  if (r.empty()) return;
  const DrawState& st = batch.states[tri.state];
  const SpanFn scalar = chooseSpan(batch, st);
  GroupSpans groups;
  // The scalar routine goes along because the group code passes it the spans it cannot take.
  // `groups` lives on this call's stack, so tile workers do not share it.
  const bool grouped = !batch.onePixelAtATime && groups.prepare(batch, st, tri, scalar);
  auto span = [&](const Batch& b, const DrawState& s, const Triangle& t, const Span& sp) {
    if (grouped)
      groups.draw(sp);
    else
      scalar(b, s, t, sp);
  };
  Span sp;
  // The rectangle against each edge at its four corner pixel centres: all
  // outside one edge draws nothing; all inside every edge needs no edge
  // work per row, and the planes step down the rows exactly.
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    // A pixel centre exactly on an edge gives 0. It counts as inside for a top or left edge
    // (threshold 0) but not for the others (threshold 1), so two triangles sharing an edge do not
    // both draw it.
    const int64_t T = (tri.topLeft >> i) & 1 ? 0 : 1;
    int in = 0;
    for (int corner = 0; corner < 4; ++corner) {
      // Positions are in sixteenths of a pixel, with centres at 8: pixel 3 is at 56. x1 and y1 are
      // exclusive, hence the minus one.
      const int64_t X = int64_t{corner & 1 ? r.x1 - 1 : r.x0} * 16 + 8;
      const int64_t Y = int64_t{corner & 2 ? r.y1 - 1 : r.y0} * 16 + 8;
      in += tri.ea[i] * X + tri.eb[i] * Y + tri.ec[i] >= T;
    }
    // An edge function is linear, so if all four corners are outside it, so is everything between
    // them. The same reasoning makes four inside corners enough for the whole rectangle.
    if (in == 0) return;
    inside = inside && in == 4;
  }
  if (inside) {
    const int64_t X = int64_t{r.x0} * 16 + 8, Y = int64_t{r.y0} * 16 + 8;
    int64_t down[kChannels];
    for (int ch = 0; ch < kChannels; ++ch) {
      const Plane& p = tri.color[ch];
      // The products are formed in 128 bits because a steep gradient times a distance may not fit
      // in 64, even where the sum does.
      sp.v[ch] = static_cast<int64_t>(static_cast<__int128>(p.base) + static_cast<__int128>(p.gx) * (X - tri.x0) +
                                      static_cast<__int128>(p.gy) * (Y - tri.y0));
      // Gradients are per sixteenth of a pixel, so a whole pixel is 16 of them.
      sp.step[ch] = p.gx * 16;
      down[ch] = p.gy * 16;
    }
    sp.zv = static_cast<int64_t>(static_cast<__int128>(tri.z.base) + static_cast<__int128>(tri.z.gx) * (X - tri.x0) +
                                 static_cast<__int128>(tri.z.gy) * (Y - tri.y0));
    sp.zstep = tri.z.gx * 16;
    const int64_t zdown = tri.z.gy * 16;
    sp.xmin = r.x0;
    sp.xmax = r.x1 - 1;
    for (int32_t py = r.y0; py < r.y1; ++py) {
      sp.py = py;
      // The float planes are evaluated afresh for each row, as the general path below does; adding
      // a step per row would gather rounding error and make the two paths differ.
      const float dy = (static_cast<float>(py) + 0.5f) - tri.fy0;
      sp.rowS = tri.s.base + tri.s.gy * dy;
      sp.rowT = tri.t.base + tri.t.gy * dy;
      sp.rowQ = tri.q.base + tri.q.gy * dy;
      span(batch, st, tri, sp);
      for (int ch = 0; ch < kChannels; ++ch) sp.v[ch] += down[ch];
      sp.zv += zdown;
    }
    return;
  }
  for (int32_t py = r.y0; py < r.y1; ++py) {
    const int64_t Y = int64_t{py} * 16 + 8;
    int64_t xmin = r.x0, xmax = r.x1 - 1;
    // Each edge narrows xmin to xmax, and the loop stops as soon as nothing is left.
    for (int i = 0; i < 3 && xmin <= xmax; ++i) {
      const int64_t A = tri.ea[i];
      const int64_t K = tri.eb[i] * Y + tri.ec[i];
      const int64_t T = (tri.topLeft >> i) & 1 ? 0 : 1;  // inside: E >= T
      // A * (16 px + 8) + K >= T
      const int64_t n = T - K - 8 * A;
      // A horizontal edge does not depend on px: the row is either wholly inside it, or emptied by
      // moving xmin past xmax.
      if (A == 0) {
        if (K < T) xmin = xmax + 1;
      } else if (A > 0) {
        // A rising edge function bounds the left end. With A = 1, K = -100 and T = 0, n is 92 and
        // lo is 6: pixel 6 has its centre at 104 and gives 4, while pixel 5 at 88 gives -12.
        const int64_t lo = ceilDiv(n, 16 * A);
        if (lo > xmin) xmin = lo;
      } else {
        // Dividing by a negative A turns the inequality round, so this bounds the right end. With
        // A = -1, K = 100 and T = 1, n is -91 and hi is 5: pixel 5 gives 12, pixel 6 gives -4.
        const int64_t hi = floorDiv(n, 16 * A);
        if (hi < xmax) xmax = hi;
      }
    }
    if (xmin > xmax) continue;
    const int64_t X = xmin * 16 + 8;
    sp.py = py;
    sp.xmin = xmin;
    sp.xmax = xmax;
    // xmin moves from row to row, so the planes are evaluated at each row's own start instead of
    // being stepped down.
    for (int ch = 0; ch < kChannels; ++ch) {
      const Plane& p = tri.color[ch];
      sp.v[ch] = static_cast<int64_t>(static_cast<__int128>(p.base) + static_cast<__int128>(p.gx) * (X - tri.x0) +
                                      static_cast<__int128>(p.gy) * (Y - tri.y0));
      sp.step[ch] = p.gx * 16;
    }
    sp.zv = static_cast<int64_t>(static_cast<__int128>(tri.z.base) + static_cast<__int128>(tri.z.gx) * (X - tri.x0) +
                                 static_cast<__int128>(tri.z.gy) * (Y - tri.y0));
    sp.zstep = tri.z.gx * 16;
    const float dy = (static_cast<float>(py) + 0.5f) - tri.fy0;
    sp.rowS = tri.s.base + tri.s.gy * dy;
    sp.rowT = tri.t.base + tri.t.gy * dy;
    sp.rowQ = tri.q.base + tri.q.gy * dy;
    span(batch, st, tri, sp);
  }
}

// Draws one pixel for each step along the longer axis; a diagonal counts as x-major. Positions and
// integer attributes are derived from the line's own first end, not from the tile's edge, so the
// pieces drawn in neighbouring tiles join up.
void drawLine(const Batch& batch, const Line& line, const Rect& tile) {
  const Rect r = intersect(line.bounds, tile);
  if (r.empty()) return;
  const DrawState& st = batch.states[line.state];
  const int64_t dx = int64_t{line.x1} - line.x0, dy = int64_t{line.y1} - line.y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Walk the major axis's pixel centres from the first end (drawn) towards
  // the second (not drawn).
  const int64_t major0 = xMajor ? line.x0 : line.y0;
  const int64_t majorD = xMajor ? dx : dy;
  const int64_t minor0 = xMajor ? line.y0 : line.x0;
  const int64_t minorD = xMajor ? dy : dx;
  int64_t first, last;  // pixel indices along the major axis whose centres lie in the half-open range
  // For a line from 0 to 32 the centres 8 and 24 qualify: first is 0 and last is ceilDiv(24, 16) -
  // 1 = 1. The branch below keeps the same rule for a line running backwards, with the range open
  // at its lower end.
  if (majorD > 0) {
    first = ceilDiv(major0 - 8, 16);
    last = ceilDiv(major0 + majorD - 8, 16) - 1;
  } else {
    // A line of zero length comes here too and gets first = last + 1, so the loop does not run and
    // nothing below divides by a zero majorD.
    first = floorDiv(major0 + majorD - 8, 16) + 1;
    last = floorDiv(major0 - 8, 16);
  }
  const int64_t lo = xMajor ? r.x0 : r.y0, hi = (xMajor ? r.x1 : r.y1) - 1;
  if (first < lo) first = lo;
  if (last > hi) last = hi;
  Fragment f;
  for (int64_t m = first; m <= last; ++m) {
    const int64_t c = m * 16 + 8 - major0;  // distance from the first end, 1/16 pixel
    // The minor position over 16, kept as a single fraction so that it is rounded once. floorDiv
    // copes with a negative majorD.
    const int64_t minor = floorDiv(minor0 * majorD + c * minorD, 16 * majorD);
    const int64_t px = xMajor ? m : minor, py = xMajor ? minor : m;
    // The loop limits only clip the major axis; the minor one has to be tested at each pixel.
    if (px < r.x0 || px >= r.x1 || py < r.y0 || py >= r.y1) continue;
    for (int ch = 0; ch < kChannels; ++ch)
      f.c[ch] = clampChannel(ch, floorDiv(int64_t{line.c0[ch]} * majorD + (line.c1[ch] - line.c0[ch]) * c, majorD));
    f.z = clampDepth(floorDiv(line.z0 * majorD + (line.z1 - line.z0) * c, majorD));
    // c and majorD have the same sign, so w runs from 0 towards 1 in either direction.
    const float w = static_cast<float>(c) / static_cast<float>(majorD);
    f.s = line.s0 + (line.s1 - line.s0) * w;
    f.t = line.t0 + (line.t1 - line.t0) * w;
    f.q = line.q0 + (line.q1 - line.q0) * w;
    shade(batch, st, static_cast<int>(px), static_cast<int>(py), f);
  }
}

void drawPoint(const Batch& batch, const Point& p, const Rect& tile) {
  // The half-open test gives a point on a tile border to one tile only.
  if (p.x < tile.x0 || p.x >= tile.x1 || p.y < tile.y0 || p.y >= tile.y1) return;
  Fragment f;
  for (int ch = 0; ch < kChannels; ++ch) f.c[ch] = clampChannel(ch, p.c[ch]);
  // Depth is not clamped here, unlike for triangles and lines, so p.z must already fit in 32
  // unsigned bits.
  f.z = p.z;
  f.s = p.s;
  f.t = p.t;
  f.q = p.q;
  shade(batch, batch.states[p.state], p.x, p.y, f);
}

// Copies the `bpp` bytes at `p` over the `count - 1` pixels after it.
void fillPixels(uint8_t* p, int32_t count, int bpp) {
  size_t done = static_cast<size_t>(bpp);
  const size_t total = static_cast<size_t>(count) * static_cast<size_t>(bpp);
  while (done < total) {
    // Never more than what is already filled, so source and destination do not overlap, as memcpy
    // requires.
    const size_t n = done < total - done ? done : total - done;
    std::memcpy(p + done, p, n);
    done += n;
  }
}

// Colour and depth are cleared independently, and rows one at a time because the strides may
// exceed the rows' width.
void drawClear(const Batch& batch, const Clear& c, const Rect& tile) {
  const Rect r = intersect(c.rect, tile);
  if (r.empty()) return;
  const Target& tg = batch.target;
  const int bpp = bytesPerPixel(tg.format);
  const int zBytes = tg.zDepth == 16 ? 2 : 4;
  for (int32_t py = r.y0; py < r.y1; ++py) {
    if (c.image) {
      // Every pixel is written whole (alpha too): the first one, then copies.
      uint8_t* p = tg.pixels + static_cast<intptr_t>(py) * tg.stride + static_cast<intptr_t>(r.x0) * bpp;
      writeTarget(tg.format, p, c.color[0], c.color[1], c.color[2], c.color[3], true);
      fillPixels(p, r.x1 - r.x0, bpp);
    }
    if (c.z && tg.zPixels) {
      uint8_t* z = tg.zPixels + static_cast<intptr_t>(py - tg.viewport.y0) * tg.zStride +
                   static_cast<intptr_t>(r.x0 - tg.viewport.x0) * zBytes;
      // Zero is the farthest depth, so after a clear any fragment passes the test.
      std::memset(z, 0, static_cast<size_t>(r.x1 - r.x0) * static_cast<size_t>(zBytes));
    }
  }
}

// Lays a 32-bit image over the target by its own alpha, without a depth test or depth write.
void drawBlit(const Batch& batch, const Blit& b, const Rect& tile) {
  const Rect r = intersect(b.rect, tile);
  if (r.empty()) return;
  const DrawState& st = batch.states[b.state];
  const Target& tg = batch.target;
  const int bpp = bytesPerPixel(tg.format);
  // Source over destination: at a source alpha of 255, which is 128 here, the source replaces the
  // colour, and at 0 the colour stays.
  const BlendForm over{kBlendCs, kBlendCd, kBlendAs, kBlendCd};
  for (int32_t py = r.y0; py < r.y1; ++py) {
    // Source rows and columns count from the unclipped rectangle's corner, so each tile picks up
    // its own part of the image.
    const uint8_t* src = b.src + static_cast<intptr_t>(py - b.rect.y0) * b.srcStride;
    uint8_t* dst = tg.pixels + static_cast<intptr_t>(py) * tg.stride;
    for (int32_t px = r.x0; px < r.x1; ++px) {
      const uint8_t* s = src + (px - b.rect.x0) * 4;
      const int a = toConsole(s[3]);
      int dr = 0, dg = 0, db = 0, da = 0;  // readTarget sets each
      readTarget(tg.format, dst + px * bpp, &dr, &dg, &db, &da);
      int red = blendChannel(over, s[0], dr, a, da);
      int green = blendChannel(over, s[1], dg, a, da);
      int blue = blendChannel(over, s[2], db, a, da);
      if (st.dither && tg.sixteen()) {
        const int d = ditherOffset(st.dimx, px, py);
        red += d;
        green += d;
        blue += d;
      }
      // The alpha written is the source's own, not a blend with what was there.
      writeTarget(tg.format, dst + px * bpp, clamp255(red), clamp255(green), clamp255(blue), a, true);
    }
  }
}

}  // namespace

// Tiles are numbered row by row, and every primitive is clipped to its tile and to the viewport.
// Tile rectangles do not overlap, so two tiles do not write the same pixel.
void Batch::drawTile(int tile) const {
  const int32_t tx = tile % tilesAcross, ty = tile / tilesAcross;
  const Rect tileRect = intersect(Rect{tileX0 + tx * kTileSize, tileY0 + ty * kTileSize,
                                       tileX0 + (tx + 1) * kTileSize, tileY0 + (ty + 1) * kTileSize},
                                  target.viewport);
  if (tileRect.empty() || !target.pixels) return;
  // tileStart holds one entry beyond the last tile, so a tile's list ends where the next begins.
  // The list must be walked in sequence: blending, equal depths and clears all depend on what was
  // drawn before.
  for (uint32_t i = tileStart[static_cast<size_t>(tile)]; i < tileStart[static_cast<size_t>(tile) + 1]; ++i) {
    const PrimRef& p = order[tilePrims[i]];
    switch (p.kind) {
      case PrimKind::Triangle: drawTriangle(*this, triangles[p.index], tileRect); break;
      case PrimKind::Line: drawLine(*this, lines[p.index], tileRect); break;
      case PrimKind::Point: drawPoint(*this, points[p.index], tileRect); break;
      case PrimKind::Clear: drawClear(*this, clears[p.index], tileRect); break;
      case PrimKind::Blit: drawBlit(*this, blits[p.index], tileRect); break;
    }
  }
}

}  // namespace rwraster
