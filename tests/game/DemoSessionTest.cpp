// The demo level through the RenderWare layer in a game session's order:
// the level's dictionary slot, the level package (built from data/demo with
// the built builder), texture reading from the models' image files, the
// dictionary written back, the mipmap settings; a second session that finds
// the written dictionary; then the two zones' worlds with a shadow falling
// on them, and a zone octree parsing its bytes from the package.
#include <cstdlib>
#include <string>
#include <vector>

#include "Animation.h"
#include "Base.h"
#include "CollisionOctree.h"
#include "HostFiles.h"
#include "Level.h"
#include "QuimblesLoadingScreen.h"
#include "RWLayerFixture.h"
#include "RWSceneGeometry.h"
#include "RWTextureRead.h"
#include "RWWad.h"
#include "SRBFilename.h"
#include "Shadow.h"
#include "WadFixture.h"
#include "rwanim.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

// Fixture that gives each test its own copy of the demo data and a separate write folder, so a
// dictionary saved by one test cannot reach the committed data or another test. Tests open a
// session with loadLevel() and close it with endLevel(); one test may run several sessions over
// the same folders.
class DemoSession : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    // The trailing "/." copies the contents of the demo folder into "data" instead of nesting the
    // folder inside it.
    const std::string copy = "cp -R '" + std::string(QUIMBLES_DEMO_DATA) + "/.' '" + m_tree.path("data") + "'";
    m_tree.makeFolder("data");
    ASSERT_EQ(std::system(copy.c_str()), 0);
    host::filesSetDataRoot(m_tree.path("data").c_str());
    host::filesSetWriteRoot(m_tree.path("write").c_str());
    start();
    // The singleton is killed first so that no state from an earlier test in the same process
    // carries over into the newly named level.
    Level::killInstance();
    Level::instance()->setName(ZSizedString<32>("dreskflr"));
  }
  void TearDown() override {
    Level::killInstance();
    BASE_CloseForTest();
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
    QuimblesLoadingScreen::destroyInstanceForTest();
  }
  // The trace lines that start with `prefix`.
  static std::vector<std::string> calls(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const std::string& line : trace)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  // Looks in slot 0 only and gives null for an unknown name, so a caller that passes the result
  // straight on relies on the texture being there.
  static RwTexture* texture(const char* name) {
    return RwTexDictionaryFindNamedTexture(RWWrapper::instance()->getTextureDictionary(0), name);
  }
  // The session's first steps: the dictionary slot, then the package.
  std::string loadLevel(std::vector<std::string>* trace) {
    RWWrapper* w = RWWrapper::instance();
    // The trace is emptied and switched on only around the two loading calls, so a second
    // session's trace holds none of the first session's image reads.
    host::traceClear();
    host::traceEnable(true);
    testing::internal::CaptureStdout();
    w->setTextureDictionary(0, "dreskflr");
    // The result is kept and checked after the capture ends; a failure message printed before that
    // would vanish into the captured text.
    const bool loaded = w->initializeWad(ZSizedString<16>("dreskflr"));
    const std::string out = testing::internal::GetCapturedStdout();
    host::traceEnable(false);
    EXPECT_TRUE(loaded);
    *trace = host::traceLines();
    return out;
  }
  // The session's last steps.
  static void endLevel() {
    // The reverse of loadLevel(): the package with its models goes first, then the dictionary
    // holding their textures.
    RWWrapper::instance()->destroyWad();
    RWWrapper::instance()->destroyTextureDictionary(0);
  }

  wadfix::TempTree m_tree;
};

// Must match the printed text to the letter, odd wording included. If it drifted, the check that
// the second session does not print it would pass without proving anything.
const char kCreatingNew[] = "Warning: where is no texture dictionary to load, creating new.\n";

// Runs two sessions over the same folders with a save between them. The printed warning, the
// buildingDic flag and the traced image reads tell whether a session built its dictionary or read
// it.
TEST_F(DemoSession, TheFirstLoadBuildsTheDictionaryAndTheSecondReadsIt) {
  RWWrapper* w = RWWrapper::instance();
  std::vector<std::string> trace;
  std::string out = loadLevel(&trace);
  EXPECT_NE(out.find(kCreatingNew), std::string::npos);
  EXPECT_TRUE(buildingDic);

  // Every record is served.
  for (const char* model : {"quimble", "crate", "lamp", "cl_ball"})
    EXPECT_NE(w->getModelResource(ZSizedString<16>(model)), nullptr) << model;
  unsigned int length = 0;
  EXPECT_NE(w->getDffResource(ZSizedString<16>("cl_ball"), &length), nullptr);
  EXPECT_GT(length, 0u);
  for (const char* animation : {"idle", "walk"}) {
    Animation* a = w->getAnimation(ZSizedString<16>(animation));
    ASSERT_NE(a, nullptr) << animation;
    EXPECT_NE(static_cast<SkeletonAnimation*>(a)->getpKeyFrames(), nullptr);
  }
  Animation* blink = w->getFacialAnim(ZSizedString<16>("blink"));
  ASSERT_NE(blink, nullptr);
  const auto* morph = static_cast<const RpDMorphAnimation*>(static_cast<FacialAnimation*>(blink)->getpKeyFrames());
  ASSERT_NE(morph, nullptr);
  // Stops the test unless there is exactly one target, since the next line indexes the first
  // entry.
  ASSERT_EQ(morph->numDMorphTargets, 1u);
  EXPECT_EQ(morph->frameLists[0].numFrames, 4u);
  for (const char* entity : {"quimble", "crate", "lamp"})
    EXPECT_NE(w->getEntityCollision(ZSizedString<16>(entity)), nullptr) << entity;
  EXPECT_NE(w->getEntityTriggerCollision(ZSizedString<16>("quimble")), nullptr);
  for (const char* zone : {"dreskflr_z1", "dreskflr_z2"}) {
    // Cleared for each zone, so a length left over from the previous call cannot satisfy the check
    // below.
    length = 0;
    EXPECT_NE(w->getLevelCollision(ZSizedString<16>(zone), &length), nullptr) << zone;
    EXPECT_GT(length, 0u);
  }
  for (const char* table : {"mipmaptable.txt", "uvtable.txt", "textureanimtable.txt"}) {
    ZGString name(table);
    EXPECT_NE(w->getTable(name), nullptr) << table;
  }

  // The models' textures came from their image files.
  EXPECT_EQ(calls(trace, "RwTextureGenerateMipmapName(\"quimble_body\", \"\", 0, 0x9004)").size(), 1u);
  RwRaster* body = RwTextureGetRaster(texture("quimble_body"));
  ASSERT_NE(body, nullptr);
  // Comparing with the whole mask requires both bits of 0x9000; a plain non-zero test would accept
  // either one alone.
  EXPECT_EQ(RwRasterGetFormat(body) & 0x9000, 0x9000);
  EXPECT_EQ(RwRasterGetNumLevels(body), 7);  // 64 x 64 down to 2 x 2
  RwRaster* eye = RwTextureGetRaster(texture("quimble_eye"));
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(RwRasterGetWidth(eye), 32);
  EXPECT_EQ(RwRasterGetHeight(eye), 32);
  EXPECT_EQ(RwRasterGetDepth(eye), 8);
  // Masked because the format word also carries the pixel format of the palette's entries.
  EXPECT_EQ(RwRasterGetFormat(eye) & rwRASTERFORMATPAL8, rwRASTERFORMATPAL8);
  ASSERT_NE(texture("crate_wood"), nullptr);
  EXPECT_STREQ(RwTextureGetMaskName(texture("crate_wood")), "crate_woodm");
  EXPECT_EQ(RwRasterGetDepth(RwTextureGetRaster(texture("ball_skin"))), 4);
  EXPECT_EQ(RwRasterGetFormat(RwTextureGetRaster(texture("lamp_glass"))) & rwRASTERFORMATPIXELFORMATMASK,
            rwRASTERFORMAT8888);
  // Both readers must have run here, otherwise finding no such calls in the second session would
  // mean nothing.
  EXPECT_FALSE(calls(trace, "RtPNGImageRead(").empty());
  EXPECT_FALSE(calls(trace, "RtBMPImageRead(").empty());

  // Written back under the write root; the mipmap settings applied.
  testing::internal::CaptureStdout();
  // Has to come before endLevel(), which destroys the dictionary in slot 0.
  w->saveTextureDictionary(0, "dreskflr");
  testing::internal::GetCapturedStdout();
  char written[host::kFilePathMax];
  SRBFilename saved("levels/dreskflr/dreskflr.dic");
  // Resolves the name as a read would, so this is the path the next session will load from.
  ASSERT_EQ(host::filesResolveRead(saved.getAsChar(), written, sizeof written), 0);
  EXPECT_EQ(std::string(written).rfind(m_tree.path("write"), 0), 0u);  // under the write root only
  EXPECT_FALSE(m_tree.exists("data/levels/dreskflr/dreskflr.dic"));
  EXPECT_TRUE(setKValue());
  // The walk covers the current dictionary while the checks below look in slot 0, so the two must
  // be the same dictionary at this point.
  RwTexDictionaryForAllTextures(RwTexDictionaryGetCurrent(), RWWrapper::mipmapDictionaryCallback, nullptr);
  EXPECT_EQ(RwTextureGetFilterMode(texture("crate_wood")), rwFILTERLINEARMIPLINEAR);
  EXPECT_EQ(RpSkyTextureGetMipmapK(texture("crate_wood")), -1.5f);
  EXPECT_EQ(RwTextureGetFilterMode(texture("quimble_eye")), rwFILTERLINEAR);  // nearest made linear
  endLevel();

  // The second session reads that dictionary and no image file.
  out = loadLevel(&trace);
  EXPECT_EQ(out.find(kCreatingNew), std::string::npos);
  EXPECT_FALSE(buildingDic);
  EXPECT_TRUE(calls(trace, "RtPNGImageRead(").empty());
  EXPECT_TRUE(calls(trace, "RtBMPImageRead(").empty());
  EXPECT_NE(texture("quimble_body"), nullptr);
  // The mipmap levels must survive being written and read back, as no image file is there to
  // rebuild them from.
  EXPECT_EQ(RwRasterGetNumLevels(RwTextureGetRaster(texture("quimble_body"))), 7);
  endLevel();
}

// Loads two zones one after the other into the same scene. The camera pointer must stay the same
// while the world changes, and one shadow, set up once on the first zone, must go on drawing on
// the second.
TEST_F(DemoSession, ZonesReplaceTheWorldUnderTheSameCameraAndTheShadowFollows) {
  std::vector<std::string> trace;
  loadLevel(&trace);
  RwCamera* camera = scene(0)->getCamera();

  // A shadow of the character's model, lit from above.
  RpLight* light = RpLightCreate(rpLIGHTDIRECTIONAL);
  RwFrame* lightFrame = RwFrameCreate();
  RwMatrix* m = RwFrameGetMatrix(lightFrame);
  // The axes must stay perpendicular and of one handedness: right (1, 0, 0) x up (0, 0, 1) = (0,
  // -1, 0), which is at, the direction the light shines.
  m->right = {1, 0, 0};
  m->up = {0, 0, 1};
  m->at = {0, -1, 0};
  // Needed after writing the axes directly: the matrix keeps flags about its contents, and a new
  // frame's matrix is still marked as identity.
  RwMatrixUpdate(m);
  RpLightSetFrame(light, lightFrame);
  // A clone, so that moving and destroying it leaves the package's own model untouched.
  RpClump* quimble = RpClumpClone(RWWrapper::instance()->getModelResource(ZSizedString<16>("quimble")));
  const RwV3d onHallFloor = {-250, 0, -250};
  RwFrameTranslate(RpClumpGetFrame(quimble), &onHallFloor, rwCOMBINEREPLACE);
  // Counts the immediate-mode vertices RenderShadow() draws. The recorder is reset after
  // UpdateShadow(), so nothing recorded during the update is counted.
  auto shadowVertices = [&](Shadow& shadow) {
    shadow.UpdateShadow();
    rwhost::recorder().reset();
    RwCameraBeginUpdate(camera);
    shadow.RenderShadow();
    RwCameraEndUpdate(camera);
    int n = 0;
    for (const auto& r : rwhost::recorder().current().records)
      if (r.op == rwhost::RecorderDevice::Op::Im3D) n += static_cast<int>(r.count);
    return n;
  };

  RWSceneGeometry hall, office;
  hall.setResourceReference(ZSizedString<16>("dreskflr_z1"));
  office.setResourceReference(ZSizedString<16>("dreskflr_z2"));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hall.load());
  std::string out = testing::internal::GetCapturedStdout();
  // Expected from the session's first zone load too, not only when one zone replaces another.
  EXPECT_NE(out.find(" warning!: world unloading occuring in RWSceneGeometry::load()"), std::string::npos);
  RpWorld* z1 = scene(0)->getWorld();
  ASSERT_NE(z1, nullptr);
  EXPECT_EQ(RpWorldGetNumWorldSectors(z1), 2);
  EXPECT_NE(RpPVSQuery(z1), nullptr);
  EXPECT_EQ(scene(0)->getCamera(), camera);
  // Two wall and floor materials plus four panels make 6. The assertion also guards the indexing
  // of materials 0 and 1 below.
  ASSERT_EQ(RpWorldGetNumMaterials(z1), 6);  // and the four monitor panels the world lists
  EXPECT_NE(texture("companel1_4"), nullptr);  // read from the level's texture folder
  EXPECT_NE(RpMaterialGetTexture(RpWorldGetMaterial(z1, 0)), nullptr);  // floor_tiles
  EXPECT_NE(RpMaterialGetTexture(RpWorldGetMaterial(z1, 1)), nullptr);  // wall_paper
  EXPECT_EQ(RwRasterGetNumLevels(RwTextureGetRaster(texture("floor_tiles"))), 6);  // listed: 32 x 32 to 1 x 1
  EXPECT_EQ(RwRasterGetNumLevels(RwTextureGetRaster(texture("wall_paper"))), 1);   // K = 0: not listed
  EXPECT_EQ(RwRasterGetDepth(RwTextureGetRaster(texture("wall_paper"))), 4);

  Shadow::InitShadows();
  Shadow shadow;
  shadow.InitFromClump(quimble, light, 7, 200.0f, 0.6f, 1, true);
  EXPECT_EQ(shadowVertices(shadow), 0);  // the first update sets up
  const int onHall = shadowVertices(shadow);
  EXPECT_GT(onHall, 0);

  testing::internal::CaptureStdout();
  ASSERT_TRUE(office.load());
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" warning!: world unloading occuring in RWSceneGeometry::load()"), std::string::npos);
  // Fetched again because the load replaced the world; z1 must not be used from here on.
  RpWorld* z2 = scene(0)->getWorld();
  ASSERT_NE(z2, nullptr);
  EXPECT_EQ(RpWorldGetNumWorldSectors(z2), 1);
  EXPECT_EQ(scene(0)->getCamera(), camera);
  // A camera renders the world it belongs to, so keeping the same camera is not enough: it must
  // also have been moved to the new world.
  EXPECT_EQ(rwhost::cameraWorld(camera), z2);
  EXPECT_NE(RpMaterialGetTexture(RpWorldGetMaterial(z2, 0)), nullptr);
  // The shadow set up on the hall falls on the office's floor.
  const RwV3d onOfficeFloor = {1200, 0, 0};
  // Replace sets the position outright, giving (1200, 0, 0); adding to the hall position would
  // give (950, 0, -250).
  RwFrameTranslate(RpClumpGetFrame(quimble), &onOfficeFloor, rwCOMBINEREPLACE);
  // The shadow is not initialised again, and this first update in the new zone must already draw,
  // unlike the very first one.
  EXPECT_GT(shadowVertices(shadow), 0);
  EXPECT_EQ(rwhost::cameraWorld(shadow.getCamera()), z2);

  // The shadow goes before the model and light it was set up from, and the light lets go of its
  // frame before the frame is destroyed.
  shadow.DestroyShadow();
  RpClumpDestroy(quimble);
  RpLightSetFrame(light, nullptr);
  RwFrameDestroy(lightFrame);
  RpLightDestroy(light);
  endLevel();
}

// Compares what the package answers for a zone before and after an octree loads it: the bytes are
// there at first and gone afterwards.
TEST_F(DemoSession, AZonesOctreeParsesItsBytesFromThePackageAndFreesThem) {
  std::vector<std::string> trace;
  loadLevel(&trace);
  RWWrapper* w = RWWrapper::instance();
  unsigned int length = 0;
  ASSERT_NE(w->getLevelCollision(ZSizedString<16>("dreskflr_z1"), &length), nullptr);
  const unsigned int packaged = length;
  CollisionOctree octree;
  octree.setResourceReference(ZSizedString<32>("dreskflr_z1"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(octree.load());
  testing::internal::GetCapturedStdout();
  // Cleared so that the check on the length proves this call filled it in, even though it returns
  // null.
  length = 0;
  EXPECT_EQ(w->getLevelCollision(ZSizedString<16>("dreskflr_z1"), &length), nullptr);
  EXPECT_EQ(length, packaged);  // still known, with its old length
  EXPECT_FALSE(w->nukeLevelCollision(ZSizedString<16>("nowhere")));
  endLevel();
}

}  // namespace
