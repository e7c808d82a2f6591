// The function codes that act on the HUD values, the level's end, process-
// wide values, entities, the circling target and projectiles. Expected
// values are worked from the codes' rules by hand.
#include <cmath>
#include <cstring>

#include "AIFixture.h"
#include "../audio/PortableInterface.h"
#include "CollisionSphere.h"
#include "EntityChaser.h"
#include "EntityList.h"
#include "LightEntity.h"
#include "MovementResolver.h"
#include "ParticleSystemInterface.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "QuimblesFE_GameInterface.h"
#include "Zone.h"
#include "ZMath.h"

using namespace aitest;

namespace {

// A particle prototype whose clones record where they were placed and
// count their deletions.
class Spark : public ParticleSystemInterface {
 public:
  explicit Spark(const char* name) { setName(name); }
  ~Spark() override { ++deletions; }
  bool hasActiveParticles() override { return false; }
  void setColorBegin(const ZColor&) override {}
  void setColorEnd(const ZColor&) override {}
  bool setCurrentForce(ZVec3&) override { return false; }
  void setConeAngle(float) override {}
  ParticleSystemInterface* clone() override {
    Spark* copy = new Spark(getName().getAsChar());
    last = copy;
    return copy;
  }
  void setEmitter(ParticleEmitter*) override {}
  void addForce(ParticleForce*, bool) override {}
  void updateSystemPositions(ZVec3& position, ZMatrix4& rotation) override {
    placedAt = position;
    placedWith = rotation;
  }
  ZVec3 placedAt;
  ZMatrix4 placedWith;
  static int deletions;
  static Spark* last;
};
int Spark::deletions = 0;
Spark* Spark::last = nullptr;

// A straight static path from (0, 0, 0) to (0, 0, 100): heading +z.
class StraightPath : public PathEntity {
 public:
  ZVec3& getPos(float t) override {
    m_at = ZVec3(0.0f, 0.0f, 100.0f * t);
    return m_at;
  }

 private:
  ZVec3 m_at;
};

}  // namespace

// Entities: 1 "self" (slot 0), 2 "hit" (slot 1), 3 "target" (no object),
// 4 "lamp" (a light, slot 2). Actions name "target" (3) or nothing.
class AIFunctionTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    self = addProbe("self");
    hit = addProbe("hit");
    target = addProbe("target", ZVec3(100.0f, 20.0f, 100.0f));
    lamp = new LightEntity;
    lamp->setName("lamp");
    lamp->setGlobal(true);
    level().getEntityList()->addSceneEntity(lamp);
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt")
        .row({{"Internal_Name", "self"}})
        .row({{"Internal_Name", "hit"}})
        .row({{"Internal_Name", "target"}})
        .row({{"Internal_Name", "lamp"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0)).row(stateRow(4, 0, 0, 0, 0));
    db.table("ACTIONS.txt")
        .row({{"Attachment_Entity", 3}})                              // 1: the target
        .row({{"Attachment_Entity", 3}, {"Movement_Description", 1}})  // 2: target and movement
        .row({{"Movement_Description", 1}})                           // 3: movement only
        .row({{"Attachment_Entity", 9}});                             // 4: no Entities row
    db.table("MOVEMENT.txt").row({}).row({{"Set_XZ_Vel", 300}, {"Set_Rel_Pos_X", 10}});
    ASSERT_EQ(load(db), 0);
    use(self);
    FE_GameInterface.setEndGameType(eEndGameNone);
  }
  void TearDown() override {
    FE_GameInterface.setEndGameType(eEndGameNone);
    FE_GameInterface.setLevelToLoad(3);
    AITest::TearDown();
  }
  void use(SceneEntity* e) { ai().m_CurrentObject = static_cast<int>(e->IndexOfObjectBlock); }
  OBJECT_BLOCK& me() { return ai().currentObject(); }
  std::string function(int code, int parameter, int action = 0) {
    return printed(
        [&] { ai().DoFunction(static_cast<short>(code), static_cast<short>(parameter), ActionRow(action).view()); });
  }
  HUD_DATA& hud() { return ai().m_HUD; }

  Probe* self = nullptr;
  Probe* hit = nullptr;
  Probe* target = nullptr;
  LightEntity* lamp = nullptr;
};

TEST_F(AIFunctionTest, HealthIsSetAndAdjustedAtMostOnceIn30Passes) {
  struct Case {
    int code, parameter, before, after;
    const char* printed;
  };
  const Case cases[] = {
      {11, 9, 2, 5, ""},
      {11, 3, 5, 3, ""},
      {11, 0, 4, 4, "AI: function code 11: parameter 0 fails param > 0\n"},
      {11, -2, 4, 4, "AI: function code 11: parameter -2 fails param > 0\n"},
      {12, -3, 1, 0, ""},
      {12, 4, 3, 5, ""},
  };
  for (const Case& c : cases) {
    healthAdjustedThisFrame = 0;
    hud().Health = static_cast<int16_t>(c.before);
    EXPECT_EQ(function(c.code, c.parameter), c.printed) << c.code << " " << c.parameter;
    EXPECT_EQ(hud().Health, c.after) << c.code << " " << c.parameter;
  }

  // -1 on two consecutive passes: one step; the next applies 30 passes after
  // the first.
  healthAdjustedThisFrame = 0;
  hud().Health = 5;
  function(12, -1);
  EXPECT_EQ(hud().Health, 4);
  function(12, -1);
  EXPECT_EQ(hud().Health, 4);
  frame();
  function(12, -1);
  EXPECT_EQ(hud().Health, 4);
  frames(28);
  function(12, -1);
  EXPECT_EQ(hud().Health, 4);
  frame();
  function(12, -1);
  EXPECT_EQ(hud().Health, 3);
}

TEST_F(AIFunctionTest, CoinsCanistersAndTheirChecks) {
  hud().Screams = 99;
  function(24, 1);
  EXPECT_EQ(hud().Screams, 100);
  EXPECT_EQ(function(39, -1), "AI: function code 39: parameter -1 fails param >= 0\n");
  EXPECT_EQ(hud().Screams, 100);
  function(39, 0);
  EXPECT_EQ(hud().Screams, 0);
  hud().Canisters = 4;
  function(75, 3);
  EXPECT_EQ(hud().Canisters, 7);  // no HUD: no award, which would set 5
  EXPECT_EQ(function(74, -4), "AI: function code 74: parameter -4 fails param >= 0\n");
  function(74, 2);
  EXPECT_EQ(hud().Canisters, 2);
  function(14, 0);
  EXPECT_EQ(hud().Inventory, -1);
}

TEST_F(AIFunctionTest, TheScareChallenge) {
  // A scare before any start counts nothing.
  function(73, 1);
  EXPECT_EQ(hud().Scares, 0);
  EXPECT_EQ(function(76, 0), "AI: function code 76: parameter 0 fails param > 0\n");
  EXPECT_FALSE(scare_challenge_started);

  function(76, 30);
  EXPECT_TRUE(scare_challenge_started);
  EXPECT_EQ(hud().Timer, 30);
  EXPECT_EQ(hud().Scares, 0);
  for (int i = 0; i < 4; ++i) function(73, 1);
  EXPECT_EQ(ai().m_TopScareFlg, 0);
  EXPECT_EQ(hud().FastestTime, -1);
  function(73, 1);
  EXPECT_EQ(hud().Scares, 5);
  EXPECT_EQ(ai().m_TopScareFlg, 1);
  EXPECT_EQ(hud().FastestTime, 30);

  // The clock below 0: the scares go, the challenge stays started.
  function(78, -31);
  EXPECT_EQ(hud().Timer, -1);
  EXPECT_EQ(hud().Scares, 0);
  EXPECT_TRUE(scare_challenge_started);
  function(77, 0);
  EXPECT_EQ(hud().Timer, -1);
  EXPECT_FALSE(scare_challenge_started);
}

TEST_F(AIFunctionTest, TheLevelsEnd) {
  struct Case {
    int code, parameter;
    eEndGameType type;
  };
  const Case cases[] = {{43, 0, eEndGameNextLevel},
                        {61, 0, eEndGameNextLevel},
                        {60, 0, eEndGameFrontEndFailed},
                        {60, 7, eEndGameFrontEndFailed2}};
  for (const Case& c : cases) {
    FE_GameInterface.setEndGameType(eEndGameNone);
    function(c.code, c.parameter);
    EXPECT_EQ(FE_GameInterface.getEndGameType(), c.type) << c.code << " " << c.parameter;
  }
}

TEST_F(AIFunctionTest, ProcessWideValues) {
  function(40, 50);
  EXPECT_EQ(FlagChangeAmbient, 1);
  EXPECT_FLOAT_EQ(AmbientChangeRed, 0.5f);
  EXPECT_FLOAT_EQ(AmbientChangeGreen, 0.5f);
  EXPECT_FLOAT_EQ(AmbientChangeBlue, 0.5f);
  function(41, 0);
  EXPECT_EQ(FlagChangeAmbient, 2);
  function(29, 0);
  EXPECT_TRUE(g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR);
  function(30, 0);
  EXPECT_FALSE(g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR);
  function(83, 0);
  EXPECT_EQ(VXD_FD_WARN, 1677.0f * 1677.0f);
  EXPECT_EQ(VXD_FD, 1524.0f * 1524.0f);
  EXPECT_EQ(VXD_MD, 762.0f * 762.0f);
  EXPECT_EQ(VXD_ND, 300.0f * 300.0f);
  function(92, 0);
  EXPECT_EQ(ai().m_dialogReposition, 0);
  for (const auto& [parameter, speed] : {std::pair<int, float>{500, 300.0f}, {-500, 50.0f}, {20, 70.0f}}) {
    function(112, parameter);
    EXPECT_EQ(overall_anim_spped_percent, speed) << parameter;
  }
  // No follow camera as default: the camera codes do nothing.
  function(107, 0);
  EXPECT_FALSE(turn_firstpersoncamera);
  turn_firstpersoncamera = true;
  function(108, 0);
  EXPECT_TRUE(turn_firstpersoncamera);
  turn_firstpersoncamera = false;
  function(110, 0);
}

TEST_F(AIFunctionTest, TheCurrentEntity) {
  self->setPosition(ZVec3(10.0f, 0.0f, 20.0f));
  function(42, 25);
  EXPECT_EQ(self->getPosition().x, 35.0f);
  // 90 degrees with 3.14159 for pi: forward is +x, a hair off.
  function(45, 90);
  EXPECT_NEAR(self->getDirection().x, 1.0f, 1e-5f);
  EXPECT_NEAR(self->getDirection().z, 0.0f, 1e-4f);
  // 50 back along its forward axis (+x now).
  function(21, 0);
  EXPECT_NEAR(self->getPosition().x, -15.0f, 1e-3f);
  EXPECT_NEAR(self->getPosition().z, 20.0f, 1e-2f);

  // Velocity: scaled only while the scaled speed stays below 1000.
  self->setVel(ZVec3(300.0f, 0.0f, 400.0f));
  function(66, 150);
  EXPECT_EQ(self->getVel().x, 450.0f);
  function(66, 200);
  EXPECT_EQ(self->getVel().x, 450.0f);
  function(91, 150);
  EXPECT_FLOAT_EQ(self->getVel().y, 1.5f);

  self->setScale(ZVec3(1.0f, 1.0f, 1.0f));
  function(71, 50);
  EXPECT_FLOAT_EQ(self->getScale().y, 1.5f);
  function(68, 30);
  EXPECT_FLOAT_EQ(self->getScale().y, 0.3f);
  EXPECT_FLOAT_EQ(self->getScale().x, 1.0f);
  function(113, 250);
  EXPECT_FLOAT_EQ(self->getScale().x, 2.5f);
  EXPECT_FLOAT_EQ(self->getScale().y, 1.0f);

  function(85, 7);
  EXPECT_EQ(self->getfCollisionPower(), 7.0f);
  function(111, 40);
  CollisionSphere* sphere = dynamic_cast<CollisionSphere*>(self->getBoundingVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 40.0f);
  function(90, 0);
  EXPECT_EQ(self->getBoundingVolume(), nullptr);

  function(3, 0);
  EXPECT_EQ(self->deactivations, 1);
  function(109, 1);
  EXPECT_EQ(self->getProperties(), 0x400008u);
  function(109, 0);
  EXPECT_EQ(self->getType(), SceneEntity::ENTITY_UNKNOWN);
  const uint32_t properties = self->getProperties();
  function(109, 2);
  EXPECT_EQ(self->getProperties(), properties);

  // The collided entity: faced (48), then deactivated and forgotten (22).
  hit->setPosition(ZVec3(-15.0f, 50.0f, 80.0f));
  me().LastCollide = hit;
  function(48, 0);
  EXPECT_NEAR(self->getDirection().z, 1.0f, 1e-5f);
  function(22, 0);
  EXPECT_EQ(hit->deactivations, 1);
  EXPECT_EQ(me().LastCollide, nullptr);
  function(22, 0);
  EXPECT_EQ(hit->deactivations, 1);

  // Kind-specific codes on an entity of another kind: nothing.
  const ZVec3 scale = self->getScale();
  for (int code : {19, 20, 52, 53, 62, 63, 67, 93, 94, 95, 101, 106}) function(code, 150, 1);
  EXPECT_EQ(self->getScale().x, scale.x);
  // A light marked changed.
  use(lamp);
  function(62, 0);
  EXPECT_TRUE(lamp->isDirty());
}

TEST_F(AIFunctionTest, TheCirclingTargetAndProjectiles) {
  // 96 takes the action entity's place; without one nothing changes.
  function(96, 800, 3);
  EXPECT_EQ(ai().m_TargetDistMax, 0.0f);
  function(96, 800, 1);
  EXPECT_EQ(ai().m_TargetPos.x, 100.0f);
  EXPECT_EQ(ai().m_TargetDistMax, 800.0f);

  // 97 with the target 400 away: the variable becomes 180, nothing else.
  self->setPosition(ZVec3(100.0f, 0.0f, -300.0f));
  ai().m_TargetAng = 12.0f;
  function(97, 4, 1);
  EXPECT_EQ(globalAIVariable[3], 180);
  EXPECT_EQ(ai().m_TargetAng, 12.0f);
  // A variable outside the table is never written.
  function(97, 0, 1);
  function(97, 101, 1);

  // 97 far away: the target 1000 north of self (a1 = 0), m_TargetPos east
  // (a2 = 90): diff 90, the step +0.4, the new point on the circle.
  self->setPosition(ZVec3(100.0f, 0.0f, -900.0f));
  ai().m_TargetPos = ZVec3(1100.0f, 0.0f, -900.0f);
  ai().m_TargetDistMax = 600.0f;
  ai().m_TargetAng = 0.0f;
  function(97, 5, 1);
  EXPECT_EQ(globalAIVariable[4], 90);
  EXPECT_FLOAT_EQ(ai().m_TargetAng, 0.4f);
  EXPECT_NEAR(ai().m_TargetPos.x, 600.0f * std::cos(0.4f * 3.14159265f / 180.0f), 1e-3f);
  EXPECT_NEAR(ai().m_TargetPos.z, 600.0f * std::sin(0.4f * 3.14159265f / 180.0f), 1e-3f);
  EXPECT_EQ(ai().m_TargetPos.y, 20.0f);

  // 98 faces the point.
  ai().m_TargetPos = ZVec3(100.0f, 0.0f, 0.0f);
  function(98, 0);
  EXPECT_NEAR(self->getDirection().z, 1.0f, 1e-5f);

  // 99: launched from the action entity; the offset's x lands on z.
  ai().m_TargetAng = 0.0f;
  function(99, 3, 2);
  const PROJECTILE& p = ai().ProjectileObj[0];
  ASSERT_EQ(p.STATUS, 1);
  EXPECT_EQ(p.ENTITY, self);
  EXPECT_EQ(p.GLOBAL, 2);
  EXPECT_FLOAT_EQ(p.VEL, 3.0f);
  EXPECT_NEAR(self->getPosition().x, 100.0f, 1e-4f);
  EXPECT_NEAR(self->getPosition().z, 110.0f, 1e-4f);
  // Without the entity or the movement record: nothing.
  function(99, 3, 3);
  function(99, 3, 1);
  EXPECT_EQ(ai().ProjectileObj[1].STATUS, 0);

  // 100: the projectiles of variable 2 stop and the variable becomes 0; with
  // none flying (the slot just stopped included), the variable keeps its
  // value; no projectile is fired.
  globalAIVariable[2] = 1;
  function(100, 3, 2);
  EXPECT_EQ(p.STATUS, 0);
  EXPECT_EQ(globalAIVariable[2], 0);
  EXPECT_EQ(ai().ProjectileObj[1].STATUS, 0);
  globalAIVariable[2] = 1;
  function(100, 3, 0);
  EXPECT_EQ(globalAIVariable[2], 1);

  // 102 turns the action entity toward the current entity; nothing for 0.
  ZVec3 east(1.0f, 0.0f, 0.0f);
  target->setDirection(east);
  function(102, 0, 3);
  EXPECT_NEAR(target->getDirection().x, 1.0f, 1e-5f);
  function(102, 0, 1);
  EXPECT_NEAR(target->getDirection().z, 1.0f, 1e-5f);
  // An Entities row outside the table is reported and means none.
  EXPECT_EQ(function(102, 0, 4), "AI: ACTIONS.txt row 4: Attachment_Entity 9 is not a row of Entities.txt (5 rows)\n");
}

TEST_F(AIFunctionTest, TheBouncingPickupsVelocity) {
  self->setPosition(ZVec3(5.0f, 10.0f, 15.0f));
  ZRandResetForTest();
  const int r1 = ZRandInt() % 140;
  const int r2 = ZRandInt() % 200;
  const int r3 = ZRandInt() % 140;
  ZRandResetForTest();
  function(81, 50, 1);
  const BOUNCEOBJ& b = ai().BounceObj[0];
  ASSERT_EQ(b.STATUS, 1);
  EXPECT_EQ(b.ENTITY, target);
  EXPECT_EQ(b.START.y, 45.0f);
  EXPECT_EQ(b.VEL.x, static_cast<float>(70 - r1));
  EXPECT_EQ(b.VEL.y, static_cast<float>(50 + r2));
  EXPECT_EQ(b.VEL.z, static_cast<float>(70 - r3));
  // No entity field: nothing thrown, nothing drawn.
  function(81, 50, 3);
  EXPECT_EQ(ai().BounceObj[1].STATUS, 0);
  const int next = ZRandInt();
  ZRandResetForTest();
  for (int i = 0; i < 3; ++i) ZRandInt();
  EXPECT_EQ(next, ZRandInt());
}

TEST_F(AIFunctionTest, ZonesByTheNameTable) {
  Zone* office = new Zone;
  office->setName("office");
  ASSERT_TRUE(level().addZone(office));
  office->setRendering(true);
  office->setEvolving(true);
  function(87, -3);
  EXPECT_FALSE(office->isRenderingEnabled());
  function(87, 3);
  EXPECT_TRUE(office->isRenderingEnabled());
  function(88, -3);
  EXPECT_FALSE(office->isEvolvingEnabled());
  // Numbers outside 1..11, and names no zone has: nothing.
  for (int parameter : {0, 12, -12, 32767, -32768, 4, -11}) function(88, parameter);
  EXPECT_FALSE(office->isEvolvingEnabled());
  EXPECT_STREQ(zonenames[0], "none");
  EXPECT_STREQ(zonenames[3], "office");
}

TEST_F(AIFunctionTest, AnEffectAtTheCurrentEntityOrNoneOutsideAZone) {
  level().getParticleSystemFactory()->addSystem(new Spark("target"));
  Spark::deletions = 0;
  Spark::last = nullptr;
  self->setPosition(ZVec3(7.0f, 8.0f, 9.0f));
  // No action entity field, a name no prototype has: nothing made.
  function(70, 1, 3);
  EXPECT_EQ(Spark::last, nullptr);
  // In no zone: the clone would never be drawn nor removed; it is deleted.
  const std::string out = function(70, 1, 1);
  EXPECT_EQ(out, "AI: function code 70: \"self\" has no zone; the effect \"target\" is dropped\n");
  ASSERT_NE(Spark::last, nullptr);
  EXPECT_EQ(Spark::deletions, 1);

  Zone* hall = new Zone;
  hall->setName("hall");
  ASSERT_TRUE(level().addZone(hall));
  self->setZone(hall);
  // Parameter 0: the entity's rotation scaled by its scale.
  self->setScale(ZVec3(2.0f, 2.0f, 2.0f));
  function(70, 0, 1);
  Spark* made = Spark::last;
  EXPECT_EQ(made->getZone(), hall);
  EXPECT_TRUE(made->getDestroyWhenDone());
  EXPECT_EQ(made->placedAt.x, 7.0f);
  EXPECT_EQ(made->placedAt.z, 9.0f);
  EXPECT_EQ(made->placedWith.getForwardVec().z, 2.0f);
  // Another parameter: the identity.
  function(70, 5, 1);
  EXPECT_EQ(Spark::last->placedWith.getForwardVec().z, 1.0f);
  EXPECT_EQ(Spark::deletions, 1);
}

TEST_F(AIFunctionTest, PushingAPathFollowerAlongItsPath) {
  StraightPath* path = new StraightPath;
  path->setName("path");
  path->setGlobal(true);
  level().getEntityList()->addSceneEntity(path);
  PathControl* control = new PathControl;
  control->setStaticPath(path);
  hit->setPathControl(control);
  me().LastCollide = hit;

  // Self moves at speed 5 (the length of its horizontal velocity) facing
  // +z (along the path) or -z (against it): the speed along the path is
  // 5 x cos(heading difference). A positive parameter follows the push, a
  // negative one goes the other way; 0 stops the follower.
  struct Case {
    float facingZ, vx, vz;
    int parameter;
    float speed;
    bool backwards;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 5.0f, 1, 5.0f, false},   {-1.0f, 0.0f, 5.0f, 1, 5.0f, true},
      {1.0f, 0.0f, -5.0f, -1, 5.0f, true},  {-1.0f, 0.0f, 5.0f, -1, 5.0f, false},
      {1.0f, 3.0f, 4.0f, 1, 5.0f, false},   {1.0f, 0.0f, 5.0f, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    ZVec3 facing(0.0f, 0.0f, c.facingZ);
    self->setDirection(facing);
    control->setFollowPathDirection(false);
    self->setVel(ZVec3(c.vx, 0.0f, c.vz));
    function(47, c.parameter);
    EXPECT_NEAR(control->getFollowSpeed(), c.speed, 1e-4f) << c.facingZ << " " << c.parameter;
    EXPECT_EQ(control->getFollowPathDirection(), c.backwards) << c.facingZ << " " << c.parameter;
  }
  // Facing across the path: no speed along it.
  ZVec3 east(1.0f, 0.0f, 0.0f);
  self->setDirection(east);
  self->setVel(ZVec3(5.0f, 0.0f, 0.0f));
  function(47, 1);
  EXPECT_NEAR(control->getFollowSpeed(), 0.0f, 1e-4f);
  // A collided entity without a path control: nothing.
  me().LastCollide = target;
  function(47, 1);
  hit->setPathControl(nullptr);
  delete control;
}

// Code 7: the static path let go, the path control detached (from the
// chaser too) and destroyed, the chaser's target and chaser cleared, the
// object's attachment cleared. With neither control nor chaser only the
// attachment goes.
TEST_F(AIFunctionTest, StoppingPathFollowingAndChasing) {
  StraightPath* path = new StraightPath;
  path->setName("path");
  path->setGlobal(true);
  level().getEntityList()->addSceneEntity(path);
  PathControl* control = new PathControl;
  control->setStaticPath(path);
  EntityChaser* chaser = new EntityChaser;
  self->setEntityChaser(chaser);
  self->setPathControl(control);
  chaser->setChaseTarget(target);
  chaser->setChaser(self);
  me().attach_entity = hit;
  function(7, 0);
  EXPECT_EQ(self->getPathControl(), nullptr);
  EXPECT_EQ(chaser->getPathControl(), nullptr);
  EXPECT_EQ(chaser->getChaseTarget(), nullptr);
  EXPECT_EQ(chaser->getChaser(), nullptr);
  EXPECT_EQ(self->getEntityChaser(), chaser);
  EXPECT_EQ(me().attach_entity, nullptr);
  // The path is the level's: still there, whole.
  EXPECT_EQ(path->getPos(1.0f).z, 100.0f);

  use(hit);
  me().attach_entity = self;
  function(7, 0);
  EXPECT_EQ(me().attach_entity, nullptr);
  EXPECT_EQ(hit->getPathControl(), nullptr);
  EXPECT_EQ(hit->getEntityChaser(), nullptr);
}

// The sound side of the codes, with an audio interface whose clock the
// test sets: the music fade of code 27, the fades of the level's end (60,
// 61), the music pitch steps (103).
TEST_F(AIFunctionTest, MusicAndSoundFadesAndThePitch) {
  audiotest::PortableInterface* si = audiotest::PortableInterface::make();
  si->initialize();
  CAIManager& m = ai();
  m.m_musicActive = true;
  const int now = static_cast<int>(si->getMillisecondTicks());

  function(27, 50);
  EXPECT_TRUE(m.m_musicFade.isFading());
  EXPECT_FLOAT_EQ(m.m_musicFade.m_destPercent, 0.5f);
  EXPECT_EQ(m.m_musicFade.m_endTime - m.m_musicFade.m_startTime, 1000);
  EXPECT_EQ(m.m_musicFade.m_startTime, now);

  for (const auto& [code, parameter] : {std::pair<int, int>{60, 0}, {60, 7}, {61, 0}}) {
    m.m_musicFade.reset();
    m.m_soundFade.reset();
    function(code, parameter);
    EXPECT_FLOAT_EQ(m.m_musicFade.m_destPercent, 0.0f) << code;
    EXPECT_EQ(m.m_musicFade.m_endTime - m.m_musicFade.m_startTime, 1000) << code;
    EXPECT_FLOAT_EQ(m.m_soundFade.m_destPercent, 0.0f) << code;
    EXPECT_EQ(m.m_soundFade.m_endTime - m.m_soundFade.m_startTime, 1000) << code;
  }

  // The pitch bend stays within 0..8191.
  m.m_musicPitch = 0;
  for (const auto& [step, pitch] : {std::pair<int, int>{100, 100}, {9000, 8191}, {-200, 7991}, {-20000, 0}}) {
    function(103, step);
    EXPECT_EQ(m.m_musicPitch, pitch) << step;
  }
  m.m_musicActive = false;
  m.m_musicFade.reset();
  m.m_soundFade.reset();
  delete si;  // unregisters itself
}
