// The spatial and player-detection event codes.
#include "AIFixture.h"
#include "PathEntity.h"

using namespace aitest;

namespace {

// A trigger record with an event code and its entity fields.
struct Trigger {
  uint8_t bytes[TRIGGER_TABLE::kSize] = {};
  explicit Trigger(int code, int entity1 = 0, int entity2 = 0, int distance = 0) {
    set(40, code).set(44, entity1).set(46, entity2).set(48, distance).set(50, -1);
  }
  Trigger& set(int offset, int value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    return *this;
  }
  TRIGGER_TABLE view() const { return TRIGGER_TABLE{bytes}; }
};

}  // namespace

// Entities: 1 "watcher" (the object under test, at the origin facing +z),
// 2 "torvo" (the player), 3 "other", 4 "path".
class AIDetectionTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    watcher = addProbe("watcher");
    torvo = addProbe("torvo", ZVec3(0.0f, 0.0f, 400.0f));
    other = addProbe("other");
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt")
        .row({{"Internal_Name", "watcher"}})
        .row({{"Internal_Name", "torvo"}, {"type", 11}})
        .row({{"Internal_Name", "other"}})
        .row({{"Internal_Name", "path"}})
        .row({{"Internal_Name", "flat"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0));
    path = new PathEntity;
    path->setName("path");
    path->setUpPoints(2);
    path->addPoint(new ZVec3(0.0f, 0.0f, 0.0f), false);
    path->addPoint(new ZVec3(100.0f, 0.0f, 0.0f), false);
    path->initialize();
    path->setGlobal(true);
    level().getEntityList()->addSceneEntity(path);
    // A path whose two ends coincide.
    PathEntity* flat = new PathEntity;
    flat->setName("flat");
    flat->setUpPoints(2);
    flat->addPoint(new ZVec3(10.0f, 0.0f, 10.0f), false);
    flat->addPoint(new ZVec3(10.0f, 0.0f, 10.0f), false);
    flat->setGlobal(true);
    level().getEntityList()->addSceneEntity(flat);
    ASSERT_EQ(load(db), 0);
    ai().m_CurrentObject = static_cast<int>(watcher->IndexOfObjectBlock);
    VEXFrameCounter = 10;
    ai().m_HUD.Siren = 0;
  }
  bool code(int c, uint32_t events = 0, int e1 = 0, int e2 = 0, int distance = 0) {
    return ai().checkGlobalEvents(Trigger(c, e1, e2, distance).view(), events, watcher);
  }
  // The player at ground distance d along +z (in front), `height` above.
  void player(float d, float height = 0.0f) { torvo->setPosition(ZVec3(0.0f, height, d)); }
  void nextFrame() { ++VEXFrameCounter; }
  OBJECT_BLOCK& me() { return *object(watcher); }

  Probe* watcher = nullptr;
  Probe* torvo = nullptr;
  Probe* other = nullptr;
  PathEntity* path = nullptr;
};

TEST_F(AIDetectionTest, BandEdgesFacingAndNot) {
  struct Case {
    float d;     // ground distance
    bool faces;  // the watcher faces the player
    int trueCodes[3];
  };
  // d exactly 800 (640000) is far; 500 (250000) middle; 300 (90000) near;
  // 200 (40000) belongs to 74 and not to the near band.
  const Case cases[] = {
      {800.0f, true, {71, 0, 0}},     {799.0f, true, {71, 0, 0}},  {801.0f, true, {0, 0, 0}},
      {500.0f, true, {72, 0, 0}},     {501.0f, true, {71, 0, 0}},  {300.0f, true, {73, 0, 0}},
      {301.0f, true, {72, 0, 0}},     {200.0f, true, {74, 0, 0}},  {201.0f, true, {73, 0, 0}},
      {500.0f, false, {76, 0, 0}},    {300.0f, false, {75, 77, 0}}, {200.0f, false, {74, 0, 0}},
      {700.0f, false, {0, 0, 0}},     // no code for the far band without facing
  };
  for (const Case& c : cases) {
    if (c.faces)
      player(c.d);
    else
      player(-c.d);
    for (int k = 71; k <= 77; ++k) {
      nextFrame();
      const bool expected = k == c.trueCodes[0] || k == c.trueCodes[1] || k == c.trueCodes[2];
      EXPECT_EQ(code(k), expected) << "code " << k << " at " << c.d << (c.faces ? " facing" : " behind");
    }
  }
}

TEST_F(AIDetectionTest, OneMeasurePerFrameAndTheSiren) {
  player(400.0f);
  EXPECT_TRUE(code(72));
  EXPECT_EQ(ai().m_HUD.Siren, 1);
  EXPECT_EQ(me().distanceToMainCharSet, VEXFrameCounter);
  EXPECT_EQ(me().distanceToMainChar, 160000.0f);
  // The player moves; the same frame reuses the measurement.
  player(600.0f);
  EXPECT_TRUE(code(72));
  EXPECT_FALSE(code(71));
  nextFrame();
  EXPECT_TRUE(code(71));
  EXPECT_EQ(me().distanceToMainChar, 360000.0f);

  // Code 74 first in a frame raises no siren, even within 850.
  ai().m_HUD.Siren = 0;
  nextFrame();
  player(100.0f);
  EXPECT_TRUE(code(74));
  EXPECT_EQ(ai().m_HUD.Siren, 0);
  // Within 850 the other codes raise it even when false.
  nextFrame();
  player(849.0f);
  EXPECT_FALSE(code(71));
  EXPECT_EQ(ai().m_HUD.Siren, 1);
  ai().m_HUD.Siren = 0;
  nextFrame();
  player(851.0f);
  EXPECT_FALSE(code(71));
  EXPECT_EQ(ai().m_HUD.Siren, 0);
}

TEST_F(AIDetectionTest, HeightConversationAndNoPlayer) {
  // 200 units above: never detected, the range code 100 true.
  player(400.0f, 200.0f);
  nextFrame();
  EXPECT_FALSE(code(72));
  EXPECT_EQ(ai().m_HUD.Siren, 0);
  EXPECT_TRUE(code(100));
  EXPECT_FALSE(code(106));
  player(400.0f, 199.0f);
  nextFrame();
  EXPECT_TRUE(code(72));
  EXPECT_FALSE(code(100));
  EXPECT_TRUE(code(106));
  // 2000 units on the ground: the edge of the range.
  nextFrame();
  player(2000.0f);
  EXPECT_TRUE(code(106));
  nextFrame();
  player(2001.0f);
  EXPECT_TRUE(code(100));
  // A conversation: 71-77 and 106 false, 100 true.
  nextFrame();
  player(400.0f);
  ai().m_DialogState = 1;
  EXPECT_FALSE(code(72));
  EXPECT_TRUE(code(100));
  EXPECT_FALSE(code(106));
  ai().m_DialogState = 0;
  // Line of sight and facing keep their last values beyond 800.
  nextFrame();
  player(-400.0f);
  EXPECT_FALSE(code(72));
  EXPECT_EQ(me().facingMainChar, 0);
  nextFrame();
  player(900.0f);
  code(71);
  EXPECT_EQ(me().facingMainChar, 0);
  // No player: not detected, 100 true.
  p_Torvey = nullptr;
  nextFrame();
  for (int k = 71; k <= 77; ++k) EXPECT_FALSE(code(k)) << k;
  EXPECT_TRUE(code(100));
  EXPECT_FALSE(code(106));
}

TEST_F(AIDetectionTest, PairDistancesAndHeights) {
  other->setPosition(ZVec3(30.0f, 49.0f, 40.0f));  // 50 on the ground, 49 up
  struct Case {
    int code, e1, e2, distance;
    bool expected;
  };
  const Case cases[] = {
      {69, 1, 3, 71, false},  // 3-D distance squared 4901
      {69, 1, 3, 70, true},   {69, 1, 9, 10, true},    // a missing entity
      {70, 1, 3, 50, true},   {70, 1, 3, 49, false},   {70, 9, 3, 50, false},
      {101, 1, 3, 50, true},  {101, 1, 3, 49, false},  {102, 1, 3, 0, true},
      {103, 1, 3, 0, false},  {103, 1, 9, 0, true},    {102, 1, 9, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(code(c.code, 0, c.e1, c.e2, c.distance), c.expected) << c.code << " " << c.distance;
  other->setPosition(ZVec3(30.0f, 50.0f, 40.0f));
  EXPECT_FALSE(code(101, 0, 1, 3, 50));
  EXPECT_FALSE(code(102, 0, 1, 3, 0));
  EXPECT_TRUE(code(103, 0, 1, 3, 0));
}

TEST_F(AIDetectionTest, LedgeProbesAndFloors) {
  // The watcher at the origin facing +z; its side axis is +x. The ledge
  // runs along x at z 200, from x 50 to x 150.
  ledge_pt1 = ZVec3(50.0f, 100.0f, 200.0f);
  ledge_pt2 = ZVec3(150.0f, 100.0f, 200.0f);
  EXPECT_TRUE(code(104, eGLOBAL_EVENT_STICK_LEFT));   // probe from x = +100
  EXPECT_FALSE(code(104, 0));                          // needs the stick bit
  EXPECT_FALSE(code(105, eGLOBAL_EVENT_STICK_RIGHT));  // probe from x = -100
  ledge_pt1 = ZVec3(-150.0f, 100.0f, 200.0f);
  ledge_pt2 = ZVec3(-50.0f, 100.0f, 200.0f);
  EXPECT_TRUE(code(105, eGLOBAL_EVENT_STICK_RIGHT));
  // A ledge on the probe's own line counts as crossed.
  ledge_pt1 = ZVec3(-100.0f, 0.0f, 500.0f);
  ledge_pt2 = ZVec3(-100.0f, 0.0f, 600.0f);
  EXPECT_TRUE(code(105, eGLOBAL_EVENT_STICK_RIGHT));

  // 107: a floor in the last move's polygon contacts.
  EXPECT_FALSE(code(107));
  watcher->setPosition(ZVec3(0.0f, 31.0f, 0.0f));
  watcher->touchPolygon(ZVec3(0.0f, 0.7f, 0.7f), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(code(107));
  watcher->touchPolygon(ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(code(107));
  watcher->setPosition(ZVec3(0.0f, 30.0f, 0.0f));
  EXPECT_FALSE(code(107));
}

TEST_F(AIDetectionTest, TheStickAgainstTheFacing) {
  // A camera looking along +z (side -x): stick up moves along +z.
  currentCamera(ZVec3(-1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  struct Case {
    float x, y;
    bool along, against;
  };
  const Case cases[] = {
      {0.0f, 0.0f, false, false},   // at rest: W is the facing, length 1
      {0.0f, -0.5f, true, false},   // up: along +z
      {0.0f, 0.5f, false, true},    // down: against
      {0.5f, 0.0f, false, false},   // sideways
  };
  for (const Case& c : cases) {
    ai().m_JoyX = c.x;
    ai().m_JoyY = c.y;
    EXPECT_EQ(code(110), c.along) << c.x << "," << c.y;
    EXPECT_EQ(code(111), c.against) << c.x << "," << c.y;
  }
}

TEST_F(AIDetectionTest, DistanceToAPathLine) {
  // The path runs from (0, 0, 0) to (100, 0, 0); its line is the x axis.
  watcher->setPosition(ZVec3(500.0f, 0.0f, 30.0f));  // beyond the end: the line is not clipped
  EXPECT_TRUE(code(114, 0, 4, 0, 31));
  EXPECT_FALSE(code(114, 0, 4, 0, 30));
  EXPECT_FALSE(code(114, 0, 3, 0, 1000));  // not a path
  EXPECT_FALSE(code(114, 0, 9, 0, 1000));  // no entity
  // A path whose ends coincide has no line.
  EXPECT_FALSE(code(114, 0, 5, 0, 1000));
}
