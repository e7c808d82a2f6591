/*
 * Gives each HUD test a complete game environment and takes it down again. Setup goes from the
 * outside in: the base layer, file roots, pad and AI values first, then the timer, data base and
 * texture dictionary that the HUD reads. Teardown runs largely in reverse, so that objects go
 * before the device or registry that still refers to them. Between the two, tests move time with
 * the tick, which drives clock, timer and pads together, and look at results through the world,
 * material and pixel helpers.
 */
#include "HudFixture.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "Base.h"
#include "CAIManager.h"
#include "HostClock.h"
#include "HUDDisabledInputScreen.h"
#include "HUDManager.h"
#include "HostFiles.h"
#include "Quimbles2dPlate.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesHUDObject.h"
#include "RasterTestOptions.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000ull;

// The pads are started once per program: the input manager is a singleton
// that lives as long as the program.
void startPads() {
  // The flag outlives each test, so later tests skip this start and rely on SetUp calling plugPad
  // to restore the pad kind.
  static bool started = false;
  if (started) return;
  started = true;
  eePadPlug(0, EePadKind::DualShock);
  testing::internal::CaptureStdout();
  ZInputManager::instance();
  testing::internal::GetCapturedStdout();
}

}  // namespace

void HudTest::SetUp() {
  RWLayer::SetUp();
  // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char dir[] = "/tmp/hudtest-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  m_writeRoot = dir;
  host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
  host::filesSetWriteRoot(m_writeRoot.c_str());
  startPads();
  plugPad(EePadKind::DualShock);
  holdButtons(0);
  CAIManager::instance()->m_HUD = HUD_DATA{};
  ZRandResetForTest();
  testing::internal::CaptureStdout();
  m_timer = std::make_unique<GameTimer>(0);
  const int base = BASE_InitBase();
  RWWrapper* rw = start();
  rw->setTextureDictionary(2, "HUDtexts");
  testing::internal::GetCapturedStdout();
  // The checks wait until the capture has ended: a failing ASSERT returns at once and would
  // otherwise leave stdout captured.
  ASSERT_EQ(base, 0);
  ASSERT_NE(rw->getTextureDictionary(2), nullptr);
}

void HudTest::TearDown() {
  // The HUD's singletons and the shared state of its 2-D screens go while
  // the graphics kit is still up.
  testing::internal::CaptureStdout();
  HUDManager::destroyInstanceForTest();
  QuimblesFadingScreen::destroyInstanceForTest();
  QuimblesLoadingScreen::destroyInstanceForTest();
  testing::internal::GetCapturedStdout();
  HUDScreenDefinition::resetClassStateForTest();
  Quimbles2dPlate::resetClassStateForTest();
  HUDDisabledInputScreen::resetClassStateForTest();
  FE_GameInterface.setLevelToLoad(0);
  m_timer.reset();
  BASE_CloseForTest();
  // The layer's rasters go while the device that drew them is installed.
  RWLayer::TearDown();
  rwhost::setDevice(nullptr);
  m_device.reset();
  // The display holds a raw pointer to the presenter, so it is unregistered before the object is
  // destroyed.
  if (m_frames) host::displayRemovePresenter(m_frames.get());
  m_frames.reset();
  holdButtons(0);
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot(nullptr);
  std::error_code ec;
  // The error_code overload reports a failed removal through ec instead of throwing out of the
  // teardown.
  std::filesystem::remove_all(m_writeRoot, ec);
}

rwraster::RasterDevice& HudTest::useRasterDevice(int threads) {
  // The old device finishes its work and is uninstalled before the assignment below destroys it.
  // The returned reference therefore lasts only until the next call or TearDown.
  if (m_device) m_device->finish();
  rwhost::setDevice(nullptr);
  rwraster::RasterDeviceOptions o;
  o.threads = threads;
  o.forwardToRecorder = true;
  m_device = std::make_unique<rwraster::RasterDevice>(o);
  const std::string dir = rastertest::testFramesFolder();
  if (!dir.empty()) {
    std::filesystem::create_directories(dir);
    if (m_frames) host::displayRemovePresenter(m_frames.get());
    m_frames = std::make_unique<rwraster::PngFramePresenter>(dir.c_str());
    host::displayAddPresenter(m_frames.get());
  }
  rwhost::setDevice(m_device.get());
  return *m_device;
}

void HudTest::tick(double seconds) {
  // Adding 0.5 rounds to the nearest nanosecond: 1/60 s is 16666666.67 ns and advances the clock
  // by 16666667. The clock moves first so that the timer's tick sees the new time.
  host::clockAdvance(static_cast<uint64_t>(seconds * kNanosecondsPerSecond + 0.5));
  m_timer->tick();
  ZInputManager::instance()->update();
}

float HudTest::frameFactor() const { return QuimblesHUDObject::frameFactor(); }

float HudTest::seconds() const { return m_timer->getSeconds(); }

void HudTest::holdButtons(uint16_t pressed) { eePadSetButtons(0, pressed); }

void HudTest::plugPad(EePadKind kind) {
  eePadPlug(0, kind);
  // The controller notices at its next updates.
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
}

void HudTest::placeParallelCamera() {
  RwCamera* camera = RWWrapper::instance()->getRWScene(2)->getCamera();
  ASSERT_NE(camera, nullptr);
  RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(camera));
  // The axes stay orthonormal with right x up = at: (-1, 0, 0) x (0, 1, 0) = (0, 0, -1).
  m->right = RwV3d{-1.0f, 0.0f, 0.0f};
  m->up = RwV3d{0.0f, 1.0f, 0.0f};
  m->at = RwV3d{0.0f, 0.0f, -1.0f};
  m->pos = RwV3d{21.5f, 18.0f, 200.0f};
  // Writing through the matrix pointer does not tell RenderWare of a change; this call marks the
  // frame so its dependent matrices are rebuilt.
  RwFrameUpdateObjects(RwCameraGetFrame(camera));
}

bool HudTest::inWorld(const QuimblesHUDObject& widget, int scene) {
  RpClump* clump = widget.get_Model();
  RpWorld* world = RWWrapper::instance()->getRWScene(scene)->getWorld();
  // Without the null checks, a clump in no world would equal a missing world and count as a
  // member.
  return clump && world && RpClumpGetWorld(clump) == world;
}

RpMaterial* HudTest::material(const QuimblesHUDObject& widget, int index) {
  if (!widget.get_Model()) return nullptr;
  RpAtomic* first = nullptr;
  RpClumpForAllAtomics(widget.get_Model(), QuimblesHUDObject::GetFirstAtomic, &first);
  return first ? RpGeometryGetMaterial(RpAtomicGetGeometry(first), index) : nullptr;
}

void HudTest::renderFrame() {
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  rw->begin2dRenderUpdate(false);
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->doRender();
}

std::vector<uint8_t> rasterRgba(RwRaster* raster) {
  std::vector<uint8_t> out;
  if (!raster || RwRasterGetDepth(raster) != 32) return out;
  const int w = RwRasterGetWidth(raster), h = RwRasterGetHeight(raster);
  const RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
  if (!pixels) return out;
  const int stride = RwRasterGetStride(raster);
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are read by stride but written tightly packed. With width 3 and stride 16, pixel (1,
      // 2) is read at byte 36 and stored at byte 28.
      const RwUInt8* p = pixels + y * stride + x * 4;
      uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      o[0] = p[0];
      o[1] = p[1];
      o[2] = p[2];
      o[3] = 255;  // the colours only, as a frame shows them
    }
  RwRasterUnlock(raster);
  return out;
}
