// The graphics kit's object model: engine plug-ins and video modes, frames
// and matrices, rasters and cameras, the frustum test, worlds and PVS,
// clumps, render states, the recorder's draw list, the swap on the virtual
// clock, the console driver's extras and fault injection.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RwKitFixture.h"
#include "rwfreelist.h"
#include "rwmemory.h"

namespace {

void expectV3d(const RwV3d& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

// ---- engine ---------------------------------------------------------------------------------------------------
std::vector<std::string>* g_pluginLog;
void* constructA(void* o, RwInt32 offset, RwInt32) {
  g_pluginLog->push_back("A+" + std::to_string(offset));
  static_cast<char*>(o)[offset] = 'A';
  return o;
}
void* destructA(void* o, RwInt32, RwInt32) {
  g_pluginLog->push_back("A-");
  return o;
}
void* constructB(void* o, RwInt32 offset, RwInt32) {
  g_pluginLog->push_back("B+" + std::to_string(offset));
  return o;
}
void* destructB(void* o, RwInt32, RwInt32) {
  g_pluginLog->push_back("B-");
  return o;
}
void* failing(void*, RwInt32, RwInt32) {
  g_pluginLog->push_back("C+");
  return nullptr;
}

TEST(RwEngine, PluginsConstructAtOpenAndDestructInReverseAtClose) {
  std::vector<std::string> log;
  g_pluginLog = &log;
  rwhost::reset();
  ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
  EXPECT_EQ(RwEngineRegisterPlugin(48, 0x430, constructA, destructA), 0);
  EXPECT_EQ(RwEngineRegisterPlugin(8, 0x431, constructB, destructB), 48);
  EXPECT_EQ(RwEngineRegisterPlugin(8, 0x431, constructB, destructB), -1);  // id taken
  EXPECT_EQ(RwEngineGetPluginOffset(0x431), 48);
  EXPECT_EQ(RwEngineInstance(), nullptr);
  ASSERT_TRUE(RwEngineOpen(nullptr));
  EXPECT_EQ(static_cast<char*>(RwEngineInstance())[0], 'A');
  EXPECT_EQ(RwEngineRegisterPlugin(8, 0x432, constructB, destructB), -1);  // too late
  ASSERT_TRUE(RwEngineClose());
  EXPECT_EQ(log, (std::vector<std::string>{"A+0", "B+48", "B-", "A-"}));

  // A constructor that fails fails the open; the ones before are undone.
  log.clear();
  ASSERT_TRUE(RwEngineTerm());
  ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
  RwEngineRegisterPlugin(16, 0x430, constructA, destructA);
  RwEngineRegisterPlugin(16, 0x433, failing, nullptr);
  EXPECT_FALSE(RwEngineOpen(nullptr));
  EXPECT_EQ(rwhost::engineState(), rwhost::EngineState::Initialised);
  EXPECT_EQ(log, (std::vector<std::string>{"A+0", "C+", "A-"}));
  rwhost::reset();
}

// The kit allocates through the memory functions the game hands over.
int g_mallocs = 0, g_frees = 0;
void* countingMalloc(size_t size) {
  ++g_mallocs;
  return std::malloc(size);
}
void countingFree(void* p) {
  g_frees += p != nullptr;
  std::free(p);
}
void* countingRealloc(void* p, size_t size) { return std::realloc(p, size); }
void* countingCalloc(size_t n, size_t size) { return std::calloc(n, size); }

TEST(RwEngine, TheKitAllocatesThroughTheGivenMemoryFunctions) {
  static const RwMemoryFunctions table = {countingMalloc, countingFree, countingRealloc, countingCalloc};
  rwhost::reset();
  g_mallocs = g_frees = 0;
  ASSERT_TRUE(RwEngineInit(&table, 0, 0));
  RwCamera* camera = RwCameraCreate();
  RwRaster* display = RwRasterCreate(512, 448, 16, rwRASTERTYPECAMERA);
  const int made = g_mallocs;
  EXPECT_EQ(made, 2);
  // Display memory is not the game's: locking a camera raster takes nothing
  // from its functions.
  ASSERT_NE(RwRasterLock(display, 0, rwRASTERLOCKWRITE), nullptr);
  EXPECT_EQ(g_mallocs, made);
  RwRasterUnlock(display);
  void* block = RwMalloc(100);
  RwFree(block);
  RwCameraDestroy(camera);
  RwRasterDestroy(display);
  EXPECT_EQ(g_mallocs, made + 1);
  EXPECT_EQ(g_frees, g_mallocs);
  rwhost::reset();
}

TEST_F(RwKit, VideoModesAreOfferedAndChosenBeforeStart) {
  const int count = RwEngineGetNumVideoModes();
  ASSERT_GE(count, 5);
  int exactlyInterlaced = 0;
  for (int i = 0; i < count; ++i) {
    RwVideoMode mode;
    ASSERT_TRUE(RwEngineGetVideoModeInfo(&mode, i));
    exactlyInterlaced += mode.width == 512 && mode.height == 448 && mode.depth == 16 && mode.flags == 0x13;
  }
  EXPECT_EQ(exactlyInterlaced, 1);
  RwVideoMode mode;
  EXPECT_EQ(RwEngineGetVideoModeInfo(&mode, count), nullptr);
  EXPECT_EQ(RwEngineGetCurrentVideoMode(), 3);
  EXPECT_FALSE(RwEngineSetVideoMode(0));  // started: too late

  // A camera raster of depth 0 takes the mode's depth; a z raster gets 32.
  RwRaster* camera = RwRasterCreate(16, 16, 0, rwRASTERTYPECAMERA);
  RwRaster* z = RwRasterCreate(16, 16, 0, rwRASTERTYPEZBUFFER);
  EXPECT_EQ(RwRasterGetDepth(camera), 16);
  EXPECT_EQ(RwRasterGetDepth(z), 32);
  RwRasterDestroy(camera);
  RwRasterDestroy(z);

  // Tests may offer another list; it applies from the next open.
  const RwVideoMode only[] = {{320, 240, 32, rwVIDEOMODEEXCLUSIVE, 60, rwRASTERFORMAT8888}};
  rwhost::setVideoModes(only, 1);
  RwEngineStop();
  RwEngineClose();
  ASSERT_TRUE(RwEngineOpen(nullptr));
  EXPECT_EQ(RwEngineGetNumVideoModes(), 1);
  EXPECT_EQ(RwEngineGetCurrentVideoMode(), 0);
  ASSERT_TRUE(RwEngineStart());
}

// Every creation and start-up call of the kit fails when a fault is armed on
// its name, and only once.
TEST_F(RwKit, StartUpAndCreationCallsCanBeFailed) {
  RwCamera* camera = makeCamera();
  struct Case {
    const char* name;
    std::function<bool()> call;
  };
  const std::vector<Case> cases = {
      {"RwCameraCreate", [] { RwCamera* c = RwCameraCreate(); return c && RwCameraDestroy(c); }},
      {"RwRasterCreate", [] { RwRaster* r = RwRasterCreate(4, 4, 0, rwRASTERTYPECAMERA); return r && RwRasterDestroy(r); }},
      {"RwFrameCreate", [] { RwFrame* f = RwFrameCreate(); return f && RwFrameDestroy(f); }},
      {"RpLightCreate", [] { RpLight* l = RpLightCreate(rpLIGHTAMBIENT); return l && RpLightDestroy(l); }},
      {"RpWorldCreate", [] { RwBBox b{{1, 1, 1}, {0, 0, 0}}; RpWorld* w = RpWorldCreate(&b); return w && RpWorldDestroy(w); }},
      {"Rt2dOpen", [camera] { return Rt2dOpen(camera) != FALSE; }},
      {"Rt2dBrushCreate", [] { Rt2dBrush* b = Rt2dBrushCreate(); return b && Rt2dBrushDestroy(b); }},
      {"RtCharsetCreate", [] { RwRGBA c{1, 2, 3, 4}; RtCharset* s = RtCharsetCreate(&c, &c); return s && RtCharsetDestroy(s); }},
      {"RwCameraBeginUpdate", [camera] { return RwCameraBeginUpdate(camera) && RwCameraEndUpdate(camera); }},
      {"sweOpenLocalPkt", [] { return sweOpenLocalPkt(SWE_LPS_CONT, 2) != nullptr; }},
      {"RwStreamOpen", [] { RwMemory m{nullptr, 0}; RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &m); return s && RwStreamClose(s, nullptr); }},
      {"RwFreeListCreate", [] { RwFreeList* f = RwFreeListCreate(16, 4, 0); return f && RwFreeListDestroy(f); }},
      {"RwResourcesSetArenaSize", [] { return RwResourcesSetArenaSize(1024) != FALSE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host::faultArm(c.name));
    EXPECT_FALSE(c.call());
    EXPECT_EQ(host::faultFailedCount(c.name), 1);
    EXPECT_TRUE(c.call());
  }
  Rt2dClose();
  destroyCamera(camera);

  // The lifecycle and the plug-in attachments of this family likewise.
  for (const char* step : {"RwEngineInit", "RpDMorphPluginAttach", "RpParticlesPluginAttach", "RpPVSPluginAttach",
                           "RpCollisionPluginAttach", "RwEngineOpen", "RwEngineStart"}) {
    SCOPED_TRACE(step);
    rwhost::reset();
    host::faultArm(step);
    bool failed = !RwEngineInit(nullptr, 0, 0);
    failed = failed || !RpDMorphPluginAttach() || !RpParticlesPluginAttach() || !RpPVSPluginAttach() ||
             !RpCollisionPluginAttach() || !RwEngineOpen(nullptr) || !RwEngineStart();
    EXPECT_TRUE(failed);
    host::faultClear();
  }
  rwhost::reset();
}

// ---- frames and matrices --------------------------------------------------------------------------------------------
TEST(RwMatrixMaths, RotationMultiplicationAndInverse) {
  RwMatrix m;
  const RwV3d z{0, 0, 1};
  RwMatrixSetIdentity(&m);
  RwMatrixRotate(&m, &z, 90.0f, rwCOMBINEREPLACE);
  RwV3d p{1, 0, 0};
  RwV3dTransformPoints(&p, &p, 1, &m);
  expectV3d(p, 0, 1, 0);  // right-handed: x turns into y

  // Post-concatenation applies after: rotate, then translate.
  const RwV3d t{10, 0, 0};
  RwMatrixTranslate(&m, &t, rwCOMBINEPOSTCONCAT);
  p = {1, 0, 0};
  RwV3dTransformPoints(&p, &p, 1, &m);
  expectV3d(p, 10, 1, 0);
  // Pre-concatenation applies before: translate, then rotate.
  RwMatrixSetIdentity(&m);
  RwMatrixRotate(&m, &z, 90.0f, rwCOMBINEREPLACE);
  RwMatrixTranslate(&m, &t, rwCOMBINEPRECONCAT);
  p = {1, 0, 0};
  RwV3dTransformPoints(&p, &p, 1, &m);
  expectV3d(p, 0, 11, 0);

  // The inverse undoes a scaled, rotated, moved matrix.
  const RwV3d s{2, 3, 4}, axis{1, 1, 0};
  RwMatrixScale(&m, &s, rwCOMBINEPOSTCONCAT);
  RwMatrixRotate(&m, &axis, 33.0f, rwCOMBINEPOSTCONCAT);
  RwMatrix inv, product;
  ASSERT_TRUE(RwMatrixInvert(&inv, &m));
  RwMatrixMultiply(&product, &m, &inv);
  expectV3d(product.right, 1, 0, 0);
  expectV3d(product.up, 0, 1, 0);
  expectV3d(product.at, 0, 0, 1);
  expectV3d(product.pos, 0, 0, 0);
  RwMatrix singular;
  RwMatrixSetIdentity(&singular);
  singular.at = {0, 0, 0};
  EXPECT_EQ(RwMatrixInvert(&inv, &singular), nullptr);
}

TEST_F(RwKit, FrameLTMFollowsTheHierarchy) {
  RwFrame* root = RwFrameCreate();
  RwFrame* child = RwFrameCreate();
  RwFrame* grandchild = RwFrameCreate();
  ASSERT_TRUE(RwFrameAddChild(root, child));
  ASSERT_TRUE(RwFrameAddChild(child, grandchild));
  EXPECT_EQ(RwFrameAddChild(grandchild, root), nullptr);  // no cycles
  EXPECT_EQ(RwFrameCount(root), 3);
  EXPECT_EQ(RwFrameGetRoot(grandchild), root);

  const RwV3d up{0, 1, 0}, move{0, 0, 5}, step{1, 0, 0};
  RwFrameTranslate(root, &move, rwCOMBINEREPLACE);
  RwFrameRotate(child, &up, 90.0f, rwCOMBINEREPLACE);
  RwFrameTranslate(grandchild, &step, rwCOMBINEREPLACE);
  // The grandchild's origin: one step along x, turned by the child (x -> -z),
  // then moved by the root.
  expectV3d(RwFrameGetLTM(grandchild)->pos, 0, 0, 4);
  // A matrix written directly is seen too.
  RwFrameGetMatrix(root)->pos = {0, 2, 0};
  RwFrameUpdateObjects(root);
  expectV3d(RwFrameGetLTM(grandchild)->pos, 0, 2, -1);

  // Destroying a frame leaves its children as roots and its objects without
  // a frame.
  RwCamera* camera = RwCameraCreate();
  RwCameraSetFrame(camera, child);
  EXPECT_EQ(rwhost::frameObjectCount(child), 1);
  RwFrameDestroy(child);
  EXPECT_EQ(RwCameraGetFrame(camera), nullptr);
  EXPECT_EQ(RwFrameGetParent(grandchild), nullptr);
  EXPECT_EQ(RwFrameCount(root), 1);
  expectV3d(RwFrameGetLTM(grandchild)->pos, 1, 0, 0);
  RwCameraDestroy(camera);
  RwFrameDestroy(root);
  RwFrameDestroy(grandchild);
}

// ---- rasters and cameras ---------------------------------------------------------------------------------------------
TEST_F(RwKit, SubRastersViewTheirParentsPixels) {
  RwRaster* parent = RwRasterCreate(64, 32, 32, rwRASTERTYPECAMERA);
  RwRaster* sub = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  RwRaster* wrongType = RwRasterCreate(0, 0, 0, rwRASTERTYPEZBUFFER);
  RwRect rect{48, 8, 100, 8};  // runs past the right edge: clipped
  EXPECT_EQ(RwRasterSubRaster(wrongType, parent, &rect), nullptr);
  ASSERT_EQ(RwRasterSubRaster(sub, parent, &rect), sub);
  EXPECT_EQ(RwRasterGetWidth(sub), 16);
  EXPECT_EQ(RwRasterGetHeight(sub), 8);
  EXPECT_EQ(RwRasterGetParent(sub), parent);
  EXPECT_EQ(RwRasterGetParent(parent), parent);
  RwInt16 x = 0, y = 0;
  RwRasterGetOffset(sub, &x, &y);
  EXPECT_EQ(x, 48);
  EXPECT_EQ(y, 8);

  RwUInt8* subPixels = RwRasterLock(sub, 0, rwRASTERLOCKWRITE);
  ASSERT_NE(subPixels, nullptr);
  EXPECT_EQ(RwRasterLock(sub, 0, rwRASTERLOCKWRITE), nullptr);  // locked once at a time
  subPixels[RwRasterGetStride(sub) * 2 + 4] = 0x5a;             // row 2, pixel 1 of the view
  RwRasterUnlock(sub);
  RwUInt8* pixels = RwRasterLock(parent, 0, rwRASTERLOCKREAD);
  EXPECT_EQ(pixels[RwRasterGetStride(parent) * 10 + 49 * 4], 0x5a);
  RwRasterUnlock(parent);

  RwRasterDestroy(parent);  // the view is emptied, not left dangling
  EXPECT_EQ(RwRasterGetWidth(sub), 0);
  EXPECT_EQ(RwRasterLock(sub, 0, rwRASTERLOCKREAD), nullptr);
  RwRasterDestroy(sub);
  RwRasterDestroy(wrongType);

  RwRaster* mipmapped = RwRasterCreate(16, 8, 32, rwRASTERTYPETEXTURE | rwRASTERFORMATMIPMAP);
  EXPECT_EQ(RwRasterGetNumLevels(mipmapped), 5);
  RwRasterDestroy(mipmapped);
}

TEST_F(RwKit, CameraUpdatesAreExclusiveAndNeedARaster) {
  RwCamera* a = makeCamera();
  RwCamera* b = makeCamera();
  RwCamera* bare = RwCameraCreate();
  EXPECT_EQ(RwCameraBeginUpdate(bare), nullptr);
  ASSERT_EQ(RwCameraBeginUpdate(a), a);
  EXPECT_EQ(RwCameraGetCurrentCamera(), a);
  EXPECT_EQ(RwCameraBeginUpdate(b), nullptr);
  EXPECT_EQ(RwCameraEndUpdate(b), nullptr);
  EXPECT_FALSE(RwCameraDestroy(a));  // not while in update
  EXPECT_EQ(RwCameraEndUpdate(a), a);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);
  EXPECT_EQ(RwCameraClear(bare, nullptr, rwCAMERACLEARZ), nullptr);
  RwCameraDestroy(bare);
  destroyCamera(a);
  destroyCamera(b);
}

struct FrustumCase {
  RwCameraProjection projection;
  RwV3d center;
  float radius;
  RwFrustumTestResult expected;
};

TEST_F(RwKit, FrustumSphereTest) {
  // The camera stands at (0, 0, -10) looking along +z; window 1 x 0.5,
  // clip planes 1 and 100.
  RwCamera* camera = makeCamera();
  const RwV3d back{0, 0, -10};
  RwFrameTranslate(RwCameraGetFrame(camera), &back, rwCOMBINEREPLACE);
  const RwV2d window{1.0f, 0.5f};
  RwCameraSetViewWindow(camera, &window);
  RwCameraSetNearClipPlane(camera, 1.0f);
  RwCameraSetFarClipPlane(camera, 100.0f);
  const FrustumCase cases[] = {
      {rwPERSPECTIVE, {0, 0, 0}, 1, rwSPHEREINSIDE},
      {rwPERSPECTIVE, {0, 0, -12}, 1, rwSPHEREOUTSIDE},   // behind the camera
      {rwPERSPECTIVE, {0, 0, -9.5f}, 1, rwSPHEREBOUNDARY},  // across the near plane
      {rwPERSPECTIVE, {0, 0, 95}, 10, rwSPHEREBOUNDARY},   // across the far plane
      {rwPERSPECTIVE, {12, 0, 0}, 1, rwSPHEREOUTSIDE},     // beyond x = z (10 units away)
      {rwPERSPECTIVE, {9.5f, 0, 0}, 1, rwSPHEREBOUNDARY},
      {rwPERSPECTIVE, {0, 6.5f, 0}, 1, rwSPHEREOUTSIDE},   // beyond y = z / 2
      {rwPERSPECTIVE, {0, 4, 0}, 0.5f, rwSPHEREINSIDE},
      {rwPARALLEL, {0, 0, 0}, 0.5f, rwSPHEREINSIDE},
      {rwPARALLEL, {0.8f, 0, 0}, 0.5f, rwSPHEREBOUNDARY},
      {rwPARALLEL, {3, 0, 50}, 1, rwSPHEREOUTSIDE},       // the window does not widen
  };
  for (const FrustumCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.center.x << "," << c.center.y << "," << c.center.z << " r" << c.radius);
    RwCameraSetProjection(camera, c.projection);
    const RwSphere sphere{c.center, c.radius};
    EXPECT_EQ(RwCameraFrustumTestSphere(camera, &sphere), c.expected);
  }
  // Turning the camera turns the frustum with it.
  const RwV3d up{0, 1, 0};
  RwCameraSetProjection(camera, rwPERSPECTIVE);
  RwFrameSetIdentity(RwCameraGetFrame(camera));
  RwFrameRotate(RwCameraGetFrame(camera), &up, 90.0f, rwCOMBINEREPLACE);  // now looking along +x
  const RwSphere ahead{{20, 0, 0}, 1}, behind{{0, 0, 20}, 1};
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &ahead), rwSPHEREINSIDE);
  EXPECT_EQ(RwCameraFrustumTestSphere(camera, &behind), rwSPHEREOUTSIDE);
  destroyCamera(camera);
}

// ---- worlds, PVS and clumps ------------------------------------------------------------------------------------------
std::vector<int>* g_sectorsDrawn;
RpWorldSector* countingSectorRender(RpWorldSector* sector) {
  g_sectorsDrawn->push_back(rwhost::worldSectorIndex(sector));
  return RpPVSWorldSectorVisible(sector) ? RpWorldSectorRender(sector) : sector;
}

TEST_F(RwKit, WorldsHoldCamerasLightsAndClumpsAndCullByPVS) {
  // Three sectors side by side along x; from sector 0 only sector 1 is
  // visible.
  const RwBBox boxes[] = {{{10, 10, 10}, {0, 0, 0}}, {{20, 10, 10}, {10, 0, 0}}, {{30, 10, 10}, {20, 0, 0}}};
  RpWorld* world = rwhost::worldCreateWithSectors(boxes, 3);
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(RpPVSQuery(world), nullptr);
  rwhost::worldSetSectorVisible(world, 0, 1, true);
  ASSERT_EQ(RpPVSQuery(world), world);
  ASSERT_EQ(RpPVSHook(world), world);

  RwCamera* camera = makeCamera();
  RpWorld* other = rwhost::worldCreateWithSectors(boxes, 1);
  RpWorldAddCamera(other, camera);
  RpWorldAddCamera(world, camera);  // moves
  EXPECT_EQ(rwhost::worldCameraCount(other), 0);
  EXPECT_EQ(rwhost::cameraWorld(camera), world);
  RpLight* light = RpLightCreate(rpLIGHTAMBIENT);
  RpWorldAddLight(world, light);
  EXPECT_EQ(RpLightGetWorld(light), world);

  const RwV3d inFirst{5, 5, 5};
  RpPVSSetViewPosition(world, &inFirst);
  EXPECT_TRUE(RpPVSWorldSectorVisible(rwhost::worldSector(world, 1)));
  EXPECT_FALSE(RpPVSWorldSectorVisible(rwhost::worldSector(world, 2)));

  // An atomic in the third sector is culled; moved into the second it shows.
  RpClump* clump = RpClumpCreate();
  RwFrame* frame = RwFrameCreate();
  RpClumpSetFrame(clump, frame);
  RpAtomic* atomic = RpAtomicCreate();
  RpGeometry* geometry = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS);
  RpGeometryLock(geometry, 0);
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0));
  v[0] = {-1, 0, 0};
  v[1] = {1, 0, 0};
  v[2] = {0, 1, 0};
  RpGeometryUnlock(geometry);
  RpAtomicSetGeometry(atomic, geometry, 0);
  RpGeometryDestroy(geometry);  // the atomic keeps its reference
  RpAtomicSetFrame(atomic, frame);
  RpClumpAddAtomic(clump, atomic);
  RpWorldAddClump(world, clump);
  const RwV3d third{25, 5, 5}, second{15, 5, 5};
  RwFrameTranslate(frame, &third, rwCOMBINEREPLACE);
  EXPECT_FALSE(RpPVSAtomicVisible(atomic));
  RwFrameTranslate(frame, &second, rwCOMBINEREPLACE);
  EXPECT_TRUE(RpPVSAtomicVisible(atomic));

  // Rendering walks the sectors through the world's callback, then draws
  // the atomics in view.
  std::vector<int> drawn;
  g_sectorsDrawn = &drawn;
  RpWorldSetSectorRenderCallBack(world, countingSectorRender);
  const RwV3d back{15, 5, -20};
  RwFrameTranslate(RwCameraGetFrame(camera), &back, rwCOMBINEREPLACE);
  RwCameraSetFarClipPlane(camera, 100.0f);
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RpWorldRender(world);
  RwCameraEndUpdate(camera);
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
  const auto& frame0 = rwhost::recorder().current();
  int sectors = 0, atomics = 0;
  for (const auto& mesh : frame0.meshes) {
    sectors += mesh.sector != nullptr;
    atomics += mesh.atomic == atomic;
  }
  EXPECT_EQ(sectors, 2);  // sector 2 is not visible from sector 0
  EXPECT_EQ(atomics, 1);

  // Unhooked, everything is visible; destroying the world releases its
  // members, which survive it.
  RpPVSUnhook(world);
  RwFrameTranslate(frame, &third, rwCOMBINEREPLACE);
  EXPECT_TRUE(RpPVSAtomicVisible(atomic));
  RpWorldDestroy(world);
  EXPECT_EQ(rwhost::cameraWorld(camera), nullptr);
  EXPECT_EQ(RpLightGetWorld(light), nullptr);
  EXPECT_EQ(RpClumpGetWorld(clump), nullptr);
  RpLightDestroy(light);
  RpClumpDestroy(clump);
  RpWorldDestroy(other);
  destroyCamera(camera);
}

RpAtomic* countAtomic(RpAtomic* atomic, void* data) {
  ++*static_cast<int*>(data);
  return atomic;
}

TEST_F(RwKit, ClumpClonesShareGeometryAndCopyFrames) {
  RpClump* clump = RpClumpCreate();
  RwFrame* root = RwFrameCreate();
  RwFrame* arm = RwFrameCreate();
  RwFrameAddChild(root, arm);
  const RwV3d armPos{0, 3, 0}, scale{2, 2, 2};
  RwFrameTranslate(arm, &armPos, rwCOMBINEREPLACE);
  RwFrameScale(root, &scale, rwCOMBINEREPLACE);
  RpClumpSetFrame(clump, root);
  RpGeometry* geometry = RpGeometryCreate(2, 0, 0);
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0));
  v[0] = {-1, 0, 0};
  v[1] = {1, 0, 0};
  RpGeometryUnlock(geometry);
  for (RwFrame* f : {root, arm}) {
    RpAtomic* a = RpAtomicCreate();
    RpAtomicSetFrame(a, f);
    RpAtomicSetGeometry(a, geometry, 0);
    RpClumpAddAtomic(clump, a);
  }
  RpGeometryDestroy(geometry);

  RpClump* copy = RpClumpClone(clump);
  ASSERT_NE(copy, nullptr);
  int count = 0;
  RpClumpForAllAtomics(copy, countAtomic, &count);
  EXPECT_EQ(count, 2);
  EXPECT_NE(RpClumpGetFrame(copy), root);
  EXPECT_EQ(RwFrameCount(RpClumpGetFrame(copy)), 2);
  RpAtomic* copiedArm = nullptr;
  RpClumpForAllAtomics(copy, [](RpAtomic* a, void* out) -> RpAtomic* {
    *static_cast<RpAtomic**>(out) = a;
    return a;
  }, &copiedArm);
  EXPECT_EQ(RpAtomicGetGeometry(copiedArm), geometry);
  // The world sphere follows the copied hierarchy: centre (0, 3, 0) scaled
  // by 2, radius 1 scaled by 2.
  const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(copiedArm);
  expectV3d(sphere->center, 0, 6, 0);
  EXPECT_FLOAT_EQ(sphere->radius, 2.0f);

  RpClumpDestroy(clump);  // the copy and the shared geometry live on
  EXPECT_EQ(RpGeometryGetNumVertices(RpAtomicGetGeometry(copiedArm)), 2);
  RpClumpDestroy(copy);
}

// ---- render states and the recorder ------------------------------------------------------------------------------------
TEST_F(RwKit, RenderStatesRoundTripAndTravelWithEachPrimitive) {
  RwUInt32 value = 0;
  ASSERT_TRUE(RwRenderStateGet(rwRENDERSTATESRCBLEND, &value));
  EXPECT_EQ(value, static_cast<RwUInt32>(rwBLENDSRCALPHA));
  EXPECT_FALSE(RwRenderStateSet(static_cast<RwRenderState>(99), nullptr));

  RwRaster* texture = RwRasterCreate(8, 8, 32, rwRASTERTYPETEXTURE);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, texture);
  RwRaster* read = nullptr;
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &read);
  EXPECT_EQ(read, texture);

  RwCamera* camera = makeCamera();
  RwIm3DVertex vertices[3] = {};
  EXPECT_EQ(RwIm3DTransform(vertices, 3, nullptr, 0), nullptr);  // no camera in update
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  ASSERT_TRUE(RwIm3DTransform(vertices, 3, nullptr, 0));
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);  // same states: the same block
  RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(TRUE));
  RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(uintptr_t{0xff646496}));
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
  RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, nullptr);
  RwIm3DRenderPrimitive(rwPRIMTYPETRILIST);
  RwIm3DEnd();
  RwCameraEndUpdate(camera);

  const auto& f = rwhost::recorder().current();
  std::vector<uint32_t> blocks;
  for (const auto& r : f.records)
    if (r.op == rwhost::RecorderDevice::Op::Im3D) blocks.push_back(r.states);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], blocks[1]);
  EXPECT_NE(blocks[1], blocks[2]);
  EXPECT_NE(blocks[2], blocks[3]);
  const auto& fogged = f.states[blocks[2]];
  EXPECT_EQ(fogged.textureRaster, texture);
  EXPECT_EQ(fogged.values[rwRENDERSTATEFOGENABLE], 1u);
  EXPECT_EQ(fogged.values[rwRENDERSTATEFOGCOLOR], 0xff646496u);
  EXPECT_EQ(fogged.sky[rpSKYRENDERSTATEDITHER], 1u);
  EXPECT_EQ(f.states[blocks[3]].sky[rpSKYRENDERSTATEDITHER], 0u);
  destroyCamera(camera);
  RwRasterDestroy(texture);
}

// An indexed batch is drawn only when every index names one of its
// vertices: one past the last anywhere in a long list (in the runs of
// eight the check takes together, in the rest, at either end, the largest
// index there is) refuses the draw; an index list up to the last vertex and
// any lengths around the runs draw, with their indices recorded whole.
TEST_F(RwKit, AnIndexedBatchIsRefusedWhenAnyIndexIsPastItsVertices) {
  RwCamera* camera = makeCamera();
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  constexpr RwUInt32 kVertices = 40;
  std::vector<RwIm3DVertex> vertices(kVertices);
  for (RwUInt32 i = 0; i < kVertices; ++i) RwIm3DVertexSetPos(&vertices[i], static_cast<float>(i), 0, 0);
  struct Case {
    int length;
    int at;  // where the bad index goes (-1: none)
    RwImVertexIndex bad;
  };
  const std::vector<Case> cases = {
      {1, -1, 0},  {7, -1, 0},  {8, -1, 0},   {9, -1, 0},   {31, -1, 0},    {64, -1, 0},
      {1, 0, 40},  {8, 0, 40},  {8, 7, 40},   {9, 8, 40},   {31, 30, 41},   {31, 13, 40},
      {64, 63, 40}, {64, 0, 0xffff}, {17, 16, 0x8000}, {24, 5, 0x7fff}};
  for (const Case& c : cases) {
    std::vector<RwImVertexIndex> indices(static_cast<size_t>(c.length));
    for (int i = 0; i < c.length; ++i) indices[static_cast<size_t>(i)] = static_cast<RwImVertexIndex>((i * 7 + 3) % kVertices);
    if (c.at < 0 && c.length > 1) indices[static_cast<size_t>(c.length / 2)] = kVertices - 1;
    if (c.at >= 0) indices[static_cast<size_t>(c.at)] = c.bad;
    rwhost::recorder().reset();
    ASSERT_TRUE(RwIm3DTransform(vertices.data(), kVertices, nullptr, 0));
    const bool drawn = RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices.data(), c.length);
    EXPECT_EQ(drawn, c.at < 0) << "length " << c.length << ", bad index at " << c.at;
    EXPECT_TRUE(RwIm3DEnd());
    const auto& f = rwhost::recorder().current();
    if (c.at < 0) {
      ASSERT_EQ(f.records.size(), 1u);
      const auto& r = f.records[0];
      ASSERT_EQ(r.numIndices, static_cast<uint32_t>(c.length));
      EXPECT_TRUE(std::equal(indices.begin(), indices.end(), f.indices.begin() + r.firstIndex)) << c.length;
    } else {
      EXPECT_TRUE(f.records.empty()) << c.length;
    }
  }
  RwCameraEndUpdate(camera);
  destroyCamera(camera);
}

TEST_F(RwKit, RecorderKeepsTheDrawListOfEachFrame) {
  RwCamera* camera = makeCamera();
  const RwRGBA blue{0, 0, 50, 255};
  RwCameraClear(camera, &blue, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  ASSERT_TRUE(RwCameraBeginUpdate(camera));

  RwIm3DVertex line[2];
  RwIm3DVertexSetPos(&line[0], 1, 2, 3);
  RwIm3DVertexSetPos(&line[1], 4, 5, 6);
  RwIm3DVertexSetRGBA(&line[0], 128, 0, 0, 255);
  RwIm3DVertexSetRGBA(&line[1], 128, 0, 0, 255);
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  m.pos = {100, 0, 0};
  ASSERT_TRUE(RwIm3DTransform(line, 2, &m, 0));
  EXPECT_TRUE(RwIm3DRenderPrimitive(rwPRIMTYPELINELIST));
  const RwImVertexIndex bad[] = {0, 2};
  EXPECT_FALSE(RwIm3DRenderIndexedPrimitive(rwPRIMTYPELINELIST, bad, 2));
  EXPECT_TRUE(RwIm3DEnd());
  EXPECT_FALSE(RwIm3DRenderPrimitive(rwPRIMTYPELINELIST));  // the batch is over

  RwIm2DVertex quad[4] = {};
  for (int i = 0; i < 4; ++i) RwIm2DVertexSetScreenX(&quad[i], static_cast<float>(i));
  EXPECT_TRUE(RwIm2DRenderPrimitive(rwPRIMTYPETRIFAN, quad, 4));
  RwCameraEndUpdate(camera);

  const auto& rec = rwhost::recorder();
  using Op = rwhost::RecorderDevice::Op;
  std::vector<Op> ops;
  for (const auto& r : rec.current().records) ops.push_back(r.op);
  EXPECT_EQ(ops, (std::vector<Op>{Op::Clear, Op::BeginUpdate, Op::Im3D, Op::Im2D, Op::EndUpdate}));
  const auto& clear = rec.current().records[0];
  EXPECT_EQ(clear.colour.blue, 50);
  EXPECT_EQ(clear.clearMode, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  const auto& im3d = rec.current().records[2];
  EXPECT_EQ(im3d.count, 2u);
  EXPECT_EQ(rec.current().im3d[im3d.first].color, 0xff800000u);
  expectV3d(rec.current().worldPosition(im3d, 1), 104, 5, 6);
  EXPECT_EQ(rec.current().im2d[rec.current().records[3].first + 3].x, 3.0f);

  // Showing the raster ends the frame: the list moves to last().
  RwCameraShowRaster(camera, nullptr, 0);
  EXPECT_EQ(rec.framesShown(), 1u);
  EXPECT_EQ(rec.last().records.size(), 5u);
  EXPECT_TRUE(rec.current().records.empty());
  EXPECT_EQ(rec.lastShownRaster(), RwCameraGetRaster(camera));
  destroyCamera(camera);
}

// ---- the swap on the virtual clock ------------------------------------------------------------------------------------
uint64_t g_gameBlanks = 0;
int gameVBlank(int) {
  ++g_gameBlanks;
  return 0;
}

TEST_F(RwKit, AWaitingSwapAdvancesTheClockToTheNextVerticalBlank) {
  // The engine's start enabled the vertical-blank cause: a handler the game
  // adds runs on every blank without enabling it itself.
  g_gameBlanks = 0;
  AddIntcHandler(INTC_VBLANK_S, gameVBlank, 0);
  RwCamera* camera = makeCamera();
  EXPECT_EQ(host::clockNow(), 0u);
  RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
  EXPECT_EQ(host::clockNow(), host::clockVBlankTime(1));
  EXPECT_EQ(g_gameBlanks, 1u);
  RwCameraShowRaster(camera, nullptr, rwRASTERFLIPDONTWAIT);  // no wait: the clock stays
  EXPECT_EQ(host::clockNow(), host::clockVBlankTime(1));
  host::clockAdvance(host::kClockNsPerSecond / 100);  // part of a frame's work
  RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
  EXPECT_EQ(host::clockNow(), host::clockVBlankTime(2));
  EXPECT_EQ(g_gameBlanks, 2u);
  EXPECT_EQ(rwhost::skyVBlanks(), 2u);
  EXPECT_EQ(rwhost::skyFlips(), 3u);
  EXPECT_EQ(rwhost::skyWaitedFlips(), 2u);
  EXPECT_EQ(rwhost::recorder().framesShown(), 3u);

  // Stopped, the driver's handler is gone; the game's stays.
  RwEngineStop();
  host::clockAdvanceToNextVBlank();
  EXPECT_EQ(rwhost::skyVBlanks(), 2u);
  EXPECT_EQ(g_gameBlanks, 3u);
  RwEngineStart();
  destroyCamera(camera);
}

// ---- the console driver's extras ----------------------------------------------------------------------------------------
TEST_F(RwKit, LocalPacketWritesTheDitherMatrixRegister) {
  EXPECT_EQ(sweOpenLocalPkt(SWE_LPS_CONT, 0), nullptr);
  uint64_t* packet = sweOpenLocalPkt(SWE_LPS_CONT, -2);
  ASSERT_NE(packet, nullptr);
  // GIF tag: one loop, end of packet, packed, one A+D register.
  packet[0] = 1 | (uint64_t{1} << 15) | (uint64_t{1} << 60);
  packet[1] = 0xE;
  packet[2] = 0x6071243571603524ull;  // data
  packet[3] = 0x44;                   // DIMX
  EXPECT_EQ(rwhost::gsRegister(0x44), 0x6071243571603524ull);
  EXPECT_EQ(rwhost::gsRegisterWrites(0x44), 1);

  // A packed tag of two loops over two registers, the second not A+D.
  packet = sweOpenLocalPkt(SWE_LPS_CONT, 5);
  packet[0] = 2 | (uint64_t{1} << 15) | (uint64_t{2} << 60);
  packet[1] = 0x0E | (0x01 << 4);
  packet[2] = 0;
  packet[3] = 0x44;
  packet[6] = 7;
  packet[7] = 0x44;
  RwCamera* camera = makeCamera();
  RwCameraBeginUpdate(camera);  // the driver flushes the packet here
  RwCameraEndUpdate(camera);
  EXPECT_EQ(rwhost::gsRegister(0x44), 7u);
  EXPECT_EQ(rwhost::gsRegisterWrites(0x44), 3);
  destroyCamera(camera);
}

TEST_F(RwKit, DriverSettingsArePlainState) {
  sweMaxFlips = 1;
  _rwRxHeapInitialSize = 65536;
  _swePreAlloc = {750000, 10, 1};
  EXPECT_TRUE(RpSkySelectTrueTLClipper(FALSE));
  EXPECT_TRUE(RpSkySelectTrueTSClipper(TRUE));
  EXPECT_FALSE(rwhost::skyTrueTLClipper());
  EXPECT_TRUE(rwhost::skyTrueTSClipper());

  RwUInt32 dither = 99;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  EXPECT_EQ(dither, 1u);
  RpSkyRenderStateSet(rpSKYRENDERSTATEMAXMIPLEVELS, reinterpret_cast<void*>(uintptr_t{7}));
  RwUInt32 levels = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEMAXMIPLEVELS, &levels);
  EXPECT_EQ(levels, 7u);

  RwRaster* shadow = RwRasterCreate(64, 64, 16, rwRASTERTYPECAMERATEXTURE | rwRASTERFORMAT1555);
  EXPECT_EQ(RwRasterGetFormat(shadow), rwRASTERFORMAT1555);
  RpSkyTexCacheRasterLock(shadow, TRUE);
  EXPECT_TRUE(rwhost::skyTexCacheLocked(shadow));
  RpSkyTexCacheRasterLock(shadow, FALSE);
  EXPECT_FALSE(rwhost::skyTexCacheLocked(shadow));
  RwRasterDestroy(shadow);

  // The display registers start at the centred position.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sweDb.disp[i].display & 0xfff, 638u);
    EXPECT_EQ((sweDb.disp[i].display >> 12) & 0x7ff, 50u);
    EXPECT_EQ(tcaaDisp[i] & 0xfff, 636u);
  }

  // Suspended, the driver draws nothing and refuses camera updates.
  RwCamera* camera = makeCamera();
  ASSERT_TRUE(RpSkySuspend());
  EXPECT_EQ(RwCameraBeginUpdate(camera), nullptr);
  EXPECT_EQ(RpSkyResume(), 0);
  EXPECT_TRUE(RwCameraBeginUpdate(camera));
  RwCameraEndUpdate(camera);
  destroyCamera(camera);
}

TEST_F(RwKit, TheTraceNamesObjectsByTheirTags) {
  host::traceEnable(true);
  RwCamera* camera = RwCameraCreate();
  RwFrame* frame = RwFrameCreate();
  RwCameraSetFrame(camera, frame);
  RwRaster* raster = RwRasterCreate(512, 224, 0, rwRASTERTYPECAMERA);
  RwCameraSetRaster(camera, raster);
  RwCameraSetFarClipPlane(camera, 12000.0f);
  host::traceEnable(false);
  const std::vector<std::string> expected = {
      "RwCameraCreate(-> camera1)", "RwFrameCreate(-> frame1)", "RwCameraSetFrame(camera1, frame1)",
      "RwRasterCreate(512, 224, 0, 0x2 -> raster1)", "RwCameraSetRaster(camera1, raster1)",
      "RwCameraSetFarClipPlane(camera1, 12000)"};
  EXPECT_EQ(host::traceLines(), expected);
  RwCameraDestroy(camera);
  RwFrameDestroy(frame);
  RwRasterDestroy(raster);
}

TEST_F(RwKit, FreeListsReuseEntriesAndRefuseStrangers) {
  RwFreeList* list = RwFreeListCreate(10260, 10, 0);
  ASSERT_NE(list, nullptr);
  std::vector<void*> entries;
  for (int i = 0; i < 10; ++i) entries.push_back(RwFreeListAlloc(list));
  EXPECT_EQ(rwhost::freeListBlocks(list), 1);
  void* eleventh = RwFreeListAlloc(list);  // a second block
  EXPECT_EQ(rwhost::freeListBlocks(list), 2);
  EXPECT_EQ(rwhost::freeListEntriesInUse(list), 11);
  for (void* e : entries) ASSERT_NE(e, nullptr);
  std::memset(eleventh, 0xab, 10260);  // the whole entry is usable
  EXPECT_TRUE(RwFreeListFree(list, eleventh));
  EXPECT_TRUE(RwFreeListFree(list, entries[3]));
  EXPECT_EQ(RwFreeListFree(list, entries[3]), nullptr);  // twice
  int outside = 0;
  EXPECT_EQ(RwFreeListFree(list, &outside), nullptr);
  void* again = RwFreeListAlloc(list);
  EXPECT_TRUE(again == entries[3] || again == eleventh);
  RwFreeListDestroy(list);
}

}  // namespace
