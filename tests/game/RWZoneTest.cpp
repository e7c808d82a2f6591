// Zone worlds (RWSceneGeometry) and the placeholder cube (RWUndefinedEntity).
#include <string>
#include <vector>

#include "HostFiles.h"
#include "KitBytes.h"
#include "Level.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWLayerFixture.h"
#include "RWSceneGeometry.h"
#include "RWUndefinedEntity.h"
#include "RWUtils.h"
#include "WadFixture.h"
#include "ZMatrix4.h"
#include "rwcamera.h"
#include "rwimage.h"
#include "rwworld.h"

namespace {

// ---- the placeholder cube ---------------------------------------------------------------------------

struct Corner {
  // Position in the cube's own axes, followed by the texture coordinates.
  float x, y, z, u, v;
};
// One colour serves all three corners. The order of the corners counts, because the test compares
// the game's list vertex by vertex.
struct Triangle {
  RwRGBA colour;
  Corner corners[3];
};
// The cube's twelve triangles as the game defines them (edge 20).
const Triangle kCube[12] = {
    {{255, 0, 0, 255}, {{10, 10, 10, 1, 1}, {-10, -10, 10, 0, 0}, {10, -10, 10, 1, 0}}},
    {{255, 0, 0, 255}, {{10, 10, 10, 1, 1}, {-10, 10, 10, 0, 1}, {-10, -10, 10, 0, 0}}},
    {{0, 255, 0, 255}, {{-10, -10, -10, 1, 1}, {-10, 10, -10, 1, 0}, {10, 10, -10, 0, 0}}},
    {{0, 255, 0, 255}, {{-10, -10, -10, 1, 1}, {10, 10, -10, 0, 0}, {10, -10, -10, 0, 1}}},
    {{0, 0, 255, 255}, {{10, 10, 10, 1, 1}, {10, 10, -10, 1, 0}, {-10, 10, -10, 0, 0}}},
    {{0, 0, 255, 255}, {{10, 10, 10, 1, 1}, {-10, 10, -10, 0, 0}, {-10, 10, 10, 0, 1}}},
    {{255, 255, 255, 255}, {{-10, -10, -10, 1, 1}, {10, -10, 10, 0, 0}, {-10, -10, 10, 1, 0}}},
    {{255, 255, 255, 255}, {{-10, -10, -10, 1, 1}, {10, -10, -10, 0, 1}, {10, -10, 10, 0, 0}}},
    {{255, 255, 0, 255}, {{-10, -10, -10, 1, 1}, {-10, 10, 10, 0, 0}, {-10, 10, -10, 1, 0}}},
    {{255, 255, 0, 255}, {{-10, -10, -10, 1, 1}, {-10, -10, 10, 0, 1}, {-10, 10, 10, 0, 0}}},
    {{0, 255, 255, 255}, {{10, 10, 10, 1, 1}, {10, -10, 10, 1, 0}, {10, -10, -10, 0, 0}}},
    {{0, 255, 255, 255}, {{10, 10, 10, 1, 1}, {10, -10, -10, 0, 0}, {10, 10, -10, 0, 1}}},
};

// Alpha goes in the top byte, then red, green and blue, so opaque red {255, 0, 0, 255} gives
// 0xFFFF0000. The widening comes before the shift, because 255 << 24 does not fit a signed int.
RwUInt32 packed(RwRGBA c) {
  return (RwUInt32{c.alpha} << 24) | (RwUInt32{c.red} << 16) | (RwUInt32{c.green} << 8) | c.blue;
}

using RWUndefined = RWLayer;

TEST_F(RWUndefined, TheCubesThirtySixVerticesAreTheTable) {
  RWUndefinedEntity entity;
  const RwIm3DVertex* list = RWUndefinedEntity::getTriList();
  for (int t = 0; t < 12; ++t)
    for (int c = 0; c < 3; ++c) {
      // Names the vertex in a failure: triangle 4, corner 2 is vertex 14 of the 36.
      SCOPED_TRACE(t * 3 + c);
      const RwIm3DVertex& v = list[t * 3 + c];
      const Corner& want = kCube[t].corners[c];
      EXPECT_EQ(v.objVertex.x, want.x);
      EXPECT_EQ(v.objVertex.y, want.y);
      EXPECT_EQ(v.objVertex.z, want.z);
      EXPECT_EQ(v.u, want.u);
      EXPECT_EQ(v.v, want.v);
      EXPECT_EQ(v.color, packed(kCube[t].colour));
    }
}

TEST_F(RWUndefined, FacesFollowTheEntitysAxesAndTwoEntitiesShareTheCube) {
  start();
  // Side along world z, up along world x, forward along world y.
  ZMatrix4 rotation;
  rotation.setToIdentity();
  // The axes are exchanged in a ring so that a transposed matrix would show. The red face lies at
  // local z = 10, which goes to world y and gives (100, 210, 300); transposed, it would land at
  // (110, 200, 300).
  rotation.setSideVec(0, 0, 1);
  rotation.setUpVec(1, 0, 0);
  rotation.setForwardVec(0, 1, 0);
  // On the heap so that it can be deleted before the second entity draws.
  auto* first = new RWUndefinedEntity();
  RWUndefinedEntity second;
  second.setRotation(rotation);
  second.setPosition(ZVec3(100, 200, 300));
  EXPECT_TRUE(second.initialize());
  delete first;  // the cube stays for the other

  rwhost::recorder().reset();
  RwCamera* camera = scene(0)->getCamera();
  // Immediate-mode drawing has to take place between the begin and the end of a camera update.
  RwCameraBeginUpdate(camera);
  EXPECT_TRUE(second.render());
  RwCameraEndUpdate(camera);
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.count(rwhost::RecorderDevice::Op::Im3D), 1);
  const auto& record = frame.records[1];
  // Twelve triangles of three corners, in one draw call.
  ASSERT_EQ(record.count, 36u);
  EXPECT_EQ(record.primType, rwPRIMTYPETRILIST);
  // The centre of each face's six corners, in the world.
  struct Face {
    // Index of the face's first vertex. Each face takes six, so blue, the third pair of triangles,
    // begins at 12 and cyan, the sixth, at 30.
    int first;
    float x, y, z;
  } faces[] = {{0, 100, 210, 300},   // red: forward (world y)
               {12, 110, 200, 300},  // blue: up (world x)
               {30, 100, 200, 310}}; // cyan: side (world z)
  for (const Face& f : faces) {
    // The mean of the six corners is the face's centre although two corners are counted twice:
    // they are the ends of the shared diagonal and cancel each other out.
    RwV3d sum = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
      const RwV3d p = frame.worldPosition(record, static_cast<uint32_t>(f.first + i));
      sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    EXPECT_FLOAT_EQ(sum.x / 6.0f, f.x);
    EXPECT_FLOAT_EQ(sum.y / 6.0f, f.y);
    EXPECT_FLOAT_EQ(sum.z / 6.0f, f.z);
  }
  // The game's factory makes this kind.
  QuimblesLevelLoaderComponentFactory factory;
  // The factory returns base class pointers, so only the dynamic_cast tells which kind was made.
  // The test deletes both objects itself.
  UndefinedEntity* made = factory.newUndefinedEntity();
  EXPECT_NE(dynamic_cast<RWUndefinedEntity*>(made), nullptr);
  delete made;
  SceneGeometry* geometry = factory.newSceneGeometry();
  EXPECT_NE(dynamic_cast<RWSceneGeometry*>(geometry), nullptr);
  delete geometry;
}

// ---- zone worlds ------------------------------------------------------------------------------------

class RWZoneWorld : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    // The layer must be running before a zone is loaded, since loading works on scene 0 and its
    // camera.
    start();
    host::filesSetDataRoot(m_tree.root().c_str());
    host::filesSetWriteRoot(m_tree.path("write").c_str());
    Level::killInstance();
    // The level's name is part of the path: a reference "hall" is looked up as
    // levels/lvl/hall.bsp, which is where the files below are written.
    Level::instance()->setName(ZSizedString<32>("lvl"));
    const kitbytes::Sector floor = {{0, 0, 0, 10, 0, 10},
                                    {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}},
                                    {{0, 1, 2, 0}}};
    m_tree.write("levels/lvl/hall.bsp", wadfix::Bytes(kitbytes::world({0, 0, 0, 10, 0, 10}, {floor}, {}, 0, {})));
    // The same floor twice, so that this zone has two sectors and hall has one. The sector count
    // then tells the tests which file was loaded.
    m_tree.write("levels/lvl/office.bsp", wadfix::Bytes(kitbytes::world({0, 0, 0, 10, 0, 10}, {floor, floor}, {}, 0, {})));
  }
  void TearDown() override {
    Level::killInstance();
    RWLayer::TearDown();
    // The roots point into m_tree, which lives until the fixture is destroyed after TearDown, so
    // they are cleared while its paths still exist.
    host::filesSetDataRoot(nullptr);
    host::filesSetWriteRoot(nullptr);
  }
  wadfix::TempTree m_tree;
};

TEST_F(RWZoneWorld, LoadingReplacesTheMainWorldAndKeepsTheCamera) {
  RwCamera* camera = scene(0)->getCamera();
  RWSceneGeometry hall, office;
  ASSERT_TRUE(hall.setResourceReference(ZSizedString<16>("HALL")));
  ASSERT_TRUE(office.setResourceReference(ZSizedString<16>("office")));
  // The front end's empty world is there: replaced with the warning.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hall.load());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" warning!: world unloading occuring in RWSceneGeometry::load()"), std::string::npos);
  RpWorld* first = scene(0)->getWorld();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RpWorldGetNumWorldSectors(first), 1);  // levels/lvl/hall.bsp, in lower case
  char folder[128];
  EXPECT_STREQ(RwImageGetPath(), ImagePathOfFolder("levels/lvl/textures/", folder, sizeof folder));
#ifndef ZRELEASE
  // Pins the text itself, as the comparison above only shows that the image path and the helper
  // agree. The release form differs in device, case and separators.
  EXPECT_STREQ(folder, "host0:levels/lvl/textures/");
#else
  EXPECT_STREQ(folder, "cdrom0:\\LEVELS\\LVL\\TEXTURES\\");
#endif
  EXPECT_EQ(scene(0)->getCamera(), camera);
  EXPECT_EQ(rwhost::cameraWorld(camera), first);

  testing::internal::CaptureStdout();
  // No unload comes in between: load() removes the hall's world itself and prints the warning.
  ASSERT_TRUE(office.load());
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" warning!: world unloading occuring in RWSceneGeometry::load()"), std::string::npos);
  EXPECT_EQ(RpWorldGetNumWorldSectors(scene(0)->getWorld()), 2);
  EXPECT_EQ(rwhost::cameraWorld(camera), scene(0)->getWorld());

  EXPECT_TRUE(office.unload());
  EXPECT_EQ(scene(0)->getWorld(), nullptr);
  EXPECT_EQ(scene(0)->getCamera(), camera);
  // Loading into an empty scene prints no warning.
  testing::internal::CaptureStdout();
  // The hall's first world was replaced by the office long ago, yet the same object can load
  // again.
  ASSERT_TRUE(hall.load());
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("warning!"), std::string::npos);
}

TEST_F(RWZoneWorld, NamesThatDoNotMakeAPathAreRefused) {
  // The longest level (31) and reference (15) names still fit the
  // 80-character buffer; a file that is not there gives the scene an empty
  // world.
  Level::instance()->setName(ZSizedString<32>(std::string(31, 'l').c_str()));
  RWSceneGeometry longest;
  longest.setResourceReference(ZSizedString<16>("abcdefghijklmno"));
  testing::internal::CaptureStdout();
  // Without a device prefix the path takes 7 + 31 + 1 + 15 + 4 = 58 characters: "levels/", the
  // level, a slash, the reference and ".bsp". The missing file still counts as success, because
  // the scene gets a usable world.
  EXPECT_TRUE(longest.load());
  testing::internal::GetCapturedStdout();
  EXPECT_NE(scene(0)->getWorld(), nullptr);
  Level::instance()->setName(ZSizedString<32>("lvl"));
  // A reference that is not one plain name: false with a line.
  RWSceneGeometry climbing;
  // From levels/lvl this would lead up to levels/hall.bsp, outside the level's own folder.
  climbing.setResourceReference(ZSizedString<16>("../hall"));
  testing::internal::CaptureStdout();
  // Unlike a missing file, which answers true, a bad name makes load() fail.
  EXPECT_FALSE(climbing.load());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("is not a plain file name"), std::string::npos);
  // The rest of the interface does nothing and answers true.
  RWSceneGeometry g;
  EXPECT_TRUE(g.render());
  EXPECT_TRUE(g.initialize());
  EXPECT_TRUE(g.destroy());
}

#ifndef ZRELEASE
TEST_F(RWZoneWorld, AnEmptyReferenceFailsItsAssertion) {
  RWSceneGeometry empty;
  // No reference was set, and the assertion stops the load. The test is built only where
  // assertions exist.
  EXPECT_DEATH(empty.load(), "Level loading mode no longer supported");
}
#endif

}  // namespace
