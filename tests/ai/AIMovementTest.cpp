// Movement rows: velocities, relative moves and turns, facing and placing
// against the level's special entities, teleports and alignments. Values
// worked by hand.
#include <cmath>
#include <vector>

#include "AIFixture.h"
#include "PathEntity.h"
#include "SorbelCameraManager.h"
#include "Zone.h"

using namespace aitest;

namespace {

void expectVec(const ZVec3& got, const ZVec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

aiwriter::Row move(std::initializer_list<std::pair<const char*, int>> fields) {
  aiwriter::Row r;
  for (const auto& f : fields) r.push_back({f.first, f.second});
  return r;
}

// Entities rows: 1 torvo (type 11), 2 nubo, 3 ziplinestart, 4 ziplineend,
// 5 slidebox1start, 6 ladder02, 7 crate01, 8 ledge01, 9 the collided entity
// (type 13), 10 zipline_top (no 's'), 11 zipend (a short bottom), 12 slide
// (0x40, short), 13 ghost (no entity).
class AIMovementTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    torvo = addProbe("torvo");
    nubo = addProbe("nubo");
    zipTop = addProbe("ziplinestart", ZVec3(0, 100, 0));
    zipTop->setType(SceneEntity::ENTITY_ZIP_TOP);
    zipEnd = addProbe("ziplineend", ZVec3(600, 0, 0));
    zipEnd->setType(SceneEntity::ENTITY_ZIP_BOT);
    slide = addProbe("slidebox1start", ZVec3(0, 300, 0));
    slide->setProperties(slide->getProperties() | 0x40);
    slideEnd = addProbe("slidebox1end", ZVec3(0, 0, 400));
    ladder = addProbe("ladder02", ZVec3(0, 200, 0));
    ladder->setType(SceneEntity::ENTITY_LADDER_TOP);
    crate = addProbe("crate01", ZVec3(300, 0, -40));
    ledge = new PathEntity;
    ledge->setName("ledge01");
    ledge->setGlobal(true);
    ledge->setType(SceneEntity::ENTITY_LEDGE);
    level().getEntityList()->addSceneEntity(ledge);
    Probe* noS = addProbe("zipline_top", ZVec3(0, 100, 0));
    noS->setType(SceneEntity::ENTITY_ZIP_TOP);
    Probe* shortBottom = addProbe("zipend");
    shortBottom->setType(SceneEntity::ENTITY_ZIP_BOT);
    Probe* shortSlide = addProbe("slide");
    shortSlide->setProperties(shortSlide->getProperties() | 0x40);
  }
  void TearDown() override {
    SorbelCameraManager::destroyInstanceForTest();
    AITest::TearDown();
  }
  // Movement rows 1.. as given.
  void loadWith(std::vector<aiwriter::Row> rows) {
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt")
        .row({{"type", 11}, {"Internal_Name", "torvo"}})
        .row({{"Internal_Name", "nubo"}})
        .row({{"Internal_Name", "ziplinestart"}})
        .row({{"Internal_Name", "ziplineend"}})
        .row({{"Internal_Name", "slidebox1start"}})
        .row({{"Internal_Name", "ladder02"}})
        .row({{"Internal_Name", "crate01"}})
        .row({{"Internal_Name", "ledge01"}})
        .row({{"type", 13}, {"Internal_Name", "anything"}})
        .row({{"Internal_Name", "zipline_top"}})
        .row({{"Internal_Name", "zipend"}})
        .row({{"Internal_Name", "slide"}})
        .row({{"Internal_Name", "ghost"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0));
    auto& t = db.table("MOVEMENT.txt");
    t.row({});
    for (const auto& r : rows) t.row(r);
    ASSERT_EQ(load(db), 0);
    p_Torvey = torvo;
    actAs(nubo);
  }
  void actAs(SceneEntity* e) { ai().m_CurrentObject = static_cast<int>(e->IndexOfObjectBlock); }
  std::string run(int row) {
    overrideJoystick = false;
    return printed([&] { ai().DoMovement(static_cast<short>(row)); });
  }
  static void faceAlong(SceneEntity* e, ZVec3 d) { e->setDirection(d); }

  Probe *torvo, *nubo, *zipTop, *zipEnd, *slide, *slideEnd, *ladder, *crate;
  PathEntity* ledge;
};

}  // namespace

TEST_F(AIMovementTest, VelocitiesSpeedStepsMovesAndTurns) {
  loadWith({
      move({{"Use_XZ_Vel", 1}, {"Set_XZ_Vel", 250}}),                                   // 1
      move({{"Use_XZ_Vel", 1}, {"Set_XZ_Vel", 250}, {"Use_Y_Vel", 1}, {"Set_Y_Vel", -90}}),  // 2
      move({{"Use_Joystick_Vel", 1}, {"Set_XZ_Vel", 250}}),                             // 3
      move({{"Set_Rel_Pos_Y", 10}, {"Set_Rel_Pos_Z", 20}, {"Set_Rel_Pos_X", 30}}),      // 4
      move({{"Set_Rel_Orientation", 314}}),                                             // 5
      move({}),                                                                          // 6
  });
  // Facing +x, falling at 7: (2.5, 7, 0).
  faceAlong(nubo, ZVec3(1, 0, 0));
  nubo->setVel(ZVec3(0, 7, 0));
  EXPECT_EQ(run(1), "");
  expectVec(nubo->getVel(), ZVec3(2.5f, 7, 0));
  // Facing straight up: the flattened facing is zero, so is the speed.
  ZMatrix4 up = ZMatrix4::Identity;
  up.setForwardVec(ZVec3(0, 1, 0));
  up.setUpVec(ZVec3(0, 0, -1));
  nubo->setRotation(up);
  run(1);
  expectVec(nubo->getVel(), ZVec3(0, 7, 0));
  // Both: step 2 keeps step 1's horizontal part.
  faceAlong(nubo, ZVec3(0, 0, 1));
  run(2);
  expectVec(nubo->getVel(), ZVec3(0, -0.9f, 2.5f));
  run(3);
  EXPECT_FLOAT_EQ(SLOW_MOVEMENT, 0.25f);
  EXPECT_FLOAT_EQ(MEDIUM_MOVEMENT, 0.25f);
  EXPECT_FLOAT_EQ(FAST_MOVEMENT, 0.25f);
  SLOW_MOVEMENT = 0.25f;

  // 10 up, 20 along the facing (+z), 30 along the side row (+x); no zone.
  nubo->setRotation(ZMatrix4::Identity);
  nubo->setPosition(ZVec3(1, 2, 3));
  run(4);
  expectVec(nubo->getPosition(), ZVec3(31, 12, 23));
  EXPECT_EQ(nubo->getZone(), nullptr);
  // 314 hundredths: a turn of 3.14 radians about y.
  run(5);
  EXPECT_NEAR(nubo->getDirection().z, std::cos(3.14f), 1e-5f);
  EXPECT_NEAR(std::fabs(nubo->getDirection().x), std::sin(3.14f), 1e-5f);
  EXPECT_NEAR(nubo->getDirection().y, 0.0f, 1e-6f);
  // Every field 0: nothing changes.
  const ZVec3 at = nubo->getPosition(), vel = nubo->getVel(), dir = nubo->getDirection();
  EXPECT_EQ(run(6), "");
  expectVec(nubo->getPosition(), at);
  expectVec(nubo->getVel(), vel);
  expectVec(nubo->getDirection(), dir);
  EXPECT_FALSE(overrideJoystick);
  EXPECT_EQ(run(7), "*** Action- Invalid Movement.\n");
  EXPECT_EQ(run(0), "");
}

TEST_F(AIMovementTest, ZipLinesAndSlidePairs) {
  loadWith({
      move({{"Use_XZ_Vel", 1}, {"Set_XZ_Vel", 250}, {"Entity_To_Face", 3}}),  // 1 zip top
      move({{"Entity_To_Face", 4}}),                                         // 2 zip bottom
      move({{"Entity_To_Face", 5}}),                                         // 3 0x40 pair
      move({{"Entity_To_Face", 10}}),                                        // 4 top, no 's'
      move({{"Entity_To_Face", 11}}),                                        // 5 bottom < 7
      move({{"Entity_To_Face", 12}}),                                        // 6 0x40 < 10
      move({{"Entity_To_Face", 13}}),                                        // 7 no entity
      move({{"Entity_To_Face", 40}}),                                        // 8 outside
      move({{"Entity_To_Face", 3}}),                                         // 9 top, no speed
  });
  // 200 below the top, facing the end, velocity 2.5 along the 3-D line
  // (600, -100, 0) / 608.276.
  run(1);
  expectVec(nubo->getPosition(), ZVec3(0, -100, 0));
  expectVec(nubo->getDirection(), ZVec3(1, 0, 0));
  expectVec(nubo->getVel(), ZVec3(2.46597f, -0.41100f, 0));
  EXPECT_TRUE(overrideJoystick);
  // Without Use_XZ_Vel no velocity is given.
  nubo->setVel(ZVec3(0, 0, 0));
  run(9);
  expectVec(nubo->getVel(), ZVec3(0, 0, 0));

  // The bottom: 185 below it, facing the top.
  run(2);
  expectVec(nubo->getPosition(), ZVec3(600, -185, 0));
  expectVec(nubo->getDirection(), ZVec3(-1, 0, 0));
  EXPECT_TRUE(overrideJoystick);

  // The slide pair: 215 below, 150 along the flat line to its end.
  run(3);
  expectVec(nubo->getPosition(), ZVec3(0, 85, 150));
  expectVec(nubo->getDirection(), ZVec3(0, 0, 1));
  EXPECT_TRUE(overrideJoystick);

  // No partner, no entity, a row outside the table: nothing.
  nubo->setPosition(ZVec3(5, 5, 5));
  for (int row : {4, 5, 6, 7, 8}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(run(row), "");
    expectVec(nubo->getPosition(), ZVec3(5, 5, 5));
    EXPECT_FALSE(overrideJoystick);
  }
}

TEST_F(AIMovementTest, Ledges) {
  loadWith({move({{"Entity_To_Face", 8}})});
  struct Case {
    const char* what;
    ZVec3 p1, p2, from, to, facing;
  };
  const float r = std::sqrt(0.5f) * 55.0f;  // 38.891
  const Case cases[] = {
      // Along x: the foot (50, 0), E on the +z side hangs at z 55.
      {"axis-parallel", {0, 500, 0}, {100, 500, 0}, {50, 0, 80}, {50, 300, 55}, {0, 0, -1}},
      // Oblique: the foot of the perpendicular (50, 50), 55 back toward E.
      {"oblique", {0, 500, 0}, {100, 500, 100}, {100, 0, 0}, {50 + r, 300, 50 - r}, {-0.70711f, 0, 0.70711f}},
      // Oblique beyond its end: the foot (200, 200) all the same.
      {"oblique beyond", {0, 500, 0}, {100, 500, 100}, {300, 0, 100}, {200 + r, 300, 200 - r},
       {-0.70711f, 0, 0.70711f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ledge->clearPath();
    ledge->setUpPoints(2);
    ledge->addPoint(new ZVec3(c.p1), false);
    ledge->addPoint(new ZVec3(c.p2), false);
    nubo->setPosition(c.from);
    nubo->setCollisionDelay(0);
    run(1);
    expectVec(nubo->getPosition(), c.to);
    expectVec(nubo->getDirection(), c.facing);
    expectVec(ledge_pt1, c.p1);
    expectVec(ledge_pt2, c.p2);
    EXPECT_EQ(nubo->getCollisionDelay(), 3);
    EXPECT_TRUE(overrideJoystick);
  }
  // Three points is not a ledge: nothing.
  ledge->clearPath();
  ledge->setUpPoints(3);
  for (int i = 0; i < 3; ++i) ledge->addPoint(new ZVec3(100.0f * i, 0, 0), false);
  nubo->setPosition(ZVec3(1, 1, 1));
  ledge_pt1 = ZVec3(9, 9, 9);
  run(1);
  expectVec(nubo->getPosition(), ZVec3(1, 1, 1));
  expectVec(ledge_pt1, ZVec3(9, 9, 9));
  EXPECT_FALSE(overrideJoystick);
}

TEST_F(AIMovementTest, LadderTopsThePlayerAndAnyOtherEntity) {
  loadWith({
      move({{"Entity_To_Face", 6}}),  // 1 ladder top
      move({{"Entity_To_Face", 7}}),  // 2 crate
      move({{"Entity_To_Face", 1}}),  // 3 the player
      move({{"Entity_To_Face", 9}}),  // 4 the collided entity
  });
  // The ladder faces +z: 50 behind it at E's own height, facing it,
  // stopped; the pad goes on for anyone but the player.
  nubo->setPosition(ZVec3(40, 30, 40));
  nubo->setVel(ZVec3(1, 2, 3));
  run(1);
  expectVec(nubo->getPosition(), ZVec3(0, 30, -50));
  expectVec(nubo->getDirection(), ZVec3(0, 0, 1));
  expectVec(nubo->getVel(), ZVec3(0, 0, 0));
  EXPECT_FALSE(overrideJoystick);
  actAs(torvo);
  run(1);
  EXPECT_TRUE(overrideJoystick);

  // Any other entity, turned to face +x: 125 in front of it.
  actAs(nubo);
  ZVec3 east(1, 0, 0);
  crate->setDirection(east);
  nubo->setPosition(ZVec3(0, 12, 0));
  run(2);
  expectVec(nubo->getPosition(), ZVec3(425, 12, -40));
  expectVec(nubo->getDirection(), ZVec3(-1, 0, 0));

  // The player: faced; the pad held off only for object slot 1 (nubo's).
  torvo->setPosition(ZVec3(0, 50, 100));
  nubo->setPosition(ZVec3(0, 0, 0));
  ASSERT_EQ(ai().m_CurrentObject, 1);
  run(3);
  expectVec(nubo->getDirection(), ZVec3(0, 0, 1));
  EXPECT_TRUE(overrideJoystick);
  actAs(torvo);
  ASSERT_EQ(ai().m_CurrentObject, 0);
  crate->setPosition(ZVec3(0, 0, 0));
  run(3);  // the player facing itself: a zero vector turns nothing
  EXPECT_FALSE(overrideJoystick);
  actAs(nubo);

  // Type 13: the last collided entity (none: nothing).
  nubo->setPosition(ZVec3(7, 7, 7));
  run(4);
  expectVec(nubo->getPosition(), ZVec3(7, 7, 7));
  ai().currentObject().LastCollide = ladder;
  run(4);
  expectVec(nubo->getPosition(), ZVec3(0, 7, -50));
}

TEST_F(AIMovementTest, TeleportAndAlignment) {
  loadWith({
      move({{"Entity_Index", 7}}),      // 1
      move({{"Alighment_Entity", 7}}),  // 2
      move({{"Entity_Index", 13}}),     // 3 no entity
      move({{"Alighment_Entity", 13}, {"Set_Rel_Pos_Y", 5}}),  // 4
  });
  Zone* zone = new Zone();
  level().addZone(zone);
  crate->setZone(zone);
  ZVec3 east(1, 0, 0);
  crate->setDirection(east);
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  RecordingCamera def;
  SorbelCamera other;
  cameras->setDefaultCamera(&def);
  cameras->setCurrentCamera(&other);

  // Another object: no camera change.
  run(1);
  expectVec(nubo->getPosition(), crate->getPosition());
  EXPECT_EQ(nubo->getZone(), zone);
  EXPECT_TRUE(def.resets.empty());

  // The player (row type 11): the default camera at once, reset with 2,
  // into the zone.
  actAs(torvo);
  run(1);
  EXPECT_EQ(cameras->getpCurrentCamera(), &def);
  EXPECT_EQ(def.resets, std::vector<int>({2}));
  EXPECT_EQ(def.getZone(), zone);
  // Alignment: rotation too; the camera resets but keeps its zone.
  def.setZone(nullptr);
  cameras->setCurrentCamera(&other);
  run(2);
  expectVec(torvo->getDirection(), ZVec3(1, 0, 0));
  EXPECT_EQ(cameras->getpCurrentCamera(), &def);
  EXPECT_EQ(def.resets, std::vector<int>({2, 2}));
  EXPECT_EQ(def.getZone(), nullptr);

  // Empty entries: reported, the step skipped, the others done.
  torvo->setPosition(ZVec3(0, 0, 0));
  EXPECT_EQ(run(3), "Entity not found.\n");
  EXPECT_EQ(run(4), "Entity not found.\n");
  expectVec(torvo->getPosition(), ZVec3(0, 5, 0));
  cameras->setDefaultCamera(nullptr);
  cameras->setCurrentCamera(nullptr);
}
