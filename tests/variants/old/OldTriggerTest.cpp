// The old build's trigger test: the event codes 0 to 62 of
// checkGlobalEvents and CheckTrigger on the current object, over the
// 20-byte trigger records of this build.
#include <gtest/gtest.h>

#include <vector>

#include "AIFixture.h"

using namespace aitest;

namespace {

// A 20-byte trigger record built in memory, fields in the record's order.
struct Trigger {
  uint8_t bytes[TRIGGER_TABLE::kSize] = {};
  Trigger() { set(10, -1); }
  Trigger& set(int offset, int value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    return *this;
  }
  Trigger& event(int e) { return set(0, e); }
  Trigger& distanceCheck(int a, int b, int d) { return set(2, 1).set(4, a).set(6, b).set(8, d); }
  Trigger& frame(int f) { return set(10, f); }
  Trigger& collision(int row) { return set(12, row); }
  Trigger& contactType(int t) { return set(14, t); }
  Trigger& variable(int row) { return set(16, row); }
  Trigger& all() { return set(18, 1); }
  TRIGGER_TABLE view() const { return TRIGGER_TABLE{bytes}; }
};

static_assert(TRIGGER_TABLE::kSize == 20 && ENTITIES_TABLE::kSize == 42 && MUSIC_TABLE::kSize == 40,
              "the old build's record sizes");

}  // namespace

// Entities: 1 "self" (the object under test), 2 "torvo", 3 "other",
// 4 a type-13 row (the last collided entity), 5-8 entities of the designer
// types 12, 14, 15 and 21.
class OldTriggerTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    self = addProbe("self");
    torvo = addProbe("torvo", ZVec3(0.0f, 0.0f, 1000.0f));
    other = addProbe("other", ZVec3(30.0f, 0.0f, 40.0f));  // 50 from self
    // Entities of the designers' contact types 12, 14, 15 and 21.
    for (const char* name : {"ladderfoot", "laddertop", "ledgeedge", "healthjar"}) typed.push_back(addProbe(name));
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt")
        .row({{"Internal_Name", "self"}})
        .row({{"Internal_Name", "torvo"}, {"type", 11}})
        .row({{"Internal_Name", "other"}})
        .row({{"Internal_Name", "lastone"}, {"type", 13}})
        .row({{"Internal_Name", "ladderfoot"}, {"type", 12}})
        .row({{"Internal_Name", "laddertop"}, {"type", 14}})
        .row({{"Internal_Name", "ledgeedge"}, {"type", 15}})
        .row({{"Internal_Name", "healthjar"}, {"type", 21}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0));
    // VARCOMP 2 (rows 0 and 1 never compare): global variable 0 equals 5.
    db.table("VARCOMP.txt").row({}).row({{"variable", 5}, {"comparison", 1}, {"value1", 5}});
    ASSERT_EQ(load(db), 0);
    ASSERT_NE(object(self), nullptr);
    ai().m_CurrentObject = static_cast<int>(self->IndexOfObjectBlock);
    me().EVENT = 0;
  }
  bool event(int code, uint32_t events, uint32_t old = 0) {
    OldGlobalEvents = old;
    return ai().checkGlobalEvents(static_cast<short>(code), events);
  }
  bool check(const Trigger& t, uint32_t events = 0) {
    ai().m_GlobalEvents = events;
    OldGlobalEvents = 0;
    return ai().CheckTrigger(t.view());
  }
  OBJECT_BLOCK& me() { return *object(self); }

  Probe* self = nullptr;
  Probe* torvo = nullptr;
  Probe* other = nullptr;
  std::vector<Probe*> typed;
};

TEST_F(OldTriggerTest, PadCodesTestTheirBitHeldNewlyOrClear) {
  enum Kind { kHeld, kNewly, kClear };
  struct Case {
    int code;
    uint32_t bit;
    Kind kind;
  };
  const Case cases[] = {
      {2, 0x20, kHeld},        {3, 0x40, kHeld},         {4, 0x80, kHeld},         {5, 0x10, kHeld},
      {6, 0x10000, kClear},    {7, 0x1, kHeld},          {8, 0x1, kNewly},         {9, 0x1, kClear},
      {10, 0x8, kHeld},        {11, 0x8, kNewly},        {12, 0x8, kClear},        {13, 0x400, kHeld},
      {14, 0x100000, kHeld},   {15, 0x80000, kHeld},     {16, 0x20000, kHeld},     {17, 0x40000, kHeld},
      {18, 0x400, kClear},     {19, 0x100, kHeld},       {20, 0x100, kClear},      {21, 0x200, kHeld},
      {22, 0x200, kClear},     {23, 0x10000, kHeld},     {24, 0x2000, kHeld},      {29, 0x2000, kClear},
      {30, 0x800, kHeld},      {31, 0x800, kClear},      {32, 0x1000, kHeld},      {33, 0x1000, kClear},
      {34, 0x2, kHeld},        {35, 0x2, kNewly},        {36, 0x2, kClear},        {37, 0x4, kHeld},
      {38, 0x4, kNewly},       {39, 0x4, kClear},        {52, 0x200000, kHeld},    {53, 0x200000, kClear},
      {54, 0x400000, kHeld},   {55, 0x800000, kHeld},    {58, 0x1000000, kHeld},   {59, 0x2000000, kHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    const uint32_t others = ~c.bit;
    // Held this frame, first frame of the press, other bits all set.
    EXPECT_EQ(event(c.code, c.bit, 0), c.kind != kClear);
    // Held this frame and the last.
    EXPECT_EQ(event(c.code, c.bit, c.bit), c.kind == kHeld);
    // Released: every other bit set, this one clear.
    EXPECT_EQ(event(c.code, others, c.bit), c.kind == kClear);
  }
  // The codes without a test, code 1 among them, and codes outside 0..62.
  for (int code : {0, 1, 25, 26, 27, 28, 40, 43, -1, 63, 82, 83, 84, 32767, -32768}) {
    EXPECT_FALSE(event(code, 0xFFFFFFFFu, 0)) << code;
    EXPECT_FALSE(event(code, 0, 0)) << code;
  }
}

TEST_F(OldTriggerTest, CodeThirtyEightFiresOnlyInTheFirstFrameOfAPress) {
  // Frames: released, pressed, held, held, released, pressed.
  const uint32_t frames[] = {0, 0x4, 0x4, 0x4, 0, 0x4};
  const bool held[] = {false, true, true, true, false, true};
  const bool newly[] = {false, true, false, false, false, true};
  uint32_t old = 0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(event(37, frames[i], old), held[i]) << i;
    EXPECT_EQ(event(38, frames[i], old), newly[i]) << i;
    EXPECT_EQ(event(39, frames[i], old), !held[i]) << i;
    old = frames[i];
  }
}

TEST_F(OldTriggerTest, ContactCodesAskForTheDesignersEntityType) {
  // Each contact code matches the entity whose "Entities.txt" row has the
  // code's type, and records it as the last collided entity.
  struct Case {
    int code;
    size_t entity;  // index in `typed`
  };
  const Case cases[] = {{41, 0}, {56, 1}, {44, 2}, {62, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    self->clearContacts();
    me().LastCollide = nullptr;
    self->touch(other);
    self->touch(typed[c.entity]);
    for (int code : {41, 44, 56, 62}) EXPECT_EQ(event(code, 0), code == c.code) << code;
    EXPECT_EQ(me().LastCollide, typed[c.entity]);
    // Any contact at all (42), and the resolver's own collision flag (45).
    EXPECT_TRUE(event(42, 0));
  }
  self->clearContacts();
  EXPECT_FALSE(event(42, 0));
  EXPECT_FALSE(event(45, 0));
  self->setbCollisionResult(true);
  EXPECT_TRUE(event(45, 0));
}

TEST_F(OldTriggerTest, ContactTypeIsNotTheEntitysKind) {
  // "other" is an object (kind 2) with designer type 0: a trigger asking for
  // type 2 does not see it; one asking for the designer type 12 sees the
  // ladder foot, whatever its kind.
  ASSERT_EQ(other->getType(), SceneEntity::ENTITY_UNKNOWN);
  other->setType(SceneEntity::ENTITY_OBJECT);
  self->touch(other);
  me().LastCollide = nullptr;
  EXPECT_FALSE(check(Trigger().contactType(2).all()));
  EXPECT_EQ(me().LastCollide, nullptr);
  self->touch(typed[0]);
  EXPECT_TRUE(check(Trigger().contactType(12).all()));
  EXPECT_EQ(me().LastCollide, typed[0]);
  // An entity no row names has no designer type.
  self->clearContacts();
  Probe* stranger = addProbe("stranger");
  self->touch(stranger);
  for (int type : {2, 12, 13, 21}) EXPECT_FALSE(check(Trigger().contactType(type).all())) << type;
}

TEST_F(OldTriggerTest, ObjectAndConversationCodes) {
  // 49: the initialize bit, consumed; during a conversation g_AI_DLG_init.
  me().EVENT = eOBJECT_EVENT_INITIALIZE;
  EXPECT_TRUE(event(49, 0));
  EXPECT_EQ(me().EVENT & eOBJECT_EVENT_INITIALIZE, 0u);
  EXPECT_FALSE(event(49, 0));
  ai().m_DialogState = 1;
  me().EVENT = eOBJECT_EVENT_INITIALIZE;
  g_AI_DLG_init = false;
  EXPECT_FALSE(event(49, 0));
  g_AI_DLG_init = true;
  EXPECT_TRUE(event(49, 0));
  g_AI_DLG_init = false;

  // 57: the speech timer during a conversation, else the object's timer bit.
  me().EVENT = eOBJECT_EVENT_TIMER_EXPIRED;
  ai().m_DialogInfo.speech_timer_expired = 0;
  EXPECT_FALSE(event(57, 0));
  ai().m_DialogInfo.speech_timer_expired = 1;
  EXPECT_TRUE(event(57, 0));
  ai().m_DialogState = 0;
  ai().m_DialogInfo.speech_timer_expired = 0;
  EXPECT_TRUE(event(57, 0));

  // 50, 51: the prompt's state.
  for (int state : {0, 1, 2}) {
    ai().m_DialogInfo.prompt_state = static_cast<short>(state);
    EXPECT_EQ(event(50, 0), state == 2);
    EXPECT_EQ(event(51, 0), state == 1);
  }
  // 60: the collision bit; 61: seven collisions or more.
  me().EVENT = 0;
  EXPECT_FALSE(event(60, 0));
  me().EVENT = eOBJECT_EVENT_COLLISION;
  EXPECT_TRUE(event(60, 0));
  me().collisionCount = 6;
  EXPECT_FALSE(event(61, 0));
  me().collisionCount = 7;
  EXPECT_TRUE(event(61, 0));
}

TEST_F(OldTriggerTest, AllModeNeedsEveryTestAnyModeOne) {
  // No test configured: all-mode fires, any-mode does not.
  EXPECT_TRUE(check(Trigger().all()));
  EXPECT_FALSE(check(Trigger()));

  // The distance is the straight line between the two entities' positions
  // (self to other is 50): at most Distance passes.
  EXPECT_TRUE(check(Trigger().all().distanceCheck(1, 3, 50)));
  EXPECT_FALSE(check(Trigger().all().distanceCheck(1, 3, 49)));
  // Entity2 of type 13 is the object's last collided entity.
  me().LastCollide = nullptr;
  EXPECT_FALSE(check(Trigger().all().distanceCheck(1, 4, 1000)));
  me().LastCollide = other;
  EXPECT_TRUE(check(Trigger().all().distanceCheck(1, 4, 50)));

  // All-mode: one failing test fails the trigger.
  globalAIVariable[0] = 5;
  EXPECT_TRUE(check(Trigger().all().event(7).variable(2), 0x1));
  EXPECT_FALSE(check(Trigger().all().event(7).variable(2), 0));
  globalAIVariable[0] = 4;
  EXPECT_FALSE(check(Trigger().all().event(7).variable(2), 0x1));
  // Any-mode: one passing test is enough.
  EXPECT_TRUE(check(Trigger().event(7).variable(2), 0x1));
  globalAIVariable[0] = 5;
  EXPECT_TRUE(check(Trigger().event(7).variable(2), 0));
  globalAIVariable[0] = 0;
}

TEST_F(OldTriggerTest, AnyModeWithAPassingEventMakesNoDistanceTest) {
  // Entity1 names no row: a distance test made reports it.
  const Trigger t = Trigger().event(7).distanceCheck(99, 3, 50);
  std::string out = printed([&] { EXPECT_TRUE(check(t, 0x1)); });
  EXPECT_EQ(out.find("Entity1 99"), std::string::npos) << out;
  out = printed([&] { EXPECT_FALSE(check(t, 0)); });
  EXPECT_NE(out.find("AI: TRIGGER.txt: Entity1 99 is not a row of Entities.txt (9 rows)"), std::string::npos) << out;
  // In all-mode the distance test is made after a passing event.
  out = printed([&] { EXPECT_FALSE(check(Trigger(t).all(), 0x1)); });
  EXPECT_NE(out.find("Entity1 99"), std::string::npos) << out;
}

TEST_F(OldTriggerTest, ACollisionWithTheNamedEntityBecomesTheLastCollide) {
  me().LastCollide = nullptr;
  EXPECT_FALSE(check(Trigger().all().collision(3)));
  self->touch(torvo);
  EXPECT_FALSE(check(Trigger().all().collision(3)));
  EXPECT_EQ(me().LastCollide, nullptr);
  self->touch(other);
  EXPECT_TRUE(check(Trigger().all().collision(3)));
  EXPECT_EQ(me().LastCollide, other);
  // A row outside the entity table finds nothing.
  EXPECT_FALSE(check(Trigger().collision(5)));
  EXPECT_FALSE(check(Trigger().collision(32767)));
}

TEST_F(OldTriggerTest, TheAnimationFrameIsAskedOfTheCurrentObjectsCharacter) {
  // The current object is a plain entity: a frame test fails.
  EXPECT_FALSE(check(Trigger().all().frame(3)));
  EXPECT_TRUE(check(Trigger().all().frame(-1)));
}
