// The older builds' move of the player, the cases both builds share; the
// expected positions are worked by hand from the quads' planes and the
// volume's size (old: the bounding sphere itself, lift 0 for a subject
// without a skeleton; early: its six body spheres of radius 0.7 R at
// c +- 0.3 R up and 0.15 R at c + (+-0.25 R, -0.85 R, +-0.25 R)).
#include <gtest/gtest.h>

#include "CollisionPrimitive.h"
#include "OlderMovementFixture.h"
#include "ZBuildVariant.h"

namespace oldermove {
namespace {

constexpr bool kEarly = ZBuildVariant::kEarly;

TEST_F(OlderMovementTest, StepIsClampedAndOnlyTorvoMoves) {
  makeWorld({floorQuad(-3000.0f)});
  struct Case {
    const char* name;
    float dt;
    float x;        // where the subject ends
  } cases[] = {
      {"torvo", 0.1f, 6.66667f},         // 0.1 s moves as 1/15 s: 1 x 100 / 15
      {"torvo", 1.0f / 30.0f, 3.33333f},
      {"Torvo", 1.0f / 30.0f, 3.33333f},  // names are compared ignoring case
      {"nubo", 1.0f / 30.0f, 0.0f},       // anyone else keeps his place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mover* m = add(c.name, 30.0f, ZVec3(0.0f, 100.0f, 0.0f));
    m->vel() = ZVec3(1.0f, 0.0f, 0.0f);
    m->setbCollisionResult(true);
    // The move itself writes nothing: the player's collision step logs it.
    testing::internal::CaptureStdout();
    step(*m, c.dt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(m->getPosition().x, c.x, 1e-4f);
    EXPECT_FLOAT_EQ(m->getPosition().y, 100.0f);
    EXPECT_FALSE(m->getbCollisionResult());
    EXPECT_FLOAT_EQ(m->getMovementResolver()->getMoveSpeed().x, 1.0f);
    m->setZone(nullptr);
    delete m;
  }
}

TEST_F(OlderMovementTest, NoOctreeOrNoVolumeLeavesThePlace) {
  makeWorld({}, false);
  Mover* m = player(ZVec3(0.0f, 100.0f, 0.0f));
  m->vel() = ZVec3(1.0f, 0.0f, 0.0f);
  step(*m, kFrame);
  EXPECT_FLOAT_EQ(m->getPosition().x, 0.0f);
  EXPECT_FALSE(m->getbCollisionResult());
}

// A wall facing +x at x = 0: the subject stands 5 inside it (old: the
// sphere of radius 30 at x 25; early: the two body spheres of radius 21 at
// x 16) and rises by 0.3 x 100 / 15 = 2: the push is 1.1 x 5 = 5.5 along
// +x, y is not touched and the result stays 0.
TEST_F(OlderMovementTest, WallPushesOutByElevenTenthsOfTheDepth) {
  makeWorld({wallX(0.0f, true)});
  const float start = kEarly ? 16.0f : 25.0f;
  Mover* m = player(ZVec3(start, 100.0f, 0.0f));
  m->vel() = ZVec3(0.0f, 0.3f, 0.0f);
  step(*m, kFrame);
  EXPECT_NEAR(m->getPosition().x, start + 5.5f, 1e-4f);
  EXPECT_NEAR(m->getPosition().y, 102.0f, 1e-4f);
  EXPECT_FLOAT_EQ(m->vel().y, 0.3f);
  EXPECT_FALSE(m->getbCollisionResult());
  EXPECT_EQ(collisionsInList, 1);
  // The applied contact is filed, without a polygon, of the wall kind.
  ASSERT_EQ(m->resolver().getNumPlanarColliders(), 1);
  ZSListIterator<PlanarCollisionResolve*>* it = m->resolver().getCollIterator();
  it->first();
  EXPECT_EQ(it->currentItem()->getType(), 0);
  EXPECT_NEAR(it->currentItem()->getCollisionValue(), 5.0f, 1e-4f);
  // The volume follows the subject again.
  EXPECT_TRUE(movetest::near(m->sphere().getPosition(), ZVec3(0.0f, 0.0f, 0.0f), 1e-5f));
}

// A floor at y 0, the subject falling 2: old: the sphere ends at 23, 7 deep,
// pushed 7.7 to 30.7; early: the feet (radius 4.5, 25.5 below the centre)
// end at 0.5 after a fall from 28 to 26, 4 deep, pushed 4.4 to 30.4. A
// floor push-out zeroes the displacement's y and sets the result.
TEST_F(OlderMovementTest, FloorZeroesTheFallAndSetsTheResult) {
  makeWorld({floorQuad(0.0f)});
  const float start = kEarly ? 28.0f : 25.0f;
  const float end = kEarly ? 30.4f : 30.7f;
  Mover* m = player(ZVec3(0.0f, start, 0.0f));
  m->vel() = ZVec3(0.0f, -0.3f, 0.0f);
  step(*m, kFrame);
  EXPECT_NEAR(m->getPosition().y, end, 1e-4f);
  EXPECT_FLOAT_EQ(m->vel().y, 0.0f);
  EXPECT_TRUE(m->getbCollisionResult());
  ZSListIterator<PlanarCollisionResolve*>* it = m->resolver().getCollIterator();
  it->first();
  ASSERT_FALSE(it->isDone());
  EXPECT_EQ(it->currentItem()->getType(), PlanarCollisionResolve::eTypeFloor);
}

// Two walls facing each other, the subject 5 deep in both: every push
// drives it deeper into the other wall, so all eight passes push and the
// move does not happen (the sideways travel of 2 is undone too).
TEST_F(OlderMovementTest, EightPushingPassesUndoTheMove) {
  const float gap = kEarly ? 32.0f : 50.0f;
  makeWorld({wallX(0.0f, true), wallX(gap, false)});
  Mover* m = player(ZVec3(gap / 2.0f, 100.0f, 0.0f));
  m->vel() = ZVec3(0.0f, 0.0f, 0.3f);
  step(*m, kFrame);
  EXPECT_TRUE(movetest::near(m->getPosition(), ZVec3(gap / 2.0f, 100.0f, 0.0f), 1e-5f));
  // The volume is back on the subject (its link to the subject's place).
  EXPECT_TRUE(movetest::near(m->sphere().getPosition(), ZVec3(0.0f, 0.0f, 0.0f), 1e-5f));
  EXPECT_FALSE(m->getbCollisionResult());
  EXPECT_EQ(m->resolver().getNumPlanarColliders(), 8);
}

// A crate of radius 10 whose centre is 35 east of where the subject's
// rise of 2 takes it: 5 of overlap, pushed 5.5 west. The old build counts an entity push-out as a
// landing (y zeroed, result 1); the early build does not.
TEST_F(OlderMovementTest, CratePushesTheSubjectBack) {
  makeWorld({floorQuad(-3000.0f)});
  Mover* m = player(ZVec3(0.0f, 100.0f, 0.0f));
  Mover* box = crate(ZVec3(35.0f, 102.0f, 0.0f), 10.0f);
  m->vel() = ZVec3(0.0f, 0.3f, 0.0f);
  step(*m, kFrame);
  EXPECT_NEAR(m->getPosition().x, -5.5f, 1e-4f);
  EXPECT_NEAR(m->getPosition().y, 102.0f, 1e-4f);
  EXPECT_FLOAT_EQ(box->getPosition().x, 35.0f);
  EXPECT_EQ(m->getbCollisionResult(), !kEarly);
  EXPECT_FLOAT_EQ(m->vel().y, kEarly ? 0.3f : 0.0f);
  ASSERT_EQ(m->resolver().getNumEntityColliders(), 1);
  ZSListIterator<EntityCollisionResolve*>* it = m->resolver().getCollEntityIterator();
  it->first();
  EXPECT_EQ(it->currentItem()->getEntity(), box);
  EXPECT_NEAR(it->currentItem()->getCollisionValue(), 5.0f, 1e-4f);
  EXPECT_NEAR(it->currentItem()->getCollisionNormal().x, -1.0f, 1e-5f);
}

TEST_F(OlderMovementTest, EntitiesThatDoNotPush) {
  struct Case {
    const char* what;
    bool entityBit;
    bool collidable;
    int filed;  // contacts filed with the subject's resolver
  } cases[] = {
      {"without the entity collision bit", false, true, 0},
      {"not collidable: a touch of depth 0", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeWorld({floorQuad(-3000.0f)});
    Mover* m = player(ZVec3(0.0f, 100.0f, 0.0f));
    Mover* box = crate(ZVec3(35.0f, 100.0f, 0.0f), 10.0f, c.entityBit);
    box->setCollidable(c.collidable);
    step(*m, kFrame);
    EXPECT_FLOAT_EQ(m->getPosition().x, 0.0f);
    EXPECT_FALSE(m->getbCollisionResult());
    ASSERT_EQ(m->resolver().getNumEntityColliders(), c.filed);
    if (c.filed) {
      ZSListIterator<EntityCollisionResolve*>* it = m->resolver().getCollEntityIterator();
      it->first();
      EXPECT_EQ(it->currentItem()->getEntity(), box);
      EXPECT_FLOAT_EQ(it->currentItem()->getCollisionValue(), 0.0f);
    }
    Level::killInstance();
  }
}

// The contacts of one move are deleted by the next; a crate deleted between
// two moves leaves nothing behind that names it.
TEST_F(OlderMovementTest, FiledContactsLiveUntilTheNextMove) {
  makeWorld({floorQuad(-3000.0f)});
  Mover* m = player(ZVec3(0.0f, 100.0f, 0.0f));
  Mover* box = crate(ZVec3(35.0f, 100.0f, 0.0f), 10.0f);
  step(*m, kFrame);
  ASSERT_EQ(m->resolver().getNumEntityColliders(), 1);
  box->setZone(nullptr);
  delete box;
  EXPECT_EQ(m->resolver().getNumEntityColliders(), 0);
  step(*m, kFrame);
  EXPECT_EQ(m->resolver().getNumEntityColliders(), 0);
  EXPECT_NEAR(m->getPosition().x, -5.5f, 1e-4f);
}

}  // namespace
}  // namespace oldermove
