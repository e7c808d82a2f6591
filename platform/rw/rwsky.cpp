// The console driver's extras (see rwsky.h): its globals, render states,
// clipper selection, texture-cache locks, suspension, mipmap controls, the
// local GS packet with its register model, the vertical-blank handler and
// the flip counters.
#include <cstdlib>
#include <cstring>

#include "HostDisplay.h"
#include "eegs.h"
#include "eekernel.h"
#include "rwinternal.h"

namespace {

// The centred picture's position in the register images: DX 638 in the
// double buffer's, 636 in the anti-aliased pair's, DY 50 in all four.
constexpr uint64_t kCentredX = 638, kCentredXAntiAliased = 636, kCentredY = 50;

// A DISPLAY register image: position (dx, kCentredY), magnification and
// size of a 512 x 448 picture.
constexpr uint64_t displayImage(uint64_t dx) {
  const uint64_t magh = 4, dw = 2559, dh = 447;
  return dx | (kCentredY << 12) | (magh << 23) | (dw << 32) | (dh << 44);
}

}  // namespace

RwInt32 sweMaxFlips = 2;
RwUInt32 _rwRxHeapInitialSize = 32768;
SwePreAllocation _swePreAlloc = {0, 0, 0};
// Centred from the start (and again at every engine start), so the display
// shows frames unmoved until something moves the picture.
SweDoubleBuffer sweDb = {{{0, 0, 0, displayImage(kCentredX), 0}, {0, 0, 0, displayImage(kCentredX), 0}}};
uint64_t tcaaDisp[2] = {displayImage(kCentredXAntiAliased), displayImage(kCentredXAntiAliased)};

namespace {

// The display's offset: where the first register image places the picture
// against the centred position (DX - 638, DY - 50), read at every present.
void readDisplayOffset(int32_t* dx, int32_t* dy) {
  const uint64_t image = sweDb.disp[0].display;
  *dx = static_cast<int32_t>(image & 0xfff) - static_cast<int32_t>(kCentredX);
  *dy = static_cast<int32_t>((image >> 12) & 0x7ff) - static_cast<int32_t>(kCentredY);
}

[[maybe_unused]] const bool s_offsetReaderInstalled = (host::displaySetOffsetReader(readDisplayOffset), true);

constexpr int kGsRegisters = 128;
constexpr int kPacketQwords = 256;
constexpr int kDimx = 0x44;
// The standard 4 x 4 dither matrix the driver loads when it starts.
constexpr uint64_t kStandardDither = 0x6071243571603524ull;

struct Sky {
  RwUInt32 states[rpSKYRENDERSTATECOUNT] = {};
  bool trueTL = false;
  bool trueTS = false;
  bool suspended = false;
  RwReal defaultK = 0.0f;
  bool mipmapping = false;
  bool autoMipmapping = false;
  uint64_t gs[kGsRegisters] = {};
  int gsWrites[kGsRegisters] = {};
  uint64_t packet[kPacketQwords * 2] = {};
  int packetQwords = 0;
  bool packetOpen = false;
  int vblankHandler = -1;
  uint64_t vblanks = 0;
  uint64_t flips = 0;
  uint64_t waitedFlips = 0;
};
Sky g_sky;

int vblankHandler(int) {
  ++g_sky.vblanks;
  ExitHandler();
  return 0;
}

void resetStates() {
  std::memset(g_sky.states, 0, sizeof g_sky.states);
  g_sky.states[rpSKYRENDERSTATEDITHER] = 1;
  g_sky.states[rpSKYRENDERSTATEMAXMIPLEVELS] = 7;
  rwi::bumpStateSerial();
}

// Decodes the packet's GIF tags; A+D writes go to the register model.
void decodePacket(const uint64_t* q, int qwords) {
  int i = 0;
  while (i < qwords) {
    const uint64_t lo = q[2 * i];
    const uint64_t hi = q[2 * i + 1];
    ++i;
    const uint64_t nloop = lo & 0x7fff;
    const bool eop = ((lo >> 15) & 1) != 0;
    const uint64_t flg = (lo >> 58) & 3;
    uint64_t nreg = (lo >> 60) & 0xf;
    if (nreg == 0) nreg = 16;
    if (flg == 0) {  // packed: one quadword per register per loop
      for (uint64_t loop = 0; loop < nloop && i < qwords; ++loop) {
        for (uint64_t r = 0; r < nreg && i < qwords; ++r) {
          const uint64_t descriptor = (hi >> (4 * r)) & 0xf;
          if (descriptor == 0xE) {
            const uint64_t address = q[2 * i + 1] & 0xff;
            if (address < kGsRegisters) {
              if (address == kDimx && g_sky.gs[address] != q[2 * i]) rwi::bumpStateSerial();
              g_sky.gs[address] = q[2 * i];
              ++g_sky.gsWrites[address];
            }
          }
          ++i;
        }
      }
    } else if (flg == 1) {  // register list: 64-bit words, padded to quadwords
      const uint64_t words = nloop * nreg;
      i += static_cast<int>((words + 1) / 2);
    } else {  // image data: nloop quadwords
      i += static_cast<int>(nloop);
    }
    if (eop) break;
  }
}

}  // namespace

namespace rwi {

// The driver's states for a draw: the open packet reaches the GS before the
// draw does, so its register writes (the dither matrix) are in force.
void skyStatesInto(RwUInt32* out, uint64_t* dimx) {
  skyFlushPacket();
  std::memcpy(out, g_sky.states, sizeof g_sky.states);
  *dimx = g_sky.gs[kDimx];
}

bool drawingSuspended() { return g_sky.suspended; }

void skyFlushPacket() {
  if (!g_sky.packetOpen) return;
  g_sky.packetOpen = false;
  decodePacket(g_sky.packet, g_sky.packetQwords);
}

void skyCountFlip(bool waited) {
  ++g_sky.flips;
  if (waited) ++g_sky.waitedFlips;
}

// Forgets the driver's state. The vertical-blank handler is not removed here:
// the engine stop removed it, and after a kernel reset its id may already
// belong to another handler.
void skyReset() {
  g_sky = Sky();
  resetStates();
}

void skyStart() {
  resetStates();
  g_sky.gs[kDimx] = kStandardDither;
  g_sky.vblanks = 0;
  g_sky.flips = 0;
  g_sky.waitedFlips = 0;
  for (SweDisplayEnv& env : sweDb.disp) env.display = displayImage(kCentredX);
  tcaaDisp[0] = tcaaDisp[1] = displayImage(kCentredXAntiAliased);
  if (g_sky.vblankHandler < 0) {
    const int id = AddIntcHandler(INTC_VBLANK_S, vblankHandler, 0);
    g_sky.vblankHandler = id >= 0 ? id : -1;
  }
  EnableIntc(INTC_VBLANK_S);
}

void skyStop() {
  skyFlushPacket();
  if (g_sky.vblankHandler >= 0) RemoveIntcHandler(INTC_VBLANK_S, g_sky.vblankHandler);
  g_sky.vblankHandler = -1;
}

}  // namespace rwi

uint64_t* sweOpenLocalPkt(RwUInt32 type, RwInt32 qwords) {
  RWTRACE("sweOpenLocalPkt", "%u, %d", type, static_cast<int>(qwords));
  rwi::skyFlushPacket();
  if (rwi::fault("sweOpenLocalPkt")) return nullptr;
  const int n = qwords < 0 ? -qwords : qwords;
  if (rwhost::engineState() != rwhost::EngineState::Started || n == 0 || n > kPacketQwords) return nullptr;
  std::memset(g_sky.packet, 0, sizeof g_sky.packet);
  g_sky.packetQwords = n;
  g_sky.packetOpen = true;
  return g_sky.packet;
}

namespace rwi {
RwUInt32 skyMaxMipLevels() { return g_sky.states[rpSKYRENDERSTATEMAXMIPLEVELS]; }
}  // namespace rwi

RwBool RpSkyRenderStateSet(RpSkyRenderState state, void* value) {
  const RwUInt32 word = static_cast<RwUInt32>(reinterpret_cast<uintptr_t>(value));
  RWTRACE("RpSkyRenderStateSet", "%d, %u", static_cast<int>(state), word);
  if (state <= rpSKYRENDERSTATENARENDERSTATE || state >= rpSKYRENDERSTATECOUNT) return FALSE;
  if (g_sky.states[state] != word) rwi::bumpStateSerial();
  g_sky.states[state] = word;
  return TRUE;
}

RwBool RpSkyRenderStateGet(RpSkyRenderState state, void* value) {
  RWTRACE("RpSkyRenderStateGet", "%d", static_cast<int>(state));
  if (state <= rpSKYRENDERSTATENARENDERSTATE || state >= rpSKYRENDERSTATECOUNT || !value) return FALSE;
  std::memcpy(value, &g_sky.states[state], sizeof(RwUInt32));
  return TRUE;
}

RwBool RpSkySelectTrueTLClipper(RwBool on) {
  RWTRACE("RpSkySelectTrueTLClipper", "%s", rwi::boolName(on));
  g_sky.trueTL = on != FALSE;
  return TRUE;
}

RwBool RpSkySelectTrueTSClipper(RwBool on) {
  RWTRACE("RpSkySelectTrueTSClipper", "%s", rwi::boolName(on));
  g_sky.trueTS = on != FALSE;
  return TRUE;
}

RwBool RpSkyTexCacheRasterLock(RwRaster* raster, RwBool lock) {
  RWTRACE("RpSkyTexCacheRasterLock", "%s, %s", rwi::tag(raster), rwi::boolName(lock));
  if (!raster) return FALSE;
  raster->texCacheLocked = lock != FALSE;
  return TRUE;
}

RwBool RpSkySuspend() {
  RWTRACE("RpSkySuspend");
  if (rwi::fault("RpSkySuspend")) return FALSE;
  rwi::skyFlushPacket();
  g_sky.suspended = true;
  return TRUE;
}

RwInt32 RpSkyResume() {
  RWTRACE("RpSkyResume");
  if (rwi::fault("RpSkyResume")) return g_sky.suspended ? 1 : 0;
  g_sky.suspended = false;
  eeGsReleaseDisplay();  // the kit's frames own the screen again
  return 0;
}

RwBool RpSkyTextureSetDefaultMipmapK(RwReal k) {
  RWTRACE("RpSkyTextureSetDefaultMipmapK", "%g", k);
  g_sky.defaultK = k;
  return TRUE;
}

RwReal RpSkyTextureGetDefaultMipmapK() { return g_sky.defaultK; }

RwTexture* RpSkyTextureSetMipmapK(RwTexture* texture, RwReal k) {
  RWTRACE("RpSkyTextureSetMipmapK", "%s, %g", rwi::tag(texture), k);
  if (!texture) return nullptr;
  texture->mipmapK = k;
  texture->hasOwnK = true;
  // The driver keeps K with the texture's raster, where drawing finds it.
  if (texture->raster) {
    texture->raster->mipmapK = k;
    texture->raster->hasMipmapK = true;
  }
  return texture;
}

RwReal RpSkyTextureGetMipmapK(const RwTexture* texture) {
  return texture && texture->hasOwnK ? texture->mipmapK : g_sky.defaultK;
}

RwBool RwTextureSetMipmapping(RwBool enable) {
  RWTRACE("RwTextureSetMipmapping", "%s", rwi::boolName(enable));
  g_sky.mipmapping = enable != FALSE;
  return TRUE;
}

RwBool RwTextureGetMipmapping() { return g_sky.mipmapping; }

RwBool RwTextureSetAutoMipmapping(RwBool enable) {
  RWTRACE("RwTextureSetAutoMipmapping", "%s", rwi::boolName(enable));
  g_sky.autoMipmapping = enable != FALSE;
  return TRUE;
}

RwBool RwTextureGetAutoMipmapping() { return g_sky.autoMipmapping; }

namespace rwhost {
uint64_t gsRegister(int address) {
  rwi::skyFlushPacket();
  return address >= 0 && address < kGsRegisters ? g_sky.gs[address] : 0;
}
int gsRegisterWrites(int address) {
  rwi::skyFlushPacket();
  return address >= 0 && address < kGsRegisters ? g_sky.gsWrites[address] : 0;
}
bool skyTrueTLClipper() { return g_sky.trueTL; }
bool skyTrueTSClipper() { return g_sky.trueTS; }
bool skySuspended() { return g_sky.suspended; }
bool skyTexCacheLocked(const RwRaster* raster) { return raster && raster->texCacheLocked; }
uint64_t skyVBlanks() { return g_sky.vblanks; }
uint64_t skyFlips() { return g_sky.flips; }
uint64_t skyWaitedFlips() { return g_sky.waitedFlips; }
}  // namespace rwhost
