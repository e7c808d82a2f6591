// The demo level's collision from the data root: the hall's octree loaded
// as a zone loads it, and the entity collision records of the demo's
// character and objects.
#include <memory>
#include <string>

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionTestSupport.h"
#include "HostFiles.h"
#include "Level.h"
#include "RWLayerFixture.h"
#include "ZFileManagerPS2.h"

namespace {

using colltest::expectVec;

class DemoLevel : public testing::Test {
 protected:
  void SetUp() override {
    host::filesSetDataRoot(nullptr);  // the bundled demo data
    Level::killInstance();
    Level::instance()->setName(ZSizedString<32>("DRESKFLR"));
  }
  void TearDown() override { Level::killInstance(); }

  static bool load(CollisionOctree& octree, const char* name, std::string* printed = nullptr) {
    octree.setResourceReference(ZSizedString<32>(name));
    testing::internal::CaptureStdout();
    const bool loaded = octree.load();
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return loaded;
  }
};

// What the hall must answer (the demo's geometry, worked by hand).
void expectTheHall(CollisionOctree& octree) {
  ZVec3 hit;
  float t;
  // Straight down onto the floor.
  colltest::Ray down(ZVec3(-250, 300, -250), ZVec3(0, -1, 0));
  PlanarCollisionPrimitive* floor = octree.getFirstRayIntersection(hit, t, down);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->getProperties(), 1u);
  expectVec(hit, -250, 0, -250, 1e-3f);
  EXPECT_NEAR(t, 300.0f, 1e-3f);
  expectVec(floor->getNormal(), 0, 1, 0, 0.0f);

  // Westwards into the west wall.
  const LineSegment3D west(ZVec3(-900, 50, 0), ZVec3(-1100, 50, 0));
  PlanarCollisionPrimitive* wall = octree.getFirstLineSegmentIntersection(hit, t, west);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->getProperties(), 2u);
  EXPECT_NEAR(t, 100.0f, 1e-3f);
  expectVec(hit, -1000, 50, 0, 1e-3f);
  expectVec(wall->getNormal(), 1, 0, 0, 0.0f);

  // The platform's top at 100, and the ramp halfway up at z 300.
  colltest::Ray platform(ZVec3(700, 300, 700), ZVec3(0, -1, 0));
  PlanarCollisionPrimitive* top = octree.getFirstRayIntersection(hit, t, platform);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getProperties(), 8u);
  EXPECT_NEAR(t, 200.0f, 1e-3f);
  colltest::Ray ramp(ZVec3(700, 300, 300), ZVec3(0, -1, 0));
  PlanarCollisionPrimitive* slope = octree.getFirstRayIntersection(hit, t, ramp);
  ASSERT_NE(slope, nullptr);
  EXPECT_EQ(slope->getProperties(), 4u);
  EXPECT_NEAR(t, 250.0f, 1e-3f);

  // A sphere settling onto the floor gathers the floor quad alone and
  // rests 10 into it.
  colltest::Sphere sphere(ZVec3(-250, 40, -250), 50.0f);
  sphere.setTravel(ZVec3(0, -20, 0));
  ZSList<PlanarCollisionPrimitive*> candidates;
  ASSERT_TRUE(octree.getAllSphereColliders(candidates, sphere));
  ASSERT_EQ(candidates.getNumItems(), 1);
  ZSListIterator<PlanarCollisionPrimitive*> it(candidates);
  EXPECT_EQ(it.currentItem(), floor);
  EXPECT_EQ(floor->getCollisionPriority(), 10);
  ASSERT_TRUE(sphere.IsIntersecting(*floor, true));
  EXPECT_NEAR(sphere.getCollisionValue(), 10.0f, 1e-4f);
  expectVec(sphere.getCollisionNormal(), 0, 1, 0, 0.0f);
  expectVec(sphere.getCollisionPoint(), -250, 0, -250, 1e-3f);
  EXPECT_EQ(sphere.getCollisionPriority(), 0);
  floor->setCollisionPriority(10);
}

TEST_F(DemoLevel, HallFromTheDataRoot) {
  CollisionOctree octree;
  ASSERT_TRUE(load(octree, "dreskflr_z1"));
  // The hall's 26 and the annex's 19: its room (floor and four walls, the
  // north one in two beside the storeroom's door), the pillar's four faces,
  // the dead end's corridor (floor and three walls) and roofed pocket
  // (floor, three walls, roof).
  EXPECT_EQ(octree.getPlanarArray()->size(), 45);
  expectTheHall(octree);
  octree.unload();
  ZVec3 hit;
  float t;
  colltest::Ray down(ZVec3(-250, 300, -250), ZVec3(0, -1, 0));
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, down), nullptr);
  ASSERT_TRUE(load(octree, "dreskflr_z1"));
  expectTheHall(octree);
}

// The storeroom north of the annex: its floor, three walls and the south
// wall in two beside the door (x -1450 to -1350) at z -199.
TEST_F(DemoLevel, StoreroomFromTheDataRoot) {
  CollisionOctree octree;
  ASSERT_TRUE(load(octree, "dreskflr_z3"));
  EXPECT_EQ(octree.getPlanarArray()->size(), 6);
  ZVec3 hit;
  float t;
  colltest::Ray down(ZVec3(-1400, 300, 0), ZVec3(0, -1, 0));
  ASSERT_NE(octree.getFirstRayIntersection(hit, t, down), nullptr);
  expectVec(hit, -1400, 0, 0, 1e-3f);
  colltest::Ray south(ZVec3(-1500, 100, 0), ZVec3(0, 0, -1));
  ASSERT_NE(octree.getFirstRayIntersection(hit, t, south), nullptr);
  expectVec(hit, -1500, 100, -199, 1e-3f);
  colltest::Ray throughTheDoor(ZVec3(-1400, 100, 0), ZVec3(0, 0, -1));
  EXPECT_EQ(octree.getFirstRayIntersection(hit, t, throughTheDoor), nullptr);
}

TEST_F(DemoLevel, RefusedAndMissingNames) {
  const char* refused[] = {"../dreskflr_z1", "coll/dreskflr_z1", "coll\\dreskflr_z1", "host0:dreskflr_z1", ""};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    CollisionOctree octree;
    std::string printed;
    EXPECT_FALSE(load(octree, name, &printed));
    EXPECT_NE(printed.find("Error : collision octree refuses the resource name"), std::string::npos);
    EXPECT_EQ(octree.getOctNode(), nullptr);
  }
  CollisionOctree missing;
  EXPECT_FALSE(load(missing, "dreskflr_z9"));
  EXPECT_EQ(missing.getOctNode(), nullptr);
  // Another level's folder has no such file either.
  Level::instance()->setName(ZSizedString<32>("pgarage"));
  CollisionOctree elsewhere;
  EXPECT_FALSE(load(elsewhere, "dreskflr_z1"));
}

// The same with the RenderWare layer up: its package holds no level
// collision, so the octree reads the file.
class DemoLevelWithLayer : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    host::filesSetDataRoot(nullptr);
    Level::killInstance();
    Level::instance()->setName(ZSizedString<32>("dreskflr"));
  }
  void TearDown() override {
    Level::killInstance();
    RWLayer::TearDown();
  }
};

TEST_F(DemoLevelWithLayer, ThePackageHasNoneSoTheFileIsRead) {
  RWWrapper* layer = start();
  unsigned int length = 99;
  EXPECT_EQ(layer->getLevelCollision(ZSizedString<32>("dreskflr_z1"), &length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(layer->nukeLevelCollision(ZSizedString<32>("dreskflr_z1")));
  CollisionOctree octree;
  octree.setResourceReference(ZSizedString<32>("dreskflr_z1"));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(octree.load());
  testing::internal::GetCapturedStdout();
  expectTheHall(octree);
}

// An entity collision record of the demo, read through the file reader as
// the package reader hands records to loadFromArchive.
std::unique_ptr<CollisionContainer> entity(const char* path) {
  ZFileManagerPS2 files;
  ZArchive* file = files.createFileReader(path, 0);
  if (!file) return nullptr;
  auto container = std::make_unique<CollisionContainer>();
  testing::internal::CaptureStdout();
  const bool loaded = container->loadFromArchive(file, nullptr);
  testing::internal::GetCapturedStdout();
  file->close();
  delete file;
  if (!loaded) return nullptr;
  return container;
}

TEST_F(DemoLevel, DemoEntityCollision) {
  auto quimble = entity("char/quimble/quimble.ceb");
  ASSERT_NE(quimble, nullptr);
  auto* body = dynamic_cast<CollisionSphere*>(quimble->getCollisionPrimitive());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getRadius(), 50.0f);
  expectVec(body->getPosition(), 0, 50, 0, 0.0f);
  // Written feet first: the head is child 0.
  auto* head = dynamic_cast<CollisionSphere*>(body->getChild(0));
  auto* feet = dynamic_cast<CollisionSphere*>(body->getChild(1));
  ASSERT_TRUE(head && feet);
  EXPECT_EQ(body->getChild(2), nullptr);
  expectVec(head->getPosition(), 0, 75, 0, 0.0f);
  expectVec(feet->getPosition(), 0, 25, 0, 0.0f);
  EXPECT_EQ(head->getRadius(), 25.0f);
  auto* trigger = dynamic_cast<CollisionSphere*>(quimble->getTriggerVolume());
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->getRadius(), 100.0f);

  auto crate = entity("object/crate/crate.ceb");
  ASSERT_NE(crate, nullptr);
  auto* box = dynamic_cast<CollisionBoxAxisAligned*>(crate->getCollisionPrimitive());
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->getPrimitiveList(), nullptr);
  EXPECT_EQ(box->getPrimitiveList()->getNumItems(), 2);
  EXPECT_EQ(crate->getVertexArray()->size(), 4);
  colltest::Sphere onTop(ZVec3(0, 110, 0), 20.0f);
  ASSERT_TRUE(box->IsIntersecting(onTop, true));
  EXPECT_NEAR(box->getCollisionValue(), 10.0f, 1e-5f);
  expectVec(box->getCollisionNormal(), 0, 1, 0, 0.0f);
  expectVec(box->getCollisionPoint(), 0, 100, 0, 0.0f);
  // The crate's top triangles face up.
  auto* top = static_cast<PlanarCollisionPrimitive*>(box->getCurrentPrimitive());
  expectVec(top->getNormal(), 0, 1, 0, 0.0f);

  auto lamp = entity("object/lamp/lamp.ceb");
  ASSERT_NE(lamp, nullptr);
  auto* globe = dynamic_cast<CollisionSphere*>(lamp->getCollisionPrimitive());
  ASSERT_NE(globe, nullptr);
  auto* post = dynamic_cast<CollisionBoxOriented*>(globe->getChild(0));
  ASSERT_NE(post, nullptr);
  expectVec(post->getBoundingVector(), 10, 55, 10, 1e-4f);
  expectVec(post->getMatrix().getSideVec(), 0.70710678f, 0, -0.70710678f, 1e-6f);
  EXPECT_EQ(post->getProperties(), 32u);
  ASSERT_NE(lamp->getTriggerVolume(), nullptr);

  // The containers hand their volumes and vertices over.
  HierarchicalCollisionPrimitive* kept = crate->removeHierarchicalCollisionPrimitive();
  ZArray<ZVec3*>* vertices = crate->removeVertexArray();
  crate.reset();
  EXPECT_NE(kept->getCurrentPrimitive(), kept);
  expectVec(static_cast<PlanarCollisionPrimitive*>(kept->getCurrentPrimitive())->getVertex(0), -50, 100, -50, 0.0f);
  delete kept;
  deleteCollisionVertexArray(vertices);
}

}  // namespace
