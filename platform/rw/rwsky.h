// The console driver's extras: settings the game writes into the driver's
// globals, the driver's own render states, clipper selection, the texture
// cache, the local GS packet, suspension, mipmapping controls and the
// display register images.
//
// All of it is plain state that tests read back (rwhost:: below). The
// driver's vertical-blank handler is installed and cause INTC_VBLANK_S
// enabled when the engine starts (the game's own handler for that cause then
// runs on every vertical blank too); the handler is removed when the engine
// stops, the cause stays enabled.
//
// Local packet. sweOpenLocalPkt hands out room for `qwords` 128-bit words,
// each written as two 64-bit halves (low half first). The packet is sent to
// the GS model when the next packet opens or the driver flushes (camera
// update begin or end, raster show, every draw, and rwhost::gsRegister), so
// it takes effect in order with the draws: its GIF tags are
// decoded, and in packed mode every A+D register descriptor (0xE) writes its
// quadword's low half to the GS register named by its high half. Other
// descriptors are skipped. DIMX (0x44) is the dithering matrix; the driver
// loads the standard matrix 0x6071243571603524 when the engine starts.
//
// Main thread only. Calls are traced; sweOpenLocalPkt, RpSkySuspend and
// RpSkyResume can be failed by fault injection under their names.
#pragma once
#include "rwtypes.h"

struct RwRaster;
struct RwTexture;

// ---- driver globals written by the game ---------------------------------------------------
extern RwInt32 sweMaxFlips;               // flips that may be queued (the game sets 1)
extern RwUInt32 _rwRxHeapInitialSize;     // initial pipeline heap in bytes

// Packet pre-allocation of the driver.
struct SwePreAllocation {
  RwUInt32 size;   // bytes per packet buffer
  RwUInt32 count;  // buffers
  RwUInt32 limit;
};
extern SwePreAllocation _swePreAlloc;

// Images of the GS display registers (DISPLAY1/DISPLAY2) that the driver
// writes at every flip: `sweDb` for the normal double buffer, `tcaaDisp`
// for the anti-aliased (double-height) path. DISPLAY fields: DX bits 0-11,
// DY bits 12-22, MAGH 23-26, MAGV 27-28, DW 32-43, DH 44-54. They hold the
// centred picture from the start and again at every engine start (DX 638,
// 636 for the anti-aliased pair, DY 50). The host display shows every frame
// moved by the first image's position against the centred one (DX - 638
// columns right, DY - 50 rows down; platform/host/HostDisplay.h).
struct SweDisplayEnv {
  uint64_t pmode;
  uint64_t smode2;
  uint64_t dispfb;
  uint64_t display;
  uint64_t bgcolor;
};
struct SweDoubleBuffer {
  SweDisplayEnv disp[2];
};
extern SweDoubleBuffer sweDb;
extern uint64_t tcaaDisp[2];

// ---- local packet ------------------------------------------------------------------------------
enum {
  SWE_LPS_CONT = 0,
  SWE_LPS_NOFIXUP = 1,
};
// Room for |qwords| quadwords (at most 256), or null when the packet cannot
// be opened (engine not started, size 0 or too big, injected fault).
uint64_t* sweOpenLocalPkt(RwUInt32 type, RwInt32 qwords);

// ---- render states of the driver --------------------------------------------------------------
enum RpSkyRenderState {
  rpSKYRENDERSTATENARENDERSTATE = 0,
  rpSKYRENDERSTATEDITHER = 1,          // dithering on (1) or off (0); on at start
  rpSKYRENDERSTATEALPHA_1 = 2,
  rpSKYRENDERSTATEATEST_1 = 3,
  rpSKYRENDERSTATEFARFOGPLANE = 4,
  rpSKYRENDERSTATEMAXMIPLEVELS = 5,    // 7 at start
  rpSKYRENDERSTATECOUNT = 6,
};
// The value travels in a void* as for RwRenderStateSet; Get writes a
// RwUInt32. FALSE for an unknown state.
RwBool RpSkyRenderStateSet(RpSkyRenderState state, void* value);
RwBool RpSkyRenderStateGet(RpSkyRenderState state, void* value);

// ---- clippers, texture cache, suspension ------------------------------------------------------
// Selects the exact clipper for immediate-mode triangles in world space (TL)
// or in screen space (TS). TRUE.
RwBool RpSkySelectTrueTLClipper(RwBool on);
RwBool RpSkySelectTrueTSClipper(RwBool on);
// Keeps the raster resident in the texture cache (lock TRUE) or releases
// it. FALSE for a null raster.
RwBool RpSkyTexCacheRasterLock(RwRaster* raster, RwBool lock);
// Suspends the driver (movies own the GS meanwhile): non-zero on success.
// Drawing while suspended draws nothing.
RwBool RpSkySuspend();
// Resumes: answers the driver's still-suspended state, 0 on success; the
// GS model then stops presenting fields (the kit's frames show again).
RwInt32 RpSkyResume();

// ---- mipmapping -----------------------------------------------------------------------------
RwBool RpSkyTextureSetDefaultMipmapK(RwReal k);
RwReal RpSkyTextureGetDefaultMipmapK();
// A texture's own K (the default until set).
RwTexture* RpSkyTextureSetMipmapK(RwTexture* texture, RwReal k);
RwReal RpSkyTextureGetMipmapK(const RwTexture* texture);
RwBool RwTextureSetMipmapping(RwBool enable);
RwBool RwTextureGetMipmapping();
RwBool RwTextureSetAutoMipmapping(RwBool enable);
RwBool RwTextureGetAutoMipmapping();

// ---- host side ------------------------------------------------------------------------------------
namespace rwhost {
// The last value written to GS register `address` (0 to 0x7f) through a
// local packet (flushing the open packet first), and how many writes it had.
uint64_t gsRegister(int address);
int gsRegisterWrites(int address);
bool skyTrueTLClipper();
bool skyTrueTSClipper();
bool skySuspended();
bool skyTexCacheLocked(const RwRaster* raster);
// Vertical blanks the driver's own handler has seen since the engine started.
uint64_t skyVBlanks();
// Flips shown since the engine started, and those that waited for a
// vertical blank.
uint64_t skyFlips();
uint64_t skyWaitedFlips();
}  // namespace rwhost
