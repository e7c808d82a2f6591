// Trigger evaluation: the pad mask, the event codes, contact, variable and
// distance tests, the plane geometry and the player detection.
#include <cmath>

#include "AIFixture.h"
#include "PathEntity.h"
#include "QuimblesFE_GameInterface.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZInputManager.h"

using namespace aitest;

namespace {

// A trigger record built in memory.
struct Trigger {
  uint8_t bytes[TRIGGER_TABLE::kSize] = {};
  Trigger() { set(50, -1); }
  Trigger& set(int offset, int value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    return *this;
  }
  Trigger& event(int e) { return set(40, e); }
  Trigger& distanceCheck(int on) { return set(42, on); }
  Trigger& entities(int a, int b) { return set(44, a).set(46, b); }
  Trigger& distance(int d) { return set(48, d); }
  Trigger& frame(int f) { return set(50, f); }
  Trigger& collision(int n) { return set(52, n); }
  Trigger& contactType(int t) { return set(54, t); }
  Trigger& variable(int row) { return set(56, row); }
  Trigger& all() { return set(58, 1); }
  TRIGGER_TABLE view() const { return TRIGGER_TABLE{bytes}; }
};

constexpr uint32_t kRest = eGLOBAL_EVENT_STICK_REST;

}  // namespace

// Entities: 1 "self" (the object under test, slot 0), 2 "torvo" (the
// player), 3 "other", 4 a type-13 row (the last collided entity), 5 "path".
class AITriggerTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    self = addProbe("self");
    torvo = addProbe("torvo", ZVec3(0.0f, 0.0f, 1000.0f));
    other = addProbe("other", ZVec3(0.0f, 0.0f, 100.0f));
  }
  void loadWith(aiwriter::Database db) {
    db.table("Entities.txt")
        .row({{"Internal_Name", "self"}})
        .row({{"Internal_Name", "torvo"}, {"type", 11}})
        .row({{"Internal_Name", "other"}})
        .row({{"Internal_Name", "lastone"}, {"type", 13}})
        .row({{"Internal_Name", "path"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
    ASSERT_NE(object(self), nullptr);
    ai().m_CurrentObject = static_cast<int>(self->IndexOfObjectBlock);
    VEXFrameCounter = 1;
  }
  void SetUpDefault() { loadWith(emptyDatabase()); }
  bool check(const Trigger& t, SceneEntity* e = nullptr) { return ai().CheckTrigger(t.view(), e ? e : self); }
  bool event(int code, uint32_t mask, uint32_t old = 0, SceneEntity* e = nullptr) {
    OldGlobalEvents = old;
    Trigger t;
    t.event(code);
    return ai().checkGlobalEvents(t.view(), mask, e ? e : self);
  }
  // Pad 0 read into the mask, as the object pass does.
  uint32_t mask() {
    ZInputManager::instance()->update();
    ai().SetGlobalEvents();
    return ai().m_GlobalEvents;
  }
  OBJECT_BLOCK& me() { return *object(self); }

  Probe* self = nullptr;
  Probe* torvo = nullptr;
  Probe* other = nullptr;
};

// ---- the pad mask -----------------------------------------------------------------------------------

TEST_F(AITriggerTest, TheStickBandAndDirectionPerPadByte) {
  SetUpDefault();
  struct Case {
    uint8_t x, y;
    uint32_t bits;
  };
  // Offsets are byte / 255 - 0.5: 159 gives 0.1235 (rest), 160 0.1275
  // (light), 192 0.2529 (half), 224 0.3784 (full).
  const Case cases[] = {
      {128, 128, eGLOBAL_EVENT_IDLE | kRest},
      {128, 159, kRest | eGLOBAL_EVENT_IDLE},
      {128, 160, eGLOBAL_EVENT_STICK_LIGHT | eGLOBAL_EVENT_STICK_DOWN},
      {128, 192, eGLOBAL_EVENT_STICK_HALF | eGLOBAL_EVENT_STICK_DOWN},
      {128, 224, eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_DOWN},
      {128, 0, eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_UP},
      {255, 128, eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_RIGHT},
      {0, 0, eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_UP | eGLOBAL_EVENT_STICK_LEFT},
      // 0.1059 sideways and 0.1098 down: light, both offsets beyond 0.1.
      {155, 156, eGLOBAL_EVENT_STICK_LIGHT | eGLOBAL_EVENT_STICK_RIGHT | eGLOBAL_EVENT_STICK_DOWN},
      // 0.0961 down with 0.1471 sideways: only the side is a direction.
      {165, 152, eGLOBAL_EVENT_STICK_LIGHT | eGLOBAL_EVENT_STICK_RIGHT},
      // 153 / 255 is 0.6, and 0.6f - 0.5f lies just above 0.1f: down.
      {165, 153, eGLOBAL_EVENT_STICK_LIGHT | eGLOBAL_EVENT_STICK_RIGHT | eGLOBAL_EVENT_STICK_DOWN},
  };
  for (const Case& c : cases) {
    stick(c.x, c.y);
    EXPECT_EQ(mask(), c.bits) << int(c.x) << "," << int(c.y);
  }
  // The edges themselves, in single precision.
  EXPECT_EQ(CAIManager::stickEventBits(0.0f, 0.125f, 0.125f), eGLOBAL_EVENT_STICK_LIGHT | eGLOBAL_EVENT_STICK_DOWN);
  EXPECT_EQ(CAIManager::stickEventBits(0.0f, 0.1f, 0.2f), eGLOBAL_EVENT_STICK_LIGHT);
  EXPECT_EQ(CAIManager::stickEventBits(-0.1f, 0.0f, 0.2f), eGLOBAL_EVENT_STICK_LIGHT);
  EXPECT_EQ(CAIManager::stickEventBits(0.0f, 0.25f, 0.25f), eGLOBAL_EVENT_STICK_HALF | eGLOBAL_EVENT_STICK_DOWN);
  EXPECT_EQ(CAIManager::stickEventBits(0.0f, -0.375f, 0.375f), eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_UP);
  EXPECT_EQ(CAIManager::stickEventBits(0.0f, 0.0f, 0.1249f), kRest);
}

TEST_F(AITriggerTest, ButtonsThroughThePlayersMapping) {
  SetUpDefault();
  // Preset 0: Use triangle, Scare square, Attack circle, Jump cross, Charge
  // L1 (lower: L2), Sneak R1 (lower: R2).
  struct Case {
    uint16_t pressed;
    uint32_t bit;
  };
  const Case cases[] = {
      {EE_PAD_TRIANGLE, eGLOBAL_EVENT_USE},      {EE_PAD_SQUARE, eGLOBAL_EVENT_SCARE},
      {EE_PAD_CIRCLE, eGLOBAL_EVENT_ATTACK},     {EE_PAD_X, eGLOBAL_EVENT_JUMP},
      {EE_PAD_UP, eGLOBAL_EVENT_PAD_UP},         {EE_PAD_DOWN, eGLOBAL_EVENT_PAD_DOWN},
      {EE_PAD_LEFT, eGLOBAL_EVENT_PAD_LEFT},     {EE_PAD_RIGHT, eGLOBAL_EVENT_PAD_RIGHT},
      {EE_PAD_L1, eGLOBAL_EVENT_CHARGE},         {EE_PAD_L2, eGLOBAL_EVENT_CHARGE_LOWER},
      {EE_PAD_L3, eGLOBAL_EVENT_STICK1},         {EE_PAD_R1, eGLOBAL_EVENT_SNEAK},
      {EE_PAD_R2, eGLOBAL_EVENT_SNEAK_LOWER},    {EE_PAD_R3, eGLOBAL_EVENT_STICK2},
      {EE_PAD_START, eGLOBAL_EVENT_START},       {EE_PAD_SELECT, eGLOBAL_EVENT_SELECT},
  };
  for (const Case& c : cases) {
    buttons(c.pressed);
    EXPECT_EQ(mask(), c.bit | kRest) << std::hex << c.pressed;
  }
  // Charge with the stick at full: the charge run.
  buttons(EE_PAD_L1);
  stick(128, 0);
  EXPECT_EQ(mask(), eGLOBAL_EVENT_CHARGE | eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_UP |
                        eGLOBAL_EVENT_CHARGE_RUN);
  // The previous mask is kept for the newly-pressed tests.
  buttons(0);
  stick(128, 128);
  mask();
  EXPECT_EQ(OldGlobalEvents,
            eGLOBAL_EVENT_CHARGE | eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_UP | eGLOBAL_EVENT_CHARGE_RUN);
}

TEST_F(AITriggerTest, ConversationsAndTheStoryCameraBelowLevel20LeaveOnlyJump) {
  SetUpDefault();
  buttons(EE_PAD_X | EE_PAD_TRIANGLE);
  stick(128, 0);
  const uint32_t full = eGLOBAL_EVENT_JUMP | eGLOBAL_EVENT_USE | eGLOBAL_EVENT_STICK_FULL | eGLOBAL_EVENT_STICK_UP;
  EXPECT_EQ(mask(), full);
  ai().m_DialogState = 1;
  EXPECT_EQ(mask(), eGLOBAL_EVENT_JUMP);
  buttons(0);
  EXPECT_EQ(mask(), 0u);  // no idle bit either
  EXPECT_TRUE(event(6, 0u));
  EXPECT_FALSE(event(23, 0u));
  ai().m_DialogState = 0;

  buttons(EE_PAD_X | EE_PAD_TRIANGLE);
  currentCamera(ZVec3(-1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  SorbelCameraManager::instance()->useStoryCamera();
  ASSERT_TRUE(SorbelCameraManager::instance()->isInStoryMode());
  FE_GameInterface.setLevelToLoad(19);
  EXPECT_EQ(mask(), eGLOBAL_EVENT_JUMP);
  FE_GameInterface.setLevelToLoad(20);
  EXPECT_EQ(mask(), full);
}

TEST_F(AITriggerTest, TheHiddenSequence) {
  SetUpDefault();
  const uint32_t idle = eGLOBAL_EVENT_IDLE | kRest;
  const uint32_t steps[5] = {
      eGLOBAL_EVENT_SELECT | kRest,
      eGLOBAL_EVENT_SNEAK | eGLOBAL_EVENT_CHARGE | kRest,
      eGLOBAL_EVENT_PAD_LEFT | kRest,
      eGLOBAL_EVENT_PAD_RIGHT | kRest,
      eGLOBAL_EVENT_SCARE | eGLOBAL_EVENT_ATTACK | kRest,
  };
  // Each step, held for a while and with idle frames between.
  for (int i = 0; i < 5; ++i) {
    CAIManager::advanceHiddenSequence(steps[i]);
    EXPECT_EQ(cheat_level, i + 1);
    CAIManager::advanceHiddenSequence(steps[i]);
    CAIManager::advanceHiddenSequence(idle);
    EXPECT_EQ(cheat_level, i + 1);
  }
  EXPECT_TRUE(event(117, idle));
  // Once reached, nothing takes it back.
  CAIManager::advanceHiddenSequence(eGLOBAL_EVENT_JUMP);
  EXPECT_EQ(cheat_level, 5);
  ai().InitAI();
  EXPECT_EQ(cheat_level, 5);

  cheat_level = 0;
  CAIManager::advanceHiddenSequence(steps[1]);  // out of order: nothing
  EXPECT_EQ(cheat_level, 0);
  CAIManager::advanceHiddenSequence(steps[0]);
  CAIManager::advanceHiddenSequence(steps[1]);
  CAIManager::advanceHiddenSequence(eGLOBAL_EVENT_USE | kRest);  // a wrong input starts again
  EXPECT_EQ(cheat_level, 0);
  EXPECT_FALSE(event(117, idle));

  // Through the pad: SELECT, then R1 with L1.
  buttons(EE_PAD_SELECT);
  mask();
  buttons(0);
  mask();
  buttons(EE_PAD_R1 | EE_PAD_L1);
  mask();
  EXPECT_EQ(cheat_level, 2);
}

// ---- the event codes ------------------------------------------------------------------------------

TEST_F(AITriggerTest, PadEventCodes) {
  SetUpDefault();
  struct Case {
    int code;
    uint32_t mask;
    uint32_t old;
    bool expected;
  };
  const uint32_t u = eGLOBAL_EVENT_USE, j = eGLOBAL_EVENT_JUMP, s = eGLOBAL_EVENT_SCARE, a = eGLOBAL_EVENT_ATTACK;
  const uint32_t c = eGLOBAL_EVENT_CHARGE, cl = eGLOBAL_EVENT_CHARGE_LOWER, n = eGLOBAL_EVENT_SNEAK,
                 nl = eGLOBAL_EVENT_SNEAK_LOWER, s2 = eGLOBAL_EVENT_STICK2, up = eGLOBAL_EVENT_STICK_UP,
                 down = eGLOBAL_EVENT_STICK_DOWN, left = eGLOBAL_EVENT_STICK_LEFT, right = eGLOBAL_EVENT_STICK_RIGHT;
  const Case cases[] = {
      {0, ~0u, 0, false},
      {2, eGLOBAL_EVENT_PAD_DOWN, 0, true},     {3, eGLOBAL_EVENT_PAD_LEFT, 0, true},
      {4, eGLOBAL_EVENT_PAD_RIGHT, 0, true},    {5, eGLOBAL_EVENT_PAD_UP, 0, true},
      {5, eGLOBAL_EVENT_PAD_DOWN, 0, false},
      {6, kRest, 0, true},                      {6, eGLOBAL_EVENT_IDLE | kRest, 0, false},
      {7, u, u, true},                          {8, u, u, false},
      {8, u, 0, true},                          {9, u, 0, false},
      {9, 0, 0, true},                          {10, j, j, true},
      {11, j, 0, true},                         {11, j, j, false},
      {12, 0, j, true},                         {13, eGLOBAL_EVENT_STICK1, 0, true},
      {14, eGLOBAL_EVENT_STICK_FULL, 0, true},  {15, eGLOBAL_EVENT_STICK_HALF, 0, true},
      {16, kRest, 0, true},                     {17, eGLOBAL_EVENT_STICK_LIGHT, 0, true},
      {17, eGLOBAL_EVENT_STICK_HALF, 0, false}, {18, 0, 0, true},
      {19, c, 0, true},                         {20, c, 0, false},
      {21, cl, 0, true},                        {22, 0, 0, true},
      {23, eGLOBAL_EVENT_IDLE, 0, true},        {24, s2, 0, true},
      {25, ~0u, 0, false},                      {28, ~0u, 0, false},
      {29, 0, 0, true},                         {29, s2, 0, false},
      {30, n, 0, true},                         {31, n, 0, false},
      {32, nl, 0, true},                        {33, nl, 0, false},
      {34, s, s, true},                         {35, s, s, false},
      {35, s, 0, true},                         {36, 0, 0, true},
      {37, ~0u, 0, false},                      {40, ~0u, 0, false},
      {49, eGLOBAL_EVENT_CHARGE_RUN, 0, true},  {50, eGLOBAL_EVENT_CHARGE_RUN, 0, false},
      {51, up, 0, true},                        {52, down, 0, true},
      {55, left, 0, true},                      {56, right, 0, true},
      {60, cl, 0, true},                        {60, cl, cl, false},
      {61, c, 0, true},                         {62, nl, 0, true},
      {63, n, n, false},                        {65, up | u, 0, true},
      {65, up, 0, false},                       {66, down | u, 0, true},
      {79, nl, 0, true},                        {79, u, 0, false},
      {80, c, n, false},                        {80, c, 0, true},
      {81, 0, c, true},                         {81, cl, 0, false},
      {82, a, a, true},                         {83, a, a, false},
      {83, a, 0, true},                         {84, 0, 0, true},
      {85, cl, 0, true},                        {86, c, cl, false},
      {86, c, n, true},                         {87, n, 0, true},
      {87, c, 0, false},                        {88, nl, 0, true},
      {89, n, nl, false},                       {89, n, c, true},
      {90, c, 0, true},                         {91, n | left, 0, true},
      {91, n, 0, false},                        {92, nl, 0, true},
      {92, nl | down, 0, false},                {92, down, 0, false},
      {93, eGLOBAL_EVENT_PAD_DOWN, 0, true},    {94, eGLOBAL_EVENT_PAD_LEFT, eGLOBAL_EVENT_PAD_LEFT, false},
      {95, eGLOBAL_EVENT_PAD_RIGHT, 0, true},   {96, eGLOBAL_EVENT_PAD_UP, 0, true},
      {99, j, 0, true},                         {99, 0, 0, false},
      {108, ~0u, 0, false},                     {109, kRest | a, 0, true},
      {109, a | eGLOBAL_EVENT_STICK_LIGHT, 0, false},
      {115, s2, 0, true},                       {115, s2, s2, false},
      {122, ~0u, 0, false},                     {500, ~0u, 0, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(event(k.code, k.mask, k.old), k.expected) << "code " << k.code << " mask " << std::hex << k.mask;
  // Pairs that answer alike, over every mask of their bits.
  for (uint32_t m : {0u, s2}) {
    for (uint32_t o : {0u, s2}) {
      EXPECT_EQ(event(24, m, o), event(112, m, o));
      EXPECT_EQ(event(29, m, o), event(113, m, o));
    }
  }
  // 92 is 91's complement among frames with a sneak bit held.
  for (uint32_t m : {n, nl, n | up, nl | right, n | nl | down | left}) EXPECT_NE(event(91, m), event(92, m));
}

TEST_F(AITriggerTest, ObjectAndConversationCodes) {
  SetUpDefault();
  // 46: once per entry into a state.
  me().EVENT |= eOBJECT_EVENT_INITIALIZE;
  EXPECT_TRUE(event(46, 0));
  EXPECT_FALSE(event(46, 0));
  // 54: the timer bit, not cleared by the test.
  me().EVENT |= eOBJECT_EVENT_TIMER_EXPIRED;
  EXPECT_TRUE(event(54, 0));
  EXPECT_TRUE(event(54, 0));
  EXPECT_TRUE(event(99, 0));
  // 57, 58.
  EXPECT_FALSE(event(57, 0));
  me().EVENT |= eOBJECT_EVENT_COLLISION;
  EXPECT_TRUE(event(57, 0));
  me().collisionCount = 6;
  EXPECT_FALSE(event(58, 0));
  me().collisionCount = 7;
  EXPECT_TRUE(event(58, 0));
  // A participant of the conversation reads the conversation's flags.
  ai().m_DialogState = 1;
  ai().m_DialogInfo.entity2 = self;
  ai().m_DialogInfo.speech_timer_expired = 0;
  me().EVENT |= eOBJECT_EVENT_INITIALIZE;
  g_AI_DLG_init = true;
  EXPECT_TRUE(event(46, 0));
  EXPECT_TRUE(me().EVENT & eOBJECT_EVENT_INITIALIZE);
  EXPECT_FALSE(event(54, 0));
  ai().m_DialogInfo.speech_timer_expired = 1;
  EXPECT_TRUE(event(54, 0));
  ai().m_DialogInfo.prompt_state = 2;
  EXPECT_TRUE(event(47, 0));
  EXPECT_FALSE(event(48, 0));
  ai().m_DialogInfo.prompt_state = 1;
  EXPECT_TRUE(event(48, 0));
  ai().m_DialogState = 0;
  g_AI_DLG_init = false;
  EXPECT_TRUE(event(46, 0));  // not a participant any more: the object's bit
  // HUD values.
  ai().m_HUD.Health = 0;
  EXPECT_TRUE(event(97, 0));
  ai().m_HUD.Lives = 1;
  EXPECT_FALSE(event(98, 0));
  ai().m_HUD.Canisters = 5;
  EXPECT_TRUE(event(120, 0));
  ai().m_HUD.Screams = 99;
  EXPECT_FALSE(event(121, 0));
  dialogJustEnded = true;
  EXPECT_TRUE(event(116, 0));
  dialogJustEnded = false;
  // Entity state.
  self->setVel(ZVec3(0.0f, -1.0f, 0.0f));
  EXPECT_TRUE(event(78, 0));
  self->setbCollisionResult(true);
  EXPECT_TRUE(event(42, 0));
  // 39 and 68 on the entity-collision list; 68 also without a resolver.
  EXPECT_FALSE(event(39, 0));
  EXPECT_TRUE(event(68, 0));
  self->touch(other);
  EXPECT_TRUE(event(39, 0));
  EXPECT_FALSE(event(68, 0));
  // 67, 119: no path control, no chaser.
  EXPECT_FALSE(event(67, 0));
  EXPECT_FALSE(event(119, 0));
  // 1: the story camera does not move.
  SorbelCameraManager::instance();
  EXPECT_FALSE(event(1, 0));
  // 118: the camera and the player in different zones (neither has one).
  EXPECT_FALSE(event(118, 0));
}

TEST_F(AITriggerTest, AnimationCodesAskCharactersOnly) {
  SetUpDefault();
  ProbeCharacter* ch = addCharacter("ch");
  EXPECT_FALSE(event(43, 0, 0, ch));
  ch->animationComplete = true;
  EXPECT_TRUE(event(43, 0, 0, ch));
  ch->facialComplete = true;
  EXPECT_TRUE(event(44, 0, 0, ch));
  EXPECT_FALSE(event(45, 0, 0, ch));
  ch->lipSyncComplete = true;
  EXPECT_TRUE(event(45, 0, 0, ch));
  for (int code : {43, 44, 45}) EXPECT_FALSE(event(code, 0, 0, self)) << code;
  // The frame test: frame 0 is a real frame, -1 switches it off.
  Trigger t;
  t.frame(0).all();
  ch->framePlayed = -1;
  EXPECT_FALSE(check(t, ch));
  ch->framePlayed = 0;
  EXPECT_TRUE(check(t, ch));
  EXPECT_EQ(ch->framesAsked.back(), 0);
  EXPECT_FALSE(check(t, self));  // not a character
}

// ---- combining the tests -----------------------------------------------------------------------------

TEST_F(AITriggerTest, NoTestIsTrueInAllModeAndFalseInAnyMode) {
  SetUpDefault();
  Trigger any;
  Trigger all;
  all.all();
  EXPECT_FALSE(check(any));
  EXPECT_TRUE(check(all));
  // An event of 122 or more never fires: in all-mode the trigger never does.
  all.event(122);
  EXPECT_FALSE(check(all));
}

TEST_F(AITriggerTest, AnyModeRunsEveryContactTestAllModeStopsAtTheFirstFailure) {
  SetUpDefault();
  self->touch(other);
  // Any-mode: the event (code 9: USE clear) passes, the contact test still
  // runs and records "other".
  Trigger t;
  t.event(9).collision(3);
  ai().m_GlobalEvents = 0;
  EXPECT_TRUE(check(t));
  EXPECT_EQ(me().LastCollide, other);
  EXPECT_EQ(me().LAST_COL, other);
  // All-mode: the event fails first and nothing is recorded.
  me().LastCollide = me().LAST_COL = nullptr;
  t.all();
  ai().m_GlobalEvents = eGLOBAL_EVENT_USE;
  EXPECT_FALSE(check(t));
  EXPECT_EQ(me().LastCollide, nullptr);
  // Contact 1: the player touched this entity.
  torvo->touch(self);
  Trigger byPlayer;
  byPlayer.collision(1).all();
  EXPECT_TRUE(check(byPlayer));
  EXPECT_EQ(me().LastCollide, self);
  // Without a resolver on the walked entity: no contact.
  Trigger fromOther;
  fromOther.collision(3).all();
  EXPECT_FALSE(check(fromOther, other));
}

TEST_F(AITriggerTest, DistanceZeroNegativeAndExact) {
  SetUpDefault();
  // self at the origin, other 100 along z; entity 4 is type 13 (the last
  // collided entity).
  struct Case {
    int a, b, distance;
    bool expected;
  };
  const Case cases[] = {
      {1, 3, 100, true},   // exactly at the distance
      {1, 3, 99, false},
      {1, 3, 0, true},     // 0: true unless on the same point
      {1, 1, 0, false},
      {1, 3, -99, true},   // negative: farther than its magnitude
      {1, 3, -100, false},
      {1, 9, 100, false},  // a row outside the table: no entity
      {0, 3, 100, false},
      {1, 4, 100, false},  // type 13 with nothing collided
  };
  for (const Case& c : cases) {
    Trigger t;
    t.distanceCheck(-1).entities(c.a, c.b).distance(c.distance).all();
    EXPECT_EQ(check(t), c.expected) << c.a << " " << c.b << " " << c.distance;
  }
  me().LastCollide = other;
  Trigger t;
  t.distanceCheck(1).entities(1, 4).distance(100).all();
  EXPECT_TRUE(check(t));
}

// ---- contact types ------------------------------------------------------------------------------

TEST_F(AITriggerTest, ContactTypesByKindAndProperty) {
  SetUpDefault();
  struct Case {
    int code;
    SceneEntity::e_EntityType type;
    uint32_t properties;
    bool expected;
  };
  const Case cases[] = {
      {2, SceneEntity::ENTITY_TOKEN1, 0, true},         {2, SceneEntity::ENTITY_TOKEN2, 0, false},
      {12, SceneEntity::ENTITY_LADDER_BOT, 0, true},    {14, SceneEntity::ENTITY_LADDER_TOP, 0, true},
      {16, SceneEntity::ENTITY_ZIP_TOP, 0, true},       {17, SceneEntity::ENTITY_ZIP_BOT, 0, true},
      {18, SceneEntity::ENTITY_UNKNOWN, 0x40, true},    {18, SceneEntity::ENTITY_UNKNOWN, 0x80, false},
      {19, SceneEntity::ENTITY_SMASHER, 0, true},       {21, SceneEntity::ENTITY_TOKEN2, 0, true},
      {22, SceneEntity::ENTITY_MANUAL, 0, true},        {24, SceneEntity::ENTITY_TRAIN, 0, true},
      {25, SceneEntity::ENTITY_SUDDEN_DEATH, 0, true},  {26, SceneEntity::ENTITY_SNOWBALL, 0, true},
      {27, SceneEntity::ENTITY_STALACTITE, 0, true},    {28, SceneEntity::ENTITY_BOUNCY, 0, true},
      {29, SceneEntity::ENTITY_BREAKABLE_LARGE, 0, true}, {30, SceneEntity::ENTITY_BREAKABLE_SMALL, 0, true},
      {34, SceneEntity::ENTITY_LADDER_TOP, 0, false},   {99, SceneEntity::ENTITY_TOKEN1, 0, false},
  };
  for (const Case& c : cases) {
    other->setType(c.type);
    other->setProperties(c.properties | SceneEntity::PROPERTY_ACTIVE);
    self->clearContacts();
    self->touch(other);
    me().LastCollide = nullptr;
    EXPECT_EQ(ai().CollideWithEntityType(static_cast<short>(c.code)), c.expected) << c.code;
    EXPECT_EQ(me().LastCollide, c.expected ? other : nullptr) << c.code;
  }
  // 34 with the entity's own collision flag.
  other->setType(SceneEntity::ENTITY_LADDER_TOP);
  self->setbCollisionResult(true);
  EXPECT_TRUE(ai().CollideWithEntityType(34));
  // 30 is false while the object stands on the breakable entity.
  other->setType(SceneEntity::ENTITY_BREAKABLE_SMALL);
  self->setPosition(ZVec3(0.0f, 150.0f, 100.0f));
  EXPECT_FALSE(ai().CollideWithEntityType(30));
  // 35 without a resolver: the player's flag.
  Probe* loner = addProbe("loner");
  ai().AddObject(3, loner);
  ai().m_CurrentObject = static_cast<int>(loner->IndexOfObjectBlock);
  torvo->setbCollisionResult(false);
  EXPECT_FALSE(ai().CollideWithEntityType(35));
  torvo->setbCollisionResult(true);
  EXPECT_TRUE(ai().CollideWithEntityType(35));
}

TEST_F(AITriggerTest, TheSmasherPairInEitherOrderAndTwoHammers) {
  SetUpDefault();
  Probe* smasher = addProbe("smasher");
  Probe* part = addProbe("part");
  smasher->setType(SceneEntity::ENTITY_SMASHER);
  part->setType(SceneEntity::ENTITY_SMASHER_PART2);
  // The smasher's object: its first variable 1.
  ai().AddObject(3, smasher);
  OBJECT_BLOCK* so = object(smasher);
  ASSERT_NE(so, nullptr);
  so->entity_variable[0] = 1;
  for (int order = 0; order < 2; ++order) {
    self->clearContacts();
    // The list is walked from its head: the last filed comes first.
    if (order == 0) {
      self->touch(smasher);
      self->touch(part);
    } else {
      self->touch(part);
      self->touch(smasher);
    }
    me().LastCollide = nullptr;
    EXPECT_TRUE(ai().CollideWithEntityType(31)) << order;
    EXPECT_EQ(me().LastCollide, smasher) << order;
  }
  so->entity_variable[0] = 0;
  EXPECT_FALSE(ai().CollideWithEntityType(31));
  // A smasher whose index leads to no object of its own.
  so->entity_variable[0] = 1;
  smasher->IndexOfObjectBlock = 999;
  EXPECT_FALSE(ai().CollideWithEntityType(31));

  Probe* h1 = addProbe("h1");
  Probe* h2 = addProbe("h2");
  h1->setType(SceneEntity::ENTITY_HSMASHER);
  h2->setType(SceneEntity::ENTITY_HSMASHER);
  self->clearContacts();
  self->touch(h1);
  me().LastCollide = nullptr;
  EXPECT_FALSE(ai().CollideWithEntityType(36));
  EXPECT_EQ(me().LastCollide, h1);
  self->clearContacts();
  self->touch(h1);
  self->touch(h2);
  EXPECT_TRUE(ai().CollideWithEntityType(36));
  EXPECT_EQ(me().LastCollide, h2);  // the first of this move stays recorded
}

TEST_F(AITriggerTest, TheLedgeInReach) {
  SetUpDefault();
  // A ledge from (-100, 200, 100) to (100, 200, 100); self at the origin
  // facing +z (the probe reaches 200 ahead).
  PathEntity* ledge = new PathEntity;
  ledge->setName("ledge");
  ledge->setType(SceneEntity::ENTITY_LEDGE);
  ledge->setUpPoints(2);
  ledge->addPoint(new ZVec3(-100.0f, 200.0f, 100.0f), false);
  ledge->addPoint(new ZVec3(100.0f, 200.0f, 100.0f), false);
  ledge->setGlobal(true);
  level().getEntityList()->addSceneEntity(ledge);
  self->touch(ledge);
  struct Case {
    ZVec3 at;
    bool expected;
  };
  const Case cases[] = {
      {ZVec3(0.0f, 0.0f, 0.0f), true},
      {ZVec3(0.0f, 130.0f, 0.0f), false},   // 70 below: not more than 70
      {ZVec3(0.0f, 129.0f, 0.0f), true},
      {ZVec3(-100.0f, 0.0f, 0.0f), false},  // level with an end: k = 0
      {ZVec3(100.0f, 0.0f, 0.0f), false},   // k = |E|
      {ZVec3(0.0f, 0.0f, -150.0f), false},  // out of reach
  };
  for (const Case& c : cases) {
    self->setPosition(c.at);
    EXPECT_EQ(ai().CollideWithEntityType(15), c.expected) << c.at.x << "," << c.at.y << "," << c.at.z;
  }
  // A ledge kind that is not a two-point path.
  other->setType(SceneEntity::ENTITY_LEDGE);
  self->clearContacts();
  self->touch(other);
  self->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(ai().CollideWithEntityType(15));
}

TEST_F(AITriggerTest, SameHeadingWithinEightyOfTheFacingAxis) {
  SetUpDefault();
  other->setProperties(0x80 | SceneEntity::PROPERTY_ACTIVE);
  other->setPosition(ZVec3(0.0f, 0.0f, 300.0f));
  self->touch(other);
  struct Case {
    ZVec3 at;
    ZVec3 facing;
    bool expected;
  };
  const Case cases[] = {
      {ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f), true},
      {ZVec3(79.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f), true},
      {ZVec3(81.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f), false},
      {ZVec3(0.0f, 0.0f, 0.0f), ZVec3(1.0f, 0.0f, 0.0f), false},  // 90 degrees apart
      {ZVec3(0.0f, 400.0f, 300.0f), ZVec3(0.0f, 0.0f, 1.0f), false},  // on top of it
  };
  for (const Case& c : cases) {
    self->setPosition(c.at);
    ZVec3 f = c.facing;
    self->setDirection(f);
    EXPECT_EQ(ai().CollideWithEntityType(23), c.expected) << c.at.x << " " << c.at.y;
  }
}

TEST(AIIsOnTopOf, StrictlyMoreAboveThanAside) {
  aitest::Probe a("a"), b("b");
  struct Case {
    ZVec3 pa;
    bool expected;
  };
  const Case cases[] = {
      {ZVec3(0.0f, 10.0f, 0.0f), true},  {ZVec3(0.0f, 0.0f, 0.0f), false},   // same height
      {ZVec3(10.0f, 10.0f, 0.0f), false},  // exactly 45 degrees
      {ZVec3(0.0f, 10.0f, 10.0f), false}, {ZVec3(9.0f, 10.0f, -9.0f), true},
      {ZVec3(0.0f, -10.0f, 0.0f), false},
  };
  for (const Case& c : cases) {
    a.setPosition(c.pa);
    b.setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CAIManager::instance()->IsOnTopOf(&a, &b), c.expected);
  }
}

// ---- variables -------------------------------------------------------------------------------------

TEST_F(AITriggerTest, VariableComparisons) {
  aiwriter::Database db = emptyDatabase();
  auto cmp = [](int variable, int comparison, int value1, int value2, int var2) {
    return aiwriter::Row{{"variable", variable},
                         {"comparison", comparison},
                         {"value1", value1},
                         {"value2", value2},
                         {"var2", var2}};
  };
  db.table("VARCOMP.txt")
      .row(cmp(5, 1, 0, 0, 0))   // 1: never read (row 1 is always false)
      .row(cmp(5, 1, 7, 0, 0))   // 2: global 0 == 7
      .row(cmp(5, 2, 7, 0, 0))   // 3: >
      .row(cmp(5, 3, 7, 0, 0))   // 4: <
      .row(cmp(5, 4, 5, 9, 0))   // 5: 5 < v < 9
      .row(cmp(5, 4, 9, 5, 0))   // 6: never (value1 >= value2)
      .row(cmp(5, 5, 7, 0, 0))   // 7: !=
      .row(cmp(5, 6, 7, 0, 0))   // 8: >=
      .row(cmp(5, 7, 7, 0, 0))   // 9: <=
      .row(cmp(5, 0, 7, 0, 0))   // 10: code 0
      .row(cmp(2, 1, 0, 0, 6))   // 11: object variable 0 == global 1
      .row(cmp(0, 1, 0, 0, 0))   // 12: no left variable
      .row(cmp(105, 1, 0, 0, 0))  // 13: an id addressing nothing
      .row(cmp(1, 1, 0, 0, 1));  // 14: g_random == a fresh number
  loadWith(db);
  struct Case {
    short row;
    short global0;
    bool expected;
  };
  const Case cases[] = {
      {0, 7, false}, {1, 0, false}, {2, 7, true},  {2, 6, false}, {3, 8, true},  {3, 7, false},
      {4, 6, true},  {4, 7, false}, {5, 6, true},  {5, 5, false}, {5, 9, false}, {6, 7, false},
      {7, 6, true},  {7, 7, false}, {8, 7, true},  {8, 6, false}, {9, 7, true},  {9, 8, false},
      {10, 7, false}, {12, 7, false}, {13, 7, false}, {99, 7, false}, {-3, 7, false},
  };
  for (const Case& c : cases) {
    globalAIVariable[0] = c.global0;
    EXPECT_EQ(ai().VariableComparison(c.row), c.expected) << c.row << " with " << c.global0;
  }
  me().entity_variable[0] = -40;
  globalAIVariable[1] = -40;
  EXPECT_TRUE(ai().VariableComparison(11));
  globalAIVariable[1] = 40;
  EXPECT_FALSE(ai().VariableComparison(11));
  // A right operand of id 1 draws a new number at every call.
  ZRandResetForTest();
  const int first = ZRandInt() % 100;
  const int second = ZRandInt() % 100;
  ZRandResetForTest();
  g_random = first;
  EXPECT_TRUE(ai().VariableComparison(14));
  EXPECT_EQ(ai().VariableComparison(14), second == first);
}

// ---- plane geometry ------------------------------------------------------------------------------

TEST(AILinesIntersect, CrossTouchCollinearParallel) {
  // Worked by hand: the crossing point carries the rounding offset
  // (|denominator| / 2 added away from zero before the division).
  struct Case {
    float x1, y1, x2, y2, x3, y3, x4, y4;
    int expected;
    float px, py;
  };
  const Case cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, 1, 1.5f, 1.5f},  // crossing (exactly at (1, 1))
      {0, 0, 4, 0, 1, -1, 1, 3, 1, 1.5f, 0.5f},  // crossing (exactly at (1, 0))
      {0, 0, 1, 1, 1, 1, 2, 0, 1, 1.5f, 1.5f},  // touching at an end point
      {0, 0, 1, 0, 2, 0, 3, 0, 2, 0, 0},        // on one line, apart
      {0, 0, 2, 0, 1, 0, 3, 0, 2, 0, 0},        // on one line, overlapping
      {0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},        // parallel
      {0, 0, 1, 1, 3, 0, 2, 1, 0, 0, 0},        // apart
  };
  for (const Case& c : cases) {
    float x = -99.0f, y = -99.0f;
    EXPECT_EQ(lines_intersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &x, &y), c.expected);
    if (c.expected == 1) {
      EXPECT_FLOAT_EQ(x, c.px);
      EXPECT_FLOAT_EQ(y, c.py);
    } else {
      EXPECT_EQ(x, -99.0f);  // not written
      EXPECT_EQ(y, -99.0f);
    }
  }
}

TEST(AIGet2DDistance, SquaredOnTheGroundPlane) {
  aitest::Probe a("a"), b("b");
  a.setPosition(ZVec3(3.0f, 50.0f, 4.0f));
  b.setPosition(ZVec3(0.0f, -10.0f, 0.0f));
  float dy = 0.0f;
  EXPECT_EQ(get2D_Distance(&a, &b, &dy), 25.0f);
  EXPECT_EQ(dy, 60.0f);
  EXPECT_EQ(get2D_Distance(&b, &a), 25.0f);
}
