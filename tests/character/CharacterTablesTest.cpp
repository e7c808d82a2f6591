// The characters' built-in tables and per-frame rules, on characters made
// directly (no level package): path offsets, default spheres, per-level
// cull distances, path ping-pong, the base operations, start-up volumes,
// the shadow table, fades, the springy scale, the player's gravity, its
// velocity limit and the second pad's free move.
#include <gtest/gtest.h>

#include <string>

#include "Animator.h"
#include "CharacterActorEntity.h"
#include "CollisionBoxAxisAligned.h"
#include "CollisionSphere.h"
#include "HostClock.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWCharacterActorEntity.h"
#include "ZInputManager.h"
#include "eekernel.h"
#include "eepad.h"
#include "rwcore.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwworld.h"
#include "support/EntityDoubles.h"

namespace {

// A character whose protected parts a test may set.
class Probe : public RWCharacterActorEntity {
 public:
  using RWCharacterActorEntity::applyStartUp;
  void give(RpClump* clump, int shadowType) {
    m_pClump = clump;
    m_shadowType = shadowType;
  }
  // Gives the clump back before the character ends (the test owns it).
  RpClump* takeClump() {
    RpClump* clump = m_pClump;
    m_pClump = nullptr;
    return clump;
  }
};

class PlayerProbe : public QuimblesPlayerCharacterActorEntity {
 public:
  void setVelocity(const ZVec3& v) { m_Vel = v; }
};

// A path control whose state the test sets; its following keeps that
// state, so the character update reads exactly what the row gives.
class ScriptedPath : public PathControl {
 public:
  float followPath(const GameTimer&) override { return m_t; }
  void set(bool active, bool designer, float t, bool backwards, const ZVec3& point, const ZVec3& direction) {
    m_bIsActive = active;
    m_pStaticPath = designer ? &m_designerPath : nullptr;
    m_t = t;
    m_FollowPathDirection = backwards;
    m_PathPosition = point;
    m_PathDirection = direction;
  }

 private:
  PathEntity m_designerPath;
};

// The kit started (for clumps and shadows), a frame timer, level 1.
class Characters : public testing::Test {
 protected:
  void SetUp() override {
    rwhost::reset();
    rwhost::setDevice(nullptr);
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(RpWorldPluginAttach());
    ASSERT_TRUE(RpSkinPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineStart());
    FE_GameInterface.setLevelToLoad(1);
    m_timer = std::make_unique<doubles::FrameTimer>();
  }
  void TearDown() override {
    m_timer.reset();
    rwhost::reset();
    FE_GameInterface.setLevelToLoad(0);
  }
  static RpClump* emptyClump() {
    RpClump* clump = RpClumpCreate();
    RpClumpSetFrame(clump, RwFrameCreate());
    return clump;
  }
  std::unique_ptr<doubles::FrameTimer> m_timer;
};

TEST_F(Characters, PathOffsetsAndDefaultSpheresByModel) {
  struct Row {
    const char* model;
    float offset;
    float radius;  // 0: no default sphere
  };
  const Row rows[] = {{"vxd01", 63.53413f, 60},  {"zib2fake", 24.384f, 60}, {"mouse01", 4.7077274f, 60},
                      {"unknownmodel", 0, 60},   {"vusk", 0, 90},           {"gostlmer", 60.96f, 90},
                      {"wimbrus", 54.619946f, 90}, {"vek", 39.06524f, 90},  {"plestor", 50.77968f, 70},
                      {"sprkan", 44.64881f, 80}, {"male02", 59.849792f, 70}, {"torvo", 0, 0}};
  for (const Row& row : rows) {
    CharacterActorEntity c;
    c.setResourceReference(row.model);
    ASSERT_TRUE(c.initialize()) << row.model;
    EXPECT_EQ(c.getPathOffsetY(), row.offset) << row.model;
    ASSERT_NE(c.getMovementResolver(), nullptr);
    auto* sphere = dynamic_cast<CollisionSphere*>(c.getBoundingVolume());
    if (row.radius == 0) {
      EXPECT_EQ(c.getBoundingVolume(), nullptr) << row.model;
    } else {
      ASSERT_NE(sphere, nullptr) << row.model;
      EXPECT_EQ(sphere->getRadius(), row.radius) << row.model;
      EXPECT_EQ(sphere->getPosition(), ZVec3(0, 30, 0));
      EXPECT_EQ(sphere->getpParentPosition(), &c.getPosition());
    }
    c.destroy();
  }
  // A volume from the level file is kept as it is.
  CharacterActorEntity given;
  given.setResourceReference("vusk");
  CollisionSphere* own = new CollisionSphere();
  own->setRadius(12.0f);
  given.setBoundingVolume(own, false);
  ASSERT_TRUE(given.initialize());
  EXPECT_EQ(given.getBoundingVolume(), own);
  EXPECT_EQ(own->getRadius(), 12.0f);
  given.destroy();
}

TEST_F(Characters, RenderCullDistancesComeFromTheLevelsRowsOnly) {
  // ObjectDistance gives "bigeye" (by model) 8000 in level 8.
  for (int level : {8, 1}) {
    FE_GameInterface.setLevelToLoad(level);
    CharacterActorEntity c;
    c.setResourceReference("bigeye");
    const float before = c.getRenderCullDistance();
    ASSERT_TRUE(c.initialize());
    EXPECT_EQ(c.getRenderCullDistance(), level == 8 ? 8000.0f * 8000.0f : before) << level;
    c.destroy();
  }
}

TEST_F(Characters, PathsPingPongOnlyAtExactlyTheirEnds) {
  struct Row {
    float t;
    bool backwards;
    bool after;
  };
  const Row rows[] = {{1.0f, false, true},  {0.99999994f, false, false}, {1.0000001f, false, false},
                      {0.0f, true, false},  {0.0000001f, true, true},    {0.5f, true, true}};
  for (const Row& row : rows) {
    CharacterActorEntity c;
    c.setResourceReference("nubo");
    ASSERT_TRUE(c.initialize());
    c.setProperties(SceneEntity::PROPERTY_ACTIVE);
    auto* path = new ScriptedPath();
    path->set(true, true, row.t, row.backwards, ZVec3(10, 20, 30), ZVec3(3, 5, 4));
    c.setPathControl(path);
    EXPECT_TRUE(c.evolve(m_timer->get()));
    EXPECT_EQ(path->getFollowPathDirection(), row.after) << row.t;
    // On a designer path it stands on the point, raised by its offset, and
    // faces the flattened direction.
    EXPECT_EQ(c.getPosition(), ZVec3(10.0f, 20.0f + 56.97614f, 30.0f));
    EXPECT_FLOAT_EQ(c.getDirection().x, 0.6f);
    EXPECT_EQ(c.getDirection().y, 0.0f);
    c.destroy();
  }
  // Without a designer path a physical character heads for the point.
  CharacterActorEntity walker;
  ASSERT_TRUE(walker.initialize());
  walker.setProperties(SceneEntity::PROPERTY_ACTIVE | SceneEntity::PROPERTY_PHYSICAL);
  walker.setPosition(ZVec3(4, 0, 9));
  auto* path = new ScriptedPath();
  path->set(true, false, 0.5f, false, ZVec3(10, 20, 30), ZVec3(0, 0, 1));
  walker.setPathControl(path);
  walker.evolve(m_timer->get());
  EXPECT_EQ(walker.getVel(), ZVec3(6.0f, -0.95f, 21.0f));
  EXPECT_EQ(walker.getPosition(), ZVec3(4, 0, 9));
  walker.destroy();
}

TEST_F(Characters, TheBaseOperationsAnswerTrue) {
  CharacterActorEntity c;
  ZSizedString<8> name("walk");
  ZVec3 out(1, 2, 3);
  EXPECT_TRUE(c.setAnimation(name, true, true, true, true, 0.5f, 1.0f));
  EXPECT_TRUE(c.queryAnimationComplete());
  EXPECT_TRUE(c.queryAnimationFramePlayed(15));
  EXPECT_TRUE(c.setFacialAnimation(name));
  EXPECT_TRUE(c.queryFacialAnimationComplete());
  EXPECT_TRUE(c.queryLipSyncAnimationComplete());
  EXPECT_TRUE(c.queryLocationAttachPoint(1, 2, out));
  EXPECT_EQ(out, ZVec3(1, 2, 3));
  EXPECT_TRUE(c.setLipSyncAnimation(name, 100));
  for (Animator* a : {new Animator(), static_cast<Animator*>(new CharacterAnimator())}) {
    Animation* none = nullptr;
    EXPECT_TRUE(a->animationComplete());
    EXPECT_TRUE(a->facialAnimationComplete());
    EXPECT_TRUE(a->lipSyncComplete());
    EXPECT_EQ(a->getCurrentAnimTime(), 0.0f);
    EXPECT_TRUE(a->addToQueue(nullptr));
    EXPECT_TRUE(a->removeFromQueue(&none));
    EXPECT_TRUE(a->startQueue(0.5f));
    EXPECT_TRUE(a->evolve(m_timer->get()));
    delete a;
  }
}

TEST_F(Characters, SpringersGetBoxesAndBreakablesATriggerSphere) {
  struct Row {
    const char* model;
    float minY, maxY, halfXZ;
    ZVec3 centre;
  };
  const Row boxes[] = {{"springer_flr", 0, 50, 100, {0, 0, 0}},
                       {"springer_flr_shd", 0, 50, 100, {0, 0, 0}},
                       {"springer_shd", 0, 130, 50, {0, 75, 0}}};
  for (const Row& row : boxes) {
    Probe c;
    c.setResourceReference(row.model);
    c.applyStartUp();
    EXPECT_EQ(c.getType(), SceneEntity::ENTITY_BOUNCY) << row.model;
    EXPECT_TRUE(c.getbCollidable());
    auto* box = dynamic_cast<CollisionBoxAxisAligned*>(c.getBoundingVolume());
    ASSERT_NE(box, nullptr);
    // setSides, then centred: the half extents stay, the centre moves.
    EXPECT_EQ(box->getMax() - box->getMin(), ZVec3(2 * row.halfXZ, row.maxY - row.minY, 2 * row.halfXZ));
    EXPECT_EQ(box->getPosition(), row.centre) << row.model;
    EXPECT_FALSE(c.isSleeping());
  }
  for (const char* model : {"vxd_bot01", "gstbot"}) {
    Probe c;
    c.setSleeping(true);
    c.setResourceReference(model);
    c.applyStartUp();
    EXPECT_EQ(c.getType(), SceneEntity::ENTITY_BREAKABLE_SMALL);
    auto* sphere = dynamic_cast<CollisionSphere*>(c.getTriggerVolume());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getRadius(), 115.0f);
    EXPECT_EQ(sphere->getPosition(), ZVec3(0, 0, 0));
    EXPECT_TRUE(c.isSleeping());  // they stay asleep
  }
  // The table's rows as the Part lists them, first match only.
  EXPECT_STREQ(RWCharacterActorEntity::startUpRow(ZSizedString<8>("torvo"))->animation, "trv_idlemild");
  EXPECT_STREQ(RWCharacterActorEntity::startUpRow(ZSizedString<8>("nubo"))->facial, "torvo_waveform");
  EXPECT_STREQ(RWCharacterActorEntity::startUpRow(ZSizedString<8>("cflame"))->facial, "cflame_idle");
  EXPECT_EQ(RWCharacterActorEntity::startUpRow(ZSizedString<8>("quimble")), nullptr);
}

TEST_F(Characters, ShadowsBySizeAndKind) {
  struct Row {
    int type;
    const char* name;
    const char* model;
    int resolution;
    float zone;
    bool common;
  };
  const Row rows[] = {{1, "torvo", "torvo", 7, 400, false},     {1, "ghost", "gostlmer", 7, 400, false},
                      {1, "someone", "male01", 6, 400, false},  {2, "mouse", "mouse01", 5, 100, false},
                      {2, "someone", "male01", 6, 400, true}};
  for (const Row& row : rows) {
    Probe c;
    c.setName(row.name);
    c.setResourceReference(row.model);
    c.give(emptyClump(), row.type);
    c.activate();
    const Shadow& s = c.getShadow();
    EXPECT_EQ(s.ShadowResolutionIndex, row.resolution) << row.name << " " << row.model;
    EXPECT_EQ(s.ShadowZoneRadius, row.zone);
    EXPECT_EQ(s.ShadowStrength, 0.15f);
    EXPECT_EQ(s.m_useCommonRaster, row.common);
    RpClumpDestroy(c.takeClump());
  }
}

TEST_F(Characters, FadeStepsFromTheirRates) {
  struct Row {
    bool in;
    float rate;
    int step;
  };
  const Row rows[] = {{false, 0.5f, -127}, {true, 0.5f, 127}, {true, 2.0f, 255},   {true, -1.0f, 255},
                      {false, 2.0f, -255}, {false, -0.1f, -255}, {true, 0.999f, 254}, {true, 0.003f, 0}};
  for (const Row& row : rows) {
    RWCharacterActorEntity c;
    if (row.in)
      c.fadeIn(row.rate);
    else
      c.fadeOut(row.rate);
    EXPECT_EQ(c.getFade(), row.step) << row.in << " " << row.rate;
  }
}

TEST_F(Characters, TheSpringyScaleComesBackToExactlyOne) {
  RWCharacterActorEntity c;
  c.setProperties(SceneEntity::PROPERTY_ACTIVE);
  c.setPosition(ZVec3(0, 100, 0));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(c.render());
  EXPECT_EQ(c.getScale(), ZVec3(1, 1, 1));
  EXPECT_EQ(c.getPosition().y, 100.0f);
  // An impulse: the first render adds it; the height follows 90 x the y
  // scale's change.
  c.setScaleVel(ZVec3(0.0f, 0.1f, 0.0f));
  c.render();
  EXPECT_FLOAT_EQ(c.getScale().y, 1.1f);
  EXPECT_FLOAT_EQ(c.getPosition().y, 100.0f + 90.0f * 0.1f);
  int renders = 1;
  while (!(c.getScale().y == 1.0f && c.getScaleVel().y == 0.0f) && renders < 2000) {
    c.render();
    ++renders;
  }
  EXPECT_EQ(c.getScale().y, 1.0f);
  EXPECT_EQ(c.getScaleVel().y, 0.0f);
  EXPECT_LT(renders, 2000);
  EXPECT_NEAR(c.getPosition().y, 100.0f, 0.01f);
  // A scale below 0.3 counts as 0.3 for the height.
  c.setScale(ZVec3(1, 0.1f, 1));
  c.setScaleVel(ZVec3(0, 0, 0));
  const float y = c.getPosition().y;
  c.render();  // scale 0.1 -> 0.1 + 0.2 x 0.9 x 0.95 = 0.271: both below 0.3
  EXPECT_EQ(c.getPosition().y, y);
}

TEST_F(Characters, GravityPullsToMinusTwentyAndEveryComponentIsHeld) {
  PlayerProbe p;
  p.setProperties(SceneEntity::PROPERTY_ACTIVE);
  p.setVelocity(ZVec3(35.0f, 0.0f, -40.0f));
  float expected = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    p.setbUpdatedFlag(false);
    ASSERT_TRUE(p.evolve(m_timer->get()));
    expected = expected - 0.95f;
    if (expected < -20.0f) expected = -20.0f;
    EXPECT_EQ(p.getVel().y, expected) << frame;
  }
  EXPECT_EQ(p.getVel(), ZVec3(20.0f, -20.0f, -20.0f));
  // Updated this frame: the second evolve does nothing.
  p.evolve(m_timer->get());
  EXPECT_EQ(p.getVel().y, -20.0f);
  // Without gravity the velocity keeps its height.
  p.mf_setApplyGravity(false);
  p.setVelocity(ZVec3(0, 3, 0));
  p.setbUpdatedFlag(false);
  p.evolve(m_timer->get());
  EXPECT_EQ(p.getVel().y, 3.0f);
}

#if !defined(ZRELEASE)
TEST_F(Characters, TheSecondPadMovesThePlayerOnlyOutsideTheDeadZone) {
  eePadResetForTest();
  std::string error;
  ASSERT_TRUE(eePadLoadScript("0 1 plug dualshock\n"
                              "0 1 buttons L1\n"
                              "0 1 sticks 128 128 128 128\n"
                              "3 1 sticks 255 128 128 128\n",
                              &error))
      << error;
  // A manager made by an earlier test of this program outlives the reset
  // above, which closed its ports in the pad library: they are opened again
  // as the manager's start opens them.
  if (ZInputManager::existingInstance()) {
    scePadInit(0);
    for (unsigned port = 0; port < ZInputManager::numMaxControllers(); ++port)
      ASSERT_EQ(scePadPortOpen(static_cast<int>(port), 0, PadDMABuffers[port]), 1);
  }
  testing::internal::CaptureStdout();
  ZInputManager* input = ZInputManager::instance();
  testing::internal::GetCapturedStdout();
  PlayerProbe p;
  p.setProperties(SceneEntity::PROPERTY_ACTIVE);
  p.setPosition(ZVec3(0, 50, 0));
  p.setVelocity(ZVec3(0, 0, 0));
  auto frame = [&]() {
    sceGsSyncV(0);
    input->update();
    p.setbUpdatedFlag(false);
    p.evolve(m_timer->get());
  };
  frame();
  // At rest (128 of 255: 0.502): nothing moves, gravity runs.
  EXPECT_EQ(p.getPosition(), ZVec3(0, 50, 0));
  EXPECT_EQ(p.getVel().y, -0.95f);
  while (host::clockVBlankCount() < 3) sceGsSyncV(0);
  frame();
  // The left stick fully over (1.0): the position goes against the side
  // vector by 5, the velocity is zeroed, gravity is skipped.
  const ZVec3 side = p.getRotation().getSideVec();
  EXPECT_EQ(p.getPosition(), ZVec3(0, 50, 0) - side * 5.0f);
  EXPECT_EQ(p.getVel(), ZVec3(0, 0, 0));
  eePadResetForTest();
}
#endif

}  // namespace
