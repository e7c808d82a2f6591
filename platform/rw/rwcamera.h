// Rasters and cameras.
//
// Rasters. A raster is an image of width x height pixels of `depth` bits:
// a camera's picture (camera raster), its depth buffer (z raster), a texture,
// or a camera texture (a picture rendered to be used as a texture). Camera
// and z rasters live in the display's memory: their pixels are not taken
// from the kit's memory functions and exist only once a raster is locked.
// Texture rasters keep their pixels in the kit's memory (allocated at the
// first lock). A camera raster created with depth 0 takes the current video
// mode's depth; a z raster created with depth 0 gets 32 bits.
//
// A sub-raster is a raster that shows a rectangle of another raster (its
// parent): it has the rectangle's size (clipped to the parent), the parent's
// depth and format, and no pixels of its own. RwRasterSubRaster turns a raster
// of the same type that owns no pixels into such a view; the parent must not
// be a sub-raster itself. Destroying a parent empties its sub-rasters (they
// become 0 x 0 views of nothing) rather than leaving them dangling.
//
// Locking hands out the pixels (rows of RwRasterGetStride bytes) until the
// unlock; a raster is locked at most once at a time, and a raster of size 0
// cannot be locked.
//
// Showing a raster (RwRasterShowRaster, RwCameraShowRaster) ends the frame
// on the output device. With rwRASTERFLIPWAITVSYNC the call first waits for
// the next vertical blank of the virtual clock (sceGsSyncV): the clock
// advances to it at once, running the vertical-blank interrupt handlers
// due on the way, so a headless run never spins.
//
// Cameras. A camera renders through its frame (it looks along the frame's at
// vector, up is the up vector, and right points to the left of the picture)
// into its raster and z raster. Its view window (half-width, half-height) is
// measured at distance 1 for a perspective camera and absolutely for a
// parallel one; the view offset shifts it. Drawing happens between
// RwCameraBeginUpdate and RwCameraEndUpdate; only one camera may be in update
// at a time, and a camera without a raster cannot begin. Clearing may happen
// inside or outside an update.
//
// Main thread only. Calls that create, change or draw are traced (plain
// getters are not); RwRasterCreate, RwCameraCreate and RwCameraBeginUpdate
// can be failed through host fault injection under their own names.
#pragma once
#include "rwtypes.h"

struct RwRaster;
struct RwCamera;
struct RwFrame;

enum RwRasterType {
  rwRASTERTYPENORMAL = 0x00,
  rwRASTERTYPEZBUFFER = 0x01,
  rwRASTERTYPECAMERA = 0x02,
  rwRASTERTYPETEXTURE = 0x04,
  rwRASTERTYPECAMERATEXTURE = 0x05,
  rwRASTERTYPEMASK = 0x07,
  rwRASTERDONTALLOCATE = 0x80,
};

// Pixel formats and flags of the `flags` argument of RwRasterCreate (ORed
// with the type). Texel layouts: 8888 bytes R, G, B, A; 888 bytes R, G, B;
// 1555 a little-endian 16-bit word, R bits 0-4, G 5-9, B 10-14, A bit 15;
// PAL8 one index byte; PAL4 two indices a byte, the left texel in the low
// nibble. A palettised format carries 8888, the form of its palette entries.
// Alpha is in the kit's 0-255 range.
enum RwRasterFormat {
  rwRASTERFORMATDEFAULT = 0x0000,
  rwRASTERFORMAT1555 = 0x0100,
  rwRASTERFORMAT565 = 0x0200,
  rwRASTERFORMAT4444 = 0x0300,
  rwRASTERFORMATLUM8 = 0x0400,
  rwRASTERFORMAT8888 = 0x0500,
  rwRASTERFORMAT888 = 0x0600,
  rwRASTERFORMAT16 = 0x0700,
  rwRASTERFORMAT24 = 0x0800,
  rwRASTERFORMAT32 = 0x0900,
  rwRASTERFORMAT555 = 0x0a00,
  rwRASTERFORMATAUTOMIPMAP = 0x1000,
  rwRASTERFORMATPAL8 = 0x2000,
  rwRASTERFORMATPAL4 = 0x4000,
  rwRASTERFORMATMIPMAP = 0x8000,
  rwRASTERFORMATPIXELFORMATMASK = 0x0f00,
  rwRASTERFORMATMASK = 0xff00,
};

enum RwRasterLockMode {
  rwRASTERLOCKWRITE = 0x01,
  rwRASTERLOCKREAD = 0x02,
  rwRASTERLOCKNOFETCH = 0x04,
  rwRASTERLOCKRAW = 0x08,
};

enum RwRasterFlipMode {
  rwRASTERFLIPDONTWAIT = 0,
  rwRASTERFLIPWAITVSYNC = 1,
};

RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags);
RwBool RwRasterDestroy(RwRaster* raster);
RwRaster* RwRasterSubRaster(RwRaster* subRaster, RwRaster* raster, RwRect* rect);
RwRaster* RwRasterGetParent(const RwRaster* raster);
// Position of a sub-raster's rectangle in its parent (0, 0 for others).
RwRaster* RwRasterGetOffset(RwRaster* raster, RwInt16* x, RwInt16* y);
RwInt32 RwRasterGetWidth(const RwRaster* raster);
RwInt32 RwRasterGetHeight(const RwRaster* raster);
RwInt32 RwRasterGetDepth(const RwRaster* raster);
RwInt32 RwRasterGetStride(const RwRaster* raster);
RwInt32 RwRasterGetType(const RwRaster* raster);     // RwRasterType (without rwRASTERDONTALLOCATE)
RwInt32 RwRasterGetFormat(const RwRaster* raster);   // RwRasterFormat bits
// Mip levels: 1 unless the format has rwRASTERFORMATMIPMAP, then down to
// 1x1 but at most the driver's rpSKYRENDERSTATEMAXMIPLEVELS (as it stands
// when the raster is created). Level l is max(1, width >> l) x max(1,
// height >> l).
RwInt32 RwRasterGetNumLevels(const RwRaster* raster);
// Locks mip level `level`; null when refused (already locked, size 0, level
// out of range). A sub-raster hands out its parent's pixels at its offset.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode);
RwRaster* RwRasterUnlock(RwRaster* raster);
// The palette of a palettised raster (rwRASTERFORMATPAL4: 16 entries,
// rwRASTERFORMATPAL8: 256), shared by all its mip levels, until the unlock.
// Entries are in the raster's pixel format: 2 bytes for rwRASTERFORMAT1555
// (the 16-bit layout below), otherwise 4 bytes red, green, blue, alpha.
// Null when refused (not palettised, already locked).
//
// Pixel layouts, as locks hand them out (rows of RwRasterGetStride bytes):
//   8888: bytes red, green, blue, alpha; 888: bytes red, green, blue;
//   1555: 16-bit little-endian words, red in bits 0-4, green 5-9, blue
//   10-14, alpha in bit 15 (555 the same without alpha); 565: red 0-4, green
//   5-10, blue 11-15; 4444: red 0-3, green 4-7, blue 8-11, alpha 12-15;
//   LUM8: one byte of grey; PAL8: one palette index per byte; PAL4: two
//   indices per byte, the left pixel in the low nibble; z rasters: 32-bit
//   little-endian words (16-bit words for a 16-bit z raster).
RwUInt8* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode);
RwRaster* RwRasterUnlockPalette(RwRaster* raster);
// Converts the image into the raster's format and stores it: into the
// locked level when the raster is locked, else into level 0, after which a
// raster whose format has rwRASTERFORMATAUTOMIPMAP gets its other levels
// made from level 0 (each texel the mean of a 2 x 2 box of the level above;
// a palettised raster matches the means to its palette). The image must have
// the level's size. A palettised image into a palettised raster copies the
// indices and the palette (an 8-bit image into a PAL4 raster is refused);
// any other pairing converts the colours (a 32-bit image into a palettised
// raster is quantised into the raster's palette). Null when refused.
struct RwImage;
RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image);
RwRaster* RwRasterShowRaster(RwRaster* raster, void* device, RwUInt32 flags);

// ---- cameras ----------------------------------------------------------------------------
enum RwCameraClearMode {
  rwCAMERACLEARIMAGE = 0x1,
  rwCAMERACLEARZ = 0x2,
};

enum RwCameraProjection {
  rwNACAMERAPROJECTION = 0,
  rwPERSPECTIVE = 1,
  rwPARALLEL = 2,
};

enum RwFrustumTestResult {
  rwSPHEREOUTSIDE = 0,
  rwSPHEREBOUNDARY = 1,
  rwSPHEREINSIDE = 2,
};

// A new camera: no frame, no rasters, perspective, view window (1, 1),
// offset (0, 0), near clip 0.05, far clip 10.0, fog distance 5.0.
RwCamera* RwCameraCreate();
// Destroys the camera only (not its frame or rasters); it must not be in
// update and is removed from its world first.
RwBool RwCameraDestroy(RwCamera* camera);
RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame);
RwFrame* RwCameraGetFrame(const RwCamera* camera);
RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster);
RwRaster* RwCameraGetRaster(const RwCamera* camera);
RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster);
RwRaster* RwCameraGetZRaster(const RwCamera* camera);
RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow);
const RwV2d* RwCameraGetViewWindow(const RwCamera* camera);
RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset);
const RwV2d* RwCameraGetViewOffset(const RwCamera* camera);
RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearPlane);
RwReal RwCameraGetNearClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farPlane);
RwReal RwCameraGetFarClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal distance);
RwReal RwCameraGetFogDistance(const RwCamera* camera);
RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection);
RwCameraProjection RwCameraGetProjection(const RwCamera* camera);

// Clears the camera's raster to `colour` (rwCAMERACLEARIMAGE) and/or its z
// raster (rwCAMERACLEARZ); null when the camera has no raster.
RwCamera* RwCameraClear(RwCamera* camera, const RwRGBA* colour, RwInt32 clearMode);
// Opens drawing to the camera; null when refused (no raster, another camera
// in update, injected fault).
RwCamera* RwCameraBeginUpdate(RwCamera* camera);
RwCamera* RwCameraEndUpdate(RwCamera* camera);
// The camera now in update, or null.
RwCamera* RwCameraGetCurrentCamera();
// Shows the camera's raster (see RwRasterShowRaster).
RwCamera* RwCameraShowRaster(RwCamera* camera, void* device, RwUInt32 flags);

// Where a world-space sphere lies against the camera's frustum (its frame's
// LTM, view window, offset, clip planes and projection).
RwFrustumTestResult RwCameraFrustumTestSphere(const RwCamera* camera, const RwSphere* sphere);

// ---- host side --------------------------------------------------------------------------
namespace rwhost {

// The pixels of one level of a raster, for an output device that draws into
// rasters or samples them. A sub-raster answers its parent's pixels at its
// offset (level 0 only). Main thread only.
struct RasterSurface {
  RwUInt8* pixels;           // first pixel of the level (null: none allocated yet)
  RwInt32 stride;            // bytes per row
  RwInt32 width;             // of the level
  RwInt32 height;
  RwInt32 depth;             // bits per pixel
  RwInt32 format;            // RwRasterFormat bits
  RwInt32 type;              // RwRasterType
  RwInt32 numLevels;
  const RwRaster* top;       // the raster that owns the pixels
  RwInt32 x;                 // offset in `top`
  RwInt32 y;
  const RwUInt8* palette;    // palettised rasters: the palette (null: none yet)
  RwInt32 paletteEntries;    // 16, 256, or 0
  RwReal mipmapK;            // the K of the raster's textures, or the driver's default
};
// False for a null raster, a raster of size 0 or a level out of range.
// `allocate`: make the pixels when the raster has none yet (display memory
// for camera, camera-texture and z rasters; kit memory for others).
bool rasterSurface(RwRaster* raster, int level, bool allocate, RasterSurface* out);

// A camera's view space, the one place where the kit decides what a camera
// sees: RwCameraFrustumTestSphere tests against it and an output device
// draws through it, so what the kit finds inside is drawn inside.
// View-space coordinates: x along the frame's right vector, y along up, z
// along at (all normalised), from the frame's position.
struct ViewSpace {
  RwV3d right, up, at, pos;
  RwV2d window;
  RwV2d offset;
  RwReal nearPlane;
  RwReal farPlane;
  RwCameraProjection projection;
};
ViewSpace viewSpace(const RwMatrix& ltm, const RwV2d& window, const RwV2d& offset, RwReal nearPlane,
                    RwReal farPlane, RwCameraProjection projection);
RwV3d viewPoint(const ViewSpace& view, const RwV3d& world);
// Clip coordinates of a view-space point: inside the view window when
// -w <= x <= w and -w <= y <= w (w = z for a perspective camera, 1 for a
// parallel one); x grows along the right vector (to the picture's left), y
// along up. The z clip is near <= z <= far on the view-space z.
struct ClipPoint {
  RwReal x, y, w;
};
ClipPoint clipPoint(const ViewSpace& view, const RwV3d& viewPoint);
// Signed distances of a view-space point from the six planes of the view
// volume (near, far, the two x sides, the two y sides), positive outside.
void frustumDistances(const ViewSpace& view, const RwV3d& viewPoint, RwReal out[6]);

}  // namespace rwhost
