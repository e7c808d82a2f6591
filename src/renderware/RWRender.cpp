// RWWrapper: the frame rendering phases.
//
// A frame is drawn in phases that each open one camera update: the main 3D
// scene (scene 0: world, then entities), the parallel scene (2), the 2D
// scene (1), then doRender shows scene 0's raster. The phases never nest;
// they share m_CameraUpdateFlag, which says whether the open phase's
// camera began its update (the matching end only ends an update that
// began).
//
// The main phase takes its clip planes, background colour and fog from the
// level's row of `settings` (row 0 outside a game). Fog is switched on only
// inside that phase.
//
// Frame rate. QuimblesVSyncCallback counts vertical blanks. With the
// 30-frames rule on, doRender lets a frame go only once the count since the
// last frame reached 2, then restarts the count: a frame that took one
// blank waits for a second, a longer one waits only for its flip. On the
// console the wait is a busy poll of the counter; on the host nothing else
// moves the virtual clock, so the wait advances it blank by blank (each
// advance runs the interrupt handler), which is exact and never spins.
#include <cstdio>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "RWWrapper.h"
#include "ZCore.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwworld.h"

RWAtomicRenderCallBack DefaultAtomicRenderCallback = nullptr;

namespace {

constexpr level_settings row(float farclip, RwUInt8 r, RwUInt8 g, RwUInt8 b, uint8_t fog, float fognear) {
  return level_settings{30.0f, farclip, {r, g, b, 255}, fog, {r, g, b, 255}, fognear};
}

constexpr int kLastLevelRow = kLevelSettingsRows - 1;
constexpr unsigned kProfilerSlot2D = 11;
const RwRGBA k2dClearColour = {0, 0, 50, 255};
const RwRGBA kParallelClearColour = {0, 0, 0, 255};

void* stateValue(RwUInt32 value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }

RwUInt32 packColour(const RwRGBA& c) {
  return (RwUInt32{c.alpha} << 24) | (RwUInt32{c.red} << 16) | (RwUInt32{c.green} << 8) | RwUInt32{c.blue};
}

RwCamera* sceneCamera(int sceneNumber) {
  RWScene* scene = RWWrapper::instance()->getRWScene(sceneNumber);
  return scene ? scene->getCamera() : nullptr;
}

}  // namespace

const level_settings settings[kLevelSettingsRows] = {
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 0
    row(10000.0f, 100, 100, 125, 1, 570.0f),  // 1
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 2
    row(8000.0f, 0, 0, 0, 0, 500.0f),         // 3
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 4
    row(6000.0f, 5, 5, 10, 1, 300.0f),        // 5
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 6
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 7
    row(8000.0f, 0, 0, 0, 0, 4500.0f),        // 8
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 9
    row(5000.0f, 0, 32, 10, 1, 1500.0f),      // 10
    row(6000.0f, 10, 15, 10, 1, 2000.0f),     // 11
    row(10000.0f, 255, 255, 255, 1, 500.0f),  // 12
    row(32000.0f, 20, 30, 30, 1, 500.0f),     // 13
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 14
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 15
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 16
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 17
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 18
    row(6500.0f, 0, 0, 0, 0, 500.0f),         // 19
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 20
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 21
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 22
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 23
    row(10000.0f, 255, 255, 255, 1, 500.0f),  // 24
    row(12000.0f, 0, 0, 0, 0, 500.0f),        // 25
};

// ---- PVS callbacks ---------------------------------------------------------------------------------

RpWorldSector* PVSWorldSectorRenderCallback(RpWorldSector* sector) {
  if (RpPVSWorldSectorVisible(sector) && RegularWorldSectorRenderCallback) RegularWorldSectorRenderCallback(sector);
  return sector;
}

RpAtomic* InstallPVSRenderCallback(RpAtomic* atomic, void* data) {
  if (!DefaultAtomicRenderCallback) DefaultAtomicRenderCallback = RpAtomicGetRenderCallBack(atomic);
  RpAtomicSetRenderCallBack(atomic, PVSAtomicRenderCallback);
  return atomic;
}

RpAtomic* PVSAtomicRenderCallback(RpAtomic* atomic) {
  if (!RpPVSAtomicVisible(atomic)) return atomic;
  RwCamera* camera = sceneCamera(0);
  if (camera && RwCameraFrustumTestSphere(camera, RpAtomicGetWorldBoundingSphere(atomic)) != rwSPHEREOUTSIDE &&
      DefaultAtomicRenderCallback)
    DefaultAtomicRenderCallback(atomic);
  return atomic;
}

// ---- main phase ------------------------------------------------------------------------------------

void RWWrapper::beginRenderUpdate(bool clear) {
  int rowNumber = 0;
  if (m_bInGame) {
    rowNumber = m_LevelNumber >= static_cast<uint32_t>(kLastLevelRow) ? kLastLevelRow : static_cast<int>(m_LevelNumber);
  } else {
    endCustomFog();
  }
  const level_settings& level = settings[rowNumber];

  RwCamera* camera = m_pRWScene[0].getCamera();
  if (!camera) return;
  if (clear) RwCameraClear(camera, &level.bkcolor, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  m_CameraUpdateFlag = RwCameraBeginUpdate(camera) != nullptr;
  RwCameraSetNearClipPlane(camera, level.nearclip);
  RwCameraSetFarClipPlane(camera, level.farclip);
  if (level.fog == 1) {
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, stateValue(TRUE));
    RwRenderStateSet(rwRENDERSTATEFOGTYPE, stateValue(rwFOGTYPELINEAR));
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, stateValue(packColour(level.fogcolor)));
    RwCameraSetFogDistance(camera, level.fognear);
  } else {
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, stateValue(FALSE));
  }
}

#if defined(QUIMBLES_VARIANT_EARLY)
void RWWrapper::beginRenderUpdate() {
  RwCamera* camera = m_pRWScene[0].getCamera();
  if (!camera) return;
  const RwRGBA black = {0, 0, 0, 255};
  RwCameraClear(camera, &black, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  m_CameraUpdateFlag = RwCameraBeginUpdate(camera) != nullptr;
}

void RWWrapper::begin2dRenderUpdate() {
  if (RwCamera* camera = m_pRWScene[1].getCamera()) m_CameraUpdateFlag = RwCameraBeginUpdate(camera) != nullptr;
}

void RWWrapper::beginParallelRenderUpdate() {
  if (RwCamera* camera = m_pRWScene[2].getCamera()) m_CameraUpdateFlag = RwCameraBeginUpdate(camera) != nullptr;
}
#endif

void RWWrapper::renderEntireWorld() {
  RpWorld* world = m_pRWScene[0].getWorld();
  if (!world) return;
  if (RpPVSQuery(world)) {
    if (RwCamera* camera = m_pRWScene[0].getCamera()) {
      if (RwFrame* frame = RwCameraGetFrame(camera)) RpPVSSetViewPosition(world, RwMatrixGetPos(RwFrameGetLTM(frame)));
    }
  }
  RpWorldRender(world);
}

void RWWrapper::endRenderUpdate() {
  RwRenderStateSet(rwRENDERSTATEFOGENABLE, stateValue(FALSE));
  if (m_CameraUpdateFlag) RwCameraEndUpdate(m_pRWScene[0].getCamera());
  m_CameraUpdateFlag = 0;
  const RwInt32 size = RwResourcesGetArenaSize();
  const RwInt32 usage = RwResourcesGetArenaUsage();
  if (usage > size) ZCore::dprintf("size = %ld, usage = %ld\n", static_cast<long>(size), static_cast<long>(usage));
}

// ---- parallel and 2D phases --------------------------------------------------------------------

void RWWrapper::beginParallelRenderUpdate(bool clear) {
  RwCamera* camera = m_pRWScene[2].getCamera();
  if (!camera) return;
  if (clear) RwCameraClear(camera, &kParallelClearColour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  m_CameraUpdateFlag = RwCameraBeginUpdate(camera) != nullptr;
}

void RWWrapper::renderParallel() {
  if (!m_pRWScene[2].getCamera()) return;
  if (RpWorld* world = m_pRWScene[2].getWorld()) RpWorldRender(world);
}

void RWWrapper::endParallelRenderUpdate() {
  RwCamera* camera = m_pRWScene[2].getCamera();
  if (!camera) return;
  if (m_CameraUpdateFlag) RwCameraEndUpdate(camera);
  m_CameraUpdateFlag = 0;
}

void RWWrapper::begin2dRenderUpdate(bool clear) {
  RwCamera* camera = m_pRWScene[1].getCamera();
  if (!camera) return;
  if (clear) RwCameraClear(camera, &k2dClearColour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  m_CameraUpdateFlag = RwCameraBeginUpdate(camera) != nullptr;
}

void RWWrapper::render2d() {
  if (!m_pRWScene[1].getCamera()) return;
  // The frame loop measures the 2D phase in this slot; the debug menu's own
  // drawing is left out of it.
  VexStopTimer(kProfilerSlot2D);
  DebugMenu::instance()->get_pMenu()->RenderChildren();
  VexStartTimer(kProfilerSlot2D);
}

void RWWrapper::end2dRenderUpdate() {
  RwCamera* camera = m_pRWScene[1].getCamera();
  if (!camera) return;
  if (m_CameraUpdateFlag) RwCameraEndUpdate(camera);
  m_CameraUpdateFlag = 0;
}

// ---- showing the frame -----------------------------------------------------------------------------

void RWWrapper::doRender() {
  if (RwCamera* camera = m_pRWScene[0].getCamera()) RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
  if (!m_bKeep30FPS) return;
  // At most the two blanks the rule asks for: each advance runs the
  // interrupt handler, so the count is reached exactly (and a missing
  // handler cannot make the wait endless).
  for (int blanks = 0; QuimblesVSyncCount.load(std::memory_order_relaxed) < 2 && blanks < 2; ++blanks)
    host::clockAdvanceToNextVBlank();
  QuimblesVSyncCount.store(0, std::memory_order_relaxed);
}
