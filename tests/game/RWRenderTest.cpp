// The frame rendering phases: their order and calls, the per-level render
// settings, PVS culling and the 30/60 frames-per-second rule.
#include <cstring>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "RWLayerFixture.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwimmediate.h"
#include "rwworld.h"

namespace {

using RWFrame = RWLayer;
using Op = rwhost::RecorderDevice::Op;

RwUInt32 renderState(RwRenderState state) {
  RwUInt32 value = 0;
  RwRenderStateGet(state, &value);
  return value;
}

// One game frame through every phase.
void gameFrame(RWWrapper* rw) {
  // Each begin is closed by its end before the next phase starts, and doRender comes last because
  // it shows the picture the phases have drawn. The true goes to the main 3D phase alone: a clear
  // asked for by a later phase would add a second RwCameraClear to the trace expected below.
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

TEST_F(RWFrame, GameFramePhasesInOrder) {
  RWWrapper* rw = start();
  rw->set_ToKeep30fps(true);
  rw->setInGame(true);
  rw->setLevelNumber(1);
  // Tracing starts after the set-up calls, so the list holds the calls of this one frame and
  // nothing from start().
  host::traceEnable(true);
  gameFrame(rw);
  // State 15 holds the clear colour again, packed as alpha, red, green, blue: 100 is 0x64 and 125
  // is 0x7d, so (100, 100, 125, 255) becomes 0xff64647d. State 14 returns to 0 before the camera
  // update ends, so the parallel and 2D phases draw without fog.
  const std::vector<std::string> want = {
      // main 3D phase, level 1: fog on
      "RwCameraClear(camera1, (100, 100, 125, 255), 3)",
      "RwCameraBeginUpdate(camera1)",
      "RwCameraSetNearClipPlane(camera1, 30)",
      "RwCameraSetFarClipPlane(camera1, 10000)",
      "RwRenderStateSet(14, 0x1)",
      "RwRenderStateSet(16, 0x1)",
      "RwRenderStateSet(15, 0xff64647d)",
      "RwCameraSetFogDistance(camera1, 570)",
      "RpPVSQuery(world1)",
      "RpWorldRender(world1)",
      "RwRenderStateSet(14, 0x0)",
      "RwCameraEndUpdate(camera1)",
      "RwResourcesGetArenaSize()",
      "RwResourcesGetArenaUsage()",
      // parallel phase, no clear
      "RwCameraBeginUpdate(camera3)",
      "RpWorldRender(world3)",
      "RwCameraEndUpdate(camera3)",
      // 2D phase (the debug menu is hidden)
      "RwCameraBeginUpdate(camera2)",
      "RwCameraEndUpdate(camera2)",
      // the picture is shown
      "RwCameraShowRaster(camera1, null, 1)",
      "RwRasterShowRaster(raster3, null, 1)",
      "sceGsSyncV(0)",
  };
  std::vector<std::string> got;
  // Sector lines depend on the geometry in the world and not on the phases, so they are dropped.
  // rfind with position 0 matches only at the start of a line. The lines left are compared
  // exactly, so one extra or swapped call fails the test.
  for (const std::string& line : takeTrace())
    if (line.rfind("RpWorldSectorRender", 0) != 0) got.push_back(line);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(rw->getCameraUpdateFlag());
  EXPECT_EQ(renderState(rwRENDERSTATEFOGENABLE), 0u);
}

TEST_F(RWFrame, TwoDPhaseDrawsTheDebugMenu) {
  RWWrapper* rw = start();
  DebugMenu::instance();
  DebugMenuMenu::m_toReset = false;
  for (bool hidden : {true, false}) {
    DebugMenuMenu::m_hideMenu = hidden;
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    rw->render2d();
    rw->end2dRenderUpdate();
    const auto& frame = rwhost::recorder().current();
    const int drawn = frame.count(Op::Charset) + frame.count(Op::Text2D);
    // One check serves both passes: hidden wants exactly zero, visible wants at least one. The
    // number of texts is left open, so menu entries can be added without touching this test.
    EXPECT_EQ(drawn > 0, !hidden);
    for (const auto& record : frame.records) {
      if (record.op == Op::Charset || record.op == Op::Text2D) {
        EXPECT_EQ(record.camera, scene(1)->getCamera());
      }
    }
  }
  // Both flags are static and outlive this test. A menu left visible would add its draws to the 2D
  // phase of tests run later in the same process, such as the exact call list of
  // GameFramePhasesInOrder.
  DebugMenuMenu::m_hideMenu = true;
  DebugMenuMenu::m_toReset = true;
}

TEST_F(RWFrame, LevelRenderSettings) {
  RWWrapper* rw = start();
  RwCamera* camera = scene(0)->getCamera();
  // fognear is read only in rows with fog. Level 1000 expects the values of level 0, so a number
  // far beyond the table has to fall back to row 0 and must not be used as an index.
  const struct {
    bool inGame;
    unsigned level;
    float farclip;
    RwRGBA colour;
    bool fog;
    float fognear;
  } cases[] = {
      {false, 5, 12000.0f, {0, 0, 0, 255}, false, 0.0f},  // outside a game: row 0
      {true, 0, 12000.0f, {0, 0, 0, 255}, false, 0.0f},
      {true, 1, 10000.0f, {100, 100, 125, 255}, true, 570.0f},
      {true, 5, 6000.0f, {5, 5, 10, 255}, true, 300.0f},
      {true, 8, 8000.0f, {0, 0, 0, 255}, false, 0.0f},
      {true, 10, 5000.0f, {0, 32, 10, 255}, true, 1500.0f},
      {true, 11, 6000.0f, {10, 15, 10, 255}, true, 2000.0f},
      {true, 12, 10000.0f, {255, 255, 255, 255}, true, 500.0f},
      {true, 13, 32000.0f, {20, 30, 30, 255}, true, 500.0f},
      {true, 19, 6500.0f, {0, 0, 0, 255}, false, 0.0f},
      {true, 24, 10000.0f, {255, 255, 255, 255}, true, 500.0f},
      {true, 25, 12000.0f, {0, 0, 0, 255}, false, 0.0f},
      {true, 26, 12000.0f, {0, 0, 0, 255}, false, 0.0f},
      {true, 1000, 12000.0f, {0, 0, 0, 255}, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "in game " << c.inGame << ", level " << c.level);
    rw->setInGame(c.inGame);
    rw->setLevelNumber(c.level);
    // Distance 1 and colour 0 are markers that no fog row produces. Where fog is on they must have
    // been replaced; where it is off they must still be there, which shows that the begin left
    // both settings alone.
    RwCameraSetFogDistance(camera, 1.0f);
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, nullptr);
    rwhost::recorder().reset();
    rw->beginRenderUpdate(true);
    EXPECT_TRUE(rw->getCameraUpdateFlag());
    EXPECT_EQ(RwCameraGetNearClipPlane(camera), 30.0f);
    EXPECT_EQ(RwCameraGetFarClipPlane(camera), c.farclip);
    EXPECT_EQ(renderState(rwRENDERSTATEFOGENABLE), c.fog ? 1u : 0u);
    const RwUInt32 packed = 0xff000000u | (RwUInt32{c.colour.red} << 16) | (RwUInt32{c.colour.green} << 8) | c.colour.blue;
    if (c.fog) {
      EXPECT_EQ(renderState(rwRENDERSTATEFOGTYPE), static_cast<RwUInt32>(rwFOGTYPELINEAR));
      EXPECT_EQ(renderState(rwRENDERSTATEFOGCOLOR), packed);
      EXPECT_EQ(RwCameraGetFogDistance(camera), c.fognear);
    } else {
      EXPECT_EQ(renderState(rwRENDERSTATEFOGCOLOR), 0u);
      EXPECT_EQ(RwCameraGetFogDistance(camera), 1.0f);
    }
    const auto& frame = rwhost::recorder().current();
    ASSERT_FALSE(frame.records.empty());
    EXPECT_EQ(frame.records[0].op, Op::Clear);
    EXPECT_EQ(frame.records[0].clearMode, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    EXPECT_EQ(frame.records[0].colour.red, c.colour.red);
    EXPECT_EQ(frame.records[0].colour.green, c.colour.green);
    EXPECT_EQ(frame.records[0].colour.blue, c.colour.blue);
    rw->endRenderUpdate();
    EXPECT_EQ(renderState(rwRENDERSTATEFOGENABLE), 0u);
  }
  // In every row the fog colour is the background colour, and the near
  // plane is 30.
  for (const level_settings& row : settings) {
    EXPECT_EQ(row.nearclip, 30.0f);
    EXPECT_EQ(std::memcmp(&row.bkcolor, &row.fogcolor, sizeof row.bkcolor), 0);
  }
}

TEST_F(RWFrame, PhasesWithoutClearAndWithFailedBegins) {
  RWWrapper* rw = start();
  rwhost::recorder().reset();
  rw->beginRenderUpdate(false);
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(true);
  rw->end2dRenderUpdate();
  rw->beginParallelRenderUpdate(true);
  rw->endParallelRenderUpdate();
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.count(Op::Clear), 2);
  for (const auto& record : frame.records)
    if (record.op == Op::Clear) {
      // The two clears are told apart by camera and not by order: the 2D camera clears to a blue
      // of 50, the parallel camera to 0.
      const bool flat = record.camera == scene(1)->getCamera();
      EXPECT_TRUE(flat || record.camera == scene(2)->getCamera());
      EXPECT_EQ(record.colour.blue, flat ? 50 : 0);
      EXPECT_EQ(record.colour.alpha, 255);
    }

  // A begin that fails leaves the flag down; the end then ends nothing.
  host::faultArm("RwCameraBeginUpdate", 3);
  host::traceEnable(true);
  for (int phase = 0; phase < 3; ++phase) {
    if (phase == 0) rw->beginRenderUpdate(false);
    if (phase == 1) rw->beginParallelRenderUpdate(false);
    if (phase == 2) rw->begin2dRenderUpdate(false);
    EXPECT_FALSE(rw->getCameraUpdateFlag());
    if (phase == 0) rw->endRenderUpdate();
    if (phase == 1) rw->endParallelRenderUpdate();
    if (phase == 2) rw->end2dRenderUpdate();
  }
  EXPECT_EQ(countPrefix(takeTrace(), "RwCameraEndUpdate("), 0);
}

TEST_F(RWFrame, ResourceArenaOverrunIsReported) {
  RWWrapper* rw = start();
  // A world whose one sector takes 36 bytes of the arena when drawn.
  const RwBBox box = {{100, 100, 100}, {-100, -100, -100}};
  RpWorld* zone = rwhost::worldCreateWithSectors(&box, 1);
  const RwV3d vertices[3] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
  const RpTriangle triangle = {{0, 1, 2}, 0};
  rwhost::worldSectorSetTriangles(rwhost::worldSector(zone, 0), vertices, 3, &triangle, 1);
  rw->CreateWorld(0, zone);
  // 36 is the edge case: usage equal to the size prints nothing, so the report needs usage greater
  // than size. With 16 the same 36 bytes no longer fit and the line appears.
  for (RwInt32 size : {36, 16}) {
    RwResourcesSetArenaSize(static_cast<RwUInt32>(size));
    rw->beginRenderUpdate(true);
    rw->renderEntireWorld();
    testing::internal::CaptureStdout();
    rw->endRenderUpdate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), size == 16 ? "size = 16, usage = 36\n" : "");
    rw->doRender();
  }
}

// Frames are let go at 30 per second with the rule on, 60 without.
TEST_F(RWFrame, ThirtyAndSixtyFramesPerSecond) {
  RWWrapper* rw = start();
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    rw->set_ToKeep30fps(keep);
    rw->doRender();  // start from a frame just let go
    const uint64_t first = host::clockVBlankCount();
    for (int i = 0; i < 30; ++i) gameFrame(rw);
    // Thirty frames at two blanks each make 60; at one blank each they make 30.
    EXPECT_EQ(host::clockVBlankCount() - first, keep ? 60u : 30u);
  }

  // With the rule on: a frame that took one blank waits for a second one;
  // a frame that took three blanks waits only for its flip.
  rw->set_ToKeep30fps(true);
  rw->doRender();
  EXPECT_EQ(QuimblesVSyncCount.load(), 0u);
  uint64_t before = host::clockVBlankCount();
  host::clockAdvanceToNextVBlank();
  rw->doRender();
  // One blank passed before the call and one inside it: the wait for the second blank is also the
  // wait for the flip.
  EXPECT_EQ(host::clockVBlankCount() - before, 2u);
  EXPECT_EQ(QuimblesVSyncCount.load(), 0u);
  before = host::clockVBlankCount();
  for (int i = 0; i < 3; ++i) host::clockAdvanceToNextVBlank();
  rw->doRender();
  // Three blanks before the call already meet the minimum of two, so the flip adds the fourth and
  // nothing more is waited for.
  EXPECT_EQ(host::clockVBlankCount() - before, 4u);
  EXPECT_EQ(QuimblesVSyncCount.load(), 0u);
}

TEST_F(RWFrame, PVSCullsSectorsAndAtomics) {
  RWWrapper* rw = start();
  // Three sectors along x; from sector 0 only sector 1 can be seen.
  const RwBBox boxes[3] = {{{100, 100, 100}, {0, -100, -100}},
                           {{200, 100, 100}, {100, -100, -100}},
                           {{300, 100, 100}, {200, -100, -100}}};
  RpWorld* zone = rwhost::worldCreateWithSectors(boxes, 3);
  const RwV3d vertices[3] = {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}};
  const RpTriangle triangle = {{0, 1, 2}, 0};
  for (int i = 0; i < 3; ++i)
    rwhost::worldSectorSetTriangles(rwhost::worldSector(zone, i), vertices, 3, &triangle, 1);
  // Visibility is set per pair, seen from and seen. The pair 0 to 2 stays unset, so sector 2 is
  // culled; sector 0 needs no mark of its own to be drawn.
  rwhost::worldSetSectorVisible(zone, 0, 1, true);
  rw->DestroyWorld(0, false);
  rw->CreateWorld(0, zone);

  // Two atomics: one in the visible sector in front of the camera, one in
  // the hidden sector. The first has its own render callback before the
  // PVS callback is installed: that callback renders every atomic.
  static int ownRenders = 0;
  // A member function of a local struct cannot use an automatic variable of the test, so the
  // counter is static; the reset makes a repeated run in one process start from 0.
  ownRenders = 0;
  struct Own {
    static RpAtomic* render(RpAtomic* atomic) {
      ++ownRenders;
      return atomic;
    }
  };
  RpClump* clump = RpClumpCreate();
  RwFrame* clumpFrame = RwFrameCreate();
  RpClumpSetFrame(clump, clumpFrame);
  RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
  RpGeometryLock(geometry, 0);
  for (int i = 0; i < 3; ++i) RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0))[i] = vertices[i];
  RpGeometryGetTriangles(geometry)[0] = triangle;
  RpGeometryUnlock(geometry);
  RpAtomic* atomics[2];
  // x = 150 lies in sector 1 (100 to 200) and x = 250 in sector 2 (200 to 300). The clump's frame
  // is left at identity, so these are also the world positions.
  const RwV3d places[2] = {{150, 0, 0}, {250, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    atomics[i] = RpAtomicCreate();
    RwFrame* frame = RwFrameCreate();
    RwFrameTranslate(frame, &places[i], rwCOMBINEREPLACE);
    RwFrameAddChild(clumpFrame, frame);
    RpAtomicSetFrame(atomics[i], frame);
    RpAtomicSetGeometry(atomics[i], geometry, 0);
    RpClumpAddAtomic(clump, atomics[i]);
  }
  RpGeometryDestroy(geometry);
  RpAtomicSetRenderCallBack(atomics[0], Own::render);
  for (RpAtomic* atomic : atomics) InstallPVSRenderCallback(atomic, nullptr);
  // atomics[1] was installed second and had another callback; that must not replace the one saved
  // from atomics[0].
  EXPECT_EQ(DefaultAtomicRenderCallback, &Own::render);
  EXPECT_EQ(RpAtomicGetRenderCallBack(atomics[1]), &PVSAtomicRenderCallback);
  RpWorldAddClump(zone, clump);

  // The camera stands in sector 0 looking along +x.
  RwCamera* camera = scene(0)->getCamera();
  const RwV3d up = {0, 1, 0};
  // A camera looks along +z at first, and 90 degrees about +y turns that to +x. The rotation
  // replaces the matrix, so it has to come before the move: the other way round it would wipe out
  // the position (50, 0, 0).
  RwFrameRotate(RwCameraGetFrame(camera), &up, 90.0f, rwCOMBINEREPLACE);
  const RwV3d at = {50, 0, 0};
  RwFrameTranslate(RwCameraGetFrame(camera), &at, rwCOMBINEPOSTCONCAT);

  rwhost::recorder().reset();
  host::traceEnable(true);
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  const std::vector<std::string> lines = takeTrace();
  EXPECT_EQ(countPrefix(lines, "RpPVSSetViewPosition(world4, (50, 0, 0))"), 1);
  std::vector<int> sectors;
  for (const auto& mesh : rwhost::recorder().current().meshes)
    if (mesh.sector) sectors.push_back(rwhost::worldSectorIndex(mesh.sector));
  EXPECT_EQ(sectors, (std::vector<int>{0, 1}));
  // Only the atomic in the visible sector is rendered, through the saved
  // callback.
  EXPECT_EQ(ownRenders, 1);
  rw->DestroyWorld(0, false);
  RpClumpDestroy(clump);
}

TEST_F(RWFrame, WorldWithoutPVSIsNotCulled) {
  RWWrapper* rw = start();
  host::traceEnable(true);
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  const std::vector<std::string> lines = takeTrace();
  // world1 carries no visibility data, so the view position call is left out and the world is
  // still drawn once, whole.
  EXPECT_EQ(countPrefix(lines, "RpPVSSetViewPosition("), 0);
  EXPECT_EQ(countPrefix(lines, "RpWorldRender(world1)"), 1);
}

}  // namespace
