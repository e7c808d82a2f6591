// Rasters and cameras (see rwcamera.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "eekernel.h"
#include "rwinternal.h"

namespace rwi {
// The next three are declared here and defined elsewhere. RwRasterCreate reads the video mode,
// RwCameraDestroy calls worldForgetCamera, and RwRasterShowRaster calls arenaFrameEnd once per
// shown frame.
const RwVideoMode* currentVideoMode();
void worldForgetCamera(RpWorld* world, RwCamera* camera);
void arenaFrameEnd();
}  // namespace rwi

// ---- rasters ---------------------------------------------------------------------------------------------
namespace {

// Bits per pixel implied by the format bits, or 0 when they name no pixel format, which leaves the
// choice to RwRasterCreate.
int bitsForFormat(RwInt32 format) {
  // The palette flags are tested first because a palettised format also carries the pixel format
  // of its palette entries. 0x2500 (PAL8 with 8888) must give 8 bits, not 32.
  if (format & rwRASTERFORMATPAL4) return 4;
  if (format & rwRASTERFORMATPAL8) return 8;
  switch (format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT1555:
    case rwRASTERFORMAT565:
    case rwRASTERFORMAT4444:
    case rwRASTERFORMAT555:
    case rwRASTERFORMAT16: return 16;
    case rwRASTERFORMATLUM8: return 8;
    case rwRASTERFORMAT888:
    case rwRASTERFORMAT24: return 24;
    case rwRASTERFORMAT8888:
    case rwRASTERFORMAT32: return 32;
    default: return 0;
  }
}

// Bytes for a run of pixels, rounded up to a whole byte: 5 pixels at 4 bits are 20 bits and take 3
// bytes. Rows have no other padding. rasterPixels also uses it to turn an x offset into bytes.
RwInt32 strideFor(RwInt32 width, RwInt32 depth) { return (width * depth + 7) / 8; }

// Chooses the allocator in rasterPixels: these types get cache-aligned host memory, the others
// come from the kit's memory functions.
bool displayMemory(RwInt32 type) {
  return type == rwRASTERTYPECAMERA || type == rwRASTERTYPEZBUFFER || type == rwRASTERTYPECAMERATEXTURE;
}

// Display memory, zeroed, starting on a cache line (and its size rounded up
// to whole lines): an output device that draws a raster in tiles on several
// threads gives each tile rows of its own lines, never shared with a
// neighbour tile's. Freed with std::free.
constexpr size_t kCacheLine = 64;
void* displayAlloc(size_t bytes) {
  const size_t rounded = (bytes + kCacheLine - 1) / kCacheLine * kCacheLine;
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding above: 100
  // bytes become 128.
  void* p = std::aligned_alloc(kCacheLine, rounded);
  if (p) std::memset(p, 0, rounded);
  return p;
}

// Counts the halvings down to 1x1, holding a side at 1 once it gets there. 64x16 goes 32x8, 16x4,
// 8x2, 4x1, 2x1, 1x1, which makes 7 levels before the driver's limit.
RwInt32 levelsFor(RwInt32 w, RwInt32 h, RwInt32 format) {
  if (!(format & rwRASTERFORMATMIPMAP)) return 1;
  RwInt32 levels = 1;
  while (w > 1 || h > 1) {
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
    ++levels;
  }
  const RwUInt32 most = rwi::skyMaxMipLevels();
  // A limit of 0 is taken as no limit, so the result stays at least 1.
  if (most >= 1 && static_cast<RwUInt32>(levels) > most) levels = static_cast<RwInt32>(most);
  return levels;
}

// Size of the one block that holds all levels, stored back to back from the largest down. An 8x8
// raster at 32 bits with 4 levels takes 256 + 64 + 16 + 4 = 340 bytes. The level sizes must be
// worked out as in rwi::rasterLevelOffset, or locked levels would overlap or run past the block.
size_t pixelBytes(const RwRaster* r) {
  size_t total = 0;
  for (RwInt32 l = 0; l < r->numLevels; ++l) {
    const RwInt32 w = std::max(1, r->width >> l);
    const RwInt32 h = std::max(1, r->height >> l);
    total += static_cast<size_t>(strideFor(w, r->depth)) * static_cast<size_t>(h);
  }
  return total;
}

void freePixels(RwRaster* r) {
  if (!r->pixels) return;
  // The block must go back to the allocator it came from; rasterPixels recorded which one when it
  // allocated.
  if (r->hostPixels)
    std::free(r->pixels);
  else
    rwi::release(r->pixels);
  r->pixels = nullptr;
}

// Takes a sub-raster out of its parent's list and clears its links; does nothing for a raster
// without a parent. The position and size stay as they were, so RwRasterDestroy zeroes them
// itself.
void unlinkSub(RwRaster* sub) {
  RwRaster* parent = sub->parent;
  if (!parent) return;
  // Walking the addresses of the links rather than the nodes lets the first entry be removed in
  // the same way as a later one.
  for (RwRaster** p = &parent->firstSub; *p; p = &(*p)->nextSub) {
    if (*p == sub) {
      *p = sub->nextSub;
      break;
    }
  }
  sub->parent = nullptr;
  sub->nextSub = nullptr;
}

}  // namespace

namespace rwi {

// Byte offset of a level within the block sized by pixelBytes: the sum of the levels before it. In
// an 8x8 raster at 32 bits, level 2 starts at 256 + 64 = 320. The caller keeps `level` within
// numLevels.
size_t rasterLevelOffset(const RwRaster* r, int level) {
  size_t offset = 0;
  for (int l = 0; l < level; ++l) {
    const RwInt32 w = std::max(1, r->width >> l);
    const RwInt32 h = std::max(1, r->height >> l);
    offset += static_cast<size_t>(strideFor(w, r->depth)) * static_cast<size_t>(h);
  }
  return offset;
}

// First pixel of level 0, allocating the block on first use. Null means a size or depth of 0 or a
// failed allocation; after a failure `pixels` is still null, so a later call tries again.
RwUInt8* rasterPixels(RwRaster* r) {
  if (r->parent) {
    // The recursion is one step deep, since RwRasterSubRaster refuses a parent that is itself a
    // sub-raster. It may allocate the parent's pixels.
    RwUInt8* base = rasterPixels(r->parent);
    if (!base) return nullptr;
    // Rows are stepped by the parent's stride, not the sub-raster's. At (10, 2) in a parent 640
    // wide at 32 bits the offset is 2 * 2560 + 40 = 5160 bytes.
    return base + static_cast<size_t>(r->y) * static_cast<size_t>(strideFor(r->parent->width, r->depth)) +
           static_cast<size_t>(strideFor(r->x, r->depth));
  }
  if (r->pixels) return r->pixels;
  if (r->width <= 0 || r->height <= 0 || r->depth <= 0) return nullptr;
  const size_t bytes = pixelBytes(r);
  // Stored with the raster so that freePixels picks the matching way to free the block.
  r->hostPixels = displayMemory(r->type);
  r->pixels = static_cast<RwUInt8*>(r->hostPixels ? displayAlloc(bytes) : allocZero(bytes));
  return r->pixels;
}

// Palette of the raster, or of the parent for a sub-raster, allocated zeroed on first use. Null
// for a format without a palette or when the allocation fails.
RwUInt8* rasterPalette(RwRaster* r) {
  if (r->parent) return rasterPalette(r->parent);
  const int entries = rasterPaletteSize(r->format);
  if (!entries) return nullptr;
  if (!r->palette)
    r->palette = static_cast<RwUInt8*>(
        allocZero(static_cast<size_t>(entries) * static_cast<size_t>(rasterPaletteEntryBytes(r->format))));
  return r->palette;
}

int rasterPaletteSize(RwInt32 format) {
  return (format & rwRASTERFORMATPAL4) ? 16 : (format & rwRASTERFORMATPAL8) ? 256 : 0;
}

// Palette entries are 16-bit words for 1555 and four bytes for the other formats, so a PAL8
// palette takes 512 or 1024 bytes.
int rasterPaletteEntryBytes(RwInt32 format) {
  return (format & rwRASTERFORMATPIXELFORMATMASK) == rwRASTERFORMAT1555 ? 2 : 4;
}

RwInt32 rasterLevels(RwInt32 width, RwInt32 height, RwInt32 format) { return levelsFor(width, height, format); }

}  // namespace rwi

// Sets up the description only; the pixels and palette are allocated when first asked for. A depth
// of 0 asks for one to be chosen, and a negative size or unlisted depth is refused.
RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags) {
  if (rwi::fault("RwRasterCreate") || width < 0 || height < 0 ||
      (depth != 0 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
    RWTRACE("RwRasterCreate", "%d, %d, %d, 0x%x -> null", static_cast<int>(width), static_cast<int>(height),
            static_cast<int>(depth), static_cast<unsigned>(flags));
    return nullptr;
  }
  // Kept because `depth` may be replaced below, while the trace reports what the caller passed.
  const RwInt32 requestedDepth = depth;
  RwRaster* r = rwi::make<RwRaster>();
  if (r) {
    r->tag = rwi::newTag(rwi::Kind::Raster);
    r->width = width;
    r->height = height;
    r->type = flags & rwRASTERTYPEMASK;
    r->dontAllocate = (flags & rwRASTERDONTALLOCATE) != 0;
    r->format = flags & rwRASTERFORMATMASK;
    const int formatBits = bitsForFormat(r->format);
    // The order matters: a z raster gets 32 bits whatever its format says, then a named format
    // decides, then the video mode for camera types, and 32 bits is the fallback.
    if (depth == 0) {
      if (r->type == rwRASTERTYPEZBUFFER)
        depth = 32;
      else if (formatBits)
        depth = formatBits;
      else if (r->type == rwRASTERTYPECAMERA || r->type == rwRASTERTYPECAMERATEXTURE)
        depth = rwi::currentVideoMode()->depth;
      else
        depth = 32;
    }
    r->depth = depth;
    // A raster given no pixel format gets one that follows from its depth. Z rasters are left
    // without one, and 0x6000 is the PAL8 and PAL4 flags together, so palettised formats are not
    // altered.
    if ((r->format & rwRASTERFORMATPIXELFORMATMASK) == 0 && r->type != rwRASTERTYPEZBUFFER && !(r->format & 0x6000))
      r->format |= depth == 16 ? rwRASTERFORMAT1555 : depth == 24 ? rwRASTERFORMAT888 : rwRASTERFORMAT8888;
    // Fixed here for the raster's lifetime as an ordinary raster. A later change of the driver's
    // limit does not move the levels in a block that is already allocated.
    r->numLevels = levelsFor(width, height, r->format);
  }
  RWTRACE("RwRasterCreate", "%d, %d, %d, 0x%x -> %s", static_cast<int>(width), static_cast<int>(height),
          static_cast<int>(requestedDepth), static_cast<unsigned>(flags), rwi::tag(r));
  return r;
}

RwBool RwRasterDestroy(RwRaster* raster) {
  RWTRACE("RwRasterDestroy", "%s", rwi::tag(raster));
  if (!raster) return FALSE;
  // The output device may still be using the pixels, so it has to finish before they are freed.
  rwhost::device().waitForRaster(raster);
  // unlinkSub removes the head of the list each time, which is what ends the loop. With a size of
  // 0 and no parent, the orphaned views are refused by RwRasterLock and rasterSurface.
  while (RwRaster* sub = raster->firstSub) {
    unlinkSub(sub);
    sub->width = sub->height = 0;
    sub->x = sub->y = 0;
  }
  // If this raster is itself a view, its parent's list must drop it before the memory goes, or the
  // list would point at a freed raster.
  unlinkSub(raster);
  freePixels(raster);
  rwi::release(raster->palette);
  rwi::unmake(raster);
  return TRUE;
}

RwRaster* RwRasterSubRaster(RwRaster* sub, RwRaster* raster, RwRect* rect) {
  RWTRACE("RwRasterSubRaster", "%s, %s, (%d, %d, %d, %d)", rwi::tag(sub), rwi::tag(raster), rect ? rect->x : 0,
          rect ? rect->y : 0, rect ? rect->w : 0, rect ? rect->h : 0);
  // The parent may not be a view and `sub` may not have views of its own, which keeps the nesting
  // one level deep. A `sub` that owns pixels is refused because its block would be hidden behind
  // the parent's.
  if (!sub || !raster || !rect || sub == raster || raster->parent || sub->pixels || sub->firstSub ||
      sub->type != raster->type)
    return nullptr;
  // Clip the rectangle to the parent.
  RwInt32 x0 = std::max<RwInt32>(0, std::min(rect->x, raster->width));
  RwInt32 y0 = std::max<RwInt32>(0, std::min(rect->y, raster->height));
  // The far edge is taken from the unclipped origin, so what is cut off at the near edge also
  // shortens the view. Rectangle (600, -10, 100, 50) in a 640x448 parent becomes 40x40 at (600,
  // 0). One wholly outside becomes an empty view, not a refusal.
  RwInt32 x1 = std::max<RwInt32>(x0, std::min(rect->x + std::max<RwInt32>(rect->w, 0), raster->width));
  RwInt32 y1 = std::max<RwInt32>(y0, std::min(rect->y + std::max<RwInt32>(rect->h, 0), raster->height));
  // Lets an existing view be moved or given to another parent; without this it would stay in the
  // old parent's list as well.
  unlinkSub(sub);
  sub->parent = raster;
  sub->nextSub = raster->firstSub;
  raster->firstSub = sub;
  sub->x = x0;
  sub->y = y0;
  sub->width = x1 - x0;
  sub->height = y1 - y0;
  sub->depth = raster->depth;
  sub->format = raster->format;
  // A view covers level 0 of its parent alone, even when the parent has mip levels.
  sub->numLevels = 1;
  return sub;
}

RwRaster* RwRasterGetParent(const RwRaster* raster) {
  // A raster that is not a sub-raster is its own parent, as the kit answers.
  return raster ? (raster->parent ? raster->parent : const_cast<RwRaster*>(raster)) : nullptr;
}

// Either output pointer may be null. The offsets are narrowed to 16 bits.
RwRaster* RwRasterGetOffset(RwRaster* raster, RwInt16* x, RwInt16* y) {
  if (!raster) return nullptr;
  if (x) *x = static_cast<RwInt16>(raster->x);
  if (y) *y = static_cast<RwInt16>(raster->y);
  return raster;
}

RwInt32 RwRasterGetWidth(const RwRaster* r) { return r ? r->width : 0; }
RwInt32 RwRasterGetHeight(const RwRaster* r) { return r ? r->height : 0; }
RwInt32 RwRasterGetDepth(const RwRaster* r) { return r ? r->depth : 0; }
RwInt32 RwRasterGetStride(const RwRaster* r) {
  if (!r) return 0;
  // A view's rows lie inside the parent's rows, so stepping down one row takes the parent's full
  // width.
  return strideFor(r->parent ? r->parent->width : r->width, r->depth);
}
RwInt32 RwRasterGetType(const RwRaster* r) { return r ? r->type : 0; }
RwInt32 RwRasterGetFormat(const RwRaster* r) { return r ? r->format : 0; }
RwInt32 RwRasterGetNumLevels(const RwRaster* r) { return r ? r->numLevels : 0; }

// The lock flag belongs to this raster object, so a parent and its views are locked independently.
// `lockMode` is traced but does not alter the result.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode) {
  RWTRACE("RwRasterLock", "%s, %u, 0x%x", rwi::tag(raster), level, static_cast<unsigned>(lockMode));
  if (!raster || raster->locked || raster->width <= 0 || raster->height <= 0 || level >= raster->numLevels)
    return nullptr;
  // The device must be done with the raster before the caller may touch its pixels.
  rwhost::device().waitForRaster(raster);
  RwUInt8* base = rwi::rasterPixels(raster);
  if (!base) return nullptr;
  // Set after the last point of failure, so a refused lock needs no unlock.
  raster->locked = true;
  raster->lockedLevel = level;
  // rasterPixels has already applied a view's offset, and a view has just level 0, so no level
  // offset is added for it.
  return base + (raster->parent ? 0 : rwi::rasterLevelOffset(raster, level));
}

RwRaster* RwRasterUnlock(RwRaster* raster) {
  RWTRACE("RwRasterUnlock", "%s", rwi::tag(raster));
  if (!raster || !raster->locked) return nullptr;
  raster->locked = false;
  return raster;
}

namespace {
// This and paletteEntryBytes must agree with rwi::rasterPaletteSize and
// rwi::rasterPaletteEntryBytes, because the same palette buffer may be first allocated either here
// or in rwi::rasterPalette.
int paletteEntries(const RwRaster* r) {
  return (r->format & rwRASTERFORMATPAL4) ? 16 : (r->format & rwRASTERFORMATPAL8) ? 256 : 0;
}
int paletteEntryBytes(const RwRaster* r) {
  return (r->format & rwRASTERFORMATPIXELFORMATMASK) == rwRASTERFORMAT1555 ? 2 : 4;
}
}  // namespace

// A view is refused; its palette has to be locked through the parent. The palette lock is separate
// from the pixel lock, so both may be held at once.
RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode) {
  RWTRACE("RwRasterLockPalette", "%s, 0x%x", rwi::tag(raster), static_cast<unsigned>(lockMode));
  if (!raster || raster->parent || raster->paletteLocked || paletteEntries(raster) == 0) return nullptr;
  rwhost::device().waitForRaster(raster);
  if (!raster->palette) {
    raster->palette = static_cast<RwUInt8*>(
        rwi::allocZero(static_cast<size_t>(paletteEntries(raster)) * static_cast<size_t>(paletteEntryBytes(raster))));
    if (!raster->palette) return nullptr;
  }
  raster->paletteLocked = true;
  return raster->palette;
}

RwRaster* RwRasterUnlockPalette(RwRaster* raster) {
  RWTRACE("RwRasterUnlockPalette", "%s", rwi::tag(raster));
  if (!raster || !raster->paletteLocked) return nullptr;
  raster->paletteLocked = false;
  return raster;
}

namespace rwhost {
// On false `out` is left untouched. True does not promise pixels: `pixels` is null when there are
// none yet and `allocate` is false, or when allocating failed.
bool rasterSurface(RwRaster* raster, int level, bool allocate, RasterSurface* out) {
  if (!raster || !out || raster->width <= 0 || raster->height <= 0 || level < 0 || level >= raster->numLevels)
    return false;
  RwRaster* top = raster->parent ? raster->parent : raster;
  RasterSurface& s = *out;
  s.width = std::max(1, raster->width >> level);
  s.height = std::max(1, raster->height >> level);
  s.depth = raster->depth;
  s.format = raster->format;
  s.type = raster->type;
  s.numLevels = raster->numLevels;
  s.top = top;
  s.x = raster->x;
  s.y = raster->y;
  // A view steps by its parent's full width, while a raster's own level is packed to that level's
  // width.
  s.stride = strideFor(raster->parent ? top->width : s.width, raster->depth);
  // rasterPixels allocates as a side effect, so without `allocate` it is called only when the
  // owner already has pixels.
  RwUInt8* base = (allocate || top->pixels) ? rwi::rasterPixels(raster) : nullptr;
  s.pixels = base ? base + (raster->parent ? 0 : rwi::rasterLevelOffset(raster, level)) : nullptr;
  s.palette = top->palette;
  s.paletteEntries = paletteEntries(top);
  s.mipmapK = raster->hasMipmapK ? raster->mipmapK : RpSkyTextureGetDefaultMipmapK();
  return true;
}
}  // namespace rwhost

RwRaster* RwRasterShowRaster(RwRaster* raster, void* device, RwUInt32 flags) {
  RWTRACE("RwRasterShowRaster", "%s, %s, %u", rwi::tag(raster), device ? "device" : "null", flags);
  if (!raster) return nullptr;
  // Queued drawing goes out first so that it belongs to the frame being shown.
  rwi::skyFlushPacket();
  const bool wait = (flags & rwRASTERFLIPWAITVSYNC) != 0;
  if (wait) sceGsSyncV(0);
  rwi::skyCountFlip(wait);
  rwi::arenaFrameEnd();
  // Showing a view shows the whole parent, as that is the raster that owns the pixels.
  const RwRaster* top = raster->parent ? raster->parent : raster;
  rwhost::device().showRaster(top, flags);
  return raster;
}

// ---- cameras -----------------------------------------------------------------------------------------------
namespace {
// The camera between RwCameraBeginUpdate and RwCameraEndUpdate, or null. RwCameraDestroy refuses a
// camera in update, so this cannot be left pointing at a destroyed one.
RwCamera* g_current = nullptr;
}

namespace rwi {

RwCamera* currentCamera() { return g_current; }

// Fills a snapshot of the camera for the output device. For a sub-raster, `target` is the parent
// and `viewport` the rectangle within it. A camera without a raster gets an empty viewport, and
// one without a frame sits at the origin with identity axes.
void cameraView(const RwCamera* c, rwhost::CameraView* v) {
  v->camera = c;
  v->raster = c->raster;
  v->zRaster = c->zRaster;
  v->target = c->raster ? (c->raster->parent ? c->raster->parent : c->raster) : nullptr;
  v->viewport = c->raster ? RwRect{c->raster->x, c->raster->y, c->raster->width, c->raster->height} : RwRect{0, 0, 0, 0};
  if (c->frame)
    v->world = *RwFrameGetLTM(c->frame);
  else
    RwMatrixSetIdentity(&v->world);
  v->viewWindow = c->viewWindow;
  v->viewOffset = c->viewOffset;
  v->nearPlane = c->nearPlane;
  v->farPlane = c->farPlane;
  v->fogDistance = c->fogDistance;
  v->projection = c->projection;
}

// Called when a world goes away or drops the camera.
void cameraSetWorld(RwCamera* camera, RpWorld* world) { camera->world = world; }
RpWorld* cameraWorld(const RwCamera* camera) { return camera->world; }

}  // namespace rwi

RwCamera* RwCameraCreate() {
  RwCamera* camera = rwi::fault("RwCameraCreate") ? nullptr : rwi::make<RwCamera>();
  if (camera) camera->tag = rwi::newTag(rwi::Kind::Camera);
  RWTRACE("RwCameraCreate", "-> %s", rwi::tag(camera));
  return camera;
}

RwBool RwCameraDestroy(RwCamera* camera) {
  RWTRACE("RwCameraDestroy", "%s", rwi::tag(camera));
  if (!camera || camera->inUpdate) return FALSE;
  // The world and the frame both refer to the camera, so both ties are undone before its memory is
  // released.
  if (camera->world) rwi::worldForgetCamera(camera->world, camera);
  rwi::attachToFrame(&camera->link, &camera->frame, nullptr);
  rwi::unmake(camera);
  return TRUE;
}

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame) {
  RWTRACE("RwCameraSetFrame", "%s, %s", rwi::tag(camera), rwi::tag(frame));
  if (!camera) return nullptr;
  // A null frame detaches the camera, as RwCameraDestroy does.
  rwi::attachToFrame(&camera->link, &camera->frame, frame);
  return camera;
}

RwFrame* RwCameraGetFrame(const RwCamera* camera) { return camera ? camera->frame : nullptr; }

// Stores the pointer without taking ownership. The raster must outlive its use here, since
// destroying it does not clear this field; null is accepted.
RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster) {
  RWTRACE("RwCameraSetRaster", "%s, %s", rwi::tag(camera), rwi::tag(raster));
  if (!camera) return nullptr;
  camera->raster = raster;
  return camera;
}

RwRaster* RwCameraGetRaster(const RwCamera* camera) { return camera ? camera->raster : nullptr; }

RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster) {
  RWTRACE("RwCameraSetZRaster", "%s, %s", rwi::tag(camera), rwi::tag(zRaster));
  if (!camera) return nullptr;
  camera->zRaster = zRaster;
  return camera;
}

RwRaster* RwCameraGetZRaster(const RwCamera* camera) { return camera ? camera->zRaster : nullptr; }

// Copies the half-sizes. Both must be nonzero because clipPoint divides by them.
RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow) {
  RWTRACE("RwCameraSetViewWindow", "%s, (%g, %g)", rwi::tag(camera), viewWindow ? viewWindow->x : 0.0f,
          viewWindow ? viewWindow->y : 0.0f);
  if (!camera || !viewWindow) return nullptr;
  camera->viewWindow = *viewWindow;
  return camera;
}

// Points into the camera itself, so the result follows later changes and ends with the camera.
const RwV2d* RwCameraGetViewWindow(const RwCamera* camera) { return camera ? &camera->viewWindow : nullptr; }

RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset) {
  RWTRACE("RwCameraSetViewOffset", "%s, (%g, %g)", rwi::tag(camera), offset ? offset->x : 0.0f,
          offset ? offset->y : 0.0f);
  if (!camera || !offset) return nullptr;
  camera->viewOffset = *offset;
  return camera;
}

const RwV2d* RwCameraGetViewOffset(const RwCamera* camera) { return camera ? &camera->viewOffset : nullptr; }

RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearPlane) {
  RWTRACE("RwCameraSetNearClipPlane", "%s, %g", rwi::tag(camera), nearPlane);
  if (!camera) return nullptr;
  camera->nearPlane = nearPlane;
  return camera;
}

RwReal RwCameraGetNearClipPlane(const RwCamera* camera) { return camera ? camera->nearPlane : 0.0f; }

RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farPlane) {
  RWTRACE("RwCameraSetFarClipPlane", "%s, %g", rwi::tag(camera), farPlane);
  if (!camera) return nullptr;
  camera->farPlane = farPlane;
  return camera;
}

RwReal RwCameraGetFarClipPlane(const RwCamera* camera) { return camera ? camera->farPlane : 0.0f; }

RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal distance) {
  RWTRACE("RwCameraSetFogDistance", "%s, %g", rwi::tag(camera), distance);
  if (!camera) return nullptr;
  camera->fogDistance = distance;
  return camera;
}

RwReal RwCameraGetFogDistance(const RwCamera* camera) { return camera ? camera->fogDistance : 0.0f; }

RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection) {
  RWTRACE("RwCameraSetProjection", "%s, %d", rwi::tag(camera), static_cast<int>(projection));
  // The "none" value cannot be set, so RwCameraGetProjection can use it as its answer for a null
  // camera.
  if (!camera || (projection != rwPERSPECTIVE && projection != rwPARALLEL)) return nullptr;
  camera->projection = projection;
  return camera;
}

RwCameraProjection RwCameraGetProjection(const RwCamera* camera) {
  return camera ? camera->projection : rwNACAMERAPROJECTION;
}

RwCamera* RwCameraClear(RwCamera* camera, const RwRGBA* colour, RwInt32 clearMode) {
  RWTRACE("RwCameraClear", "%s, (%d, %d, %d, %d), %d", rwi::tag(camera), colour ? colour->red : 0,
          colour ? colour->green : 0, colour ? colour->blue : 0, colour ? colour->alpha : 0,
          static_cast<int>(clearMode));
  if (!camera || !camera->raster) return nullptr;
  // A colour is required only when the image is cleared; a z-only clear may pass null, and zeroes
  // are then handed on in its place.
  if ((clearMode & rwCAMERACLEARIMAGE) && !colour) return nullptr;
  // Counts as success while drawing is suspended, whereas RwCameraBeginUpdate answers null in that
  // state.
  if (rwi::drawingSuspended()) return camera;
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  rwhost::device().clear(view, colour ? *colour : RwRGBA{0, 0, 0, 0}, clearMode);
  return camera;
}

RwCamera* RwCameraBeginUpdate(RwCamera* camera) {
  RWTRACE("RwCameraBeginUpdate", "%s", rwi::tag(camera));
  if (rwi::fault("RwCameraBeginUpdate")) return nullptr;
  // An open update blocks a second begin, even by the same camera.
  if (!camera || !camera->raster || g_current || rwi::drawingSuspended()) return nullptr;
  // Anything queued earlier is sent before the device is given the new view.
  rwi::skyFlushPacket();
  g_current = camera;
  camera->inUpdate = true;
  rwhost::CameraView view;
  rwi::cameraView(camera, &view);
  rwhost::device().beginUpdate(view);
  return camera;
}

RwCamera* RwCameraEndUpdate(RwCamera* camera) {
  RWTRACE("RwCameraEndUpdate", "%s", rwi::tag(camera));
  // The null test is needed on its own: with no update open g_current is null too, and a null
  // camera would match it.
  if (!camera || camera != g_current) return nullptr;
  rwhost::CameraView view;
  // Built afresh rather than kept from the begin, so setter calls made during the update show in
  // what the device gets here.
  rwi::cameraView(camera, &view);
  rwhost::device().endUpdate(view);
  rwi::skyFlushPacket();
  camera->inUpdate = false;
  g_current = nullptr;
  return camera;
}

RwCamera* RwCameraGetCurrentCamera() { return g_current; }

RwCamera* RwCameraShowRaster(RwCamera* camera, void* device, RwUInt32 flags) {
  RWTRACE("RwCameraShowRaster", "%s, %s, %u", rwi::tag(camera), device ? "device" : "null", flags);
  if (!camera || !camera->raster) return nullptr;
  return RwRasterShowRaster(camera->raster, device, flags) ? camera : nullptr;
}

// ---- view space and the frustum test ---------------------------------------------------------------------
namespace rwhost {

// The axes are normalised so that a scaled frame does not scale view-space distances, which the
// sphere test compares with a world-space radius.
ViewSpace viewSpace(const RwMatrix& ltm, const RwV2d& window, const RwV2d& offset, RwReal nearPlane,
                    RwReal farPlane, RwCameraProjection projection) {
  ViewSpace v;
  RwV3dNormalize(&v.right, &ltm.right);
  RwV3dNormalize(&v.up, &ltm.up);
  RwV3dNormalize(&v.at, &ltm.at);
  v.pos = ltm.pos;
  v.window = window;
  v.offset = offset;
  v.nearPlane = nearPlane;
  v.farPlane = farPlane;
  v.projection = projection;
  return v;
}

RwV3d viewPoint(const ViewSpace& v, const RwV3d& world) {
  RwV3d d;
  RwV3dSub(&d, &world, &v.pos);
  // Projects the offset from the camera onto each axis. With identity axes and the camera at (0,
  // 0, -10), world point (1, 2, 5) becomes (1, 2, 15).
  return RwV3d{RwV3dDotProduct(&d, &v.right), RwV3dDotProduct(&d, &v.up), RwV3dDotProduct(&d, &v.at)};
}

ClipPoint clipPoint(const ViewSpace& v, const RwV3d& p) {
  if (v.projection == rwPARALLEL) return ClipPoint{(p.x - v.offset.x) / v.window.x, (p.y - v.offset.y) / v.window.y, 1.0f};
  // The offset grows with depth, which tilts the volume instead of sliding it. With window (0.5,
  // 0.5), no offset and point (2, 0, 5), x is 4 against w = 5, so the point is inside; the edge at
  // that depth is x = 2.5.
  return ClipPoint{(p.x - p.z * v.offset.x) / v.window.x, (p.y - p.z * v.offset.y) / v.window.y, p.z};
}

void frustumDistances(const ViewSpace& v, const RwV3d& p, RwReal distances[6]) {
  const RwReal x = p.x, y = p.y, z = p.z;
  distances[0] = v.nearPlane - z;  // near
  distances[1] = z - v.farPlane;   // far
  const RwReal ox = v.offset.x;
  const RwReal oy = v.offset.y;
  const RwReal wx = v.window.x;
  const RwReal wy = v.window.y;
  // The parallel volume is a box aligned to the view axes, so plain differences are already
  // distances.
  if (v.projection == rwPARALLEL) {
    distances[2] = x - (ox + wx);
    distances[3] = (ox - wx) - x;
    distances[4] = y - (oy + wy);
    distances[5] = (oy - wy) - y;
  } else {
    // Side planes through the eye: x = z * (ox + wx) and so on; normalised so
    // the distance is Euclidean.
    const RwReal kx1 = ox + wx, kx0 = ox - wx, ky1 = oy + wy, ky0 = oy - wy;
    // With window 1 and no offset, the point x = 3, z = 1 gives (3 - 1) / sqrt(2), about 1.41.
    // Without the division it would be 2, and a sphere of radius 1.5 that crosses the plane would
    // be reported outside.
    distances[2] = (x - z * kx1) / std::sqrt(1.0f + kx1 * kx1);
    distances[3] = (z * kx0 - x) / std::sqrt(1.0f + kx0 * kx0);
    distances[4] = (y - z * ky1) / std::sqrt(1.0f + ky1 * ky1);
    distances[5] = (z * ky0 - y) / std::sqrt(1.0f + ky0 * ky0);
  }
}

}  // namespace rwhost

// The sphere's centre is taken into view space and tested against the six
// planes of the view volume.
RwFrustumTestResult RwCameraFrustumTestSphere(const RwCamera* camera, const RwSphere* sphere) {
  RWTRACE("RwCameraFrustumTestSphere", "%s, (%g, %g, %g), %g", rwi::tag(camera), sphere ? sphere->center.x : 0.0f,
          sphere ? sphere->center.y : 0.0f, sphere ? sphere->center.z : 0.0f, sphere ? sphere->radius : 0.0f);
  if (!camera || !sphere) return rwSPHEREOUTSIDE;
  RwMatrix ltm;
  if (camera->frame)
    ltm = *RwFrameGetLTM(camera->frame);
  else
    RwMatrixSetIdentity(&ltm);
  const rwhost::ViewSpace view = rwhost::viewSpace(ltm, camera->viewWindow, camera->viewOffset, camera->nearPlane,
                                                   camera->farPlane, camera->projection);
  RwReal distances[6];
  rwhost::frustumDistances(view, rwhost::viewPoint(view, sphere->center), distances);
  const RwReal r = sphere->radius;
  RwFrustumTestResult result = rwSPHEREINSIDE;
  for (RwReal dist : distances) {
    // Being beyond one plane by more than the radius settles the matter. A sphere near a corner
    // can lie outside without meeting this for a single plane, and is then reported as boundary.
    if (dist > r) return rwSPHEREOUTSIDE;
    // The loop goes on after a boundary hit, since a later plane may still put the sphere outside.
    // With radius 1, distance 2 means outside, 0.5 boundary and -3 inside.
    if (dist > -r) result = rwSPHEREBOUNDARY;
  }
  return result;
}
