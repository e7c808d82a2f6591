// The RenderWare utilities: cameras, view windows, BSP worlds and models.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostFiles.h"
#include "RWLayerFixture.h"
#include "RWUtils.h"
#include "SkyFileSystem.h"
#include "eefileio.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwstream.h"
#include "rwworld.h"

namespace fs = std::filesystem;

namespace {

// The kit started with the file-system hook, without the rest of the layer.
class RWUtils : public RWLayer {
 protected:
  // The data root and the write root are separate folders under one temporary directory, so a case
  // can write through the kit and also place files by hand for reading.
  void SetUp() override {
    RWLayer::SetUp();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rwutils-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_top = pattern;
    fs::create_directories(m_top / "data" / "levels");
    host::filesSetDataRoot((m_top / "data").c_str());
    host::filesSetWriteRoot((m_top / "write").c_str());
    eeFileIoResetForTest();
    CameraSizeResetForTest();
  }
  // The base class shuts its layer down first, while the roots and files still exist. The roots
  // are then unset before the directory they point into is removed.
  void TearDown() override {
    RWLayer::TearDown();
    eeFileIoResetForTest();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    fs::remove_all(m_top);
  }
  // Opens the kit in the video mode `mode` of `modes`.
  static void startKit(const RwVideoMode* modes = nullptr, int count = 0, int mode = -1) {
    // The mode list goes in before the engine starts up; without one the host's own list stands.
    if (modes) rwhost::setVideoModes(modes, count);
    // A failed ASSERT in a helper returns from the helper alone, so the calling test still runs on
    // after a start that broke off here. The plugins have to attach between RwEngineInit and
    // RwEngineOpen, because opening fixes the object sizes they extend.
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(SkyInstallFileSystem(nullptr));
    ASSERT_TRUE(RpWorldPluginAttach());
    ASSERT_TRUE(RpPVSPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    // RenderWare takes a video mode between open and start. The default of -1 skips the call and
    // keeps the mode the engine picks itself.
    if (mode >= 0) {
      ASSERT_TRUE(RwEngineSetVideoMode(mode));
    }
    ASSERT_TRUE(RwEngineStart());
  }
  // The flag must match the real type behind `object`, since the untyped pointer is cast on its
  // word alone. The file lands under the write root: host0:levels/zone.bsp becomes
  // write/levels/zone.bsp, and loading by the same name finds it there.
  static void writeObject(const char* name, const void* object, bool world) {
    RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, name);
    ASSERT_NE(stream, nullptr);
    if (world)
      RpWorldStreamWrite(static_cast<const RpWorld*>(object), stream);
    else
      RpClumpStreamWrite(const_cast<RpClump*>(static_cast<const RpClump*>(object)), stream);
    RwStreamClose(stream, nullptr);
  }

  fs::path m_top;
};

// The index in this table is the mode number given to startKit, so the cases below depend on the
// order: 0 lacks the exclusive flag, 1 has it.
const RwVideoMode kModes[] = {
    {640, 480, 32, 0, 60, rwRASTERFORMAT8888},                     // a window
    {512, 448, 16, rwVIDEOMODEEXCLUSIVE, 60, rwRASTERFORMAT1555},  // full screen
};

TEST_F(RWUtils, CameraCreateAndDestroy) {
  startKit();
  RwCamera* camera = CameraCreate(0, 0, true);
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(RwCameraGetFrame(camera), nullptr);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 0);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetZRaster(camera)), 0);
  EXPECT_EQ(RwRasterGetType(RwCameraGetZRaster(camera)), rwRASTERTYPEZBUFFER);
  // Tracing starts after the camera is made, so the list holds the calls of the tear-down alone.
  host::traceEnable(true);
  CameraDestroy(camera);
  // Destroying null must add no call: the expected list has room for one camera's calls.
  CameraDestroy(nullptr);
  // The order matters here: the frame is detached before it is destroyed, and the camera goes
  // last, after its frame and both rasters.
  const std::vector<std::string> want = {
      "RwCameraSetFrame(camera1, null)", "RwFrameDestroy(frame1)",
      "RwRasterDestroy(raster1)",        "RwCameraSetRaster(camera1, null)",
      "RwRasterDestroy(raster2)",        "RwCameraSetZRaster(camera1, null)",
      "RwCameraDestroy(camera1)",
  };
  std::vector<std::string> got;
  for (const std::string& line : takeTrace())
    if (line.find("Get") == std::string::npos) got.push_back(line);
  EXPECT_EQ(got, want);

  camera = CameraCreate(64, 32, false);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(RwCameraGetZRaster(camera), nullptr);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 64);
  CameraDestroy(camera);
}

TEST_F(RWUtils, CameraCreateCleansUpAfterAFailure) {
  startKit();
  // The frame, the camera raster or the z raster cannot be made.
  const struct {
    const char* call;
    // Number of calls that still succeed before the fault strikes. With 1, the camera raster is
    // made and the z raster fails.
    int skip;
    // Rasters that exist when the failure is handled and so must be destroyed. A failed camera
    // raster still gives 1, because the z raster is created before the results are checked.
    int rastersMade;
  } cases[] = {{"RwFrameCreate", 0, 2}, {"RwRasterCreate", 0, 1}, {"RwRasterCreate", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.call << " " << c.skip);
    host::faultArm(c.call, 1, c.skip);
    host::traceEnable(true);
    EXPECT_EQ(CameraCreate(8, 8, true), nullptr);
    const std::vector<std::string> lines = takeTrace();
    EXPECT_EQ(countPrefix(lines, "RwCameraDestroy("), 1);
    EXPECT_EQ(countPrefix(lines, "RwRasterDestroy("), c.rastersMade);
    // Two rasters occur in the frame case alone, and there no frame exists to be freed.
    EXPECT_EQ(countPrefix(lines, "RwFrameDestroy("), c.rastersMade == 2 ? 0 : 1);
    // Disarms the fault so that it cannot carry over into the next case.
    host::faultClear();
  }
  host::faultArm("RwCameraCreate");
  EXPECT_EQ(CameraCreate(8, 8, true), nullptr);
}

TEST_F(RWUtils, ViewWindows) {
  const struct {
    int mode;
    float width, height, viewWindow;
    float x, y;
  } cases[] = {
      {1, 512, 448, 1.0f, 1.0f, 0.875f},   // full screen: by the aspect ratio
      {1, 100, 400, 2.0f, 2.0f, 1.75f},
      {0, 512, 448, 1.0f, 1.0f, 0.875f},   // a window: by the wider side
      {0, 400, 800, 2.0f, 1.0f, 2.0f},
      {0, 300, 300, 1.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.width << "x" << c.height);
    // Each case needs its own video mode, which is chosen during start-up, so everything is reset
    // and the kit is started again.
    resetAll();
    startKit(kModes, 2, c.mode);
    RwCamera* camera = CameraCreate(0, 0, true);
    // Full screen divides by the aspect ratio and ignores the size: 2 / (512/448) = 1.75 for
    // 100x400. In a window the longer side gets the full value and the other is scaled: 400x800
    // with 2 gives x = 2 * 400/800 = 1 and y = 2.
    CameraSetViewWindow(camera, c.width, c.height, c.viewWindow, 512.0f / 448.0f);
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->x, c.x);
    EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->y, c.y);
    CameraDestroy(camera);
  }
}

TEST_F(RWUtils, CameraSizeInAWindow) {
  startKit(kModes, 2, 0);
  RwCamera* camera = CameraCreate(200, 100, true);
  // No rectangle: the raster's own size.
  CameraSize(camera, nullptr, 1.0f, 2.0f);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 200);
  // 1 * 100/200 = 0.5. Dividing by the aspect ratio of 2 would give the same, so the tall
  // rectangle below is what tells the two rules apart.
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->y, 0.5f);
  RwRect tall = {0, 0, 100, 400};
  CameraSize(camera, &tall, 2.0f, 2.0f);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetZRaster(camera)), 400);
  // 2 * 100/400 = 0.5, while the height, now the longer side, takes the full 2.
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->x, 0.5f);
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->y, 2.0f);
  // No room for new rasters: the first size comes back, the view window
  // stays.
  RwRect wide = {0, 0, 300, 100};
  // The first new raster succeeds and the second fails, so the resize breaks off half way.
  host::faultArm("RwRasterCreate", 1, 1);
  CameraSize(camera, &wide, 4.0f, 2.0f);
  // The rectangle is also an output: the caller reads back the size really in use. That is the
  // 200x100 given to CameraCreate, not the 100x400 set just before.
  EXPECT_EQ(wide.w, 200);
  EXPECT_EQ(wide.h, 100);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 200);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetZRaster(camera)), 100);
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->y, 2.0f);
  // An empty rectangle changes nothing.
  RwRect empty = {0, 0, 0, 10};
  CameraSize(camera, &empty, 1.0f, 1.0f);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 200);
  // A null camera has to be tolerated; returning at all is the whole check.
  CameraSize(nullptr, &empty, 1.0f, 1.0f);
  CameraDestroy(camera);
}

TEST_F(RWUtils, CameraSizeFullScreenTakesTheModeSize) {
  startKit(kModes, 2, 1);
  RwCamera* camera = CameraCreate(512, 224, true);
  // The requested 10x10 is overwritten with the mode's 512x448. The camera starts 224 high, so a
  // height of 448 shows that its raster was really resized.
  RwRect rect = {0, 0, 10, 10};
  CameraSize(camera, &rect, 1.0f, 512.0f / 448.0f);
  EXPECT_EQ(rect.w, 512);
  EXPECT_EQ(rect.h, 448);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetRaster(camera)), 448);
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->y, 0.875f);
  CameraDestroy(camera);
}

TEST_F(RWUtils, BspLoad) {
  startKit();
  // Each box lists its upper corner first, then its lower one. The two sectors meet at x = 10.
  const RwBBox boxes[2] = {{{10, 10, 10}, {0, 0, 0}}, {{20, 10, 10}, {10, 0, 0}}};
  RpWorld* world = rwhost::worldCreateWithSectors(boxes, 2);
  writeObject("host0:levels/zone.bsp", world, true);
  RpWorldDestroy(world);
  RpClump* clump = RpClumpCreate();
  RpClumpSetFrame(clump, RwFrameCreate());
  writeObject("host0:levels/model.dff", clump, false);
  RpClumpDestroy(clump);

  char zone[] = "host0:levels/zone.bsp";
  RpWorld* loaded = BspLoad(zone);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(RpWorldGetNumWorldSectors(loaded), 2);
  RpWorldDestroy(loaded);

  char missing[] = "host0:levels/none.bsp";
  EXPECT_EQ(BspLoad(missing), nullptr);
  // This file opens and reads well but holds a clump, so the refusal comes from its content.
  char notAWorld[] = "host0:levels/model.dff";
  EXPECT_EQ(BspLoad(notAWorld), nullptr);
  // A file cut short is not parsed.
  fs::copy_file(m_top / "write" / "levels" / "zone.bsp", m_top / "data" / "levels" / "cut.bsp");
  // Half of a valid file keeps an intact beginning, so the loader has to notice that the data runs
  // out. The copy exists under the data root alone, which is therefore searched too.
  fs::resize_file(m_top / "data" / "levels" / "cut.bsp", fs::file_size(m_top / "data" / "levels" / "cut.bsp") / 2);
  char cut[] = "host0:levels/cut.bsp";
  EXPECT_EQ(BspLoad(cut), nullptr);
}

TEST_F(RWUtils, DffLoad) {
  startKit();
  RpClump* clump = RpClumpCreate();
  RwFrame* frame = RwFrameCreate();
  RpClumpSetFrame(clump, frame);
  RpAtomic* atomic = RpAtomicCreate();
  // The atomic shares the clump's frame, because a clump is written with its atomics referring to
  // frames of its own hierarchy.
  RpAtomicSetFrame(atomic, frame);
  RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
  RpAtomicSetGeometry(atomic, geometry, 0);
  // Geometries are reference counted. The atomic took its own reference, so this gives up the
  // creator's and the geometry lives on.
  RpGeometryDestroy(geometry);
  RpClumpAddAtomic(clump, atomic);
  writeObject("host0:models/sign.dff", clump, false);
  RpClumpDestroy(clump);
  const RwBBox box = {{1, 1, 1}, {0, 0, 0}};
  RpWorld* world = rwhost::worldCreateWithSectors(&box, 1);
  writeObject("host0:models/world.bsp", world, true);
  RpWorldDestroy(world);

  // Tracing starts after both files are written, so the single open counted below belongs to
  // DffLoad.
  host::traceEnable(true);
  char name[] = "host0:models/sign.dff";
  RpClump* loaded = DffLoad(name);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(RpClumpGetNumAtomics(loaded), 1);
  RpClumpDestroy(loaded);
  // The kit opened it through the console file-system hook.
#if defined(ZRELEASE)
  const char* opened = "sceOpen(\"host0:models\\sign.dff\", 1)";  // the disc form's separators
#else
  const char* opened = "sceOpen(\"host0:models/sign.dff\", 1)";
#endif
  EXPECT_EQ(countPrefix(takeTrace(), opened), 1);

  char missing[] = "host0:models/none.dff";
  EXPECT_EQ(DffLoad(missing), nullptr);
  char notAModel[] = "host0:models/world.bsp";
  EXPECT_EQ(DffLoad(notAModel), nullptr);
}

}  // namespace
