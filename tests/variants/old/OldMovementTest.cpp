// The old build's own parts of the player's move: the probe narrowed by
// the door squeeze, the volume lifted to the feet, and the carry by the
// entity the player stood on.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionPrimitive.h"
#include "GameTimer.h"
#include "older/OlderMovementFixture.h"

namespace oldermove {
namespace {

using movetest::CharacterMover;

// A volume of radius 10 at y 100: the probe has radius 2 x (10 + |travel|)
// at y 100, or with the squeeze 0.55 x (10 + |travel|) at y 100 - 20 x 1.45
// = 71. A small floor at `floorY` is a candidate only when the probe
// reaches it.
TEST_F(OlderMovementTest, SqueezeNarrowsAndLowersTheProbe) {
  struct Case {
    bool squeeze;
    float displacement;  // along x; travel = 100 / 15 times it
    float floorY;
    int candidates;
  } cases[] = {
      {false, 0.0f, 81.0f, 1},   // 19 below the centre, radius 20
      {false, 0.0f, 66.0f, 0},   // 34 below
      {true, 0.0f, 66.0f, 1},    // 5 below the lowered centre, radius 5.5
      {true, 0.0f, 64.0f, 0},    // 7 below
      {true, 1.5f, 60.5f, 1},    // travel 10: radius 0.55 x 20 = 11 reaches 10.5
      {true, 0.0f, 60.5f, 0},
      {true, 0.0f, 81.0f, 0},    // 10 above the lowered centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "squeeze " << c.squeeze << " floor " << c.floorY);
    makeWorld({patch(0.0f, c.floorY, 0.0f, 3.0f)});
    g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR = c.squeeze;
    Mover* m = player(ZVec3(0.0f, 100.0f, 0.0f), 10.0f);
    m->vel() = ZVec3(c.displacement, 0.0f, 0.0f);
    collisionsInList = -1;
    step(*m, kFrame);
    EXPECT_EQ(collisionsInList, c.candidates);
    Level::killInstance();
  }
}

// The bounding volume rises by 90 - (root - lower foot - 9) for the passes
// and comes back down. A sphere of radius 30 at y 20 over a floor at 0:
// unlifted it is 10 deep and is pushed 11 up; lifted by 49 it clears it.
TEST_F(OlderMovementTest, VolumeIsLiftedToTheFeet) {
  struct Case {
    float rootAboveLowerFoot;
    float y;
    bool result;
  } cases[] = {
      {99.0f, 31.0f, true},   // lift 0
      {50.0f, 20.0f, false},  // lift 49
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rootAboveLowerFoot);
    makeWorld({floorQuad(0.0f)});
    CharacterMover* m = add<CharacterMover>("torvo", 30.0f, ZVec3(0.0f, 20.0f, 0.0f));
    m->setrightFootPos(ZVec3(0.0f, 3.0f, 0.0f));
    m->setleftFootPos(ZVec3(0.0f, 8.0f, 0.0f));
    m->setrootBonePos(ZVec3(0.0f, 3.0f + c.rootAboveLowerFoot, 0.0f));
    step(*m, kFrame);
    EXPECT_NEAR(m->getPosition().y, c.y, 1e-4f);
    EXPECT_EQ(m->getbCollisionResult(), c.result);
    EXPECT_TRUE(movetest::near(m->sphere().getPosition(), ZVec3(0.0f, 0.0f, 0.0f), 1e-5f));
    Level::killInstance();
  }
}

// A floor 10 into the subject and a crate 5 into it: the first pass
// applies the floor only (+11); the crate's contact stays in the entity set
// and is applied in the second pass (+5.5) although the subject has left
// the crate by then.
TEST_F(OlderMovementTest, PolygonFirstAndTheEntitySetCarriesOver) {
  makeWorld({floorQuad(0.0f)});
  Mover* m = player(ZVec3(0.0f, 20.0f, 0.0f));
  crate(ZVec3(0.0f, -15.0f, 0.0f), 10.0f);
  step(*m, kFrame);
  EXPECT_NEAR(m->getPosition().y, 36.5f, 1e-4f);
  EXPECT_EQ(m->resolver().getNumPlanarColliders(), 1);
  EXPECT_EQ(m->resolver().getNumEntityColliders(), 1);
  EXPECT_TRUE(m->getbCollisionResult());
}

// The cab: the first filed entity contact with a collider whose normal
// points up (y above 0.8).
class CabTest : public OlderMovementTest {
 protected:
  void standOn(Mover& subject, SceneEntity& cab, float normalY) {
    EntityCollisionResolve* record = new EntityCollisionResolve();
    record->setEntity(&cab);
    record->setCollisionNormal(ZVec3(0.0f, normalY, std::sqrt(1.0f - normalY * normalY)));
    subject.resolver().addEntityCollider(record);
  }
};

// Offset (100, 0, 0) from a cab turning 90 degrees a frame about y: the
// offset turns a quarter, keeps its length, and the subject turns with it.
TEST_F(CabTest, TurningCabCarriesAndTurnsTheSubject) {
  makeWorld({floorQuad(-3000.0f)});
  Mover* m = player(ZVec3(100.0f, 0.0f, 0.0f));
  Mover* cab = crate(ZVec3(0.0f, 0.0f, 0.0f), 10.0f);
  cab->setVelRotForTest(ZVec3(0.0f, 90.0f, 0.0f));
  standOn(*m, *cab, 1.0f);
  const ZVec3 carry = m->resolver().applyCabVelocity(kFrame);
  const ZVec3 rotated = carry + m->getPosition() - cab->getPosition();
  EXPECT_NEAR(rotated.length(), 100.0f, 1e-3f);
  // (the kit's sine and cosine are good to about 1e-5)
  EXPECT_NEAR(rotated.dot(ZVec3(1.0f, 0.0f, 0.0f)), 0.0f, 2e-3f);
  EXPECT_NEAR(rotated.y, 0.0f, 1e-5f);
  // The subject's side axis turned the same quarter.
  const ZVec3 side = m->getRotation().getSideVec();
  EXPECT_NEAR(side.x, 0.0f, 2e-5f);
  EXPECT_NEAR(std::fabs(side.z), 1.0f, 2e-5f);
  EXPECT_NEAR(side.z * 100.0f, rotated.z, 1e-2f);
}

TEST_F(CabTest, CabMoveCarriesTheSubject) {
  makeWorld({floorQuad(-3000.0f)});
  Mover* m = player(ZVec3(100.0f, 0.0f, 0.0f));
  Mover* cab = crate(ZVec3(0.0f, 0.0f, 0.0f), 10.0f);
  cab->vel() = ZVec3(0.0f, 0.0f, 1.5f);  // 10 this frame
  standOn(*m, *cab, 1.0f);
  const ZVec3 carry = m->resolver().applyCabVelocity(kFrame);
  EXPECT_TRUE(movetest::near(carry, ZVec3(0.0f, 0.0f, 10.0f), 1e-4f));
  // Carried in the next move: the cab's 10 plus nothing of its own.
  standOn(*m, *cab, 1.0f);
  step(*m, kFrame);
  EXPECT_NEAR(m->getPosition().z, 10.0f, 1e-4f);
}

TEST_F(CabTest, NoCab) {
  makeWorld({floorQuad(-3000.0f)});
  Mover* m = player(ZVec3(100.0f, 0.0f, 0.0f));
  Mover* wall = crate(ZVec3(0.0f, 0.0f, 0.0f), 10.0f);
  wall->vel() = ZVec3(0.0f, 0.0f, 1.5f);
  EXPECT_TRUE(movetest::near(m->resolver().applyCabVelocity(kFrame), ZVec3(0.0f, 0.0f, 0.0f), 0.0f));
  standOn(*m, *wall, 0.8f);  // a side contact, not standing on it
  EXPECT_TRUE(movetest::near(m->resolver().applyCabVelocity(kFrame), ZVec3(0.0f, 0.0f, 0.0f), 0.0f));
  // A cab deleted since the last move is forgotten with its contacts.
  standOn(*m, *wall, 1.0f);
  wall->setZone(nullptr);
  delete wall;
  EXPECT_TRUE(movetest::near(m->resolver().applyCabVelocity(kFrame), ZVec3(0.0f, 0.0f, 0.0f), 0.0f));
}

}  // namespace
}  // namespace oldermove
