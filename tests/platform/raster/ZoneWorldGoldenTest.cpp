// The demo level's first zone world, dreskflr_z1, drawn by the rasterising
// device in a game frame's main phase, as a session has it: the level's
// dictionary slot and package loaded from data/demo (the package's mipmap
// table gives the floor its levels), the zone world loaded by
// RWSceneGeometry with its textures and PVS, the textures' K values and
// filters set as a session's start ends (the floor trilinear at K -8, the
// paper linear), level 1's settings (fog (100, 100, 125) from 570 to the
// far clip plane at 10000) and a fixed camera in the hall's west half
// looking at the ramp and the platform. 512 x 448, the video mode's size;
// the same bytes with 1, 2 and 15 threads.
//
// The hall (x and z in [-1000, 1000], walls 400 high) is cut into two
// sectors at x = 0, each visible from the other; hiding the east sector
// from the west one, where the camera stands, leaves the clear colour
// wherever the east sector was drawn.
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Golden.h"
#include "HostFiles.h"
#include "Level.h"
#include "QuimblesLoadingScreen.h"
#include "RWDeviceLayer.h"
#include "RWScene.h"
#include "RWSceneGeometry.h"
#include "RWTextureRead.h"
#include "RWWad.h"
#include "RWWrapper.h"
#include "RasterRules.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace fs = std::filesystem;

namespace {

class ZoneWorldGolden : public RWDeviceLayer {
 protected:
  void SetUp() override {
    RWDeviceLayer::SetUp();
    char dir[] = "/tmp/zoneworld-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_writeRoot = dir;
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    host::filesSetWriteRoot(m_writeRoot.c_str());
  }
  void TearDown() override {
    Level::killInstance();
    RWDeviceLayer::TearDown();
    QuimblesLoadingScreen::destroyInstanceForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    std::error_code ec;
    fs::remove_all(m_writeRoot, ec);
  }

  fs::path m_writeRoot;
};

// Places the camera's frame at `eye`, looking at `target`, the picture's up
// towards +y (the camera's right vector points to the picture's left).
void lookAt(RwCamera* camera, RwV3d eye, RwV3d target) {
  RwV3d at = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
  RwV3dNormalize(&at, &at);
  const RwV3d worldUp = {0, 1, 0};
  RwV3d right;
  RwV3dCrossProduct(&right, &worldUp, &at);
  RwV3dNormalize(&right, &right);
  RwV3d up;
  RwV3dCrossProduct(&up, &at, &right);
  RwFrame* frame = RwCameraGetFrame(camera);
  RwMatrix* m = RwFrameGetMatrix(frame);
  m->right = right;
  m->up = up;
  m->at = at;
  m->pos = eye;
  RwMatrixUpdate(m);
  RwFrameUpdateObjects(frame);
}

// The main phase of one frame, shown; answers the picture.
std::vector<uint8_t> mainPhase(RWWrapper* rw, rwraster::RasterDevice& device) {
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->doRender();
  const rwraster::Frame f = device.lastFrame();
  EXPECT_NE(f.rgba, nullptr);
  EXPECT_EQ(f.width, 512);
  EXPECT_EQ(f.height, 448);
  if (!f.rgba) return {};
  return std::vector<uint8_t>(f.rgba, f.rgba + static_cast<size_t>(f.width) * f.height * 4);
}

TEST_F(ZoneWorldGolden, TheHallWithItsTexturesPvsAndLevelOnesFog) {
  useDevice(1);
  RWWrapper* rw = start();
  rw->set_ToKeep30fps(false);
  rw->setInGame(true);
  rw->setLevelNumber(1);
  Level::killInstance();
  Level::instance()->setName(ZSizedString<32>("dreskflr"));
  testing::internal::CaptureStdout();
  rw->setTextureDictionary(0, "dreskflr");
  const bool loaded = rw->initializeWad(ZSizedString<16>("dreskflr"));
  RWSceneGeometry hall;
  hall.setResourceReference(ZSizedString<16>("dreskflr_z1"));
  const bool hallLoaded = hall.load();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(hallLoaded);
  RpWorld* world = rw->getRWScene(0)->getWorld();
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(RpWorldGetNumWorldSectors(world), 2);
  ASSERT_NE(RpPVSQuery(world), nullptr);
  EXPECT_TRUE(rwhost::pvsHooked(world));
  // The session's last step of a level's start: the table's K values, and
  // linear filtering for what was nearest.
  EXPECT_TRUE(setKValue());
  RwTexDictionaryForAllTextures(RwTexDictionaryGetCurrent(), RWWrapper::mipmapDictionaryCallback, nullptr);
  RwTexture* floorTiles = RpMaterialGetTexture(RpWorldGetMaterial(world, 0));
  RwTexture* wallPaper = RpMaterialGetTexture(RpWorldGetMaterial(world, 1));
  ASSERT_NE(floorTiles, nullptr);
  ASSERT_NE(wallPaper, nullptr);
  EXPECT_EQ(RwTextureGetFilterMode(floorTiles), rwFILTERLINEARMIPLINEAR);
  EXPECT_EQ(RpSkyTextureGetMipmapK(floorTiles), -8.0f);
  EXPECT_EQ(RwRasterGetNumLevels(RwTextureGetRaster(floorTiles)), 6);
  EXPECT_EQ(RwTextureGetFilterMode(wallPaper), rwFILTERLINEAR);

  lookAt(rw->getRWScene(0)->getCamera(), RwV3d{-150, 280, -250}, RwV3d{700, 40, 600});

  std::vector<uint8_t> first;
  for (int threads : {1, 2, 15}) {
    SCOPED_TRACE(threads);
    useDevice(threads);
    const std::vector<uint8_t> image = mainPhase(rw, *m_device);
    ASSERT_EQ(image.size(), 512u * 448u * 4u);
    EXPECT_TRUE(rastertest::matchesGolden("zone_dreskflr_z1", image.data(), 512, 448));
    // The floor before the camera (the bottom 64 rows) shows its tiles and
    // grout, not one colour: at these depths (under 600 units) K -8 keeps
    // it within the first two levels.
    std::set<uint32_t> colours;
    for (size_t i = 512u * 384u * 4u; i < image.size(); i += 4)
      colours.insert(image[i] | image[i + 1] << 8 | image[i + 2] << 16);
    EXPECT_GT(colours.size(), 20u);
    if (first.empty()) first = image;
    EXPECT_EQ(image, first);
  }

  // The east sector hidden from the west one: what it showed becomes the
  // level's clear colour, (100, 100, 125) as the 1555 raster holds it.
  rwhost::worldSetSectorVisible(world, 0, 1, false);
  const std::vector<uint8_t> west = mainPhase(rw, *m_device);
  ASSERT_EQ(west.size(), first.size());
  const uint8_t grey = static_cast<uint8_t>(rwraster::show5(100 >> 3)), blue = static_cast<uint8_t>(rwraster::show5(125 >> 3));
  const uint8_t clear[4] = {grey, grey, blue, 255};
  int changed = 0, notClear = 0;
  for (size_t i = 0; i < west.size(); i += 4) {
    if (std::equal(west.begin() + i, west.begin() + i + 4, first.begin() + i)) continue;
    ++changed;
    notClear += !std::equal(clear, clear + 4, west.begin() + i);
  }
  EXPECT_GT(changed, 512 * 448 / 10);
  EXPECT_EQ(notClear, 0);

  hall.unload();
  rw->destroyWad();
  rw->destroyTextureDictionary(0);
}

}  // namespace
