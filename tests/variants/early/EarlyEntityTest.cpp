// The oldest build's entity accessors and the lighting callback of its
// objects: a prelit object's model is drawn by its baked colours alone
// (every atomic loses the light flag), except the coins'; the entity
// list's underlying list and the entity's velocity.
#include <gtest/gtest.h>

#include <vector>

#include "EntityList.h"
#include "ObjectFixture.h"
#include "RWObjectEntity.h"
#include "SceneEntity.h"
#include "rwworld.h"
#include "support/EntityDoubles.h"

namespace {

// An object whose model is marked prelit, as the oldest build's objects
// with baked lighting are.
class PrelitObject : public RWObjectEntity {
 public:
  explicit PrelitObject(bool prelit) { m_Prelit = prelit; }
};

// The light flag of every atomic's geometry.
std::vector<bool> lightFlags(RpClump* clump) {
  std::vector<bool> out;
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) -> RpAtomic* {
        static_cast<std::vector<bool>*>(data)->push_back(
            (RpGeometryGetFlags(RpAtomicGetGeometry(atomic)) & rpGEOMETRYLIGHT) != 0);
        return atomic;
      },
      &out);
  return out;
}

// A model of three atomics, each a lit square of its own.
kitbytes::Geometry lit(float y) {
  kitbytes::Geometry g = objfix::square(10, y);
  g.flags |= rpGEOMETRYLIGHT;
  return g;
}
kitbytes::Bytes threeAtomics() { return kitbytes::clump({lit(0), lit(5), lit(10)}); }

class PrelitObjects : public objfix::ObjectLevel {
 protected:
  RWObjectEntity* prelit(const char* name, const char* resource, bool isPrelit) {
    auto* o = new PrelitObject(isPrelit);
    m_objects.emplace_back(o);
    o->setName(name);
    o->setResourceReference(resource);
    o->setProperties(SceneEntity::PROPERTY_ACTIVE);
    o->initialize();
    return o;
  }
};

TEST_F(PrelitObjects, APrelitObjectLosesTheLightFlagOnEveryAtomicExceptACoin) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "lamp3", threeAtomics()},
                           {wadfix::kObject, "gold3", threeAtomics()},
                           {wadfix::kObject, "plain3", threeAtomics()}}));
  // Each case on a model of its own: the clones share the model's
  // geometry.
  struct Row {
    const char* name;
    const char* resource;
    bool prelit;
    std::vector<bool> flags;
  };
  const Row rows[] = {
      {"lamp", "lamp3", true, {false, false, false}},
      {"coin", "gold3", true, {true, true, true}},
      {"box", "plain3", false, {true, true, true}},
  };
  for (const Row& row : rows) {
    RWObjectEntity* o = prelit(row.name, row.resource, row.prelit);
    ASSERT_NE(o->getClump(), nullptr) << row.name;
    EXPECT_EQ(lightFlags(o->getClump()), row.flags) << row.name;
  }
}

TEST_F(PrelitObjects, ChangeLightingClearsOnlyTheLightFlagAndGoesOn) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "plain3", threeAtomics()}}));
  RWObjectEntity* o = prelit("box", "plain3", false);
  RpAtomic* atomic = firstAtomic(o->getClump());
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  const RwUInt32 before = RpGeometryGetFlags(geometry);
  ASSERT_NE(before & rpGEOMETRYLIGHT, 0u);
  EXPECT_EQ(ChangeLighting(atomic, nullptr), atomic);
  EXPECT_EQ(RpGeometryGetFlags(geometry), before & ~static_cast<RwUInt32>(rpGEOMETRYLIGHT));
  // Already clear: nothing changes, the atomic still comes back.
  EXPECT_EQ(ChangeLighting(atomic, nullptr), atomic);
  EXPECT_EQ(RpGeometryGetFlags(geometry), before & ~static_cast<RwUInt32>(rpGEOMETRYLIGHT));
}

TEST(EarlyEntityAccessors, TheListAndTheVelocity) {
  EntityList list;
  doubles::ProbeEntity a("a"), b("b");
  list.addSceneEntity(&a);
  list.addSceneEntity(&b);
  const ZSList<SceneEntity*>& underlying = list.getIterator();
  EXPECT_EQ(&underlying, &list.getList());
  std::vector<SceneEntity*> walked;
  for (ZSListIterator<SceneEntity*> it(underlying); !it.isDone(); it.next()) walked.push_back(it.currentItem());
  EXPECT_EQ(walked, (std::vector<SceneEntity*>{&b, &a}));

  a.setVelocity(ZVec3(1.5f, -2.0f, 3.25f));
  ZVec3 copy = a.getVel();
  EXPECT_EQ(copy.x, 1.5f);
  EXPECT_EQ(copy.y, -2.0f);
  EXPECT_EQ(copy.z, 3.25f);
  copy.x = 9.0f;  // a copy: the entity's own stays
  EXPECT_EQ(a.getVel().x, 1.5f);
  while (list.removeFromHead()) {
  }
}

}  // namespace
