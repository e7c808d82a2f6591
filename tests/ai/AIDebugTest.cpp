// The AI log's masks and the overlay's input on the second pad.
#include <memory>

#include "AIFixture.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "ZInputManager.h"

using namespace aitest;

class AIDebugTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt").row({{"Internal_Name", "a"}}).row({{"Internal_Name", "b"}}).row({{"Internal_Name", "c"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0)).row(stateRow(3, 0, 0, 0, 0));
    a = addProbe("a");
    addProbe("b");
    addProbe("c");
    ASSERT_EQ(load(db), 0);
    ASSERT_EQ(ai().m_ObjectLastIndex, 2);
    // The game's timer at 30 frames a second: the delay falls by 60 x
    // 0.0333 a frame, so a held button repeats every second frame.
    m_timer = std::make_unique<GameTimer>(2);
    m_timer->reset();
    m_timer->start();
  }
  void TearDown() override {
    m_timer.reset();
    AITest::TearDown();
  }
  // One frame of the overlay with pad 1's buttons held.
  void debugFrame(uint16_t held) {
    padOne(held);
    host::clockAdvance(1000000000ull / 30);
    m_timer->tick();
    ZInputManager::instance()->update();
    ai().DoDebug();
  }
  std::unique_ptr<GameTimer> m_timer;
  Probe* a = nullptr;
};

TEST_F(AIDebugTest, LogMasks) {
  ai().m_CurrentObject = 0;
  struct Case {
    uint32_t mask;
    unsigned level;
    bool printed;
  };
  const Case cases[] = {{4, 4, true},     {4, 1, false},     {4, 0xffff, true}, {4, 0x10, false},
                        {0, 0xffff, false}, {0, 4, false},   {1, 1, true},      {0x10, 0x10, true},
                        {0x20000, 0xffff, false}, {0x8000, 0xffff, true}};
  for (const Case& c : cases) {
    object(a)->loginfo = c.mask;
    const std::string out = printed([&] { ai().AI_LOG(c.level, "text\n"); });
    EXPECT_EQ(out, c.printed ? "AI LOG >> text\n" : "") << c.mask << " " << c.level;
  }
}

TEST_F(AIDebugTest, L1OnlyWhenTheDelayHasRunOutAndDirectionsOnlyWhileOn) {
  EXPECT_EQ(ai().m_DebugTimer, 2.0f);
  debugFrame(EE_PAD_L1 | EE_PAD_DOWN);  // 2.0 - 1.998: not yet
  EXPECT_EQ(ai().m_DebugMenu, 0);
  EXPECT_EQ(ai().m_DebugMenu_Object, 0);
  debugFrame(EE_PAD_DOWN);  // read, but the overlay is off
  EXPECT_EQ(ai().m_DebugMenu_Object, 0);
  EXPECT_EQ(ai().m_DebugTimer, 0.0f);
  debugFrame(EE_PAD_L1);
  EXPECT_EQ(ai().m_DebugMenu, 1);
  EXPECT_EQ(ai().m_DebugTimer, 2.0f);
  // L1 held: it toggles every second frame.
  debugFrame(EE_PAD_L1);
  EXPECT_EQ(ai().m_DebugMenu, 1);
  debugFrame(EE_PAD_L1);
  EXPECT_EQ(ai().m_DebugMenu, 0);
}

TEST_F(AIDebugTest, TheSelectionsWrap) {
  ai().m_DebugMenu = 1;
  ai().m_DebugTimer = 0.0f;
  struct Step {
    uint16_t held;
    int object;
    int global;
  };
  // Each press is followed by a frame of delay.
  const Step steps[] = {
      {EE_PAD_DOWN, 1, 0}, {EE_PAD_DOWN, 2, 0}, {EE_PAD_DOWN, 0, 0},  // wraps after the last index, 2
      {EE_PAD_UP, 2, 0},   {EE_PAD_UP, 1, 0},                         // up from 0 went to 2
      {EE_PAD_LEFT, 1, 99}, {EE_PAD_RIGHT, 1, 0}, {EE_PAD_RIGHT, 1, 1},
      {EE_PAD_DOWN | EE_PAD_RIGHT, 2, 2},                             // each test on its own
  };
  debugFrame(0);  // the delay of 0 - 2 runs out at once
  for (const Step& s : steps) {
    debugFrame(s.held);
    EXPECT_EQ(ai().m_DebugMenu_Object, s.object) << std::hex << s.held;
    EXPECT_EQ(ai().m_DebugMenu_Global, s.global) << std::hex << s.held;
    debugFrame(0);
  }
  // Free slots are walked too: the last index stays where the walk ends.
  ai().RemoveObject(1);
  ai().m_DebugMenu_Object = 0;
  debugFrame(EE_PAD_DOWN);
  EXPECT_EQ(ai().m_DebugMenu_Object, 1);
}

TEST_F(AIDebugTest, TheOverlaysLinesAndTheirPlaces) {
  ai().m_DebugMenu = 1;
  ai().m_DebugMenu_Object = 0;
  ai().m_DebugMenu_Global = 99;
  globalAIVariable[99] = -7;
  OBJECT_BLOCK& o = *object(a);
  o.timer = 12;
  o.entity_variable[0] = 1;
  o.entity_variable[1] = -2;
  o.entity_variable[2] = 300;
  a->setPosition(ZVec3(1.5f, -2.25f, 1000.0f));
  a->setVel(ZVec3(0.25f, -9.75f, 12.0f));
  debugFrame(0);
  struct Line {
    int x, y;
    const char* text;
  };
  // Entities rows have no display names here; states, triggers, actions
  // and animations are outside their (empty) tables: empty names.
  const Line expected[] = {
      {40, 438, "OBJECT: "},
      {38, 436, "OBJECT: "},
      {40, 422, "STATE: "},
      {40, 406, "ANIMATION: "},
      {40, 390, "TIMER: 12"},
      {40, 374, "LOCALS:"},
      {130, 374, "1"},
      {130, 358, "-2"},
      {130, 342, "300"},
      {40, 326, "LAST TRIGGER: "},
      {40, 310, "LAST ACTION: "},
      {40, 294, "GLOBAL 100: -7"},
      {40, 278, "LAST COL. ENTITY: None"},
      {40, 262, "POS:  1.50, -2.25, 1000.00"},
      {40, 246, "PATH: None"},
      {40, 230, "VEL:  0.2, -9.8, 12.0"},
  };
  ASSERT_EQ(ai().numDebugLines(), 16);
  for (int i = 0; i < 16; ++i) {
    const CAIManager::DebugLine& l = ai().debugLine(i);
    EXPECT_EQ(l.x, expected[i].x) << i;
    EXPECT_EQ(l.y, expected[i].y) << i;
    EXPECT_STREQ(l.text, expected[i].text) << i;
  }
  EXPECT_EQ(ai().debugLine(0).depth, 1e-05f);
  EXPECT_EQ(ai().debugLine(1).depth, 2e-05f);
  CAIManager::DebugLine shadow = ai().debugLine(1);
  EXPECT_EQ(shadow.colour[ZColor::eRED], 16);
  EXPECT_EQ(shadow.colour[ZColor::eALPHA], 255);
  // A free slot shows "DEAD" and nothing more; the overlay off, nothing.
  ai().RemoveObject(1);
  ai().m_DebugMenu_Object = 1;
  debugFrame(0);
  ASSERT_EQ(ai().numDebugLines(), 3);
  EXPECT_STREQ(ai().debugLine(2).text, "DEAD");
  EXPECT_EQ(ai().debugLine(2).y, 422);
  ai().m_DebugMenu = 0;
  debugFrame(0);
  EXPECT_EQ(ai().numDebugLines(), 0);
}
