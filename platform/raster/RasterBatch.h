// Private to the rasterising device: a batch of primitives set up for one
// camera update, and the code that sets them up (main thread) and draws
// them tile by tile (worker threads).
//
// Set-up turns each kit primitive into screen primitives in the target
// raster's pixels: vertices in 12.4 fixed point, edge functions, and
// attribute planes (colour, alpha, fog factor and depth as integers, the
// texture's s, t and q as floats). Everything a tile needs is in the batch,
// copied from the draw call, so the kit's data may change as soon as the
// call returns. A pixel's value depends only on the primitive and the
// pixel's position, never on the tile or thread that draws it, so every
// thread count draws the same bytes.
#pragma once
#include <cstdint>

#include "RasterRules.h"
#include "RasterTexture.h"
#include "rwdevice.h"

namespace rwraster {

using rwhost::HostVector;

enum class TargetFormat : uint8_t { C1555, C555, C565, C4444, C8888, C888 };

struct Rect {
  int32_t x0, y0, x1, y1;  // pixels [x0, x1) x [y0, y1)
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
inline Rect intersect(const Rect& a, const Rect& b) {
  return Rect{a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
              a.y1 < b.y1 ? a.y1 : b.y1};
}

// Where a batch draws: the top-level raster's pixels, the viewport (the
// camera raster's rectangle in it) and the z raster, addressed at the same
// place relative to the viewport.
struct Target {
  uint8_t* pixels = nullptr;
  int32_t stride = 0;
  TargetFormat format = TargetFormat::C1555;
  int32_t width = 0;
  int32_t height = 0;
  Rect viewport{0, 0, 0, 0};
  uint8_t* zPixels = nullptr;  // the z pixel of the viewport's top-left corner; null: no z raster
  int32_t zStride = 0;
  int32_t zDepth = 0;          // 32 or 16
  bool sixteen() const {
    return format == TargetFormat::C1555 || format == TargetFormat::C555 || format == TargetFormat::C565 ||
           format == TargetFormat::C4444;
  }
};

// How a primitive's pixels are coloured.
enum class TexFunc : uint8_t {
  None,      // the vertex colour
  Modulate,  // texel * vertex colour / 128
  Mask,      // the vertex colour where a glyph bitmap's bit is set; nothing elsewhere
};

// The states a primitive is drawn with, resolved from the kit's render
// states when the draw is taken.
struct DrawState {
  TexFunc texFunc = TexFunc::None;
  int32_t texture = -1;  // index in Batch::textures (Modulate) or Batch::masks (Mask)
  bool blending = false;
  BlendForm blend{kBlendCs, kBlendCd, kBlendAs, kBlendCd};
  bool zTest = true;
  bool zWrite = true;
  bool fog = false;
  uint8_t fogColor[3] = {0, 0, 0};
  bool dither = false;  // 16-bit targets only
  uint64_t dimx = 0;
  bool alphaTest = false;
  uint8_t alphaTestMethod = 1;  // ATST: 0 never, 1 always, 2 less, 3 lequal, 4 equal, 5 gequal, 6 greater, 7 notequal
  uint8_t alphaRef = 0;
  uint8_t alphaFail = 0;        // AFAIL: 0 keep, 1 colour only, 2 z only, 3 colour without alpha
  bool operator==(const DrawState& o) const;
};

// A glyph bitmap (copied into the batch): rows of rowBytes, leftmost pixel
// in the most significant bit.
struct Mask {
  uint32_t offset;  // in Batch::maskBits
  int32_t rowBytes;
  int32_t width;
  int32_t height;
};

// An integer attribute plane: value * 65536 at the reference point, and its
// change per 1/16 pixel in x and y (also * 65536).
struct Plane {
  int64_t base;
  int64_t gx;
  int64_t gy;
};
// A float attribute plane in pixel units from the reference point.
struct FPlane {
  float base;
  float gx;
  float gy;
};

enum Channel { kRed, kGreen, kBlue, kAlpha, kFog, kChannels };

struct Triangle {
  Rect bounds;              // pixels the triangle may touch (inside the viewport)
  int64_t ea[3], eb[3], ec[3];  // edge i: ea * X + eb * Y + ec, X and Y in 1/16 pixel
  uint8_t topLeft;          // bit i: edge i is a top or left edge
  int32_t x0, y0;           // reference point (1/16 pixel)
  Plane color[kChannels];
  Plane z;
  FPlane s, t, q;
  float fx0, fy0;           // reference point in pixels
  uint32_t state;
};

// A one-pixel line from (x0, y0) to (x1, y1), 1/16 pixel, the end pixel
// not drawn.
struct Line {
  Rect bounds;
  int32_t x0, y0, x1, y1;
  int32_t c0[kChannels], c1[kChannels];
  int64_t z0, z1;
  float s0, t0, q0, s1, t1, q1;
  uint32_t state;
};

struct Point {
  int32_t x, y;  // pixel
  int32_t c[kChannels];
  int64_t z;
  float s, t, q;
  uint32_t state;
};

struct Clear {
  Rect rect;
  uint8_t color[4];  // console values (alpha 0-128)
  bool image;
  bool z;
};

// A rectangle of a 32-bit raster copied over the target with source-alpha
// blending (character-set cells).
struct Blit {
  Rect rect;             // destination pixels
  const uint8_t* src;    // source pixel of rect's top-left corner
  int32_t srcStride;
  uint32_t state;
};

enum class PrimKind : uint8_t { Triangle, Line, Point, Clear, Blit };
struct PrimRef {
  PrimKind kind;
  uint32_t index;
};

constexpr int kTileSize = 32;

struct Batch {
  Target target;
  bool onePixelAtATime = false;  // RasterDeviceOptions::onePixelAtATime
  HostVector<DrawState> states;
  HostVector<Texture> textures;
  HostVector<Mask> masks;
  HostVector<uint8_t> maskBits;
  HostVector<Triangle> triangles;
  HostVector<Line> lines;
  HostVector<Point> points;
  HostVector<Clear> clears;
  HostVector<Blit> blits;
  HostVector<PrimRef> order;  // submission order
  // Binning: tiles of kTileSize pixels over the viewport, each with the
  // primitives that touch it, in submission order.
  int32_t tileX0 = 0, tileY0 = 0, tilesAcross = 0, tilesDown = 0;
  HostVector<uint32_t> tileStart;  // tilesAcross * tilesDown + 1 offsets into tilePrims
  HostVector<uint32_t> tilePrims;

  void reset();
  bool emptyOfWork() const { return order.empty(); }
  Rect primBounds(const PrimRef& p) const;
  // Fills tileStart and tilePrims from `order`.
  void bin();
  // Draws tile `tile` (0 to tilesAcross * tilesDown - 1): every primitive
  // binned to it, clipped to the tile. Any thread; tiles never overlap.
  void drawTile(int tile) const;
};

// ---- set-up ------------------------------------------------------------------------------------
// A vertex ready for set-up, in target pixels: screen z from 0 (near) to 1
// (far), texture s = u * q, t = v * q, colour channels in the values the
// texture function takes (0-255, or 0-128 for modulating colours; alpha
// 0-128), fog factor 0-255.
struct ScreenVertex {
  float x, y;
  double z;
  float s, t, q;
  float c[kChannels];
};

// Appends the triangle (a, b, c) when it is visible under `cull`
// (RwCullMode) and not degenerate; `flat` (non-null) gives the colour and
// alpha of every pixel (the fog factor is still interpolated). Coordinates
// must lie within the guard band.
void setupTriangle(Batch& batch, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                   const float* flat, uint32_t cull, uint32_t state);
void setupLine(Batch& batch, const ScreenVertex& a, const ScreenVertex& b, const float* flat, uint32_t state);
void setupPoint(Batch& batch, const ScreenVertex& a, uint32_t state);

// Pixels beyond the viewport within which set-up takes coordinates; the
// clippers cut primitives that reach further.
constexpr float kGuardBand = 4096.0f;

// rasterRgba (RasterDevice.h); with `opaque` every alpha is 255, as the
// display shows the raster.
bool rasterPixelsRgba(const RwRaster* raster, HostVector<uint8_t>* rgba, int32_t* width, int32_t* height, bool opaque);

}  // namespace rwraster
