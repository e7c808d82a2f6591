// The concept-art build's collision: the octree's debug drawing (children
// before a node's own polygons, in array order), zones drawing their
// octrees after their sub-zones every frame, and an entity's contact record
// from its bounding volume (tested 3.3 frames ahead unless bit 0x10000) or
// its trigger volume (value 0), never from a camera volume, nothing while
// inactive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "CollisionTriangle.h"
#include "Level.h"
#include "Zone.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::ProbeEntity;

// A polygon that notes its name when asked to draw.
class NotedTriangle : public CollisionTriangle {
 public:
  NotedTriangle(std::string name, std::vector<std::string>* drawn) : m_name(std::move(name)), m_drawn(drawn) {}
  void render() override { m_drawn->push_back(m_name); }

 private:
  std::string m_name;
  std::vector<std::string>* m_drawn;
};

// Root: children A (polygons a1, a2) and B (child C with c1; its own b1),
// and its own r1.
TEST(LateCollisionDrawing, AnOctreeDrawsChildNodesBeforeANodesOwnPolygons) {
  std::vector<std::string> drawn;
  NotedTriangle a1("a1", &drawn), a2("a2", &drawn), b1("b1", &drawn), c1("c1", &drawn), r1("r1", &drawn);
  CollisionOctree octree;
  octree.render();  // no root: nothing
  EXPECT_TRUE(drawn.empty());
  auto* root = new CollisionOctNode;
  auto* a = new CollisionOctNode;
  auto* b = new CollisionOctNode;
  auto* c = new CollisionOctNode;
  a->addPlanarCollisionPrimitive(&a1);
  a->addPlanarCollisionPrimitive(&a2);
  c->addPlanarCollisionPrimitive(&c1);
  b->addChildOctNode(c);
  b->addPlanarCollisionPrimitive(&b1);
  root->addChildOctNode(a);
  root->addChildOctNode(b);
  root->addPlanarCollisionPrimitive(&r1);
  octree.setOctNode(root);
  octree.render();
  EXPECT_EQ(drawn, (std::vector<std::string>{"a1", "a2", "c1", "b1", "r1"}));
}

// Zone Z (octree z) with sub-zones S1 (rendering on, octree s1, its own
// sub-zone T with octree t), S2 (rendering off, octree s2) and S3 (no
// octree): t, s1, then z; S2's octree is not drawn. Every render draws them
// again.
TEST(LateCollisionDrawing, AZoneDrawsItsOctreeAfterItsRenderedSubZones) {
  std::vector<std::string> drawn;
  NotedTriangle z("z", &drawn), s1("s1", &drawn), s2("s2", &drawn), t("t", &drawn);
  auto octreeOf = [](NotedTriangle& polygon) {
    auto* octree = new CollisionOctree;
    auto* root = new CollisionOctNode;
    root->addPlanarCollisionPrimitive(&polygon);
    octree->setOctNode(root);
    return octree;
  };
  {
    Zone zone;
    zone.setCollisionOctree(octreeOf(z));
    auto* sub1 = new Zone;
    sub1->setCollisionOctree(octreeOf(s1));
    auto* inner = new Zone;
    inner->setCollisionOctree(octreeOf(t));
    sub1->addZone(inner);
    auto* sub2 = new Zone;
    sub2->setCollisionOctree(octreeOf(s2));
    sub2->setRendering(false);
    zone.addZone(sub1);
    zone.addZone(sub2);
    zone.addZone(new Zone);
    EXPECT_TRUE(zone.render());
    EXPECT_EQ(drawn, (std::vector<std::string>{"t", "s1", "z"}));
    EXPECT_TRUE(zone.render());
    EXPECT_EQ(drawn.size(), 6u);
  }
}

CollisionSphere* sphere(float radius) {
  auto* s = new CollisionSphere();
  s->setRadius(radius);
  return s;
}

class LateEntityContact : public testing::Test {
 protected:
  void TearDown() override { Level::killInstance(); }
  Zone m_zone;
};

// The tested entity stands at the origin with velocity (10, 0, 0); the other
// volume is a sphere of radius 10 on the x axis. With a bounding sphere of
// 50 it is tested at 10 x 100 x 0.033 = 33 and reports 3.3 x its velocity;
// with bit 0x10000 where it stands, with no velocity; with its active bit
// clear never; a trigger sphere answers value 0; a camera-collision volume
// alone answers nothing.
TEST_F(LateEntityContact, TheContactRecordByVolumeAndProperty) {
  enum Volume { kBounding, kTrigger, kCameraOnly };
  struct Case {
    const char* what;
    Volume volume;
    uint32_t setBits, clearBits;
    float moverX;
    bool hit;
    float value, velocityX;
  };
  const Case cases[] = {
      {"bounding, predicted place touches", kBounding, 0, 0, 90.0f, true, 3.0f, 33.0f},
      {"bounding, predicted place misses", kBounding, 0, 0, -55.0f, false, 0.0f, 0.0f},
      {"no prediction: at 90 no touch", kBounding, SceneEntity::PROPERTY_NO_PREDICTION, 0, 90.0f, false, 0.0f, 0.0f},
      {"no prediction: at 55 no velocity", kBounding, SceneEntity::PROPERTY_NO_PREDICTION, 0, 55.0f, true, 5.0f, 0.0f},
      {"inactive", kBounding, 0, SceneEntity::PROPERTY_ACTIVE, 55.0f, false, 0.0f, 0.0f},
      {"trigger hit: value 0", kTrigger, 0, 0, 45.0f, true, 0.0f, 0.0f},
      {"trigger, inactive", kTrigger, 0, SceneEntity::PROPERTY_ACTIVE, 45.0f, false, 0.0f, 0.0f},
      {"camera volume only", kCameraOnly, 0, 0, 55.0f, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* e = new ProbeEntity(c.what);
    e->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    e->setVelocity(ZVec3(10.0f, 0.0f, 0.0f));
    if (c.volume == kBounding) e->setBoundingVolume(sphere(50.0f), false);
    if (c.volume == kTrigger) e->setTriggerVolume(sphere(40.0f), false);
    if (c.volume == kCameraOnly) e->setCameraCollisionVolume(sphere(60.0f), false);
    e->setZone(&m_zone);
    e->setProperties((e->getProperties() | c.setBits) & ~c.clearBits);
    CollisionSphere mover;
    mover.setRadius(10.0f);
    mover.setPosition(ZVec3(c.moverX, 0.0f, 0.0f));
    EntityCollisionResolve* record = e->getEntityCollisionResolve(mover);
    ASSERT_EQ(record != nullptr, c.hit);
    if (!record) continue;
    EXPECT_EQ(record->getEntity(), e);
    EXPECT_NEAR(record->getCollisionValue(), c.value, 1e-3f);
    EXPECT_NEAR(record->getCollisionVelocity().x, c.velocityX, 1e-3f);
    delete record;
    if (e->getBoundingVolume()) {
      EXPECT_EQ(e->getBoundingVolume()->getpParentPosition(), nullptr) << "detached again";
    }
  }
}

}  // namespace
