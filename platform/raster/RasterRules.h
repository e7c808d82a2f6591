// The console's pixel arithmetic, as the rasterising device applies it to
// every pixel (docs/rw-device.md holds the rules with worked values).
//
// Values inside the pipeline are the console's: red, green and blue 0 to
// 255, alpha 0 to 128 (128 is opaque). The kit's 0-255 colours and alphas
// come in through toConsole (255 -> 128, 128 -> 64); vertex colours that
// modulate a texture are mapped the same way, so a vertex colour of 255
// leaves the texel unchanged.
//
// Everything here is integer arithmetic on plain values: no state, no
// allocation, callable from any thread.
#pragma once
#include <cstdint>

namespace rwraster {

// 0-255 (kit) to 0-128 (console).
inline int toConsole(int kit) { return (kit + 1) >> 1; }
// 0-128 (console) to 0-255 (kit): what 32-bit rasters store as alpha.
inline int fromConsoleAlpha(int alpha) { return alpha >= 128 ? 255 : alpha * 2; }

inline int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// ---- blending ----------------------------------------------------------------------------------
// The console blends every channel as (A - B) * C / 128 + D, with A, B and D
// chosen among the source colour, the destination colour and zero, and C
// among the source alpha, the destination alpha and the fixed value 128.
enum BlendColor : uint8_t { kBlendCs = 0, kBlendCd = 1, kBlendZero = 2 };
enum BlendAlpha : uint8_t { kBlendAs = 0, kBlendAd = 1, kBlendFix = 2 };
struct BlendForm {
  uint8_t a;  // BlendColor
  uint8_t b;  // BlendColor
  uint8_t c;  // BlendAlpha
  uint8_t d;  // BlendColor
  bool operator==(const BlendForm& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
};
// The console form for the kit's source and destination blend functions
// (RwBlendFunction values; unknown values act as the defaults, source
// alpha and inverse source alpha).
BlendForm blendForm(uint32_t srcBlend, uint32_t destBlend);
// One channel blended, before dithering and clamping: `as` and `ad` are
// console alphas (0-128). The division is an arithmetic shift (rounds
// towards minus infinity), as the console's.
inline int blendChannel(const BlendForm& f, int cs, int cd, int as, int ad) {
  const int pick[3] = {cs, cd, 0};
  const int alpha[3] = {as, ad, 128};
  return (((pick[f.a] - pick[f.b]) * alpha[f.c]) >> 7) + pick[f.d];
}

// ---- texture function, fog, dither -------------------------------------------------------------
// A texel colour (0-255) modulated by a console vertex colour (0-128).
inline int modulate(int texel, int vertex128) {
  const int v = (texel * vertex128) >> 7;
  return v > 255 ? 255 : v;
}
// A console alpha modulated by another (both 0-128).
inline int modulateAlpha(int texel128, int vertex128) { return (texel128 * vertex128) >> 7; }

// The fog factor of a vertex at view depth z: 255 up to the fog distance,
// 0 at the far fog plane, linear between (rounded to nearest).
int fogFactor(float z, float fogDistance, float farFog);
// A channel fogged with factor f (0-255) towards the fog colour channel.
inline int fog(int c, int f, int fogColor) { return (f * c + (255 - f) * fogColor) >> 8; }

// The dither offset (-4 to 3) of pixel (x, y) in the GS DIMX matrix: entry
// (y & 3, x & 3), three bits at bit 16 * row + 4 * column, two's complement.
inline int ditherOffset(uint64_t dimx, int x, int y) {
  const int v = static_cast<int>((dimx >> (16 * (y & 3) + 4 * (x & 3))) & 7);
  return v >= 4 ? v - 8 : v;
}

// ---- 16-bit pixels -----------------------------------------------------------------------------
// 1555: red bits 0-4, green 5-9, blue 10-14, alpha bit 15. Written from
// console values: each colour channel's top five bits, the alpha bit when
// the alpha is 128. Read as the console reads it: a five-bit channel c is
// c * 8, the alpha bit is 128 or 0.
inline uint16_t pack1555(int r, int g, int b, int a128) {
  return static_cast<uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10) | (a128 >= 128 ? 0x8000 : 0));
}
// What a shown 16-bit channel looks like in eight bits: c * 8 + c / 4, so
// 31 shows as 255.
inline int show5(int c5) { return (c5 << 3) | (c5 >> 2); }

}  // namespace rwraster
