// Facing an entity in the older builds: with no zip, ledge or ladder-top
// kinds, a zip way point is faced like any other entity, 125 in front of it
// at the mover's own height, and the pad is not held off.
#include <gtest/gtest.h>

#include "AIFixture.h"
#include "WayPointEntity.h"

using namespace aitest;

namespace {

aiwriter::Row move(std::initializer_list<std::pair<const char*, int>> fields) {
  aiwriter::Row r;
  for (const auto& f : fields) r.push_back({f.first, f.second});
  return r;
}

// Entities rows: 1 torvo (type 11), 2 nubo, 3 ziplinestart (a zip way point).
class OlderPlacement : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    torvo = addProbe("torvo");
    nubo = addProbe("nubo");
    zip = new WayPointEntity;
    zip->setName("ziplinestart");
    zip->setPosition(ZVec3(0.0f, 100.0f, 0.0f));
    zip->setGlobal(true);
    zip->initialize();
    level().getEntityList()->addSceneEntity(zip);
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt")
        .row({{"type", 11}, {"Internal_Name", "torvo"}})
        .row({{"Internal_Name", "nubo"}})
        .row({{"Internal_Name", "ziplinestart"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0));
    db.table("MOVEMENT.txt").row({}).row(move({{"Entity_To_Face", 3}}));
    ASSERT_EQ(load(db), 0);
    p_Torvey = torvo;
    ai().m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
  }
  Probe* torvo = nullptr;
  Probe* nubo = nullptr;
  WayPointEntity* zip = nullptr;
};

TEST_F(OlderPlacement, AZipWayPointIsFacedLikeAnyOtherEntity) {
  ASSERT_EQ(zip->getType(), SceneEntity::ENTITY_UNKNOWN);
  // The way point faces +z: 125 in front of it is (0, y, 125); facing back
  // towards it is -z. (The later builds hang the mover 200 below the top.)
  nubo->setPosition(ZVec3(40.0f, 30.0f, 40.0f));
  overrideJoystick = false;
  printed([&] { ai().DoMovement(1); });
  const ZVec3 at = nubo->getPosition();
  EXPECT_NEAR(at.x, 0.0f, 1e-3f);
  EXPECT_NEAR(at.y, 30.0f, 1e-3f);
  EXPECT_NEAR(at.z, 125.0f, 1e-3f);
  const ZVec3 facing = nubo->getDirection();
  EXPECT_NEAR(facing.x, 0.0f, 1e-3f);
  EXPECT_NEAR(facing.z, -1.0f, 1e-3f);
  EXPECT_FALSE(overrideJoystick);
}

}  // namespace
