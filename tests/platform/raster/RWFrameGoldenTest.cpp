// A whole 512 x 448 frame of the RenderWare layer drawn by the rasterising
// device: scene 0 (a fogged floor in its world sector and two lit, prelit
// cubes, level 1's settings), the parallel scene over it, and the 2D phase
// with the debug menu in the system font, the last two through sub-rasters
// of scene 0's rasters. The same bytes with 1, 2 and 15 threads; a raster
// lock of scene 0's raster afterwards gives the 1555 pixels the frame shows.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "HostFiles.h"
#include "RasterRules.h"
#include "RasterFixture.h"
#include "RwFontFixture.h"
#include "RWDeviceLayer.h"
#include "RWWrapper.h"

namespace fs = std::filesystem;

namespace {

class RWFrame : public RWDeviceLayer {
 protected:
  void SetUp() override {
    RWDeviceLayer::SetUp();
    // The menu as the program starts it: no lines left by earlier tests'
    // subsystems (the HUD's, the level's).
    DebugMenu::destroyInstanceForTest();
    char dir[] = "/tmp/rwframe-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    ASSERT_TRUE(rwfixture::writeFile((m_root / "fonts/2D/t12.met").string(), rwfixture::fontFile(rwfixture::t12Spec())));
    ASSERT_TRUE(rwfixture::writeFile((m_root / "fonts/2D/fbigtxt3.met").string(),
                                     rwfixture::fontFile(rwfixture::fbigtxt3Spec())));
    host::filesSetDataRoot(m_root.c_str());
  }
  void TearDown() override {
    RWDeviceLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }

  // A clump of one cube at `position`, turned, added to `world`.
  static RpClump* addCube(RpWorld* world, RwV3d position, float half, RwRGBA material, RwRGBA prelit, float turn) {
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    const RwV3d yAxis{0, 1, 0}, xAxis{1, 0, 0};
    RwFrameRotate(frame, &yAxis, turn, rwCOMBINEREPLACE);
    RwFrameRotate(frame, &xAxis, 20.0f, rwCOMBINEPOSTCONCAT);
    RwFrameTranslate(frame, &position, rwCOMBINEPOSTCONCAT);
    RpClumpSetFrame(clump, frame);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetFrame(atomic, frame);
    RpGeometry* cube = RasterKit::makeCube(half, material, &prelit);
    RpAtomicSetGeometry(atomic, cube, 0);
    RpGeometryDestroy(cube);
    RpClumpAddAtomic(clump, atomic);
    RpWorldAddClump(world, clump);
    return clump;
  }

  fs::path m_root;
};

// One game frame through every phase.
void gameFrame(RWWrapper* rw) {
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

TEST_F(RWFrame, ALevelFrameThroughEveryPhase) {
  useDevice(1);
  RWWrapper* rw = start();
  rw->set_ToKeep30fps(false);
  rw->setInGame(true);
  rw->setLevelNumber(1);  // far clip 10000, fog (100, 100, 125) from 570

  // Scene 0: a floor in the empty world's sector, and two cubes; the camera
  // stands at the origin looking along +z.
  RpWorld* world = scene(0)->getWorld();
  ASSERT_NE(world, nullptr);
  const RwV3d floor[4] = {{-6000, -120, 35}, {6000, -120, 35}, {6000, -120, 9500}, {-6000, -120, 9500}};
  const RpTriangle floorTriangles[2] = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
  ASSERT_TRUE(rwhost::worldSectorSetTriangles(rwhost::worldSector(world, 0), floor, 4, floorTriangles, 2));
  RpClump* nearCube = addCube(world, RwV3d{90, -50, 320}, 45.0f, RwRGBA{255, 170, 90, 255}, RwRGBA{120, 120, 120, 255}, 30.0f);
  RpClump* farCube = addCube(world, RwV3d{-400, 40, 1800}, 150.0f, RwRGBA{120, 200, 255, 255}, RwRGBA{140, 140, 140, 255}, 60.0f);
  // The parallel scene: a small cube near the top of the picture.
  RpClump* hudCube = addCube(scene(2)->getWorld(), RwV3d{-21.5f + 14.0f, 18.0f + 11.0f, -150.0f}, 3.0f,
                             RwRGBA{255, 255, 255, 255}, RwRGBA{60, 30, 30, 255}, 45.0f);
  // The 2D phase: the debug menu, shown, in the system font.
  DebugMenuMenu::m_hideMenu = false;
  DebugMenuMenu::m_toReset = true;
  DebugMenu_UseSystemFont = true;
  DebugMenu_LineSpacing = 1.0f;
  DebugMenuItem::set_maxLen(150);
  font_scale_factor = 0.7f;
  static int lives = 3;
  static float speed = 1.5f;
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  if (!root->findItem("Lives")) root->addItem("Lives", &lives, 0, 9, 1);
  if (!root->findItem("Speed")) root->addItem("Speed", &speed, 0.0f, 4.0f, 0.25f);

  RwRaster* raster = RwCameraGetRaster(scene(0)->getCamera());
  ASSERT_EQ(RwRasterGetWidth(raster), 512);
  ASSERT_EQ(RwRasterGetHeight(raster), 448);
  std::vector<uint8_t> first;  // the first frame: every later one must equal it
  // The first frame twice: nothing may carry over from one frame to the next.
  for (int threads : {1, 1, 2, 15}) {
    useDevice(threads);
    gameFrame(rw);
    const rwraster::Frame frame = m_device->lastFrame();
    ASSERT_NE(frame.rgba, nullptr);
    ASSERT_EQ(frame.width, 512);
    ASSERT_EQ(frame.height, 448);
#ifndef ZRELEASE
    // The release build has no debug menu: its frame differs from the golden.
    EXPECT_TRUE(rastertest::matchesGolden("rwwrapper_frame", frame.rgba, frame.width, frame.height))
        << "with " << threads << " threads";
#endif
    if (first.empty()) first.assign(frame.rgba, frame.rgba + 512 * 448 * 4);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), frame.rgba)) << "with " << threads << " threads";

    // The raster holds the 1555 pixels the frame shows: each five-bit
    // channel c shown as c * 8 + c / 4.
    const RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
    ASSERT_NE(p, nullptr);
    const int stride = RwRasterGetStride(raster);
    int mismatches = 0;
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 512; ++x) {
        const int v = p[y * stride + x * 2] | (p[y * stride + x * 2 + 1] << 8);
        const uint8_t* shown = frame.rgba + (y * 512 + x) * 4;
        mismatches += shown[0] != rwraster::show5(v & 31) || shown[1] != rwraster::show5((v >> 5) & 31) ||
                      shown[2] != rwraster::show5((v >> 10) & 31) || shown[3] != 255;
      }
    RwRasterUnlock(raster);
    EXPECT_EQ(mismatches, 0);
  }
  DebugMenuMenu::m_hideMenu = true;
  RpWorldRemoveClump(world, nearCube);
  RpWorldRemoveClump(world, farCube);
  RpWorldRemoveClump(scene(2)->getWorld(), hudCube);
  RpClumpDestroy(nearCube);
  RpClumpDestroy(farCube);
  RpClumpDestroy(hudCube);
}

}  // namespace
