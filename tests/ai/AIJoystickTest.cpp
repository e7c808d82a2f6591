// Pad steering and the closest point.
#include <cmath>

#include "AIFixture.h"
#include "SorbelCameraManager.h"

using namespace aitest;

class AIJoystickTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    walker = addProbe("walker");
    carrier = addProbe("carrier");
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt").row({{"Internal_Name", "walker"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
    ai().m_CurrentObject = static_cast<int>(walker->IndexOfObjectBlock);
    // A camera looking along +z, level: side (-1, 0, 0), so the stick's up
    // is +z and its right is +x.
    currentCamera(ZVec3(-1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
    walker->setVel(ZVec3(5.0f, -2.0f, 5.0f));
  }
  void steer(float x, float y) {
    ai().m_JoyX = x;
    ai().m_JoyY = y;
    ai().ApplyJoystickMovementToEntity(walker);
  }
  Probe* walker = nullptr;
  Probe* carrier = nullptr;
};

TEST_F(AIJoystickTest, TheDeadZoneAndTheThreeSpeedSteps) {
  struct Case {
    float deflection;  // stick pushed down (toward the camera: -z)
    float speed;       // horizontal speed, 10 x the step
  };
  const Case cases[] = {
      {0.125f, 0.0f}, {0.1251f, 0.7f}, {0.2499f, 0.7f}, {0.25f, 1.75f}, {0.3749f, 1.75f}, {0.375f, 7.0f},
      {0.5f, 7.0f},
  };
  for (const Case& c : cases) {
    walker->setVel(ZVec3(5.0f, -2.0f, 5.0f));
    steer(0.0f, c.deflection);
    const ZVec3 v = walker->getVel();
    EXPECT_FLOAT_EQ(v.x, 0.0f) << c.deflection;
    EXPECT_FLOAT_EQ(v.z, -c.speed) << c.deflection;
    EXPECT_EQ(v.y, -2.0f) << c.deflection;
  }
  // A full diagonal is fast too; the entity faces the motion.
  steer(0.5f, -0.5f);
  const ZVec3 v = walker->getVel();
  EXPECT_NEAR(v.x, 7.0f * std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(v.z, 7.0f * std::sqrt(0.5f), 1e-5f);
  const ZMatrix4& r = walker->getRotation();
  EXPECT_NEAR(r.getForwardVec().x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(r.getForwardVec().z, std::sqrt(0.5f), 1e-6f);
  EXPECT_EQ(r.getUpVec(), ZVec3(0.0f, 1.0f, 0.0f));
  // side = up x forward
  EXPECT_NEAR(r.getSideVec().x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(r.getSideVec().z, -std::sqrt(0.5f), 1e-6f);
}

TEST_F(AIJoystickTest, SlowStepsGive1Point6Everywhere) {
  SLOW_MOVEMENT = MEDIUM_MOVEMENT = FAST_MOVEMENT = 0.16f;
  for (float d : {0.13f, 0.3f, 0.5f}) {
    steer(d, 0.0f);
    EXPECT_FLOAT_EQ(walker->getVel().x, 1.6f) << d;
  }
}

TEST_F(AIJoystickTest, OverrideLeavesADeflectedStickAloneButNotARestingOne) {
  const ZMatrix4 rotation = walker->getRotation();
  overrideJoystick = true;
  steer(0.0f, -0.5f);
  EXPECT_EQ(walker->getVel(), ZVec3(5.0f, -2.0f, 5.0f));
  EXPECT_EQ(walker->getRotation().getForwardVec(), rotation.getForwardVec());
  steer(0.0f, 0.0f);
  EXPECT_EQ(walker->getVel(), ZVec3(0.0f, -2.0f, 0.0f));
  overrideJoystick = false;
}

TEST_F(AIJoystickTest, ACarrierAddsItsSpeedTimesOnePointOneWhileInTheAir) {
  object(walker)->attach_entity = carrier;
  carrier->setVel(ZVec3(0.0f, 0.0f, 10.0f));
  ZVec3 east(1.0f, 0.0f, 0.0f);
  carrier->setDirection(east);
  steer(0.0f, -0.5f);  // up: +z at 7
  EXPECT_NEAR(walker->getVel().x, 11.0f, 1e-5f);
  EXPECT_NEAR(walker->getVel().z, 7.0f, 1e-5f);
  steer(0.0f, 0.0f);  // at rest, in the air: the carrier's share only
  EXPECT_NEAR(walker->getVel().x, 11.0f, 1e-5f);
  EXPECT_NEAR(walker->getVel().z, 0.0f, 1e-5f);
  // Standing (no vertical velocity): no share.
  walker->setVel(ZVec3(0.0f, 0.0f, 0.0f));
  steer(0.0f, -0.5f);
  EXPECT_NEAR(walker->getVel().x, 0.0f, 1e-6f);
  walker->setVel(ZVec3(3.0f, 0.00005f, 3.0f));
  steer(0.0f, 0.0f);
  EXPECT_EQ(walker->getVel(), ZVec3(0.0f, 0.00005f, 0.0f));
}

TEST_F(AIJoystickTest, ACameraLookingStraightDownTurnsOnlyWithTheSide) {
  currentCamera(ZVec3(-1.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f), ZVec3(0.0f, -1.0f, 0.0f));
  steer(0.0f, -0.5f);
  EXPECT_EQ(walker->getVel(), ZVec3(0.0f, -2.0f, 0.0f));
  steer(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(walker->getVel().x, 7.0f);
}

TEST_F(AIJoystickTest, NoCameraLeavesTheStickAtRest) {
  SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  steer(0.5f, 0.5f);
  EXPECT_EQ(walker->getVel(), ZVec3(0.0f, -2.0f, 0.0f));
}

TEST_F(AIJoystickTest, TheObjectPassSteersOnlyWhenAskedAndClearsTheBits) {
  object(walker)->EVENT = eOBJECT_EVENT_APPLY_JOYSTICK_SLOW | eOBJECT_EVENT_APPLY_MOVEMENT;
  stick(128, 0);  // full up (x 128 / 255 - 0.5 = 0.002 to the right)
  frame();
  EXPECT_NEAR(walker->getVel().z, 7.0f, 1e-4f);
  EXPECT_NEAR(walker->getVel().x, 7.0f * (128.0f / 255.0f - 0.5f) / 0.5f, 1e-4f);
  EXPECT_EQ(object(walker)->EVENT & 0x78u, 0u);
  walker->setVel(ZVec3(1.0f, 0.0f, 1.0f));
  frame();
  EXPECT_EQ(walker->getVel(), ZVec3(1.0f, 0.0f, 1.0f));
}

TEST(AIClosestPoint, EqualAxisParallelAndOblique) {
  struct Case {
    float x1, z1, x2, z2, px, pz;
    float x, z;
  };
  const Case cases[] = {
      {5, 5, 5, 5, 1, 2, 1, 2},          // equal points: the query point
      {3, 0, 3, 10, 7, 4, 3, 4},         // parallel to z
      {3, 0, 3, 10, 7, 14, 3, 10},       // clamped to the far end
      {3, 10, 3, 0, 7, -2, 3, 0},        // clamped to the near end
      {0, 2, 10, 2, 15, 9, 10, 2},       // parallel to x, clamped
      {0, 0, 10, 10, 10, 0, 5, 5},       // oblique
      {0, 0, 1, 1, 10, 0, 5, 5},         // beyond the ends: not clamped
      {0, 0, 2, 1, 5, 0, 4, 2},          // slope 1/2: foot at (4, 2)
  };
  for (const Case& c : cases) {
    float x = -1.0f, z = -1.0f;
    getClosestPoint(&x, &z, c.x1, c.z1, c.x2, c.z2, c.px, c.pz);
    EXPECT_NEAR(x, c.x, 1e-5f) << c.x1 << "," << c.z1 << " " << c.x2 << "," << c.z2;
    EXPECT_NEAR(z, c.z, 1e-5f) << c.x1 << "," << c.z1 << " " << c.x2 << "," << c.z2;
  }
}
