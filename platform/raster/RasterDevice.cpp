// The rasterising device (see RasterDevice.h): how each kit call becomes
// screen primitives of the batch.
//
// 3D primitives (immediate mode, atomics, world sectors) are carried into
// the camera's view space by the kit's own view-space functions, clipped
// exactly at the near and far planes (and, far outside the picture, at a
// guard band, so no coordinate grows beyond what set-up takes), then
// projected onto the camera raster's rectangle. 2D primitives (immediate
// mode 2D, the 2D toolkit) are already in the raster's pixels and are
// clipped in screen space. Bad input never reaches set-up: a primitive with
// a NaN or infinite vertex is dropped, one that reaches beyond the guard
// band is cut, and unknown state values act as the defaults.
#include "RasterDevice.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "RasterBatch.h"
#include "RasterPool.h"
#include "rw2d.h"
#include "rwcharset.h"
#include "rwworld.h"

namespace rwraster {

namespace {

// ---- clipping ----------------------------------------------------------------------------------
// A vertex being clipped: position (view space for 3D; target pixels and
// screen z for 2D), texture coordinates (u, v; for 2D s, t and q) and the
// colour channels; every field is interpolated linearly along a cut edge.
struct ClipVertex {
  float x, y, z;
  float u, v, q;
  float c[kChannels];
};
// lerp and finite walk a ClipVertex as a plain float array starting at x, using this count. A
// field added to the struct must therefore be a float, and it is then interpolated and checked
// with the rest.
constexpr int kClipFloats = sizeof(ClipVertex) / sizeof(float);
static_assert(sizeof(ClipVertex) == kClipFloats * sizeof(float), "ClipVertex holds floats only");

// At t = 0 the result is exactly a, while at t = 1 rounding may miss b slightly. The clippers
// therefore pass the inside vertex as a.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, float t) {
  ClipVertex r;
  const float* pa = &a.x;
  const float* pb = &b.x;
  float* pr = &r.x;
  for (int i = 0; i < kClipFloats; ++i) pr[i] = pa[i] + (pb[i] - pa[i]) * t;
  return r;
}

// Texture coordinates and colours count as well as the position, so a NaN in u alone is enough to
// reject a vertex.
bool finite(const ClipVertex& v) {
  const float* p = &v.x;
  for (int i = 0; i < kClipFloats; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

// A convex polygon gains at most one vertex per plane, so a triangle cut by the six planes used
// here ends with at most 3 + 6 = 9. The tests against this limit in clipPolygon keep writes inside
// the arrays even when rounding produces extra crossings.
constexpr int kMaxPolygon = 16;

// Clips a convex polygon by the planes whose signed distances `dist(plane,
// v)` are >= 0 inside; `snap(plane, v)` puts a cut vertex exactly on its
// plane. Answers the vertex count left.
template <class Dist, class Snap>
int clipPolygon(ClipVertex* poly, int n, int planes, Dist dist, Snap snap) {
  ClipVertex scratch[kMaxPolygon];
  for (int plane = 0; plane < planes && n > 0; ++plane) {
    bool any = false;
    // A plane with nothing outside it is skipped, which leaves the polygon's vertices bit for bit
    // as they were.
    for (int i = 0; i < n; ++i) any = any || dist(plane, poly[i]) < 0.0f;
    if (!any) continue;
    // Walks the edges in order, keeping inside vertices and adding a cut vertex wherever an edge
    // changes sides. With distances 1 at cur and -3 at next, the cut lies 1 / (1 + 3) = 0.25 of
    // the way from cur to next. Winding is preserved because the output follows the input order.
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& cur = poly[i];
      const ClipVertex& next = poly[(i + 1) % n];
      const float dc = dist(plane, cur), dn = dist(plane, next);
      if (dc >= 0.0f && m < kMaxPolygon) scratch[m++] = cur;
      if ((dc >= 0.0f) != (dn >= 0.0f) && m < kMaxPolygon) {
        // From the inside end, so that the step stays small and exact.
        ClipVertex cut = dc >= 0.0f ? lerp(cur, next, dc / (dc - dn)) : lerp(next, cur, dn / (dn - dc));
        snap(plane, cut);
        scratch[m++] = cut;
      }
    }
    // A polygon wholly outside the plane leaves m at 0, which ends the plane loop and gives the
    // caller an empty result.
    n = m;
    for (int i = 0; i < n; ++i) poly[i] = scratch[i];
  }
  return n;
}

// Shortens the segment in place, plane by plane, so later planes test the ends already cut by
// earlier ones. With da = -1 and db = 3, a moves to the point 0.75 of the way from b towards the
// old a. On a false result the ends may already have been altered and must not be drawn.
template <class Dist, class Snap>
bool clipSegment(ClipVertex* a, ClipVertex* b, int planes, Dist dist, Snap snap) {
  for (int plane = 0; plane < planes; ++plane) {
    const float da = dist(plane, *a), db = dist(plane, *b);
    if (da < 0.0f && db < 0.0f) return false;
    if (da < 0.0f) {
      *a = lerp(*b, *a, db / (db - da));
      snap(plane, *a);
    } else if (db < 0.0f) {
      *b = lerp(*a, *b, da / (da - db));
      snap(plane, *b);
    }
  }
  return true;
}

// ---- primitive assembly ------------------------------------------------------------------------
// Calls emit(kind, i0, i1, i2) for each point (kind 1), line (2) and
// triangle (3) of a primitive over `count` vertices or `numIndices`
// indices. Strips alternate their winding so that every triangle keeps the
// strip's facing; the last vertex of each stays the last.
template <class Emit>
void assemble(RwPrimitiveType type, int count, const RwImVertexIndex* indices, int numIndices, Emit emit) {
  // With indices, n counts indices and the values handed to emit are the indices themselves. They
  // are not range-checked here; the emit callbacks in drawIm3D and drawIm2D test them against the
  // vertex count.
  const int n = indices ? numIndices : count;
  auto at = [&](int i) { return indices ? static_cast<int>(indices[i]) : i; };
  switch (type) {
    case rwPRIMTYPEPOINTLIST:
      for (int i = 0; i < n; ++i) emit(1, at(i), 0, 0);
      break;
    case rwPRIMTYPELINELIST:
      // The bound i + 1 < n leaves out an unpaired last vertex: five vertices give two lines.
      // Triangle lists drop an incomplete last group in the same way.
      for (int i = 0; i + 1 < n; i += 2) emit(2, at(i), at(i + 1), 0);
      break;
    case rwPRIMTYPEPOLYLINE:
      for (int i = 0; i + 1 < n; ++i) emit(2, at(i), at(i + 1), 0);
      break;
    case rwPRIMTYPETRILIST:
      for (int i = 0; i + 2 < n; i += 3) emit(3, at(i), at(i + 1), at(i + 2));
      break;
    case rwPRIMTYPETRISTRIP:
      // Four vertices give (0, 1, 2) and then (2, 1, 3). Swapping the first two of odd triangles
      // fixes the facing for culling, while the third stays last because flat shading takes its
      // colour from there.
      for (int i = 0; i + 2 < n; ++i) {
        if (i & 1)
          emit(3, at(i + 1), at(i), at(i + 2));
        else
          emit(3, at(i), at(i + 1), at(i + 2));
      }
      break;
    case rwPRIMTYPETRIFAN:
      // Five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4), all sharing the first vertex.
      for (int i = 1; i + 1 < n; ++i) emit(3, at(0), at(i), at(i + 1));
      break;
    default: break;
  }
}

// ---- states ------------------------------------------------------------------------------------
RwRGBA unpackColor(RwUInt32 v) {
  // The packed word holds alpha in its top byte, then red, green and blue: 0x80FF0000 becomes red
  // 255, green 0, blue 0, alpha 128.
  return RwRGBA{static_cast<RwUInt8>(v >> 16), static_cast<RwUInt8>(v >> 8), static_cast<RwUInt8>(v),
                static_cast<RwUInt8>(v >> 24)};
}

Address addressMode(RwUInt32 v) {
  switch (v) {
    case rwTEXTUREADDRESSMIRROR: return Address::Mirror;
    case rwTEXTUREADDRESSCLAMP: return Address::Clamp;
    case rwTEXTUREADDRESSBORDER: return Address::Border;
    default: return Address::Wrap;
  }
}

// Each case rebuilds the whole sampler and carries over just u, v and border; the trailing fields
// go back to zero. textureFor must therefore set the address modes and border before this call,
// and maxLevel and k after it.
void filterMode(RwUInt32 v, Sampler* s) {
  switch (v) {
    case rwFILTERNEAREST: *s = Sampler{false, false, MipMode::None, s->u, s->v, s->border, 0, 0.0f}; break;
    case rwFILTERMIPNEAREST: *s = Sampler{false, false, MipMode::Nearest, s->u, s->v, s->border, 0, 0.0f}; break;
    case rwFILTERMIPLINEAR: *s = Sampler{false, false, MipMode::Linear, s->u, s->v, s->border, 0, 0.0f}; break;
    case rwFILTERLINEARMIPNEAREST: *s = Sampler{true, true, MipMode::Nearest, s->u, s->v, s->border, 0, 0.0f}; break;
    case rwFILTERLINEARMIPLINEAR: *s = Sampler{true, true, MipMode::Linear, s->u, s->v, s->border, 0, 0.0f}; break;
    default: *s = Sampler{true, true, MipMode::None, s->u, s->v, s->border, 0, 0.0f}; break;
  }
}

// A true answer makes stateFor turn blending on for textured draws, whatever the vertex alpha
// state says. For palettised texels the palette's own format decides, since the texels hold
// indices alone.
bool textureHasAlpha(TexelFormat f, int paletteFormat) {
  switch (f) {
    case TexelFormat::C8888:
    case TexelFormat::C1555:
    case TexelFormat::C4444: return true;
    case TexelFormat::Pal4:
    case TexelFormat::Pal8: return paletteFormat != rwRASTERFORMAT888;
    default: return false;
  }
}

// The texel format of a raster: its pixel-format bits when they agree with
// its depth, else what its depth holds.
bool texelFormat(const rwhost::RasterSurface& s, TexelFormat* out) {
  // A palette flag whose depth disagrees is refused outright, without falling back to the depth,
  // because indices read as colours would be meaningless.
  if (s.format & rwRASTERFORMATPAL4) return s.depth == 4 ? (*out = TexelFormat::Pal4, true) : false;
  if (s.format & rwRASTERFORMATPAL8) return s.depth == 8 ? (*out = TexelFormat::Pal8, true) : false;
  const int pf = s.format & rwRASTERFORMATPIXELFORMATMASK;
  switch (s.depth) {
    case 8: *out = TexelFormat::Lum8; return true;
    case 16:
      *out = pf == rwRASTERFORMAT565 ? TexelFormat::C565
           : pf == rwRASTERFORMAT4444 ? TexelFormat::C4444
           : pf == rwRASTERFORMAT555 ? TexelFormat::C555
                                      : TexelFormat::C1555;
      return true;
    case 24: *out = TexelFormat::C888; return true;
    case 32: *out = TexelFormat::C8888; return true;
    default: return false;
  }
}

// Palettised rasters cannot be drawn into. At 16 bits, pixel-format bits that name none of the
// three tested layouts act as 1555, the same fallback that texelFormat uses.
bool targetFormat(int depth, int format, TargetFormat* out) {
  const int pf = format & rwRASTERFORMATPIXELFORMATMASK;
  if (format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) return false;
  switch (depth) {
    case 16:
      *out = pf == rwRASTERFORMAT565 ? TargetFormat::C565
           : pf == rwRASTERFORMAT4444 ? TargetFormat::C4444
           : pf == rwRASTERFORMAT555 ? TargetFormat::C555
                                      : TargetFormat::C1555;
      return true;
    case 24: *out = TargetFormat::C888; return true;
    case 32: *out = TargetFormat::C8888; return true;
    default: return false;
  }
}

// Entry i of textureKeys describes batch.textures[i], so the two vectors must grow and be emptied
// together. Whatever textureFor reads from the states to build a texture must be part of this key,
// or a later draw would be given a sampler made for other settings.
struct TextureKey {
  const RwRaster* raster;
  RwUInt32 filter, addressU, addressV, border, maxLevels;
};

// Copies the bytes, because reading the integer through a float pointer would break the language's
// aliasing rules.
float floatFromBits(RwUInt32 bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

// ---- the device ----------------------------------------------------------------------------------
struct RasterDevice::Impl {
  explicit Impl(const RasterDeviceOptions& o) : options(o), pool(resolveThreads(o.threads)) {}

  static int resolveThreads(int threads) {
    // A positive request is taken as given. Otherwise the online processor count is used, or one
    // thread when sysconf reports an error.
    if (threads > 0) return threads;
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
  }

  RasterDeviceOptions options;
  TilePool pool;
  // The pool is started with this object's address, so while pending is true nothing may alter it.
  // Code that resets or refills the batch calls wait() or finish() first.
  Batch batch;
  bool recording = false;  // between beginUpdate and endUpdate
  bool pending = false;    // batch started on the pool, not waited for
  // Held for comparison in clear(), which has to know whether the view it is given belongs to the
  // camera now in update.
  const RwCamera* camera = nullptr;
  // 3D draws are dropped while this is false. 2D draws do not test it, since their positions
  // arrive in pixels and need no view space.
  bool viewOk = false;
  rwhost::ViewSpace space{};
  float nearPlane = 0.0f, farPlane = 0.0f, fogDistance = 0.0f;
  RwRect viewport{0, 0, 0, 0};  // the camera raster in target pixels (before clipping)
  HostVector<TextureKey> textureKeys;
  // lastFrame() hands out a pointer into this buffer, which the next showRaster() rewrites.
  HostVector<uint8_t> frame;
  int32_t frameWidth = 0, frameHeight = 0;
  uint64_t shown = 0;
  // Scratch of one draw.
  HostVector<ClipVertex> verts;
  // Zero marks a vertex that must not be drawn. A primitive that uses such a vertex is dropped
  // whole, while the others of the same draw go on.
  HostVector<uint8_t> vertOk;
  HostVector<RwRGBA> colors;
  HostVector<int64_t> materialStates;

  // ---- work ----
  void wait() {
    if (pending) pool.wait();
    pending = false;
  }
  // Waits for an earlier job first, as the pool is still reading the batch until then. After
  // binning, the pool receives one work item per tile. With async set, the caller must leave the
  // batch alone until wait().
  void run(bool async) {
    wait();
    if (batch.order.empty()) return;
    batch.bin();
    pool.start(&batch, batch.tilesAcross * batch.tilesDown);
    pending = true;
    if (!async) wait();
  }
  // Draws what is recorded so far and empties the batch but for its target
  // (the update goes on). Textures are looked at afresh by later draws: the
  // kit may be about to change their pixels or palettes.
  void flushRecorded() {
    // The run has to be synchronous, because the reset below destroys what the pool would be
    // reading. The texture keys go with the batch, as their indices point into the textures just
    // dropped.
    run(false);
    const Target target = batch.target;
    batch.reset();
    batch.target = target;
    textureKeys.clear();
  }
  // On return no drawing is in progress and whatever was recorded is in the pixels, so the caller
  // may read or change rasters. An open update stays open and later draws start filling the
  // emptied batch.
  void finish() {
    wait();
    if (recording && !batch.order.empty()) flushRecorded();
  }

  // ---- targets ----
  bool setTarget(const rwhost::CameraView& view) {
    // Call with no job pending, since the batch is emptied at once. On false the target is
    // unusable and the caller must not draw into it; beginUpdate marks that by nulling the pixel
    // pointer.
    batch.reset();
    batch.onePixelAtATime = options.onePixelAtATime;
    textureKeys.clear();
    Target& t = batch.target;
    // s describes the camera's raster, which may be a rectangle within a larger one, and top the
    // raster that owns the memory. Pixels, stride and size come from top, so target coordinates
    // start at top's corner and s contributes its offset and extent.
    rwhost::RasterSurface s, top;
    RwRaster* raster = const_cast<RwRaster*>(view.raster);
    if (!rwhost::rasterSurface(raster, 0, true, &s) || !s.pixels ||
        !rwhost::rasterSurface(const_cast<RwRaster*>(s.top), 0, true, &top) || !top.pixels ||
        !targetFormat(top.depth, top.format, &t.format))
      return false;
    t.pixels = top.pixels;
    t.stride = top.stride;
    t.width = top.width;
    t.height = top.height;
    // The part of the raster beyond its parent is cut off: a 200-pixel-wide raster at x = 500 in a
    // 640-pixel-wide parent keeps columns 500 to 639.
    t.viewport = intersect(Rect{s.x, s.y, s.x + s.width, s.y + s.height}, Rect{0, 0, top.width, top.height});
    rwhost::RasterSurface z;
    // Depth storage is optional. With no z raster, or one of a depth other than 16 or 32 bits, the
    // z fields keep what the reset gave them and the target is still accepted.
    if (view.zRaster && rwhost::rasterSurface(const_cast<RwRaster*>(view.zRaster), 0, true, &z) && z.pixels &&
        (z.depth == 16 || z.depth == 32)) {
      t.zPixels = z.pixels;
      t.zStride = z.stride;
      t.zDepth = z.depth;
      // A z raster smaller than the picture narrows the drawing area, so that no pixel lies beyond
      // the depth rows and columns. A 640 by 448 picture with a 640 by 224 z raster is drawn in
      // its top 224 rows.
      t.viewport = intersect(t.viewport, Rect{t.viewport.x0, t.viewport.y0, t.viewport.x0 + z.width, t.viewport.y0 + z.height});
    }
    // Kept unclipped, unlike the target's viewport: projection maps onto this rectangle, so losing
    // an edge to the parent cuts the picture without shifting or squashing it.
    viewport = RwRect{s.x, s.y, s.width, s.height};
    return !t.viewport.empty();
  }

  void setView(const rwhost::CameraView& view) {
    camera = view.camera;
    nearPlane = view.nearPlane;
    farPlane = view.farPlane;
    fogDistance = view.fogDistance;
    // A perspective camera needs its near plane in front of the eye.
    if (view.projection != rwPARALLEL && !(nearPlane > 1.0e-4f)) nearPlane = 1.0e-4f;
    // The comparison far > near also fails for a NaN. A zero view window extent is refused because
    // it spans nothing that could be mapped onto the raster.
    viewOk = std::isfinite(nearPlane) && std::isfinite(farPlane) && farPlane > nearPlane &&
             std::isfinite(view.viewWindow.x) && std::isfinite(view.viewWindow.y) && view.viewWindow.x != 0.0f &&
             view.viewWindow.y != 0.0f;
    space = rwhost::viewSpace(view.world, view.viewWindow, view.viewOffset, nearPlane, farPlane,
                              view.projection == rwPARALLEL ? rwPARALLEL : rwPERSPECTIVE);
    // The space is built even from bad input, and its axes and origin are tested afterwards. This
    // catches a NaN or infinity that came from the camera's world matrix, which the tests above do
    // not look at.
    for (int i = 0; i < 3; ++i) {
      const RwV3d& a = i == 0 ? space.right : i == 1 ? space.up : space.at;
      viewOk = viewOk && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
    }
    viewOk = viewOk && std::isfinite(space.pos.x) && std::isfinite(space.pos.y) && std::isfinite(space.pos.z);
  }

  // False outside an update and also within one whose target was refused, because beginUpdate then
  // leaves the pixel pointer null. The draw calls rely on this one test for both cases.
  bool drawable() const { return recording && batch.target.pixels; }

  // ---- states ----
  int textureFor(const RwRaster* raster, RwUInt32 filter, RwUInt32 addressU, RwUInt32 addressV,
                 const rwhost::RenderStates* rs) {
    // The result indexes batch.textures and holds until the batch is emptied. It is -1 when there
    // is no usable raster, and the callers then draw with colours alone.
    if (!raster) return -1;
    const RwUInt32 border = rs ? rs->values[rwRENDERSTATEBORDERCOLOR] : 0;
    RwUInt32 maxLevels = rs ? rs->sky[rpSKYRENDERSTATEMAXMIPLEVELS] : 7;
    if (maxLevels == 0 || maxLevels > kMaxTextureLevels) maxLevels = 7;
    // Searches from the newest entry, which is the likely match when successive draws share a
    // texture.
    for (size_t i = textureKeys.size(); i-- > 0;) {
      const TextureKey& k = textureKeys[i];
      if (k.raster == raster && k.filter == filter && k.addressU == addressU && k.addressV == addressV &&
          k.border == border && k.maxLevels == maxLevels)
        return static_cast<int>(i);
    }
    rwhost::RasterSurface s;
    RwRaster* r = const_cast<RwRaster*>(raster);
    if (!rwhost::rasterSurface(r, 0, false, &s)) return -1;
    // The entry is appended before its format is known and removed again on failure, so the
    // indices stay in step with textureKeys. The reference t remains valid because nothing else is
    // appended before the method returns.
    batch.textures.emplace_back();
    Texture& t = batch.textures.back();
    std::memset(&t, 0, sizeof t);
    if (!texelFormat(s, &t.format)) {
      batch.textures.pop_back();
      return -1;
    }
    // The chain is limited to the levels a Texture can hold, and a level that cannot be looked up
    // ends it there, so levels 0 to numLevels - 1 are all filled in.
    t.numLevels = s.numLevels < kMaxTextureLevels ? s.numLevels : kMaxTextureLevels;
    for (int l = 0; l < t.numLevels; ++l) {
      rwhost::RasterSurface ls;
      if (!rwhost::rasterSurface(r, l, false, &ls)) {
        t.numLevels = l;
        break;
      }
      TextureLevel& level = t.levels[l];
      level.pixels = ls.pixels;
      level.stride = ls.stride;
      level.width = ls.width;
      level.height = ls.height;
      // A power of two gives a mask for cheap wrapping, anything else -1. For 64, 64 & 63 is 0 and
      // the mask is 63; for 48, 48 & 47 is 32 and the mask is -1.
      level.widthMask = (ls.width & (ls.width - 1)) == 0 ? ls.width - 1 : -1;
      level.heightMask = (ls.height & (ls.height - 1)) == 0 ? ls.height - 1 : -1;
    }
    const int paletteFormat = s.format & rwRASTERFORMATPIXELFORMATMASK;
    if ((t.format == TexelFormat::Pal4 || t.format == TexelFormat::Pal8) && s.palette) {
      for (int i = 0; i < s.paletteEntries; ++i) {
        if (paletteFormat == rwRASTERFORMAT1555) {
          // Entries are two bytes, low byte first, with red in the low five bits and alpha in the
          // top one. 0x801F gives red 31 << 3 = 248, green 0, blue 0 and alpha 128.
          const int v = s.palette[i * 2] | (s.palette[i * 2 + 1] << 8);
          t.palette[i] = Texel{static_cast<uint8_t>((v & 31) << 3), static_cast<uint8_t>(((v >> 5) & 31) << 3),
                               static_cast<uint8_t>(((v >> 10) & 31) << 3), static_cast<uint8_t>(v & 0x8000 ? 128 : 0)};
        } else {
          const uint8_t* p = s.palette + i * 4;
          // Other palettes have four bytes per entry. A palette format without alpha gets 128, the
          // full value on the 0-128 scale, whatever its fourth byte holds.
          t.palette[i] = Texel{p[0], p[1], p[2],
                               static_cast<uint8_t>(paletteFormat == rwRASTERFORMAT888 ? 128 : toConsole(p[3]))};
        }
      }
    }
    t.hasAlpha = textureHasAlpha(t.format, paletteFormat);
    Sampler& sm = t.sampler;
    sm.u = addressMode(addressU);
    sm.v = addressMode(addressV);
    const RwRGBA b = unpackColor(border);
    sm.border = Texel{b.red, b.green, b.blue, static_cast<uint8_t>(toConsole(b.alpha))};
    filterMode(filter, &sm);
    // The usable levels are the smaller of what the raster has and what the state allows: five
    // levels with a limit of three give a maxLevel of 2. A texture with no levels gets 0, so the
    // index does not go negative.
    const int levels = t.numLevels < static_cast<int>(maxLevels) ? t.numLevels : static_cast<int>(maxLevels);
    sm.maxLevel = levels > 0 ? levels - 1 : 0;
    sm.k = s.mipmapK;
    // Recorded last, once nothing can fail any more, so that key i and texture i belong together.
    textureKeys.push_back(TextureKey{raster, filter, addressU, addressV, border, maxLevels});
    return static_cast<int>(batch.textures.size() - 1);
  }

  // The state of a draw: `texture` from textureFor (Modulate) or a mask
  // (Mask); `alpha` when the draw's own colours ask for blending.
  uint32_t stateFor(const rwhost::RenderStates* rs, TexFunc func, int texture, bool alpha, bool fogAllowed) {
    DrawState st;
    st.texFunc = func;
    st.texture = texture;
    // For a mask the number indexes batch.masks, and for an untextured draw it is -1. Reading
    // batch.textures is therefore right for Modulate alone.
    const bool textureAlpha = func == TexFunc::Modulate && batch.textures[static_cast<size_t>(texture)].hasAlpha;
    if (rs) {
      const RwUInt32* v = rs->values;
      // Any one of three causes turns blending on: the render state, a texture format with alpha,
      // or a colour of the draw below full alpha. Without render states the last two still apply.
      st.blending = v[rwRENDERSTATEVERTEXALPHAENABLE] != 0 || textureAlpha || alpha;
      st.blend = blendForm(v[rwRENDERSTATESRCBLEND], v[rwRENDERSTATEDESTBLEND]);
      st.zTest = v[rwRENDERSTATEZTESTENABLE] != 0;
      st.zWrite = v[rwRENDERSTATEZWRITEENABLE] != 0;
      st.fog = fogAllowed && v[rwRENDERSTATEFOGENABLE] != 0;
      const RwRGBA fc = unpackColor(v[rwRENDERSTATEFOGCOLOR]);
      st.fogColor[0] = fc.red;
      st.fogColor[1] = fc.green;
      st.fogColor[2] = fc.blue;
      st.dither = rs->sky[rpSKYRENDERSTATEDITHER] != 0;
      st.dimx = rs->dimx;
      // The word packs an enable bit, then three bits of method, eight of reference and two of
      // fail action. 0x80B means enabled, method 5, reference 128 and fail action 0.
      const RwUInt32 test = rs->sky[rpSKYRENDERSTATEATEST_1];
      st.alphaTest = (test & 1) != 0;
      st.alphaTestMethod = static_cast<uint8_t>((test >> 1) & 7);
      st.alphaRef = static_cast<uint8_t>((test >> 4) & 0xff);
      st.alphaFail = static_cast<uint8_t>((test >> 12) & 3);
    } else {
      st.blending = textureAlpha || alpha;
    }
    // States that differ just in a fog colour they do not use now compare equal and can share one
    // entry.
    if (!st.fog) std::memset(st.fogColor, 0, sizeof st.fogColor);
    // Looks back one state, which suffices to merge runs of draws with equal settings. The
    // returned index is stored with the primitives and holds until the batch is emptied.
    if (!batch.states.empty() && batch.states.back() == st) return static_cast<uint32_t>(batch.states.size() - 1);
    batch.states.push_back(st);
    return static_cast<uint32_t>(batch.states.size() - 1);
  }

  // A zero word, a non-finite value or a distance that is not positive counts as unset, and fog
  // then reaches its end at the far plane.
  float farFog(const rwhost::RenderStates* rs) const {
    if (rs) {
      const float f = floatFromBits(rs->sky[rpSKYRENDERSTATEFARFOGPLANE]);
      if (rs->sky[rpSKYRENDERSTATEFARFOGPLANE] != 0 && std::isfinite(f) && f > 0.0f) return f;
    }
    return farPlane;
  }

  // ---- 3D ----
  // Guard-band factors: the clip-space range that stays within kGuardBand
  // pixels of the viewport.
  float guardX() const { return 1.0f + 2.0f * kGuardBand / static_cast<float>(viewport.w > 0 ? viewport.w : 1); }
  // A clip coordinate of 1 lies half the viewport's height from the centre, so 2 * kGuardBand / h
  // more of it is kGuardBand pixels beyond the edge. An empty viewport counts as one pixel, to
  // avoid dividing by zero.
  float guardY() const { return 1.0f + 2.0f * kGuardBand / static_cast<float>(viewport.h > 0 ? viewport.h : 1); }

  // Positive inside, negative outside. The plane numbers must match those in snap3D, and near and
  // far must stay first: once the near plane has cut the polygon, its depths are in front of the
  // eye, which the side planes and the division in project() depend on.
  float dist3D(int plane, const ClipVertex& v) const {
    switch (plane) {
      case 0: return v.z - nearPlane;
      case 1: return farPlane - v.z;
      default: break;
    }
    // The sides are compared against c.w without dividing, so the distance stays linear along an
    // edge and the clippers' interpolation holds.
    const rwhost::ClipPoint c = rwhost::clipPoint(space, RwV3d{v.x, v.y, v.z});
    switch (plane) {
      case 2: return guardX() * c.w - c.x;
      case 3: return guardX() * c.w + c.x;
      case 4: return guardY() * c.w - c.y;
      default: return guardY() * c.w + c.y;
    }
  }
  // A cut vertex put exactly on its plane: far from the picture the cut's
  // interpolation loses the plane's coordinate to rounding.
  void snap3D(int plane, ClipVertex& v) const {
    // Solves the side-plane equations of dist3D for the view-space coordinate. For plane 2, c.x =
    // guardX() * w is turned back into x by scaling with the window and adding the offset at that
    // depth.
    const float w = space.projection == rwPARALLEL ? 1.0f : v.z;
    switch (plane) {
      case 0: v.z = nearPlane; break;
      case 1: v.z = farPlane; break;
      case 2: v.x = guardX() * w * space.window.x + w * space.offset.x; break;
      case 3: v.x = -guardX() * w * space.window.x + w * space.offset.x; break;
      case 4: v.y = guardY() * w * space.window.y + w * space.offset.y; break;
      default: v.y = -guardY() * w * space.window.y + w * space.offset.y; break;
    }
  }

  ScreenVertex project(const ClipVertex& v, bool perspectiveTexture, float fogNear, float fogFar) const {
    ScreenVertex out;
    const rwhost::ClipPoint c = rwhost::clipPoint(space, RwV3d{v.x, v.y, v.z});
    // Expects a vertex that has passed the near plane; a vertex at the eye would have no quotient
    // here.
    const float sx = c.x / c.w, sy = c.y / c.w;
    // Both axes are flipped: clip x of 1 lands on the left edge and -1 on the right. In a
    // 640-pixel-wide viewport at 0, sx = 0 gives 320 and sx = 0.5 gives 160.
    out.x = static_cast<float>(viewport.x) + (1.0f - sx) * static_cast<float>(viewport.w) * 0.5f;
    out.y = static_cast<float>(viewport.y) + (1.0f - sy) * static_cast<float>(viewport.h) * 0.5f;
    const double z = v.z, n = nearPlane, f = farPlane;
    // Screen z runs from 0 at the near plane to 1 at the far plane, and in perspective it is
    // linear in 1 / z. With planes at 1 and 100, a depth of 2 gives 0.5 / 0.99, about 0.505, where
    // a parallel camera gives 1 / 99. Doubles keep the small differences of reciprocals.
    out.z = space.projection == rwPARALLEL ? (z - n) / (f - n) : (1.0 / n - 1.0 / z) / (1.0 / n - 1.0 / f);
    // s and t are stored already multiplied by q, since these products vary linearly on screen;
    // dividing them by the interpolated q recovers the true coordinates. With q = 1 the mapping is
    // plain linear.
    out.q = space.projection == rwPARALLEL || !perspectiveTexture ? 1.0f : 1.0f / v.z;
    out.s = v.u * out.q;
    out.t = v.v * out.q;
    for (int ch = 0; ch < kFog; ++ch) out.c[ch] = v.c[ch];
    // Fog is computed from the view depth after clipping, so cut vertices get the value of their
    // own depth. The loop above stops at kFog, which therefore has to come after the colour
    // channels.
    out.c[kFog] = static_cast<float>(fogFactor(v.z, fogNear, fogFar));
    return out;
  }

  // Draws one 3D primitive of clip vertices (view space).
  void emit3D(int kind, const ClipVertex* in, const float* flat, uint32_t cull, uint32_t state, bool perspectiveTexture,
              float fogNear, float fogFar) {
    // Points are kept or dropped whole, lines are shortened and triangles become polygons. The
    // vertices must be finite, which the callers check beforehand.
    auto dist = [this](int plane, const ClipVertex& v) { return dist3D(plane, v); };
    auto snap = [this](int plane, ClipVertex& v) { snap3D(plane, v); };
    if (kind == 1) {
      for (int p = 0; p < 6; ++p)
        if (dist3D(p, in[0]) < 0.0f) return;
      setupPoint(batch, project(in[0], perspectiveTexture, fogNear, fogFar), state);
    } else if (kind == 2) {
      ClipVertex a = in[0], b = in[1];
      if (!clipSegment(&a, &b, 6, dist, snap)) return;
      setupLine(batch, project(a, perspectiveTexture, fogNear, fogFar), project(b, perspectiveTexture, fogNear, fogFar),
                flat, state);
    } else {
      ClipVertex poly[kMaxPolygon] = {in[0], in[1], in[2]};
      const int n = clipPolygon(poly, 3, 6, dist, snap);
      if (n < 3) return;
      ScreenVertex sv[kMaxPolygon];
      for (int i = 0; i < n; ++i) sv[i] = project(poly[i], perspectiveTexture, fogNear, fogFar);
      // The clipped polygon is convex, so a fan from its first vertex covers it: five vertices
      // make three triangles. The flat colour comes from the uncut primitive, so all pieces share
      // it even if that vertex was clipped away.
      for (int i = 1; i + 1 < n; ++i) setupTriangle(batch, sv[0], sv[i], sv[i + 1], flat, cull, state);
    }
  }

  // ---- 2D ----
  float dist2D(int plane, const ClipVertex& v) const {
    // The band surrounds the target's clipped viewport, while the 3D guard factors use the
    // unclipped one. Planes 0 and 1 hold screen z within 0 to 1, and the numbering must match the
    // snap function in emit2D.
    const Rect& vp = batch.target.viewport;
    switch (plane) {
      case 0: return v.z;
      case 1: return 1.0f - v.z;
      case 2: return v.x - (static_cast<float>(vp.x0) - kGuardBand);
      case 3: return (static_cast<float>(vp.x1) + kGuardBand) - v.x;
      case 4: return v.y - (static_cast<float>(vp.y0) - kGuardBand);
      default: return (static_cast<float>(vp.y1) + kGuardBand) - v.y;
    }
  }

  // Copies without dividing, as the callers have already multiplied s and t by q wherever
  // perspective correction applies.
  static ScreenVertex screen(const ClipVertex& v) {
    ScreenVertex out;
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    out.s = v.u;
    out.t = v.v;
    out.q = v.q;
    for (int ch = 0; ch < kChannels; ++ch) out.c[ch] = v.c[ch];
    return out;
  }

  // Draws one 2D primitive (target pixels, screen z; u, v, q are s, t, q).
  void emit2D(int kind, const ClipVertex* in, const float* flat, uint32_t cull, uint32_t state) {
    auto dist = [this](int plane, const ClipVertex& v) { return dist2D(plane, v); };
    const Rect& vp = batch.target.viewport;
    auto snap = [&vp](int plane, ClipVertex& v) {
      switch (plane) {
        case 0: v.z = 0.0f; break;
        case 1: v.z = 1.0f; break;
        case 2: v.x = static_cast<float>(vp.x0) - kGuardBand; break;
        case 3: v.x = static_cast<float>(vp.x1) + kGuardBand; break;
        case 4: v.y = static_cast<float>(vp.y0) - kGuardBand; break;
        default: v.y = static_cast<float>(vp.y1) + kGuardBand; break;
      }
    };
    if (kind == 1) {
      for (int p = 0; p < 6; ++p)
        if (dist2D(p, in[0]) < 0.0f) return;
      setupPoint(batch, screen(in[0]), state);
    } else if (kind == 2) {
      ClipVertex a = in[0], b = in[1];
      if (!clipSegment(&a, &b, 6, dist, snap)) return;
      setupLine(batch, screen(a), screen(b), flat, state);
    } else {
      ClipVertex poly[kMaxPolygon] = {in[0], in[1], in[2]};
      const int n = clipPolygon(poly, 3, 6, dist, snap);
      if (n < 3) return;
      ScreenVertex sv[kMaxPolygon];
      for (int i = 0; i < n; ++i) sv[i] = screen(poly[i]);
      for (int i = 1; i + 1 < n; ++i) setupTriangle(batch, sv[0], sv[i], sv[i + 1], flat, cull, state);
    }
  }

  // The colour channels of a kit colour for a primitive that is textured
  // (modulating: 0-128) or not (0-255); alpha always 0-128.
  static void channels(RwRGBA c, bool textured, float* out) {
    // A full 255 becomes 128 for textured primitives, the factor that leaves a texel unchanged.
    // Fog is set to 255 as a starting value: project() and drawIm2D replace it, and the 2D toolkit
    // draws keep it but have fog turned off in their state.
    out[kRed] = static_cast<float>(textured ? toConsole(c.red) : c.red);
    out[kGreen] = static_cast<float>(textured ? toConsole(c.green) : c.green);
    out[kBlue] = static_cast<float>(textured ? toConsole(c.blue) : c.blue);
    out[kAlpha] = static_cast<float>(toConsole(c.alpha));
    out[kFog] = 255.0f;
  }

  // The layer depth's screen z for the 2D toolkit (the camera's own
  // perspective depth at that distance).
  double layerZ(float depth) const {
    const double n = nearPlane, f = farPlane;
    // The negated comparison also sends a NaN depth to 0, the near end. Using the same formula as
    // project() lets a 2D layer be depth-tested against 3D geometry at that distance.
    if (!(depth > nearPlane)) return 0.0;
    if (!(depth < farPlane)) return 1.0;
    return space.projection == rwPARALLEL ? (depth - n) / (f - n) : (1.0 / n - 1.0 / depth) / (1.0 / n - 1.0 / f);
  }
};

namespace {

struct PrimitiveRules {
  bool flat;
  RwUInt32 cull;
};
PrimitiveRules rulesOf(const rwhost::RenderStates* rs) {
  // Without render states a draw is smooth-shaded and nothing is culled.
  if (!rs) return PrimitiveRules{false, rwCULLMODECULLNONE};
  return PrimitiveRules{rs->values[rwRENDERSTATESHADEMODE] == rwSHADEMODEFLAT, rs->values[rwRENDERSTATECULLMODE]};
}

RwRGBA colorOf(RwUInt32 packed) { return unpackColor(packed); }

// A 2D point carried by the CTM, then onto the camera raster's pixels
// through the device metric (2D units: y up from the bottom).
struct Map2D {
  Rt2dMatrix ctm;
  float ox, oy, sx, sy;  // pixel = (ox + x * sx, oy - y * sy)
  // For a 640 by 448 raster at the origin and a metric of 10 by 7, both scales are 64 and oy is
  // 448. Under an identity CTM the point (1, 1) then lands on pixel (64, 384).
  void apply(float x, float y, float* px, float* py) const {
    const float tx = x * ctm.a + y * ctm.c + ctm.tx;
    const float ty = x * ctm.b + y * ctm.d + ctm.ty;
    *px = ox + tx * sx;
    *py = oy - ty * sy;
  }
};

float unitClamp(float f) { return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; }  // NaN: 0

RwRGBA bilerpColor(const RwRGBA c[4], float fx, float fy) {
  // Corners: 0 bottom left, 1 bottom right, 2 top right, 3 top left.
  fx = unitClamp(fx);
  // With both fractions within 0 to 1 the mix lies between the corner values, so the rounded
  // result fits a byte. Callers do pass positions outside the box, such as the edge of a wide
  // stroke.
  fy = unitClamp(fy);
  auto mix = [&](int ch) {
    const auto get = [&](int i) -> float {
      // Treats the colour as four consecutive bytes starting at red, so ch counts red, green,
      // blue, alpha.
      const RwUInt8* p = &c[i].red;
      return static_cast<float>(p[ch]);
    };
    const float bottom = get(0) + (get(1) - get(0)) * fx;
    const float top = get(3) + (get(2) - get(3)) * fx;
    const float v = bottom + (top - bottom) * fy;
    // Rounds to nearest: halfway between 0 and 255 is 127.5, which becomes 128.
    return static_cast<RwUInt8>(std::floor(v + 0.5f));
  };
  return RwRGBA{mix(0), mix(1), mix(2), mix(3)};
}

// Uses the corner order of bilerpColor but does not clamp, so positions outside the box
// extrapolate and the texture's address mode decides what they show.
RwV2d bilerpUV(const RwV2d uv[4], float fx, float fy) {
  const float bu = uv[0].x + (uv[1].x - uv[0].x) * fx, bv = uv[0].y + (uv[1].y - uv[0].y) * fx;
  const float tu = uv[3].x + (uv[2].x - uv[3].x) * fx, tv = uv[3].y + (uv[2].y - uv[3].y) * fx;
  return RwV2d{bu + (tu - bu) * fy, bv + (tv - bv) * fy};
}

}  // namespace

RasterDevice::RasterDevice(const RasterDeviceOptions& options) {
  void* p = std::malloc(sizeof(Impl));
  if (!p) throw std::bad_alloc();
  m_impl = new (p) Impl(options);
}

// The wait comes first because the pool may still be drawing from the batch that is about to be
// destroyed. Memory taken with malloc needs the explicit destructor call and free, not delete.
RasterDevice::~RasterDevice() {
  m_impl->wait();
  m_impl->~Impl();
  std::free(m_impl);
}

void RasterDevice::finish() { m_impl->finish(); }
int RasterDevice::threads() const { return m_impl->pool.threads(); }
uint64_t RasterDevice::framesShown() const { return m_impl->shown; }
Frame RasterDevice::lastFrame() const {
  const Impl& d = *m_impl;
  // The last value is the zero-based number of the frame, and it is 0 both before the first frame
  // and for that frame. The pixel pointer is null when there is no picture.
  return Frame{d.frame.empty() ? nullptr : d.frame.data(), d.frameWidth, d.frameHeight, d.shown ? d.shown - 1 : 0};
}

void RasterDevice::beginUpdate(const rwhost::CameraView& view) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().beginUpdate(view);
  Impl& d = *m_impl;
  // Completes what the previous update left running or unfinished, and has to precede setTarget,
  // which empties the batch.
  d.finish();
  d.recording = false;
  const bool ok = d.setTarget(view);
  d.setView(view);
  d.recording = true;
  // The update stays open even without a usable target: draws are then ignored through drawable(),
  // and endUpdate closes it without starting the pool.
  if (!ok) d.batch.target.pixels = nullptr;
}

void RasterDevice::endUpdate(const rwhost::CameraView& view) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().endUpdate(view);
  Impl& d = *m_impl;
  if (!d.recording) return;
  d.recording = false;
  // Starts the drawing and returns without waiting, so the raster is not complete yet. finish(),
  // showRaster(), waitForRaster() and the next beginUpdate() all wait for it.
  if (d.batch.target.pixels) d.run(true);
}

void RasterDevice::clear(const rwhost::CameraView& view, RwRGBA colour, RwInt32 clearMode) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().clear(view, colour, clearMode);
  Impl& d = *m_impl;
  const bool image = (clearMode & rwCAMERACLEARIMAGE) != 0, z = (clearMode & rwCAMERACLEARZ) != 0;
  if (!image && !z) return;
  Clear c;
  c.color[0] = colour.red;
  c.color[1] = colour.green;
  c.color[2] = colour.blue;
  c.color[3] = static_cast<uint8_t>(toConsole(colour.alpha));
  c.image = image;
  c.z = z;
  // Recorded in sequence with the primitives, so the clear covers those before it and leaves those
  // after it alone.
  if (d.recording && view.camera == d.camera) {
    if (!d.batch.target.pixels) return;
    c.rect = d.batch.target.viewport;
    // The index is the size of clears before the push below, which is where the new entry will
    // sit. Reversing the two lines would make it point one too far.
    d.batch.order.push_back(PrimRef{PrimKind::Clear, static_cast<uint32_t>(d.batch.clears.size())});
    d.batch.clears.push_back(c);
    return;
  }
  // Outside the camera's update: drawn now, on its own.
  d.finish();
  if (d.recording) {
    // Another camera is in update: its batch pauses around the clear.
    Batch saved;
    HostVector<TextureKey> savedKeys;
    std::swap(saved, d.batch);
    std::swap(savedKeys, d.textureKeys);
    if (d.setTarget(view)) {
      c.rect = d.batch.target.viewport;
      d.batch.order.push_back(PrimRef{PrimKind::Clear, 0});
      d.batch.clears.push_back(c);
      // Must be synchronous: the pool works on d.batch by address, and the swap below replaces its
      // contents.
      d.run(false);
    }
    std::swap(saved, d.batch);
    std::swap(savedKeys, d.textureKeys);
    return;
  }
  if (!d.setTarget(view)) return;
  c.rect = d.batch.target.viewport;
  d.batch.order.push_back(PrimRef{PrimKind::Clear, 0});
  d.batch.clears.push_back(c);
  d.run(false);
  // Nothing is pending after the synchronous run, so the batch can be emptied directly and the
  // clear is not drawn again.
  d.batch.reset();
}

void RasterDevice::drawIm3D(const rwhost::CameraView& view, const rwhost::Im3DDraw& draw) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().drawIm3D(view, draw);
  Impl& d = *m_impl;
  d.setView(view);  // the camera's planes and fog may change inside an update
  if (!d.drawable() || !d.viewOk || !draw.vertices || draw.numVertices <= 0) return;
  const rwhost::RenderStates* rs = draw.states;
  // Texture coordinates only with rwIM3D_VERTEXUV: without it the
  // primitive shows its vertex colours even when a texture is set.
  int texture = -1;
  if ((draw.flags & rwIM3D_VERTEXUV) && rs && rs->textureRaster)
    texture = d.textureFor(rs->textureRaster, rs->values[rwRENDERSTATETEXTUREFILTER],
                           rs->values[rwRENDERSTATETEXTUREADDRESSU], rs->values[rwRENDERSTATETEXTUREADDRESSV], rs);
  const bool textured = texture >= 0;
  const uint32_t state = d.stateFor(rs, textured ? TexFunc::Modulate : TexFunc::None, texture, false, true);
  const PrimitiveRules rules = rulesOf(rs);
  const bool perspectiveTexture = !rs || rs->values[rwRENDERSTATETEXTUREPERSPECTIVE] != 0;
  const float fogFar = d.farFog(rs);

  // Vertices are transformed once up front and then shared by the primitives that index them. The
  // scratch vectors belong to the device, so repeated draws can reuse their storage.
  d.verts.resize(static_cast<size_t>(draw.numVertices));
  d.vertOk.resize(static_cast<size_t>(draw.numVertices));
  for (int i = 0; i < draw.numVertices; ++i) {
    const RwIm3DVertex& in = draw.vertices[i];
    RwV3d world = in.objVertex;
    // Without a matrix the vertices are taken to be in world space already.
    if (draw.matrix) RwV3dTransformPoints(&world, &in.objVertex, 1, draw.matrix);
    const RwV3d p = rwhost::viewPoint(d.space, world);
    ClipVertex& v = d.verts[static_cast<size_t>(i)];
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    // Coordinates that will not be used are zeroed, so that garbage in them does not make finite()
    // reject the vertex.
    v.u = textured ? in.u : 0.0f;
    v.v = textured ? in.v : 0.0f;
    v.q = 1.0f;
    Impl::channels(colorOf(in.color), textured, v.c);
    d.vertOk[static_cast<size_t>(i)] = finite(v);
  }
  const int count = draw.numVertices;
  assemble(draw.primType, count, draw.indices, draw.numIndices, [&](int kind, int i0, int i1, int i2) {
    const int idx[3] = {i0, i1, i2};
    ClipVertex in[3];
    for (int k = 0; k < kind; ++k) {
      // An index out of range or a bad vertex drops this primitive and lets the rest of the draw
      // go on. The range test comes first, since it protects the read of vertOk.
      if (idx[k] < 0 || idx[k] >= count || !d.vertOk[static_cast<size_t>(idx[k])]) return;
      in[k] = d.verts[static_cast<size_t>(idx[k])];
    }
    // Flat shading: the colour of the primitive's last vertex.
    const float* flat = rules.flat && kind > 1 ? in[kind - 1].c : nullptr;
    d.emit3D(kind, in, flat, rules.cull, state, perspectiveTexture, d.fogDistance, fogFar);
  });
}

void RasterDevice::drawIm2D(const rwhost::CameraView& view, const rwhost::Im2DDraw& draw) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().drawIm2D(view, draw);
  Impl& d = *m_impl;
  d.setView(view);  // the camera's planes and fog may change inside an update
  // Unlike drawIm3D this does not ask for viewOk: the positions are already in pixels, so a camera
  // with an unusable view can still show 2D.
  if (!d.drawable() || !draw.vertices || draw.numVertices <= 0) return;
  const rwhost::RenderStates* rs = draw.states;
  int texture = -1;
  if (rs && rs->textureRaster)
    texture = d.textureFor(rs->textureRaster, rs->values[rwRENDERSTATETEXTUREFILTER],
                           rs->values[rwRENDERSTATETEXTUREADDRESSU], rs->values[rwRENDERSTATETEXTUREADDRESSV], rs);
  const bool textured = texture >= 0;
  const uint32_t state = d.stateFor(rs, textured ? TexFunc::Modulate : TexFunc::None, texture, false, true);
  const PrimitiveRules rules = rulesOf(rs);
  // With perspective correction the texture coordinates are divided by
  // the interpolated rhw (1 / camera z), as the console divides by q.
  const bool perspective = textured && (!rs || rs->values[rwRENDERSTATETEXTUREPERSPECTIVE] != 0);
  const float fogFar = d.farFog(rs);
  d.verts.resize(static_cast<size_t>(draw.numVertices));
  d.vertOk.resize(static_cast<size_t>(draw.numVertices));
  for (int i = 0; i < draw.numVertices; ++i) {
    const RwIm2DVertex& in = draw.vertices[i];
    ClipVertex& v = d.verts[static_cast<size_t>(i)];
    v.x = static_cast<float>(d.viewport.x) + in.x;
    v.y = static_cast<float>(d.viewport.y) + in.y;
    v.z = in.z;
    v.q = perspective ? in.rhw : 1.0f;
    // With rhw = 0.5 and u = 0.25, s is stored as 0.125, and dividing by the interpolated q gives
    // 0.25 back at the vertex.
    v.u = textured ? in.u * v.q : 0.0f;
    v.v = textured ? in.v * v.q : 0.0f;
    Impl::channels(colorOf(in.emissiveColor), textured, v.c);
    // 1 / rhw is the camera depth that the fog range is measured in. An rhw of zero or less has no
    // such depth and gets the factor 0.
    v.c[kFog] = in.rhw > 0.0f ? static_cast<float>(fogFactor(1.0f / in.rhw, d.fogDistance, fogFar)) : 0.0f;
    // An rhw that is not positive rejects the vertex just when the texture is divided by it;
    // otherwise the vertex is still drawn.
    d.vertOk[static_cast<size_t>(i)] = finite(v) && std::isfinite(in.rhw) && (!perspective || in.rhw > 0.0f);
  }
  const int count = draw.numVertices;
  assemble(draw.primType, count, draw.indices, draw.numIndices, [&](int kind, int i0, int i1, int i2) {
    const int idx[3] = {i0, i1, i2};
    ClipVertex in[3];
    for (int k = 0; k < kind; ++k) {
      if (idx[k] < 0 || idx[k] >= count || !d.vertOk[static_cast<size_t>(idx[k])]) return;
      in[k] = d.verts[static_cast<size_t>(idx[k])];
    }
    // Points into the local copy of the vertices, which lives until emit2D returns.
    const float* flat = rules.flat && kind > 1 ? in[kind - 1].c : nullptr;
    d.emit2D(kind, in, flat, rules.cull, state);
  });
}

void RasterDevice::drawMesh(const rwhost::CameraView& view, const rwhost::MeshDraw& draw) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().drawMesh(view, draw);
  Impl& d = *m_impl;
  d.setView(view);  // the camera's planes and fog may change inside an update
  if (!d.drawable() || !d.viewOk || !draw.positions || draw.numVertices <= 0 || !draw.triangles ||
      draw.numTriangles <= 0)
    return;
  const rwhost::RenderStates* rs = draw.states;
  const PrimitiveRules rules = rulesOf(rs);
  const bool perspectiveTexture = !rs || rs->values[rwRENDERSTATETEXTUREPERSPECTIVE] != 0;
  const float fogFar = d.farFog(rs);
  RwMatrix ltm;
  if (draw.ltm)
    ltm = *draw.ltm;
  else
    RwMatrixSetIdentity(&ltm);

  // Vertices: view-space positions, texture coordinates and the colour
  // before the material: prelit (white without), plus the world's lights
  // when the geometry is lit (black without prelit colours).
  const int nv = draw.numVertices;
  d.verts.resize(static_cast<size_t>(nv));
  d.vertOk.resize(static_cast<size_t>(nv));
  HostVector<RwRGBA>& colors = d.colors;
  colors.resize(static_cast<size_t>(nv));
  const bool lit = (draw.geometryFlags & rpGEOMETRYLIGHT) != 0;
  // One vertex below full alpha turns blending on for the whole mesh, even if no triangle uses
  // that vertex, because states are made per material and not per triangle.
  bool vertexAlpha = false;
  for (int i = 0; i < nv; ++i) {
    RwV3d world;
    RwV3dTransformPoints(&world, &draw.positions[i], 1, &ltm);
    const RwV3d p = rwhost::viewPoint(d.space, world);
    ClipVertex& v = d.verts[static_cast<size_t>(i)];
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.u = draw.texCoords ? draw.texCoords[i].u : 0.0f;
    v.v = draw.texCoords ? draw.texCoords[i].v : 0.0f;
    v.q = 1.0f;
    // The final colour depends on each triangle's material, so it is filled in by the triangle
    // loop. Zeros here let finite() judge position and texture coordinates alone.
    for (float& c : v.c) c = 0.0f;
    d.vertOk[static_cast<size_t>(i)] = finite(v);
    RwRGBA c = draw.colors ? draw.colors[i] : RwRGBA{255, 255, 255, 255};
    vertexAlpha = vertexAlpha || c.alpha < 255;
    if (lit) {
      float light[3] = {0.0f, 0.0f, 0.0f};
      RwV3d n{0.0f, 0.0f, 0.0f};
      if (draw.normals) {
        RwV3dTransformVectors(&n, &draw.normals[i], 1, &ltm);
        // The matrix may scale, so the turned normal is brought back to unit length; otherwise the
        // mesh's scale would change its brightness.
        RwV3dNormalize(&n, &n);
      }
      for (int l = 0; l < draw.numLights; ++l) {
        const rwhost::MeshLight& ml = draw.lights[l];
        float k = 1.0f;
        // A directional light adds in proportion to how squarely it strikes: a normal of (0, 1, 0)
        // and a direction of (0, -1, 0) give k = 1. Surfaces facing away, and meshes without
        // normals, receive nothing from it. The other light types add their full colour regardless
        // of the normal.
        if (ml.type == rpLIGHTDIRECTIONAL) {
          if (!draw.normals) continue;
          k = -RwV3dDotProduct(&n, &ml.direction);
          if (!(k > 0.0f)) continue;
        }
        light[0] = light[0] + ml.color.red * k;
        light[1] = light[1] + ml.color.green * k;
        light[2] = light[2] + ml.color.blue * k;
      }
      const float base[3] = {draw.colors ? c.red / 255.0f : 0.0f, draw.colors ? c.green / 255.0f : 0.0f,
                             draw.colors ? c.blue / 255.0f : 0.0f};
      RwUInt8* out[3] = {&c.red, &c.green, &c.blue};
      for (int ch = 0; ch < 3; ++ch) {
        float value = base[ch] + light[ch];
        // Written so that a NaN sum also becomes 0, since converting NaN to a byte is undefined. A
        // base of 0.5 plus a light of 0.7 is held at 1 and stored as 255. Alpha is not touched by
        // lighting.
        if (!(value > 0.0f)) value = 0.0f;
        if (value > 1.0f) value = 1.0f;
        *out[ch] = static_cast<RwUInt8>(std::floor(value * 255.0f + 0.5f));
      }
    }
    colors[static_cast<size_t>(i)] = c;
  }

  // One state per material, made when a triangle first needs it.
  const int nm = draw.materials ? draw.numMaterials : 0;
  HostVector<int64_t>& materialState = d.materialStates;
  // The extra slot at index nm serves triangles whose material number is out of range; they are
  // drawn white and untextured. A value of -1 means that no state has been made yet.
  materialState.assign(static_cast<size_t>(nm) + 1, -1);
  auto stateOf = [&](int m, bool* textured, RwRGBA* color) {
    const rwhost::MeshMaterial* mat = m < nm ? &draw.materials[m] : nullptr;
    *color = mat ? mat->color : RwRGBA{255, 255, 255, 255};
    int texture = -1;
    if (mat && mat->textureRaster && draw.texCoords)
      texture = d.textureFor(mat->textureRaster, mat->filter, mat->addressing, mat->addressing, rs);
    *textured = texture >= 0;
    // The texture lookup above still runs for a cached state, because the caller needs to know
    // whether the material is textured in order to scale its colours.
    int64_t& cached = materialState[static_cast<size_t>(m < nm ? m : nm)];
    if (cached < 0)
      cached = d.stateFor(rs, *textured ? TexFunc::Modulate : TexFunc::None, texture, vertexAlpha || color->alpha < 255,
                          true);
    return static_cast<uint32_t>(cached);
  };
  for (int t = 0; t < draw.numTriangles; ++t) {
    const RpTriangle& tri = draw.triangles[t];
    ClipVertex in[3];
    bool ok = true;
    // The index is tested before vertOk is read, and one bad corner skips the triangle.
    for (int k = 0; k < 3 && ok; ++k) ok = tri.vertIndex[k] < nv && d.vertOk[tri.vertIndex[k]];
    if (!ok) continue;
    bool textured;
    RwRGBA material;
    const uint32_t state = stateOf(tri.matIndex, &textured, &material);
    for (int k = 0; k < 3; ++k) {
      // Works on copies, because a vertex shared by triangles of different materials needs a
      // different colour in each.
      in[k] = d.verts[tri.vertIndex[k]];
      const RwRGBA c = colors[tri.vertIndex[k]];
      // Multiplies as fractions of 255 with rounding, so 255 leaves the other factor unchanged:
      // (128 * 255 + 127) / 255 is 128.
      auto mul = [](int a, int b) { return static_cast<RwUInt8>((a * b + 127) / 255); };
      Impl::channels(RwRGBA{mul(c.red, material.red), mul(c.green, material.green), mul(c.blue, material.blue),
                            mul(c.alpha, material.alpha)},
                     textured, in[k].c);
    }
    const float* flat = rules.flat ? in[2].c : nullptr;
    d.emit3D(3, in, flat, rules.cull, state, perspectiveTexture, d.fogDistance, fogFar);
  }
}

void RasterDevice::drawText2D(const rwhost::CameraView& view, const rwhost::Text2DDraw& draw) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().drawText2D(view, draw);
  Impl& d = *m_impl;
  d.setView(view);  // the camera's planes and fog may change inside an update
  if (!d.drawable() || !draw.font || !draw.text || draw.length <= 0) return;
  if (!(draw.metric.w > 0.0f) || !(draw.metric.h > 0.0f) || !std::isfinite(draw.height)) return;
  rwhost::FontGlyph probe{};
  bool any = false;
  // The first character for which the font has a glyph supplies the pixel height and baseline used
  // for the whole line. A font without glyphs draws nothing.
  for (int c = 0; c < 256 && !any; ++c) any = rwhost::rt2dFontGlyph(draw.font, c, &probe);
  if (!any || probe.pixelHeight == 0) return;
  // Text units per bitmap pixel: a height of 0.5 with glyphs 20 pixels high gives 0.025.
  const float scale = draw.height / static_cast<float>(probe.pixelHeight);
  Map2D map{draw.ctm, static_cast<float>(d.viewport.x), static_cast<float>(d.viewport.y + d.viewport.h),
            static_cast<float>(d.viewport.w) / draw.metric.w, static_cast<float>(d.viewport.h) / draw.metric.h};
  const float boxX = draw.anchor.x, boxW = draw.width;
  // The anchor sits on the baseline. With 20 rows and a baseline of 16, the box reaches 4 rows
  // below the anchor and 16 above it.
  const float bottom = draw.anchor.y - static_cast<float>(probe.pixelHeight - probe.baseline) * scale;
  const float top = draw.anchor.y + static_cast<float>(probe.baseline) * scale;
  const float z = static_cast<float>(d.layerZ(draw.layerDepth));
  bool alpha = false;
  for (const RwRGBA& c : draw.colors) alpha = alpha || c.alpha < 255;
  float pen = draw.anchor.x;
  int drawn = 0;
  for (int i = 0; i < draw.length; ++i) {
    rwhost::FontGlyph g;
    if (!rwhost::rt2dFontGlyph(draw.font, static_cast<unsigned char>(draw.text[i]), &g)) continue;
    // The gap goes between glyphs, so the first one found starts exactly at the anchor. Characters
    // the font lacks are skipped above without moving the pen.
    if (drawn++) pen = pen + g.intergap * scale;
    const float x0 = pen, x1 = pen + static_cast<float>(g.width) * scale;
    // Moves the pen before the test for an empty bitmap, so that blanks still take up their width.
    pen = pen + static_cast<float>(g.advance) * scale;
    if (g.width == 0 || !g.bitmap) continue;
    // The glyph's bitmap, copied: the font may go before the batch is drawn.
    Mask mask;
    // Each row is padded to whole bytes: 12 pixels take 2 bytes.
    mask.rowBytes = static_cast<int32_t>((g.width + 7) / 8);
    mask.width = static_cast<int32_t>(g.width);
    mask.height = static_cast<int32_t>(g.pixelHeight);
    // Taken before the insertion, so it marks where this glyph's bits begin. An offset is stored,
    // not a pointer, because growing maskBits may move the data.
    mask.offset = static_cast<uint32_t>(d.batch.maskBits.size());
    d.batch.maskBits.insert(d.batch.maskBits.end(), g.bitmap,
                            g.bitmap + static_cast<size_t>(mask.rowBytes) * static_cast<size_t>(mask.height));
    d.batch.masks.push_back(mask);
    const uint32_t state = d.stateFor(draw.states, TexFunc::Mask, static_cast<int>(d.batch.masks.size() - 1), alpha, false);
    // Corners: bottom left, bottom right, top right, top left.
    const float cx[4] = {x0, x1, x1, x0}, cy[4] = {bottom, bottom, top, top};
    // v runs downwards through the bitmap while the corners run upwards, so the bottom corners get
    // 1 and the top ones 0.
    const float cu[4] = {0.0f, 1.0f, 1.0f, 0.0f}, cv[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    ClipVertex corner[4];
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      ClipVertex& v = corner[k];
      map.apply(cx[k], cy[k], &v.x, &v.y);
      v.z = z;
      v.u = cu[k];
      v.v = cv[k];
      v.q = 1.0f;
      // Colours spread over the text box's width, not over the single glyph, so a gradient runs
      // through the whole line. Glyphs beyond the box take its edge colours through the clamp in
      // bilerpColor.
      const float fx = boxW > 0.0f ? (cx[k] - boxX) / boxW : 0.0f;
      const float fy = top > bottom ? (cy[k] - bottom) / (top - bottom) : 0.0f;
      Impl::channels(bilerpColor(draw.colors, fx, fy), false, v.c);
      ok = ok && finite(v);
    }
    if (!ok) continue;
    // Both triangles share the diagonal from top left to bottom right and have the same winding.
    const ClipVertex first[3] = {corner[3], corner[2], corner[1]};
    const ClipVertex second[3] = {corner[3], corner[1], corner[0]};
    d.emit2D(3, first, nullptr, rwCULLMODECULLNONE, state);
    d.emit2D(3, second, nullptr, rwCULLMODECULLNONE, state);
  }
}

void RasterDevice::drawPath2D(const rwhost::CameraView& view, const rwhost::Path2DDraw& draw) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().drawPath2D(view, draw);
  Impl& d = *m_impl;
  d.setView(view);  // the camera's planes and fog may change inside an update
  if (!d.drawable() || !draw.points || draw.numPoints <= 0 || !draw.subPathLengths || draw.numSubPaths <= 0) return;
  if (!(draw.metric.w > 0.0f) || !(draw.metric.h > 0.0f)) return;
  const rwhost::RenderStates* rs = draw.states;
  Map2D map{draw.ctm, static_cast<float>(d.viewport.x), static_cast<float>(d.viewport.y + d.viewport.h),
            static_cast<float>(d.viewport.w) / draw.metric.w, static_cast<float>(d.viewport.h) / draw.metric.h};
  // Colours and texture coordinates spread over the path's bounding box.
  float minX = draw.points[0].x, maxX = minX, minY = draw.points[0].y, maxY = minY;
  for (int i = 1; i < draw.numPoints; ++i) {
    // fmin and fmax ignore a NaN operand, so one bad point does not spoil the box that the others
    // are spread over.
    minX = std::fmin(minX, draw.points[i].x);
    maxX = std::fmax(maxX, draw.points[i].x);
    minY = std::fmin(minY, draw.points[i].y);
    maxY = std::fmax(maxY, draw.points[i].y);
  }
  int texture = -1;
  if (draw.textureRaster && rs)
    texture = d.textureFor(draw.textureRaster, rs->values[rwRENDERSTATETEXTUREFILTER],
                           rs->values[rwRENDERSTATETEXTUREADDRESSU], rs->values[rwRENDERSTATETEXTUREADDRESSV], rs);
  const bool textured = texture >= 0;
  bool alpha = false;
  for (const RwRGBA& c : draw.colors) alpha = alpha || c.alpha < 255;
  const uint32_t state = d.stateFor(rs, textured ? TexFunc::Modulate : TexFunc::None, texture, alpha, false);
  const float z = static_cast<float>(d.layerZ(draw.layerDepth));
  auto vertex = [&](float x, float y) {
    ClipVertex v;
    map.apply(x, y, &v.x, &v.y);
    v.z = z;
    // A path with no extent on an axis takes the left or bottom corner values instead of dividing
    // by zero.
    const float fx = maxX > minX ? (x - minX) / (maxX - minX) : 0.0f;
    const float fy = maxY > minY ? (y - minY) / (maxY - minY) : 0.0f;
    const RwV2d uv = bilerpUV(draw.uvs, fx, fy);
    v.u = textured ? uv.x : 0.0f;
    v.v = textured ? uv.y : 0.0f;
    v.q = 1.0f;
    Impl::channels(bilerpColor(draw.colors, fx, fy), textured, v.c);
    return v;
  };
  // The stroke's width in pixels: under a pixel and a half it is drawn as
  // one-pixel lines.
  const float ctmScale = std::sqrt(std::fabs(draw.ctm.a * draw.ctm.d - draw.ctm.b * draw.ctm.c));
  const float pixelWidth = draw.width * ctmScale * static_cast<float>(d.viewport.w) / draw.metric.w;
  int first = 0;
  for (int sp = 0; sp < draw.numSubPaths; ++sp) {
    const int n = draw.subPathLengths[sp];
    // A bad length ends the whole path, since the starting points of the later sub-paths would be
    // unknown.
    if (n < 0 || first + n > draw.numPoints) break;
    const Rt2dPoint* p = draw.points + first;
    first += n;
    if (draw.fill) {
      // A filled sub-path becomes a fan around its first point, which fits a convex outline. Fewer
      // than three points give no triangles.
      for (int i = 1; i + 1 < n; ++i) {
        const ClipVertex tri[3] = {vertex(p[0].x, p[0].y), vertex(p[i].x, p[i].y), vertex(p[i + 1].x, p[i + 1].y)};
        if (finite(tri[0]) && finite(tri[1]) && finite(tri[2])) d.emit2D(3, tri, nullptr, rwCULLMODECULLNONE, state);
      }
      continue;
    }
    const bool closed = draw.subPathClosed && draw.subPathClosed[sp];
    // Closing adds the segment from the last point back to the first, so four points give four
    // segments. Two points stay a single segment, which would otherwise be drawn twice.
    const int segments = closed && n > 2 ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
      const Rt2dPoint a = p[i], b = p[(i + 1) % n];
      // The negated test sends a NaN width to the line case too.
      if (!(pixelWidth >= 1.5f)) {
        const ClipVertex line[2] = {vertex(a.x, a.y), vertex(b.x, b.y)};
        if (finite(line[0]) && finite(line[1])) d.emit2D(2, line, nullptr, rwCULLMODECULLNONE, state);
        continue;
      }
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float length = std::sqrt(dx * dx + dy * dy);
      // Coinciding points have no direction to offset the stroke from, and the division below
      // would fail.
      if (!(length > 0.0f)) continue;
      // A vector at right angles to the segment, half the stroke's width long. From (0, 0) to (3,
      // 4) with a width of 2 it is (-0.8, 0.6). It is in path units, so the CTM scales the stroke
      // along with the path.
      const float nx = -dy / length * draw.width * 0.5f, ny = dx / length * draw.width * 0.5f;
      const ClipVertex q[4] = {vertex(a.x + nx, a.y + ny), vertex(b.x + nx, b.y + ny), vertex(b.x - nx, b.y - ny),
                               vertex(a.x - nx, a.y - ny)};
      if (!(finite(q[0]) && finite(q[1]) && finite(q[2]) && finite(q[3]))) continue;
      const ClipVertex t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
      d.emit2D(3, t1, nullptr, rwCULLMODECULLNONE, state);
      d.emit2D(3, t2, nullptr, rwCULLMODECULLNONE, state);
    }
  }
}

void RasterDevice::drawCharset(const rwhost::CameraView& view, const rwhost::CharsetDraw& draw) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().drawCharset(view, draw);
  Impl& d = *m_impl;
  if (!d.drawable() || !draw.charset || !draw.text || draw.length <= 0 || draw.cellWidth <= 0 || draw.cellHeight <= 0)
    return;
  rwhost::RasterSurface s;
  // Other depths are refused because the source address below is computed with four bytes per
  // pixel.
  if (!rwhost::rasterSurface(const_cast<RwRaster*>(draw.charset), 0, false, &s) || !s.pixels || s.depth != 32) return;
  const int across = s.width / draw.cellWidth, down = s.height / draw.cellHeight;
  if (across <= 0 || down <= 0) return;
  const uint32_t state = d.stateFor(draw.states, TexFunc::None, -1, true, false);
  const Rect& vp = d.batch.target.viewport;
  for (int i = 0; i < draw.length; ++i) {
    const int code = static_cast<unsigned char>(draw.text[i]);
    // 'A' is code 65 and so cell 33; with 16 cells across that is column 1 of row 2. An index
    // beyond the sheet falls back to cell 0, which keeps the source address inside the raster.
    int index = code >= 32 && code < 128 ? code - 32 : 0;  // others print as blanks
    if (index >= across * down) index = 0;
    // Computed in 64 bits, as a long string times the cell width may exceed 32. The visibility
    // test below discards far cells before the values are narrowed.
    const int64_t x = int64_t{d.viewport.x} + draw.x + int64_t{i} * draw.cellWidth;
    const int64_t y = int64_t{d.viewport.y} + draw.y;
    if (x >= vp.x1 || y >= vp.y1 || x + draw.cellWidth <= vp.x0 || y + draw.cellHeight <= vp.y0) continue;
    const Rect cell{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + draw.cellWidth),
                    static_cast<int32_t>(y + draw.cellHeight)};
    Blit b;
    b.rect = intersect(cell, vp);
    // When the cell is cut on its left or top, the source starts equally far in: a cell at x = -3
    // against a viewport starting at 0 begins with its fourth column.
    const int srcX = (index % across) * draw.cellWidth + (b.rect.x0 - cell.x0);
    const int srcY = (index / across) * draw.cellHeight + (b.rect.y0 - cell.y0);
    // Points into the charset's own pixels, which are not copied as the text masks are. The raster
    // must stay in place and unchanged until the batch has been drawn.
    b.src = s.pixels + static_cast<size_t>(srcY) * static_cast<size_t>(s.stride) + static_cast<size_t>(srcX) * 4;
    b.srcStride = s.stride;
    b.state = state;
    d.batch.order.push_back(PrimRef{PrimKind::Blit, static_cast<uint32_t>(d.batch.blits.size())});
    d.batch.blits.push_back(b);
  }
}

void RasterDevice::showRaster(const RwRaster* raster, RwUInt32 flags) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().showRaster(raster, flags);
  Impl& d = *m_impl;
  // Drawing still under way has to reach the raster before its pixels are copied.
  d.finish();
  // The display shows colours only: every alpha 255.
  if (!rasterPixelsRgba(raster, &d.frame, &d.frameWidth, &d.frameHeight, true)) {
    d.frame.clear();
    d.frameWidth = d.frameHeight = 0;
  }
  // Counts the call even when the raster could not be read; in that case the frame is empty and
  // nothing is presented.
  ++d.shown;
  if (!d.frame.empty()) host::displayPresent(d.frame.data(), d.frameWidth, d.frameHeight);
}

void RasterDevice::waitForRaster(const RwRaster* raster) {
  if (m_impl->options.forwardToRecorder) rwhost::recorder().waitForRaster(raster);
  // Completes all outstanding work, whichever raster was asked for, since one batch at most is in
  // progress.
  m_impl->finish();
}

}  // namespace rwraster
