// The RenderWare layer's start-up, its scenes and worlds, and the fatal
// screens it draws.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "RWLayerFixture.h"
#include "RWTextureRead.h"
#include "SRBMemory.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

// The plug-in data of the file-system hook: 12 pointers.
const std::string kSkyPluginDataSize = std::to_string(12 * sizeof(void*));

// The start-up sequence of the layer on the stand-in. The font set's own
// calls (between the 2D brush and the clip path) are left out: they are the
// font set's business.
const std::vector<std::string> kStartUpTrace = {
#include "RWStartUpTrace.inc"
};

// The order of the two tests keeps both marker lines: the path line clears the flag before the
// push, and the brush line sets it after its own push. So A, Rt2dBrushCreate, font,
// Rt2dPathCreate, B comes out as A, Rt2dBrushCreate, Rt2dPathCreate, B. With no path line after
// the brush, the rest of the trace is dropped.
std::vector<std::string> withoutFontSet(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool inFonts = false;
  for (const std::string& line : lines) {
    if (inFonts && line.rfind("Rt2dPathCreate(", 0) == 0) inFonts = false;
    if (!inFonts) out.push_back(line);
    if (line.rfind("Rt2dBrushCreate(", 0) == 0) inFonts = true;
  }
  return out;
}

// The source line of the debug message changes with the source.
std::string withoutLineNumber(const std::string& line) {
  // Swaps the digits after the first "RWWrapper.cpp(" for an N, so "RWWrapper.cpp(123)" becomes
  // "RWWrapper.cpp(N)" and edits that move the message do not break the comparison.
  const std::string file = "RWWrapper.cpp(";
  const size_t at = line.find(file);
  if (at == std::string::npos) return line;
  const size_t digits = at + file.size();
  size_t end = digits;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  // A line with no digits, or with no closing bracket right after them, is returned as it came, so
  // a malformed message still shows up as a difference.
  if (end == digits || end >= line.size() || line[end] != ')') return line;
  return line.substr(0, digits) + "N" + line.substr(end);
}

// A failed ASSERT_NE returns from this helper only: it guards the reads below it, while the
// calling test goes on.
void expectVec(const RwV2d* v, float x, float y) {
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->x, x);
  EXPECT_FLOAT_EQ(v->y, y);
}

void expectColour(const RwRGBAReal* c, float r, float g, float b, float a) {
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->red, r);
  EXPECT_FLOAT_EQ(c->green, g);
  EXPECT_FLOAT_EQ(c->blue, b);
  EXPECT_FLOAT_EQ(c->alpha, a);
}

// Goes through the frame's LTM, which RenderWare brings up to date on request, so a move made just
// before is seen. The vector is returned by value and does not follow later moves. The camera must
// exist and have a frame.
RwV3d cameraPosition(RwCamera* camera) { return *RwMatrixGetPos(RwFrameGetLTM(RwCameraGetFrame(camera))); }

using RWStartUp = RWLayer;
using RWWorlds = RWLayer;
using RWFatal = RWLayer;

TEST_F(RWStartUp, CallSequence) {
  // Tracing has to be on before start(), or the first calls of the sequence would be lost.
  host::traceEnable(true);
  testing::internal::CaptureStdout();
  start();
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> got = withoutFontSet(takeTrace());
  // Only the recorded lines are filtered. The expected list is compared as it stands, so
  // RWStartUpTrace.inc must already have the font calls left out and N in place of the line
  // number.
  for (std::string& line : got) line = withoutLineNumber(line);
  EXPECT_EQ(got, kStartUpTrace);
  EXPECT_NE(out.find("INFO: interlace videomode shosen: 3\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Debugging Initialized"), std::string::npos) << out;
}

TEST_F(RWStartUp, ScenesCamerasAndLights) {
  start();
  RwCamera* main = scene(0)->getCamera();
  RwCamera* flat = scene(1)->getCamera();
  RwCamera* parallel = scene(2)->getCamera();
  // Stops the test here if a camera is missing, since everything below reads through these three
  // pointers.
  ASSERT_TRUE(main && flat && parallel);

  // Scene 0: rasters of the video mode's size.
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(main)), 512);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetRaster(main)), 448);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetZRaster(main)), 448);
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(main), 30.0f);
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(main), 12000.0f);
  // The window has the shape of the raster: 448 / 512 = 0.875.
  expectVec(RwCameraGetViewWindow(main), 1.0f, 0.875f);
  EXPECT_EQ(RwCameraGetProjection(main), rwPERSPECTIVE);

  // Scenes 1 and 2 draw into views of scene 0's rasters.
  for (RwCamera* camera : {flat, parallel}) {
    // Colour and z raster are both checked, because a camera draws into the pair: a view of one
    // with a separate buffer for the other would not share scene 0's depth.
    EXPECT_EQ(RwRasterGetParent(RwCameraGetRaster(camera)), RwCameraGetRaster(main));
    EXPECT_EQ(RwRasterGetParent(RwCameraGetZRaster(camera)), RwCameraGetZRaster(main));
    EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 512);
    EXPECT_EQ(RwRasterGetHeight(RwCameraGetZRaster(camera)), 448);
  }
  // The clip ranges meet: scene 1 ends at 30, where scene 0 begins.
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(flat), 1.0f);
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(flat), 30.0f);
  expectVec(RwCameraGetViewWindow(flat), 1.0f, 0.875f);
  EXPECT_EQ(RwCameraGetProjection(flat), rwPERSPECTIVE);
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(parallel), 0.1f);
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(parallel), 1000.0f);
  // The same shape as the other two windows, in larger units: 22 * 0.875 = 19.25.
  expectVec(RwCameraGetViewWindow(parallel), 22.0f, 19.25f);
  EXPECT_EQ(RwCameraGetProjection(parallel), rwPARALLEL);

  const RwV3d p0 = cameraPosition(main);
  const RwV3d p2 = cameraPosition(parallel);
  EXPECT_EQ(p0.x, 0.0f);
  EXPECT_EQ(p0.z, 0.0f);
  // This start position belongs to a newly made camera. ExistingParallelCameraGoesToTheOrigin
  // shows that a camera kept from an earlier world gets the origin instead.
  EXPECT_EQ(p2.x, -21.5f);
  EXPECT_EQ(p2.y, 18.0f);
  EXPECT_EQ(p2.z, -200.0f);

  // One row for each scene, holding the grey level of the directional light and then that of the
  // ambient light.
  const float lights[3][2] = {{0.35f, 0.25f}, {0.0f, 0.65f}, {0.0f, 0.65f}};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    RWScene* s = scene(n);
    ASSERT_NE(s->getWorld(), nullptr);
    const RwBBox* box = RpWorldGetBBox(s->getWorld());
    EXPECT_EQ(box->sup.x, 10000.0f);
    EXPECT_EQ(box->inf.y, -10000.0f);
    // The camera has to be added to its own scene's world, not just stored beside it in the scene.
    EXPECT_EQ(rwhost::cameraWorld(s->getCamera()), s->getWorld());
    EXPECT_EQ(RpWorldGetNumLights(s->getWorld()), 2);
    ASSERT_TRUE(s->getDirectLight() && s->getAmbientLight());
    EXPECT_EQ(RpLightGetType(s->getDirectLight()), rpLIGHTDIRECTIONAL);
    EXPECT_EQ(RpLightGetFlags(s->getDirectLight()), 3u);
    EXPECT_EQ(RpLightGetFlags(s->getAmbientLight()), 3u);
    const float d = lights[n][0], a = lights[n][1];
    expectColour(RpLightGetColor(s->getDirectLight()), d, d, d, 1.0f);
    expectColour(RpLightGetColor(s->getAmbientLight()), a, a, a, 1.0f);
    // Turned half round the y axis: it shines along -z.
    const RwMatrix* m = RwFrameGetLTM(RpLightGetFrame(s->getDirectLight()));
    // Both axes are needed to pin the turn. A half turn round y gives at.z = -1 and right.x = -1,
    // while one round x would also give at.z = -1 but leave right.x at 1. The tolerance takes up
    // the rounding of a rotation built from an angle.
    EXPECT_NEAR(m->at.z, -1.0f, 1e-6f);
    EXPECT_NEAR(m->right.x, -1.0f, 1e-6f);
    EXPECT_EQ(m->pos.x, 0.0f);
  }
  EXPECT_NE(scene(1)->get2dBrush(), nullptr);
  EXPECT_EQ(g_winBBox.x, 0.0f);
  EXPECT_EQ(g_winBBox.y, 0.0f);
  EXPECT_FLOAT_EQ(g_winBBox.w, 1.0f);
  EXPECT_FLOAT_EQ(g_winBBox.h, 0.875f);
}

TEST_F(RWStartUp, DriverAndTextureSettings) {
  RWWrapper* rw = start();
  EXPECT_EQ(sweMaxFlips, 1);
  EXPECT_EQ(_rwRxHeapInitialSize, 65536u);
  EXPECT_EQ(_swePreAlloc.size, 750000u);
  EXPECT_EQ(_swePreAlloc.count, 10u);
  EXPECT_EQ(_swePreAlloc.limit, 1u);
  EXPECT_FALSE(rwhost::skyTrueTLClipper());
  EXPECT_TRUE(rwhost::skyTrueTSClipper());
  EXPECT_EQ(RpSkyTextureGetDefaultMipmapK(), -10.0f);
  RwUInt32 levels = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEMAXMIPLEVELS, &levels);
  EXPECT_EQ(levels, 7u);
  EXPECT_TRUE(RwTextureGetMipmapping());
  EXPECT_TRUE(RwTextureGetAutoMipmapping());
  EXPECT_EQ(RwTextureGetReadCallBack(), &RwTextureReadQuimbles);
  // 4 * 1024 * 1024 bytes.
  EXPECT_EQ(RwResourcesGetArenaSize(), 4194304);
  EXPECT_EQ(rwhost::engineState(), rwhost::EngineState::Started);
  EXPECT_EQ(rwhost::imageFormatCount(), 2);
  EXPECT_FALSE(rw->getFogOverrideOn());
  EXPECT_EQ(rw->getFogFade(), 240);
  EXPECT_FALSE(rw->getKeep30FPS());
  EXPECT_FALSE(rw->getCameraUpdateFlag());
  EXPECT_EQ(rw->getWad(), nullptr);
  // The vertical-blank counter runs from the kernel's interrupt.
  QuimblesVSyncCount.store(0);
  host::clockAdvanceToNextVBlank();
  host::clockAdvanceToNextVBlank();
  // The counter was set to zero just before, so two blanks must give exactly 2, whatever start-up
  // had counted.
  EXPECT_EQ(QuimblesVSyncCount.load(), 2u);
}

TEST_F(RWStartUp, DebugPagesAreAddedOnce) {
  // The second round starts the layer again in the same process after resetAll(). Pages that
  // outlived the reset and were added again would raise the counts below. The menu pointers are
  // fetched anew in each round because the reset comes between.
  for (int run = 0; run < 2; ++run) {
    start();
    DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
    DebugMenuMenu* page = root->findMenu("ANIMATION INFO");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_NumItems(), 2);
    EXPECT_NE(root->findItem("AnimTime"), nullptr);
    EXPECT_NE(root->findItem("Mip K"), nullptr);
    DebugMenuMenu* options = root->findMenu("OPTIONS");
    ASSERT_NE(options, nullptr);
    int scales = 0;
    for (int i = 0; i < options->get_NumItems(); ++i) {
      // Copied into a std::string so that the comparisons below are of characters, not of
      // pointers.
      const std::string text = options->get_Item(i)->get_pDescription();
      // Adds 1 for a match and 0 otherwise, so a font scale entered twice would bring the total to
      // 4.
      scales += text == "db font scale" || text == "fe font scale" || text == "pause font scale";
    }
    EXPECT_EQ(scales, 3);
    resetAll();
  }
}

TEST_F(RWStartUp, VideoModeChoice) {
  // The near misses each differ from a wanted mode in one respect or more: size at 0, flags at 1
  // and 2, depth and format at 4. Flags must be equal, not merely contained: 0x17 has all the bits
  // of 0x13, and 0x0B all those of 0x09. Entries 3 and 6 are the same, so the choice of 3 shows
  // that the first match wins.
  const RwVideoMode modes[] = {
      {640, 480, 32, 0x13, 60, rwRASTERFORMAT8888},
      {512, 448, 16, 0x17, 60, rwRASTERFORMAT1555},  // extra flags: not taken
      {512, 448, 16, 0x0B, 60, rwRASTERFORMAT1555},
      {512, 448, 16, 0x09, 60, rwRASTERFORMAT1555},
      {512, 448, 32, 0x13, 60, rwRASTERFORMAT8888},
      {512, 448, 16, 0x13, 60, rwRASTERFORMAT1555},
      {512, 448, 16, 0x09, 60, rwRASTERFORMAT1555},
  };
  // The count says how many entries of the table the engine offers. With 5, entry 5 is out of
  // reach, no interlaced match is left, and mode 0 stays current after the error line.
  const struct {
    bool interlace;
    int count;
    int chosen;
    const char* line;
  } cases[] = {
      {true, 7, 5, "INFO: interlace videomode shosen: 5\n"},
      {false, 7, 3, "INFO: non-interlace videomode shosen: 3\n"},
      {true, 5, 0, "ERROR: Couldn't find the desired video mode\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The layer of the previous case has to go first. The mode list and the interlace flag are
    // then set before start(), which makes the choice.
    resetAll();
    rwhost::setVideoModes(modes, c.count);
    QUIMBLES_SCREEN_DO_INTERLACE = c.interlace;
    testing::internal::CaptureStdout();
    start();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(RwEngineGetCurrentVideoMode(), c.chosen);
    // Scene 0 takes the chosen (exclusive) mode's size.
    RwRaster* raster = RwCameraGetRaster(scene(0)->getCamera());
    // In the failing case this is 640 by 480, the size of mode 0, so the raster follows the
    // current mode and not the wanted size.
    EXPECT_EQ(RwRasterGetWidth(raster), modes[c.chosen].width);
    EXPECT_EQ(RwRasterGetHeight(raster), modes[c.chosen].height);
  }
}

TEST_F(RWStartUp, FailuresThatStopTheProgram) {
  // The skip value lets that many calls succeed before the fault. The two image formats are
  // registered through the same function, so 0 fails the bmp reader and 1 lets it pass and fails
  // the png reader. The messages are regular expressions, hence the escaped full stop in the PVS
  // one.
  const struct {
    const char* call;
    int skip;
    const char* message;
  } cases[] = {
      {"RwEngineRegisterPlugin", 0, "Temporary PS2 file system failed to install"},
      {"RpWorldPluginAttach", 0, "Renderware world plugin failed to install"},
      {"RpSkinPluginAttach", 0, "Renderware skin plugin failed to install"},
      {"RpDMorphPluginAttach", 0, "Renderware DMorph plugin failed to install"},
      {"RpParticlesPluginAttach", 0, "Renderware ParticleSystem plugin failed to install"},
      {"RpSplinePluginAttach", 0, "Renderware spline plugin failed to install"},
      {"RpPVSPluginAttach", 0, "PVS plugin attach failed\\."},
      {"RpCollisionPluginAttach", 0, "Renderware collision plugin failed to install"},
      {"RwImageRegisterImageFormat", 0, "bmp reader not registered"},
      {"RwImageRegisterImageFormat", 1, "png reader not registered"},
      {"Rt2dBrushCreate", 0, "Error: 2d graphics init failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
#if !defined(ZRELEASE)
    // The statement runs in a child process, so the armed fault and the half-started layer end
    // with it and the next case begins clean. A failed assertion ends the child with SIGTRAP.
    EXPECT_EXIT(
        {
          host::faultArm(c.call, 1, c.skip);
          start();
        },
        testing::KilledBySignal(SIGTRAP), c.message);
#else
    // Without assertions start-up goes on past the failed step and the
    // layer still stands, its three scenes made.
    EXPECT_EXIT(
        {
          host::faultArm(c.call, 1, c.skip);
          RWWrapper* rw = start();
          std::fprintf(stderr, "started %d\n", rw && scene(2) != nullptr);
          std::exit(0);
        },
        testing::ExitedWithCode(0), "started 1\n");
#endif
  }
  // An engine that cannot open or start leaves nothing to draw with.
  for (const char* call : {"RwEngineOpen", "RwEngineStart"}) {
    SCOPED_TRACE(call);
    // Unlike the plug-in failures, these two expect the fatal screen's exit code in both kinds of
    // build.
    EXPECT_EXIT(
        {
          host::faultArm(call);
          host::traceEnable(true);
          start();
        },
        testing::ExitedWithCode(host::kExitBlueScreen), "fatal blue screen");
  }
}

TEST_F(RWStartUp, FailedEngineOpenTerminatesTheEngine) {
  // The layer's reaction seen from inside: the engine is terminated before
  // the fatal screen ends the run.
  EXPECT_EXIT(
      {
        host::faultArm("RwEngineOpen");
        host::traceEnable(true);
        host::setFatalDrawer([](host::FatalScreen, uint8_t, uint8_t, uint8_t) {
          // Read while the fatal screen is being drawn, so the last line is the last traced call
          // before it. This needs the trace switched on before start().
          const auto lines = host::traceLines();
          // The size test comes first because back() on an empty vector is undefined.
          const bool terminated = lines.size() >= 1 && lines.back() == "RwEngineTerm()";
          // The expected pattern is anchored with ^, since "not terminated" also contains
          // "terminated" and would match without it.
          std::fprintf(stderr, terminated ? "terminated\n" : "not terminated\n");
        });
        start();
      },
      testing::ExitedWithCode(host::kExitBlueScreen), "^terminated\n");
}

TEST_F(RWStartUp, MissingMainCameraLeavesTheRestWorking) {
  // Armed before start() and with no skip, so it hits the first camera made, which is scene 0's.
  // The cameras after it are created normally, as the check on scene 1 shows.
  host::faultArm("RwCameraCreate");
  RWWrapper* rw = start();
  EXPECT_EQ(scene(0)->getCamera(), nullptr);
  ASSERT_NE(scene(0)->getWorld(), nullptr);
  EXPECT_NE(scene(0)->getDirectLight(), nullptr);
  ASSERT_NE(scene(1)->getCamera(), nullptr);
  // Its rasters are no views of anything (their own parents), of size 0.
  RwRaster* raster = RwCameraGetRaster(scene(1)->getCamera());
  EXPECT_EQ(RwRasterGetParent(raster), raster);
  EXPECT_EQ(RwRasterGetWidth(raster), 0);
  // A frame draws nothing in the main phase and still ends.
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->doRender();
  // The flag must be down again when the frame is over, even with no main camera to update.
  EXPECT_FALSE(rw->getCameraUpdateFlag());
}

TEST_F(RWStartUp, DebugMessagesAndVerticalBlanks) {
  testing::internal::CaptureStdout();
  psDebugMessageHandler(rwDEBUGMESSAGE, "dropped");
  psDebugMessageHandler(rwDEBUGERROR, "shown");
  // The whole output is compared: the plain message leaves nothing behind, and the error gets a
  // line end added.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
  QuimblesVSyncCount.store(5);
  // The callback is called directly here, with no clock involved. Its argument is not added to the
  // count: 5 goes to 6, not to 7.
  EXPECT_EQ(QuimblesVSyncCallback(2), 0);
  EXPECT_EQ(QuimblesVSyncCount.load(), 6u);
}

TEST_F(RWWorlds, SceneNumbersAreChecked) {
  start();
#if !defined(ZRELEASE)
  // Valid numbers are 0 to 2, so 3 and -1 are the nearest values outside on either side.
  EXPECT_DEATH(RWWrapper::instance()->getRWScene(3), "scene number out of range");
  EXPECT_DEATH(RWWrapper::instance()->getRWScene(-1), "scene number out of range");
  EXPECT_DEATH(RWWrapper::instance()->CreateWorld(3, nullptr), "scene number out of range");
#else
  // Without assertions a scene number out of range finds no scene and
  // changes nothing.
  EXPECT_EQ(RWWrapper::instance()->getRWScene(3), nullptr);
  EXPECT_EQ(RWWrapper::instance()->getRWScene(-1), nullptr);
  host::traceEnable(true);
  RWWrapper::instance()->CreateWorld(3, nullptr);
  RWWrapper::instance()->DestroyWorld(-1, true);
  // An empty trace means that neither call reached RenderWare, so nothing was created and thrown
  // away again.
  EXPECT_TRUE(takeTrace().empty());
#endif
}

// A null world asks for an empty one, which is made only when the scene has none. Over an existing
// world the request is refused with a message, whereas a given world replaces the old one, as the
// next test shows.
TEST_F(RWWorlds, EmptyWorldOverAWorldChangesNothing) {
  RWWrapper* rw = start();
  RpWorld* before = scene(0)->getWorld();
  host::traceEnable(true);
  testing::internal::CaptureStdout();
  rw->CreateWorld(0, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: world already set. ID=0\n...........ignoring CreateWorld()\n");
  EXPECT_EQ(scene(0)->getWorld(), before);
  EXPECT_TRUE(takeTrace().empty());
}

TEST_F(RWWorlds, GivenWorldReplacesTheOldOneAndKeepsTheCamera) {
  RWWrapper* rw = start();
  RwCamera* camera = scene(0)->getCamera();
  const RwV3d away = {5.0f, 6.0f, 7.0f};
  // Moves the camera off the origin first; it starts at x = 0 and z = 0, so the checks below would
  // otherwise prove little. rwCOMBINEREPLACE sets the position instead of adding to it.
  RwFrameTranslate(RwCameraGetFrame(camera), &away, rwCOMBINEREPLACE);
  // RwBBox holds the upper corner first and the lower corner second.
  RwBBox box = {{100.0f, 100.0f, 100.0f}, {-100.0f, -100.0f, -100.0f}};
  RpWorld* zone = RpWorldCreate(&box);
  testing::internal::CaptureStdout();
  rw->CreateWorld(0, zone);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: world already set. ID=0\n...........resetting the world\n");
  EXPECT_EQ(scene(0)->getWorld(), zone);
  EXPECT_EQ(scene(0)->getCamera(), camera);
  EXPECT_EQ(rwhost::cameraWorld(camera), zone);
  const RwV3d p = cameraPosition(camera);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  // A given world never gets the default lights.
  EXPECT_EQ(scene(0)->getDirectLight(), nullptr);
  EXPECT_EQ(scene(0)->getAmbientLight(), nullptr);
  EXPECT_EQ(RpWorldGetNumLights(zone), 0);

  // The zone closes; a failed zone load hands over null: an empty world
  // with the default lights.
  rw->DestroyWorld(0, false);
  // With false as the second argument the camera outlives the world: it is taken out of the world
  // but stays in the scene, ready for the next CreateWorld.
  EXPECT_EQ(scene(0)->getWorld(), nullptr);
  EXPECT_EQ(scene(0)->getCamera(), camera);
  EXPECT_EQ(rwhost::cameraWorld(camera), nullptr);
  // The scene is empty now, so the same null that is refused over an existing world creates one
  // here.
  rw->CreateWorld(0, nullptr);
  ASSERT_NE(scene(0)->getWorld(), nullptr);
  EXPECT_NE(scene(0)->getDirectLight(), nullptr);
  EXPECT_EQ(scene(0)->getCamera(), camera);
}

TEST_F(RWWorlds, ExistingParallelCameraGoesToTheOrigin) {
  RWWrapper* rw = start();
  RwCamera* camera = scene(2)->getCamera();
  rw->DestroyWorld(2, false);
  rw->CreateWorld(2, nullptr);
  EXPECT_EQ(scene(2)->getCamera(), camera);
  const RwV3d p = cameraPosition(camera);
  // The camera stood at x = -21.5 and z = -200 after start-up. CreateWorld moves a camera it finds
  // to the origin and does not repeat the start position.
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
}

TEST_F(RWWorlds, DestroyWorld) {
  RWWrapper* rw = start();
  RwCamera* camera = scene(2)->getCamera();
  RpLight* direct = scene(2)->getDirectLight();
  RwFrame* lightFrame = RpLightGetFrame(direct);
  // Switched on only after start-up, so the counts below belong to DestroyWorld alone.
  host::traceEnable(true);
  rw->DestroyWorld(2, true);
  const std::vector<std::string> lines = takeTrace();
  EXPECT_EQ(scene(2)->getCamera(), nullptr);
  EXPECT_EQ(scene(2)->getWorld(), nullptr);
  EXPECT_EQ(scene(2)->getDirectLight(), nullptr);
  EXPECT_EQ(scene(2)->getAmbientLight(), nullptr);
  EXPECT_EQ(countPrefix(lines, "RwCameraDestroy("), 1);
  // The directional and the ambient light.
  EXPECT_EQ(countPrefix(lines, "RpLightDestroy("), 2);
  EXPECT_EQ(countPrefix(lines, "RpWorldDestroy("), 1);
  // The camera's colour and z raster, which are views of scene 0's rasters.
  EXPECT_EQ(countPrefix(lines, "RwRasterDestroy("), 2);
  // The directional light's frame goes with it, the camera's with the camera.
  EXPECT_EQ(countPrefix(lines, "RwFrameDestroy("), 2);
  (void)camera;
  (void)lightFrame;

  // Nothing left: nothing happens.
  rw->DestroyWorld(2, true);
  // Tracing is still on, so this shows that a second call on an emptied scene makes no traced call
  // at all.
  EXPECT_TRUE(takeTrace().empty());
}

TEST_F(RWWorlds, PVSWorldIsHookedAndUnhooked) {
  RWWrapper* rw = start();
  // Two boxes side by side, upper corner first, sharing the plane x = 10.
  const RwBBox boxes[2] = {{{10, 10, 10}, {0, 0, 0}}, {{20, 10, 10}, {10, 0, 0}}};
  RpWorld* zone = rwhost::worldCreateWithSectors(boxes, 2);
  rwhost::worldSetSectorVisible(zone, 0, 1, true);
  // Has to be read before CreateWorld, which puts its own callback in this place.
  const RpWorldSectorCallBackRender regular = RpWorldGetSectorRenderCallBack(zone);
  // Empties the scene first, so that CreateWorld takes the zone without the replacement path and
  // its message.
  rw->DestroyWorld(0, false);
  rw->CreateWorld(0, zone);
  EXPECT_TRUE(rwhost::pvsHooked(zone));
  EXPECT_EQ(RpWorldGetSectorRenderCallBack(zone), &PVSWorldSectorRenderCallback);
  // The callback that was replaced is kept in this global, so the zone's ordinary sector drawing
  // stays reachable while the hook is in place.
  EXPECT_EQ(RegularWorldSectorRenderCallback, regular);
  rw->DestroyWorld(0, false);
  EXPECT_EQ(scene(0)->getWorld(), nullptr);
}

TEST_F(RWFatal, DrawsTheColourWithTheMainCamera) {
  // Before the layer exists there is nothing to draw with.
  host::traceEnable(true);
  RWDrawFatalScreen(host::FatalScreen::Red, 255, 0, 0);
  EXPECT_TRUE(takeTrace().empty());
  // Off again so that start-up is not recorded.
  host::traceEnable(false);

  RWWrapper* rw = start();
  rw->beginRenderUpdate(true);  // a state arising in the middle of a frame
  // Drops what was recorded so far, so that last() below can only be the fatal screen's frame.
  rwhost::recorder().reset();
  host::traceEnable(true);
  const uint64_t blanks = host::clockVBlankCount();
  RWDrawFatalScreen(host::FatalScreen::Blue, 0, 0, 255);
  // The first call closes the update that beginRenderUpdate left open. Then the image is cleared
  // to the colour, an empty update follows, and the raster is shown. The wait for the vertical
  // blank comes last and accounts for the one extra blank counted below.
  const std::vector<std::string> want = {
      "RwCameraEndUpdate(camera1)",        "RwCameraClear(camera1, (0, 0, 255, 255), 1)",
      "RwCameraBeginUpdate(camera1)",      "RwCameraEndUpdate(camera1)",
      "RwCameraShowRaster(camera1, null, 1)", "RwRasterShowRaster(raster3, null, 1)",
      "sceGsSyncV(0)",
  };
  EXPECT_EQ(takeTrace(), want);
  EXPECT_EQ(host::clockVBlankCount(), blanks + 1);
  const auto& frame = rwhost::recorder().last();
  ASSERT_EQ(frame.count(rwhost::RecorderDevice::Op::Clear), 1);
  for (const auto& record : frame.records)
    if (record.op == rwhost::RecorderDevice::Op::Clear) {
      EXPECT_EQ(record.colour.blue, 255);
      EXPECT_EQ(record.colour.red, 0);
      // Only the image is cleared, not the z buffer.
      EXPECT_EQ(record.clearMode, rwCAMERACLEARIMAGE);
    }
}

TEST_F(RWFatal, HeadlessRunsExitAfterTheScreen) {
  start();
  // The pattern is a regular expression, so the brackets round the colour are escaped. Blue and
  // red end with separate exit codes, which lets a caller tell them apart without reading the
  // output.
  EXPECT_EXIT(blueScreen(), testing::ExitedWithCode(host::kExitBlueScreen), "fatal blue screen \\(0, 0, 255\\)");
  EXPECT_EXIT(host::fatalScreen(host::FatalScreen::Red, 255, 0, 0), testing::ExitedWithCode(host::kExitRedScreen),
              "fatal red screen");
}

}  // namespace
