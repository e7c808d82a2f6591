// Object generation, spawning and attaching: values worked by hand.
#include <cmath>
#include <string>
#include <vector>

#include "AIFixture.h"
#include "CollisionSphere.h"
#include "EntityChaser.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "SorbelCameraManager.h"
#include "Zone.h"

using namespace aitest;

namespace {

void expectVec(const ZVec3& got, const ZVec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Entities rows: 1 "torvo" (type 11), 2 "nubo", 3 "crate01", 4 "shelf"
// (type 24), 5 "patrol" (type 9), 6 "carrier" (type 32), 7 "ghost" (type
// 3, no entity in the level); rows 1 and 2 have states.
class AIPlacementTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    torvo = addProbe("torvo", ZVec3(1, 2, 3));
    nubo = addProbe("nubo", ZVec3(-5, 0, 0));
    crate = addProbe("crate01", ZVec3(300, 0, -40));
    shelf = addProbe("shelf", ZVec3(0, 0, 900));
    carrier = addProbe("carrier");
  }
  void TearDown() override {
    SorbelCameraManager::destroyInstanceForTest();
    AITest::TearDown();
  }
  Zone* newZone() {
    Zone* z = new Zone();
    level().addZone(z);
    return z;
  }
  void loadWith(aiwriter::Database db) {
    db.table("Entities.txt")
        .row({{"type", 11}, {"Internal_Name", "torvo"}})
        .row({{"Internal_Name", "nubo"}})
        .row({{"Internal_Name", "crate01"}})
        .row({{"type", 24}, {"Internal_Name", "shelf"}})
        .row({{"type", 9}, {"Internal_Name", "patrol"}})
        .row({{"type", 32}, {"Internal_Name", "carrier"}})
        .row({{"type", 3}, {"Internal_Name", "ghost"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
    p_Torvey = torvo;
  }
  void actAs(SceneEntity* e) { ai().m_CurrentObject = static_cast<int>(e->IndexOfObjectBlock); }
  // A default camera (current unless `other` is given and made current).
  RecordingCamera* defaultCamera(bool anotherCurrent) {
    SorbelCameraManager* cameras = SorbelCameraManager::instance();
    cameras->setDefaultCamera(&m_default);
    cameras->setCurrentCamera(anotherCurrent ? static_cast<SorbelCamera*>(&m_other) : &m_default);
    return &m_default;
  }

  Probe* torvo = nullptr;
  Probe* nubo = nullptr;
  Probe* crate = nullptr;
  Probe* shelf = nullptr;
  Probe* carrier = nullptr;
  RecordingCamera m_default;
  SorbelCamera m_other;
};

}  // namespace

// ---- generation ----

TEST_F(AIPlacementTest, GenerationRelativeAbsoluteAndRefused) {
  aiwriter::Database db = emptyDatabase();
  db.table("OBJGEN.txt")
      .row({})
      // 1: relative to crate01, 100 up, facing its direction + (0, 0, 0).
      .row({{"Origin_Entity", 2}, {"Placement_Entity", 3}, {"Rel_Y", 100}})
      // 2: absolute at (10, 20, 30) facing the vector (3, 0, 4).
      .row({{"Origin_Entity", 2},
            {"Abs_X", 10},
            {"Abs_Y", 20},
            {"Abs_Z", 30},
            {"Abs_Pitch", 3},
            {"Abs_Yaw", 0},
            {"Abs_Roll", 4}})
      // 3: no origin, a sound outside SNDDES.txt.
      .row({{"Sound_ID", 5}})
      // 4: origin outside Entities.txt.
      .row({{"Origin_Entity", 40}})
      // 5: placement entity with no scene entity (row 7).
      .row({{"Origin_Entity", 2}, {"Placement_Entity", 7}, {"Sound_ID", -1}});
  loadWith(db);
  actAs(torvo);
  const int before = ai().objectCount();

  EXPECT_EQ(printed([&] { ai().GenerateObject(1); }), "");
  ASSERT_EQ(ai().generatedCount(), 1);
  EXPECT_EQ(ai().objectCount(), before + 1);
  // The newest object: slot of the entity the walk's last link holds.
  OBJECT_BLOCK& made = ai().m_ObjectList[ai().m_ObjectLastIndex];
  EXPECT_EQ(made.ENTITY, 2);
  EXPECT_EQ(made.CUR_STATE, 0);
  EXPECT_EQ(made.EVENT, eOBJECT_EVENT_INITIALIZE);
  expectVec(made.ENTITY_PTR->getPosition(), ZVec3(300, 100, -40));
  expectVec(made.ENTITY_PTR->getDirection(), crate->getDirection());
  EXPECT_EQ(made.ENTITY_PTR->getZone(), nullptr);

  EXPECT_EQ(printed([&] { ai().GenerateObject(2); }), "");
  OBJECT_BLOCK& abs = ai().m_ObjectList[ai().m_ObjectLastIndex];
  expectVec(abs.ENTITY_PTR->getPosition(), ZVec3(10, 20, 30));
  expectVec(abs.ENTITY_PTR->getDirection(), ZVec3(0.6f, 0, 0.8f));

  const int count = ai().objectCount();
  EXPECT_EQ(printed([&] { ai().GenerateObject(3); }), "Invalid Sound Object creation.\n");
  EXPECT_EQ(printed([&] { ai().GenerateObject(4); }),
            "AI: OBJGEN.txt: Origin_Entity 40 is not a row of Entities.txt (8 rows)\n");
  EXPECT_EQ(printed([&] { ai().GenerateObject(5); }), "Entity not found\nInvalid Sound Object creation.\n");
  EXPECT_EQ(printed([&] { ai().GenerateObject(6); }), "*** Action- Invalid Object Generator.\n");
  EXPECT_EQ(printed([&] { ai().GenerateObject(0); }), "");
  EXPECT_EQ(ai().objectCount(), count);
  EXPECT_EQ(ai().generatedCount(), 2);

  // A full array: the report, no object, nothing generated.
  while (ai().objectCount() < MAX_OBJECTS) ai().AddObject(2, crate);
  EXPECT_EQ(printed([&] { ai().GenerateObject(2); }), "*** Ran out of Object space.\n");
  EXPECT_EQ(printed([&] { ai().GenerateObject(5); }), "Entity not found\nInvalid Sound Object creation.\n");
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS);
  EXPECT_EQ(ai().generatedCount(), 2);

  // Ending the level frees what the AI still owns (the sanitizer build
  // checks each is deleted once).
  ai().FreeAI();
  EXPECT_EQ(ai().generatedCount(), 0);
}

TEST_F(AIPlacementTest, AGeneratedEntityAZoneTakesIsNoLongerTheAIs) {
  aiwriter::Database db = emptyDatabase();
  db.table("OBJGEN.txt").row({}).row({{"Origin_Entity", 2}});
  loadWith(db);
  Zone* zone = newZone();
  PathEntity* path = new PathEntity;
  path->setName("patrol");
  path->setZone(zone);
  // The look-up was made at load; the path joins it now.
  EntityLookUp[5].sceneEntity = path;
  actAs(torvo);
  ai().GenerateObject(1);
  ai().GenerateObject(1);
  ASSERT_EQ(ai().generatedCount(), 2);
  ai().m_CurrentObject = ai().m_ObjectLastIndex;
  SceneEntity* made = ai().currentObject().ENTITY_PTR;
  made->setName("made");
  ai().AttachEntity(5);
  EXPECT_EQ(made->getZone(), zone);
  EXPECT_EQ(ai().generatedCount(), 1);
  // Onto an entity in no zone (crate01, global): it moves but stays filed
  // in its zone, never in no list at all.
  ai().AttachEntity(3);
  expectVec(made->getPosition(), crate->getPosition());
  EXPECT_EQ(made->getZone(), zone);
  EXPECT_EQ(zone->findSceneEntity(ZSizedString<8>("made")), made);
  // FreeAI deletes the other; the zone deletes this one with the level.
  ai().FreeAI();
}

// ---- spawning ----

TEST_F(AIPlacementTest, StepsThroughSpawnPointsAndFallsBackToZero) {
  loadWith(emptyDatabase());
  Zone* zones[3] = {newZone(), newZone(), newZone()};
  Probe* spawns[3];
  for (int i = 0; i < 3; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "spawn0%d", i);
    spawns[i] = addProbe(name, ZVec3(100.0f * i, 10, 0));
    spawns[i]->setZone(zones[i]);
    ZMatrix4 r;
    r.buildRotY(0.5f * i);
    spawns[i]->setRotation(r);
  }
  RecordingCamera* cam = defaultCamera(true);
  actAs(torvo);
  const int order[] = {1, 2, 0, 1};
  for (int k : order) {
    SCOPED_TRACE(k);
    ai().GotoNextSpawn();
    expectVec(torvo->getPosition(), spawns[k]->getPosition());
    expectVec(torvo->getDirection(), spawns[k]->getDirection());
    EXPECT_EQ(torvo->getZone(), zones[k]);
    EXPECT_EQ(cam->getZone(), zones[k]);
    EXPECT_EQ(SorbelCameraManager::instance()->getpCurrentCamera(), cam);
  }
  EXPECT_EQ(cam->resets, std::vector<int>({2, 2, 2, 2}));

  // Another object: moves, the camera follows into the zone, no reset.
  actAs(nubo);
  ai().GotoNextSpawn();
  EXPECT_EQ(nubo->getZone(), zones[2]);
  EXPECT_EQ(cam->getZone(), zones[2]);
  EXPECT_EQ(cam->resets.size(), 4u);
}

TEST_F(AIPlacementTest, SpawnNamesStepAndFallBack) {
  loadWith(emptyDatabase());
  struct Case {
    const char* from;
    const char* present;  // the only spawn point ("" none)
    const char* name;     // m_SpawnName after the step
    bool moves;
  };
  const Case cases[] = {
      {"spawn09", "spawn10", "spawn10", true},
      {"spawn19", "spawn20", "spawn20", true},
      {"spawn04", "spawn05", "spawn05", true},
      {"spawn04", "spawn00", "spawn00", true},  // no spawn05: back to 00
      {"spawn01", "", "spawn00", false},        // neither: keeps 00, stays
      {"spawn99", "", "spawn:0", false},        // tens '9' has no carry
  };
  actAs(nubo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Probe* p = nullptr;
    if (*c.present) p = addProbe(c.present, ZVec3(77, 0, 77));
    nubo->setPosition(ZVec3(-5, 0, 0));
    ai().m_SpawnName = c.from;
    ai().GotoNextSpawn();
    EXPECT_STREQ(ai().m_SpawnName.getAsChar(), c.name);
    expectVec(nubo->getPosition(), c.moves ? ZVec3(77, 0, 77) : ZVec3(-5, 0, 0));
    if (p) p->setName("gone");
  }
}

TEST_F(AIPlacementTest, SpawningByNumber) {
  loadWith(emptyDatabase());
  Zone* zone = newZone();
  Probe* s7 = addProbe("spawn07", ZVec3(7, 0, 0));
  Probe* s8 = addProbe("spawn08", ZVec3(8, 0, 0));
  Probe* s0 = addProbe("spawn00", ZVec3(0, 0, 0));
  s7->setZone(zone);
  RecordingCamera* cam = defaultCamera(false);
  actAs(torvo);
  globalAIVariable[11] = 7;
  ai().SpawnByNumber();
  expectVec(torvo->getPosition(), s7->getPosition());
  EXPECT_EQ(torvo->getZone(), zone);
  EXPECT_EQ(cam->getZone(), nullptr);  // code 51 leaves the camera's zone
  EXPECT_EQ(cam->resets, std::vector<int>({2}));
  ai().GotoNextSpawn();
  expectVec(torvo->getPosition(), s8->getPosition());
  // Numbers with no spawn point, or beyond two digits: spawn00.
  for (int n : {42, 100, 2085, -3}) {
    SCOPED_TRACE(n);
    torvo->setPosition(ZVec3(5, 5, 5));
    globalAIVariable[11] = static_cast<short>(n);
    ai().SpawnByNumber();
    EXPECT_STREQ(ai().m_SpawnName.getAsChar(), "spawn00");
    expectVec(torvo->getPosition(), s0->getPosition());
  }
}

// ---- attaching ----

TEST_F(AIPlacementTest, CarryingInFrontAndBehind) {
  loadWith(emptyDatabase());
  actAs(nubo);
  // Carrier and player at the origin facing +z (the identity).
  carrier->setPosition(ZVec3(0, 0, 0));
  torvo->setPosition(ZVec3(0, 0, 0));
  nubo->setBoundingVolume(new CollisionSphere, false);
  ai().AttachEntity(6);
  expectVec(nubo->getPosition(), ZVec3(0, 12, 55));
  EXPECT_EQ(nubo->getBoundingVolume(), nullptr);
  const float c = std::cos(0.7f), s = std::sin(0.7f);
  expectVec(nubo->getRotation().getSideVec(), ZVec3(c, s, 0));
  expectVec(nubo->getRotation().getUpVec(), ZVec3(-s, c, 0));
  expectVec(nubo->getRotation().getForwardVec(), ZVec3(0, 0, 1));

  // Behind the player (row 1, type 11), with the player's rotation.
  nubo->setBoundingVolume(new CollisionSphere, false);
  ai().AttachEntity(1);
  expectVec(nubo->getPosition(), ZVec3(0, 12, -55));
  EXPECT_EQ(nubo->getBoundingVolume(), nullptr);
  expectVec(nubo->getRotation().getSideVec(), ZVec3(1, 0, 0));
  // No player: nothing.
  p_Torvey = nullptr;
  nubo->setPosition(ZVec3(9, 9, 9));
  ai().AttachEntity(1);
  expectVec(nubo->getPosition(), ZVec3(9, 9, 9));
}

TEST_F(AIPlacementTest, MovingAlongWithAnEntity) {
  loadWith(emptyDatabase());
  actAs(nubo);
  ai().AttachEntity(4);
  EXPECT_EQ(ai().currentObject().attach_entity, shelf);
  // After a collision the collided entity is taken instead.
  ai().currentObject().LastCollide = crate;
  ai().AttachEntity(4);
  EXPECT_EQ(ai().currentObject().attach_entity, crate);
}

TEST_F(AIPlacementTest, FollowingAPathReusesTheControl) {
  loadWith(emptyDatabase());
  Zone* zone = newZone();
  PathEntity* path = new PathEntity;
  path->setName("patrol");
  path->setZone(zone);
  EntityLookUp[5].sceneEntity = path;
  actAs(nubo);
  PathControl* old = new PathControl;
  nubo->setPathControl(old);
  old->setFollowSpeed(3.0f);
  old->setFollowPathDirection(true);
  old->setT(0.6f);
  old->setReachedEnd(true);
  EntityChaser* chaser = new EntityChaser;
  nubo->setEntityChaser(chaser);
  ai().AttachEntity(5);
  EXPECT_EQ(nubo->getPathControl(), old);
  EXPECT_EQ(old->getStaticPath(), path);
  EXPECT_TRUE(old->isOnStaticPath());
  EXPECT_FLOAT_EQ(old->getFollowSpeed(), 1.0f);
  EXPECT_FALSE(old->getFollowPathDirection());
  EXPECT_FLOAT_EQ(old->getT(), 0.0f);
  EXPECT_FALSE(old->hasReachedEnd());
  EXPECT_FALSE(chaser->isReturningToPath());
  EXPECT_EQ(ai().currentObject().Path, path);
  EXPECT_EQ(nubo->getZone(), zone);

  // Without a control one is made.
  actAs(torvo);
  ai().AttachEntity(5);
  ASSERT_NE(torvo->getPathControl(), nullptr);
  EXPECT_EQ(torvo->getPathControl()->getStaticPath(), path);
}

TEST_F(AIPlacementTest, JumpingOntoAnEntity) {
  loadWith(emptyDatabase());
  Zone* zone = newZone();
  crate->setZone(zone);
  ZMatrix4 r;
  r.buildRotY(1.0f);
  crate->setRotation(r);
  RecordingCamera* cam = defaultCamera(false);
  // The player jumps: the default camera follows into the zone.
  actAs(torvo);
  ai().AttachEntity(3);
  expectVec(torvo->getPosition(), crate->getPosition());
  expectVec(torvo->getDirection(), crate->getDirection());
  EXPECT_EQ(torvo->getZone(), zone);
  EXPECT_EQ(cam->getZone(), zone);
  // Another object: the camera stays.
  cam->setZone(nullptr);
  actAs(nubo);
  ai().AttachEntity(3);
  EXPECT_EQ(nubo->getZone(), zone);
  EXPECT_EQ(cam->getZone(), nullptr);
  // A row without an entity, a row outside the table, id 0: nothing.
  nubo->setPosition(ZVec3(1, 1, 1));
  EXPECT_EQ(printed([&] { ai().AttachEntity(7); }), "");
  EXPECT_EQ(printed([&] { ai().AttachEntity(0); }), "");
  EXPECT_EQ(printed([&] { ai().AttachEntity(-2); }), "");
  EXPECT_EQ(printed([&] { ai().AttachEntity(8); }),
            "AI: ACTIONS.txt: Attachment_Entity 8 is not a row of Entities.txt (8 rows)\n");
  expectVec(nubo->getPosition(), ZVec3(1, 1, 1));
}

// ---- the function codes of following and spawning ----

namespace {
class CountingChaser : public EntityChaser {
 public:
  void endReturn() override {
    ++ends;
    EntityChaser::endReturn();
  }
  int ends = 0;
};
}  // namespace

TEST_F(AIPlacementTest, FunctionCodesOfFollowingAndSpawning) {
  loadWith(emptyDatabase());
  const uint8_t zero[STATE_TABLE::kSize] = {};
  auto code = [&](int c, int parameter) {
    ai().DoFunction(static_cast<short>(c), static_cast<short>(parameter), STATE_TABLE{zero});
  };
  actAs(nubo);
  // 105 without a chaser: nothing. With one: its return ends.
  code(105, 0);
  CountingChaser* chaser = new CountingChaser;
  nubo->setEntityChaser(chaser);
  PathControl* control = new PathControl;
  nubo->setPathControl(control);
  chaser->setChaseTarget(torvo);
  chaser->setChaser(nubo);
  code(105, 0);
  EXPECT_EQ(chaser->ends, 1);

  // 7: control detached (and destroyed: the sanitizer build checks), the
  // chaser cleared, the carrier forgotten.
  ai().currentObject().attach_entity = shelf;
  code(7, 0);
  EXPECT_EQ(nubo->getPathControl(), nullptr);
  EXPECT_EQ(chaser->getPathControl(), nullptr);
  EXPECT_EQ(chaser->getChaseTarget(), nullptr);
  EXPECT_EQ(chaser->getChaser(), nullptr);
  EXPECT_EQ(ai().currentObject().attach_entity, nullptr);
  // Again with nothing to stop.
  ai().currentObject().attach_entity = shelf;
  code(7, 0);
  EXPECT_EQ(ai().currentObject().attach_entity, nullptr);

  // 26 and 51 move the current object.
  Probe* s1 = addProbe("spawn01", ZVec3(1, 0, 0));
  Probe* s5 = addProbe("spawn05", ZVec3(5, 0, 0));
  code(26, 0);
  expectVec(nubo->getPosition(), s1->getPosition());
  globalAIVariable[11] = 5;
  code(51, 0);
  expectVec(nubo->getPosition(), s5->getPosition());
}

TEST_F(AIPlacementTest, ChaseAndReturnCodes) {
  loadWith(emptyDatabase());
  const uint8_t zero[STATE_TABLE::kSize] = {};
  auto code = [&](int c) { ai().DoFunction(static_cast<short>(c), 0, STATE_TABLE{zero}); };
  actAs(nubo);
  testing::internal::CaptureStdout();
  // 65 without a chaser, 50 without a player: nothing.
  code(65);
  p_Torvey = nullptr;
  code(50);
  EXPECT_EQ(nubo->getEntityChaser(), nullptr);
  EXPECT_EQ(nubo->getPathControl(), nullptr);

  // 50 with no action entity chases the player with a new control and chaser.
  p_Torvey = torvo;
  code(50);
  EntityChaser* chaser = nubo->getEntityChaser();
  ASSERT_NE(chaser, nullptr);
  ASSERT_NE(nubo->getPathControl(), nullptr);
  EXPECT_EQ(chaser->getPathControl(), nubo->getPathControl());
  EXPECT_EQ(chaser->getChaseTarget(), torvo);
  EXPECT_EQ(chaser->getChaser(), nubo);
  EXPECT_TRUE(chaser->isActive());
  EXPECT_FALSE(chaser->isReturningToPath());

  // 65: back along the route towards the way point left where it started.
  code(65);
  EXPECT_TRUE(chaser->isReturningToPath());
  EXPECT_NE(chaser->getChaseTarget(), nullptr);
  EXPECT_NE(chaser->getChaseTarget(), torvo);
  EXPECT_EQ(chaser->getChaseTarget()->getPosition(), ZVec3(-5, 0, 0));
  ASSERT_NE(nubo->getPathControl()->getDynamicPath(), nullptr);
  EXPECT_EQ(nubo->getPathControl()->getT(), 0.0f);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("Entity Chaser start return nubo   (m_bReturningToPath = true)\n"), std::string::npos);
}

// Code 50 chases the entity of the fired row's action when it names one:
// "crate01" (row 3), none for a row outside Entities.txt (40) or one
// without an entity ("ghost", row 7), the player for an action naming none.
// The search ray is 1.5 x the distance over the search depth (4): from
// nubo (-5, 0, 0) to the crate (300, 0, -40), sqrt(94625) = 307.6118, ray
// 115.3544; to torvo (1, 2, 3), 7, ray 2.625 (the chaser made for the
// crate is kept and given the new values). Caught within 50.
TEST_F(AIPlacementTest, TheChaseCodeTakesTheActionsEntity) {
  aiwriter::Database db = emptyDatabase();
  db.table("ACTIONS.txt")  // row 0 is the empty database's
      .row({{"Function_To_Execute", 50}, {"Attachment_Entity", 40}})
      .row({{"Function_To_Execute", 50}, {"Attachment_Entity", 7}})
      .row({{"Function_To_Execute", 50}, {"Attachment_Entity", 3}})
      .row({{"Function_To_Execute", 50}});
  loadWith(db);
  actAs(nubo);
  struct Row {
    int action;
    SceneEntity* target;
    float searchRay;
  };
  const Row rows[] = {{1, nullptr, 0.0f}, {2, nullptr, 0.0f}, {3, crate, 115.3544f}, {4, torvo, 2.625f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    uint8_t bytes[STATE_TABLE::kSize] = {};
    bytes[8] = static_cast<uint8_t>(row.action);  // Action_Description, little-endian
    ai().DoFunction(50, 0, STATE_TABLE{bytes});
    EntityChaser* chaser = nubo->getEntityChaser();
    if (!row.target) {
      EXPECT_EQ(chaser, nullptr);
      continue;
    }
    ASSERT_NE(chaser, nullptr);
    EXPECT_EQ(chaser->getChaseTarget(), row.target);
    EXPECT_EQ(chaser->getChaser(), nubo);
    ASSERT_NE(nubo->getPathControl(), nullptr);
    EXPECT_EQ(chaser->getPathControl(), nubo->getPathControl());
    EXPECT_NEAR(nubo->getPathControl()->getSearchRayLength(), row.searchRay, 1e-3f);
    EXPECT_EQ(chaser->getCaughtRadius(), 50.0f);
    EXPECT_TRUE(chaser->isActive());
  }
}
