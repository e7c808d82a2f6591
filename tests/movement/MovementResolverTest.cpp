// The movement resolver's move on small octree worlds: the collision delay,
// the step limit, missing octrees and zones, pushes out of walls, the
// bounce rule, cancelled moves, mirrored records of earlier movers, the
// cab's carry, and the player's variant (floors, the default camera, the
// door squeeze, the feet and head).
#include <functional>

#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "MovementFixture.h"
#include "ZoneConnection.h"

namespace movetest {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kDeg = 3.14159265f / 180.0f;

// A floor far below everything: the zone has an octree, nothing touches it.
std::vector<Quad> farFloor() { return {floorQuad(-5000.0f)}; }

EntityCollisionResolve* entityRecord(SceneEntity* entity, const ZVec3& normal, const ZVec3& point, float value,
                                     const ZVec3& velocity = ZVec3(0.0f, 0.0f, 0.0f)) {
  EntityCollisionResolve* record = new EntityCollisionResolve();
  record->setEntity(entity);
  record->setCollisionNormal(normal);
  record->setCollisionPoint(point);
  record->setCollisionValue(value);
  record->setCollisionVelocity(velocity);
  return record;
}

std::vector<EntityCollisionResolve*> entityRecords(MovementResolver& resolver) {
  std::vector<EntityCollisionResolve*> out;
  ZSListIterator<EntityCollisionResolve*>* it = resolver.getCollEntityIterator();
  for (it->first(); !it->isDone(); it->next()) out.push_back(it->currentItem());
  return out;
}

std::vector<PlanarCollisionResolve*> planarRecords(MovementResolver& resolver) {
  std::vector<PlanarCollisionResolve*> out;
  ZSListIterator<PlanarCollisionResolve*>* it = resolver.getCollIterator();
  for (it->first(); !it->isDone(); it->next()) out.push_back(it->currentItem());
  return out;
}

using MoveTest = MovementTest;

TEST_F(MoveTest, TheFixtureQuadsFaceAsBuilt) {
  std::unique_ptr<CollisionOctree> octree(makeOctree({floorQuad(0.0f), wallX(10.0f, true), wallX(10.0f, false)}));
  const ZVec3 want[] = {ZVec3(0.0f, 1.0f, 0.0f), ZVec3(1.0f, 0.0f, 0.0f), ZVec3(-1.0f, 0.0f, 0.0f)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*octree->getPlanarArray())[i]->getNormal(), want[i]);
}

TEST_F(MoveTest, ACollisionDelayOfThreeHoldsTwoFrames) {
  makeWorld(farFloor());
  Mover* crate = add("crate", 10.0f, ZVec3(0.0f, 0.0f, 0.0f));
  crate->vel() = ZVec3(1.0f, 0.0f, 0.0f);
  crate->setCollisionDelay(3);
  const float want[] = {0.0f, 0.0f, 100.0f * kFrame};
  for (float x : want) {
    crate->setbCollisionEvolvedFlag(false);
    crate->step(kFrame, false);
    EXPECT_TRUE(crate->getbCollisionEvolvedFlag());
    EXPECT_NEAR(crate->getPosition().x, x, 1e-5f);
  }
  EXPECT_EQ(crate->getCollisionDelay(), 0);
}

TEST_F(MoveTest, TheStepIsLimitedToOneFifteenthOfASecondAndNeverDividedByWhenNotPositive) {
  const struct {
    float dt;
    float moved;
  } cases[] = {{kFrame, 100.0f * kFrame}, {0.0666667f, 6.66667f}, {0.1f, 6.66667f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    resetAll();
    makeWorld(farFloor());
    Mover* crate = add("crate", 10.0f, ZVec3(0.0f, 0.0f, 0.0f));
    crate->vel() = ZVec3(1.0f, 0.0f, 0.0f);
    crate->step(c.dt, true);
    EXPECT_NEAR(crate->getPosition().x, c.moved, 1e-4f);
    // In free space the new velocity is the displacement over the step: the
    // velocity it had (a step of 0 leaves it as it was).
    EXPECT_NEAR(crate->vel().x, 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(crate->vel().x));
    EXPECT_FALSE(crate->getbCollisionResult());
  }
}

TEST_F(MoveTest, WithoutAnOctreeOrAZoneNothingMovesButTheCabIsLookedUp) {
  for (bool inZone : {true, false}) {
    SCOPED_TRACE(inZone);
    resetAll();
    makeWorld({}, false);
    Zone* alcove = new Zone();
    alcove->setName("alcove");
    hall->addZone(alcove);
    alcove->setParentZone(hall);
    alcove->setGroupParentZone(hall);
    ZoneConnection* portal = new ZoneConnection();
    for (const ZVec3& corner : {ZVec3(0.0f, 0.0f, 0.0f), ZVec3(100.0f, 0.0f, 0.0f), ZVec3(100.0f, 100.0f, 0.0f),
                                ZVec3(0.0f, 100.0f, 0.0f)})
      portal->setVertex(corner);
    portal->setFromZone(hall);
    portal->setToZone(alcove);
    hall->addConnection(portal);

    // Just behind the portal, standing on a cab.
    std::unique_ptr<Mover> owned;
    Mover* walker = nullptr;
    if (inZone) {
      walker = add("walker", 50.0f, ZVec3(50.0f, 50.0f, -10.0f));
    } else {
      owned.reset(new Mover("walker", 50.0f, ZVec3(50.0f, 50.0f, -10.0f)));
      walker = owned.get();
    }
    Mover cab("cab", 10.0f, ZVec3(50.0f, 0.0f, -10.0f));
    walker->resolver().addEntityCollider(entityRecord(&cab, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(50.0f, 0.0f, -10.0f), 0.0f));
    walker->vel() = ZVec3(0.0f, 0.0f, 1.0f);
    testing::internal::CaptureStdout();
    walker->step(kFrame, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(walker->getPosition(), ZVec3(50.0f, 50.0f, -10.0f));
    EXPECT_EQ(walker->resolver().getCabEntity(), &cab);
    // The zone's portals are still tested: the walker passes into the alcove.
    EXPECT_EQ(out, inZone ? "Going to Zone alcove\n" : "");
    walker->resolver().ClearColliders();
  }
}

TEST_F(MoveTest, AZeroVelocityStillPushesOutOfAWall) {
  makeWorld({wallX(200.0f, false)});
  Mover* crate = add("crate", 50.0f, ZVec3(180.0f, 100.0f, 0.0f));
  crate->step(kFrame, true);
  // 30 deep: pushed out by 1.1 x 30.
  EXPECT_NEAR(crate->getPosition().x, 147.0f, 1e-3f);
  std::vector<PlanarCollisionResolve*> records = planarRecords(crate->resolver());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->getCollisionNormal(), ZVec3(-1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(records[0]->getCollisionValue(), 30.0f, 1e-3f);
  EXPECT_FALSE(crate->getbCollisionResult());  // a wall is no floor
  EXPECT_EQ(collisionsInList, 1);
}

TEST_F(MoveTest, ABounceOfSquaredLengthOneOrLessLeavesTheVelocityToTheDisplacement) {
  // A rolling body at rest with a stored contact of normal +y and velocity
  // (0, w, 0): its bounce is (0, w, 0).
  const struct {
    float w;
    float vy;  // the new velocity's y at a step of 1/30 s
  } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.5f, 1.5f * 0.01f / kFrame}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    resetAll();
    makeWorld(farFloor());
    Mover* ball = add("ball", 10.0f, ZVec3(0.0f, 0.0f, 0.0f));
    ball->setProperties(ball->getProperties() | SceneEntity::PROPERTY_ROLLING);
    Mover pusher("pusher", 10.0f, ZVec3(0.0f, -100.0f, 0.0f));
    ball->resolver().addEntityCollider(entityRecord(&pusher, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, -10.0f, 0.0f),
                                                    0.0f, ZVec3(0.0f, c.w, 0.0f)));
    ball->step(kFrame, true);
    EXPECT_NEAR(ball->vel().y, c.vy, 1e-4f);
    EXPECT_EQ(ball->vel().x, 0.0f);
    ball->resolver().ClearColliders();
  }
}

TEST_F(MoveTest, TwelvePassesWithoutSeparationCancelTheMove) {
  // A sphere of radius 50 between walls 80 apart can never be pushed free.
  makeWorld({wallX(-40.0f, true), wallX(40.0f, false)});
  Mover* stuck = add("stuck", 50.0f, ZVec3(0.0f, 100.0f, 0.0f));
  stuck->vel() = ZVec3(0.3f, 0.0f, 0.0f);
  stuck->step(kFrame, false);
  EXPECT_EQ(stuck->getPosition(), ZVec3(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(planarRecords(stuck->resolver()).size(), 12u);  // a copy of each pass's contact

  // At rest, with the velocity updated: the initial displacement, zero,
  // whatever the pushes of the cancelled passes bounced.
  stuck->vel() = ZVec3(0.0f, 0.0f, 0.0f);
  stuck->step(kFrame, true);
  EXPECT_EQ(stuck->getPosition(), ZVec3(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(stuck->vel(), ZVec3(0.0f, 0.0f, 0.0f));

  // Walls 120 apart let it go after a few passes.
  resetAll();
  makeWorld({wallX(-60.0f, true), wallX(60.0f, false)});
  Mover* free = add("free", 50.0f, ZVec3(30.0f, 100.0f, 0.0f));
  free->step(kFrame, false);
  EXPECT_NEAR(free->getPosition().x, 30.0f - 1.1f * 20.0f, 1e-3f);
}

TEST_F(MoveTest, AnEarlierMoverIsSeenOnlyThroughTheMirroredRecord) {
  makeWorld(farFloor());
  Mover* first = add("first", 50.0f, ZVec3(0.0f, 100.0f, 0.0f));
  Mover* second = add("second", 50.0f, ZVec3(80.0f, 100.0f, 0.0f));
  first->step(kFrame, false);
  // 20 deep: the first is pushed back by 1.1 x 20; the second gets the
  // mirror (normal +x, entity the first, velocity the first's displacement).
  EXPECT_NEAR(first->getPosition().x, -22.0f, 1e-3f);
  std::vector<EntityCollisionResolve*> mirrored = entityRecords(second->resolver());
  ASSERT_EQ(mirrored.size(), 1u);
  EXPECT_EQ(mirrored[0]->getEntity(), first);
  EXPECT_TRUE(near(mirrored[0]->getCollisionNormal(), ZVec3(1.0f, 0.0f, 0.0f), 1e-6f));
  EXPECT_NEAR(mirrored[0]->getCollisionValue(), 20.0f, 1e-3f);

  // The second no longer tests the first: only the stored record pushes it
  // (1.05 x 20), and nothing new is filed.
  second->step(kFrame, false);
  EXPECT_NEAR(second->getPosition().x, 80.0f + 21.0f, 1e-3f);
  EXPECT_EQ(entityRecords(second->resolver()).size(), 1u);

  // The same record filed twice is kept once.
  second->resolver().addEntityCollider(mirrored[0]);
  EXPECT_EQ(second->resolver().getNumEntityColliders(), 1);
}

TEST_F(MoveTest, ACabTurningTwoDegreesAFrameTurnsItsRiderAtAnyFrameRate) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
    SCOPED_TRACE(dt);
    resetAll();
    makeWorld(farFloor());
    Mover* cab = add("cab", 100.0f, ZVec3(0.0f, 0.0f, 0.0f));
    cab->setVelRotForTest(ZVec3(0.0f, 2.0f, 0.0f));
    cab->setbCollisionEvolvedFlag(true);  // it moved first this frame
    Mover* rider = add("rider", 10.0f, ZVec3(100.0f, 200.0f, 0.0f));
    rider->resolver().addEntityCollider(
        entityRecord(cab, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(100.0f, 100.0f, 0.0f), 0.0f));
    rider->step(dt, false);  // finds the cab
    ASSERT_EQ(rider->resolver().getCabEntity(), cab);
    for (int n = 1; n <= 5; ++n) {
      rider->step(dt, false);
      const float a = 2.0f * n * kDeg;
      EXPECT_TRUE(near(rider->getPosition(), ZVec3(100.0f * std::cos(a), 200.0f, -100.0f * std::sin(a)), 1e-3f)) << n;
      // The rider turns with the cab.
      const ZVec3 side = rider->getRotation().getSideVec();
      EXPECT_NEAR(std::atan2(-side.z, side.x), a, 1e-4f);
    }
  }
}

// A cab removed from the game between two frames: the rider no longer
// names it (as cab or in a contact) and its next move carries it nowhere,
// where it used to read the deleted entity (the sanitizer build sees that).
TEST_F(MoveTest, ACabRemovedFromTheGameIsForgottenByItsRider) {
  makeWorld(farFloor());
  Mover* cab = add("cab", 100.0f, ZVec3(0.0f, 0.0f, 0.0f));
  cab->setVelRotForTest(ZVec3(0.0f, 2.0f, 0.0f));
  cab->setbCollisionEvolvedFlag(true);
  Mover* rider = add("rider", 10.0f, ZVec3(100.0f, 200.0f, 0.0f));
  Mover* other = add("other", 10.0f, ZVec3(-300.0f, 200.0f, 0.0f));
  rider->resolver().addEntityCollider(entityRecord(cab, ZVec3(0.0f, 1.0f, 0.0f), ZVec3(100.0f, 100.0f, 0.0f), 0.0f));
  rider->resolver().addEntityCollider(entityRecord(other, ZVec3(1.0f, 0.0f, 0.0f), ZVec3(-290.0f, 200.0f, 0.0f), 0.0f));
  rider->step(kFrame, false);
  ASSERT_EQ(rider->resolver().getCabEntity(), cab);
  ASSERT_EQ(rider->resolver().getNumEntityColliders(), 2);

  ASSERT_TRUE(cab->removeFromGame());
  EXPECT_EQ(rider->resolver().getCabEntity(), nullptr);
  ASSERT_EQ(rider->resolver().getNumEntityColliders(), 1);
  ZSListIterator<EntityCollisionResolve*>& it = *rider->resolver().getCollEntityIterator();
  it.first();
  EXPECT_EQ(it.currentItem()->getEntity(), other);

  const ZVec3 before = rider->getPosition();
  rider->step(kFrame, false);
  EXPECT_TRUE(near(rider->getPosition(), before, 1e-4f));
}

// Every reference to an entity counts until it is dropped: an entity
// removed after some of the references to it went (the contacts cleared by
// the frame's reset, a rider removed, a record filed twice) is still
// forgotten by every resolver that names it, as cab or in a contact.
TEST_F(MoveTest, AnEntityIsForgottenByEveryResolverStillNamingIt) {
  const ZVec3 up(0.0f, 1.0f, 0.0f);
  const ZVec3 top(100.0f, 100.0f, 0.0f);
  struct Case {
    const char* what;
    std::function<void(Mover* cab, Mover*& a, Mover* b)> before;
  };
  const Case cases[] = {
      {"the cab of a rider whose contacts were cleared",
       [&](Mover* cab, Mover*& a, Mover*) {
         a->resolver().addEntityCollider(entityRecord(cab, up, top, 0.0f));
         a->step(kFrame, false);
         ASSERT_EQ(a->resolver().getCabEntity(), cab);
         a->resolver().ClearColliders();
       }},
      {"in the contacts of two riders, one cleared",
       [&](Mover* cab, Mover*& a, Mover* b) {
         a->resolver().addEntityCollider(entityRecord(cab, up, top, 0.0f));
         b->resolver().addEntityCollider(entityRecord(cab, up, top, 0.0f));
         a->resolver().ClearColliders();
       }},
      {"the cab of a rider removed, in another's contacts",
       [&](Mover* cab, Mover*& a, Mover* b) {
         a->resolver().addEntityCollider(entityRecord(cab, up, top, 0.0f));
         a->step(kFrame, false);
         ASSERT_EQ(a->resolver().getCabEntity(), cab);
         b->resolver().addEntityCollider(entityRecord(cab, up, top, 0.0f));
         ASSERT_TRUE(a->removeFromGame());
         a = nullptr;
       }},
      {"a contact filed twice, another cleared",
       [&](Mover* cab, Mover*& a, Mover* b) {
         EntityCollisionResolve* record = entityRecord(cab, up, top, 0.0f);
         a->resolver().addEntityCollider(record);
         a->resolver().addEntityCollider(record);
         ASSERT_EQ(a->resolver().getNumEntityColliders(), 1);
         b->resolver().addEntityCollider(entityRecord(cab, up, top, 0.0f));
         b->resolver().ClearColliders();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetAll();
    makeWorld(farFloor());
    Mover* cab = add("cab", 100.0f, ZVec3(0.0f, 0.0f, 0.0f));
    cab->setbCollisionEvolvedFlag(true);  // it moved first this frame
    Mover* a = add("a", 10.0f, ZVec3(100.0f, 200.0f, 0.0f));
    Mover* b = add("b", 10.0f, ZVec3(-100.0f, 200.0f, 0.0f));
    c.before(cab, a, b);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cab->removeFromGame());
    for (Mover* rider : {a, b}) {
      if (!rider) continue;
      EXPECT_NE(rider->resolver().getCabEntity(), cab) << rider->getName().getAsChar();
      for (EntityCollisionResolve* record : entityRecords(rider->resolver()))
        EXPECT_NE(record->getEntity(), cab) << rider->getName().getAsChar();
      rider->step(kFrame, false);  // reads nothing of the removed entity
    }
  }
}

// ---- the player ----

TEST_F(MoveTest, AFloorStopsThePlayersFallEvenWithoutAVelocityUpdate) {
  const struct {
    const char* name;
    bool update;
    float vy;
  } cases[] = {{"torvo", false, 0.0f}, {"torvo", true, 0.0f}, {"crate", false, -1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.update ? " update" : ""));
    resetAll();
    makeWorld({floorQuad(0.0f)});
    Mover* body = add(c.name, 50.0f, ZVec3(0.0f, 45.0f, 0.0f));
    body->vel() = ZVec3(0.0f, -1.0f, 0.0f);
    body->step(kFrame, c.update);
    EXPECT_TRUE(body->getbCollisionResult());
    EXPECT_GT(body->getPosition().y, 45.0f - 100.0f * kFrame);
    if (!c.update) {
      EXPECT_EQ(body->vel().y, c.vy);
    }
  }
}

TEST_F(MoveTest, TheDefaultCameraCollidesWithThePlayerExceptInFirstPerson) {
  // Player radius 50 and a camera sphere of radius 45, 40 apart.
  const struct {
    int mode;
    float nearBound;
    bool volume;
    float depth;  // of the contact with the camera; 0: none
  } cases[] = {
      {StandardCamera::kAutoMode, 350.0f, true, 110.0f},         // radius min(100, 280)
      {StandardCamera::kUserMode, 120.0f, true, 60.0f},          // radius 50
      {StandardCamera::kAutoMode, 60.0f, true, 10.0f},           // radius 0, not -10
      {StandardCamera::kFirstPersonMode, 350.0f, true, 0.0f},    // left out
      {StandardCamera::kFirstPersonMode, 350.0f, false, 0.0f},   // taken, but nothing to touch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SCOPED_TRACE(c.nearBound);
    resetAll();
    makeWorld(farFloor());
    StandardCamera::m_CameraMode = c.mode;
    Mover* torvo = add("torvo", 50.0f, ZVec3(0.0f, 100.0f, 0.0f));
    SorbelCamera camera;
    CollisionSphere* cameraSphere = nullptr;
    if (c.volume) {
      cameraSphere = new CollisionSphere();
      cameraSphere->setRadius(45.0f);
      cameraSphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
      camera.setBoundingVolume(cameraSphere, false);
    }
    ZVec3 at(40.0f, 100.0f, 0.0f);
    camera.setPosition(at);
    camera.setActive(false);
    camera.setNearBound(c.nearBound);
    SorbelCameraManager::instance()->setDefaultCamera(&camera);

    torvo->step(kFrame, false);
    float depth = 0.0f;
    for (EntityCollisionResolve* r : entityRecords(torvo->resolver()))
      if (r->getEntity() == &camera && r->getCollisionValue() > depth) depth = r->getCollisionValue();
    EXPECT_NEAR(depth, c.depth, 1e-3f);
    EXPECT_FALSE(camera.isActive());
    if (cameraSphere) {
      EXPECT_EQ(cameraSphere->getRadius(), 45.0f);
    }
    SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  }
}

TEST_F(MoveTest, TheDoorSqueezeNarrowsAndLowersThePlayersSweep) {
  // A small level quad at height y under the player (radius 50 at 100):
  // the normal sweep (radius 100 at 100) reaches down to 0, the narrowed
  // one (radius 27.5 lowered by 29 to 71) only to 43.5.
  const struct {
    bool door;
    float y;
    int gathered;
  } cases[] = {{false, 44.0f, 1}, {false, 43.0f, 1}, {true, 44.0f, 1}, {true, 43.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    SCOPED_TRACE(c.door);
    resetAll();
    makeWorld({floorQuad(c.y, 20.0f)});
    g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR = c.door;
    Mover* torvo = add("torvo", 50.0f, ZVec3(0.0f, 100.0f, 0.0f));
    torvo->step(kFrame, false);
    EXPECT_EQ(collisionsInList, c.gathered);
  }
}

TEST_F(MoveTest, ThePlayersVolumeFollowsItsFeetAndItsHead) {
  makeWorld(farFloor());
  CharacterMover* torvo = add<CharacterMover>("torvo", 50.0f, ZVec3(0.0f, 100.0f, 0.0f));
  CollisionSphere* child = new CollisionSphere();
  child->setRadius(20.0f);
  child->setPosition(ZVec3(5.0f, 30.0f, 10.0f));
  torvo->sphere().addHierarchicalCollisionPrimitive(child);

  const struct {
    float root, left, right;  // heights
    ZVec3 head;               // relative to the player
    float height;             // the standing height taken
    float childZ;
  } cases[] = {
      {100.0f, 20.0f, 17.0f, ZVec3(30.0f, 70.0f, 40.0f), 90.0f, 43.0f},   // root - lower foot + 7
      {100.0f, 5.0f, 10.0f, ZVec3(0.0f, 0.0f, 7.0f), 102.0f, 0.0f},
      {40.0f, 0.0f, -3.0f, ZVec3(3.0f, -9.0f, 4.0f), 50.0f, -2.0f},       // 40 from 90: kept
      {150.0f, 0.0f, 0.0f, ZVec3(6.0f, 0.0f, 8.0f), 40.0f, 3.0f},         // 67 from 90: 40
      {30.0f, 0.0f, 0.0f, ZVec3(0.0f, 0.0f, 10.0f), 40.0f, 3.0f},         // 53 from 90: 40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    const ZVec3 p = torvo->getPosition();
    torvo->setrootBonePos(ZVec3(p.x, p.y + c.root, p.z));
    torvo->setleftFootPos(ZVec3(p.x, p.y + c.left, p.z));
    torvo->setrightFootPos(ZVec3(p.x, p.y + c.right, p.z));
    torvo->setheadPos(p + c.head);
    torvo->step(kFrame, false);
    // Each move undoes the previous lift: the lift is always 90 - height.
    EXPECT_NEAR(torvo->sphere().getPosition().y, 90.0f - c.height, 1e-4f);
    EXPECT_NEAR(child->getPosition().y, 30.0f + 90.0f - c.height, 1e-4f);
    EXPECT_NEAR(torvo->resolver().getPrevCollisionDel().y, c.height - 90.0f, 1e-4f);
    EXPECT_NEAR(child->getPosition().z, c.childZ, 1e-4f);
    EXPECT_EQ(child->getPosition().x, 5.0f);
  }

  // A "torvo" that is no character has no skeleton: it stands at 90.
  Mover* plain = add("torvo", 50.0f, ZVec3(500.0f, 100.0f, 0.0f));
  CollisionSphere* plainChild = new CollisionSphere();
  plainChild->setPosition(ZVec3(0.0f, 30.0f, 10.0f));
  plain->sphere().addHierarchicalCollisionPrimitive(plainChild);
  plain->step(kFrame, false);
  EXPECT_EQ(plain->sphere().getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(plainChild->getPosition(), ZVec3(0.0f, 30.0f, 10.0f));
}

#if !defined(ZRELEASE)
TEST_F(MoveTest, TheCollisionPrimitivesLineShowsTheLastCount) {
  DebugMenu::instance();
  MovementResolver first, second;
  DebugMenuMenu* options = DebugMenu::instance()->get_pMenu()->findMenu("OPTIONS");
  ASSERT_NE(options, nullptr);
  auto* line = dynamic_cast<DebugMenuItemInt*>(options->findItem("Collision primitives"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->get_pRefVar(), &collisionsInList);
  EXPECT_EQ(line->get_minVal(), 0);
  EXPECT_EQ(line->get_maxVal(), 0);
  EXPECT_EQ(line->get_step(), 0);
  int count = 0;
  for (int i = 0; i < options->get_NumItems(); ++i)
    count += std::string(options->get_Item(i)->get_pDescription()) == "Collision primitives";
  EXPECT_EQ(count, 1);
}
#endif

}  // namespace
}  // namespace movetest
