// The oldest build's AI manager: its 22-byte actions and 10-byte sound
// descriptions, its 23 function codes, its animation start, the state
// row's sound effect, and its sound objects (the one ambient slot and the
// 16 positional-sound slots with fixed radii). Expected values are worked
// by hand from the rules of this build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AIFixture.h"
#include "QuimblesApplicationSettings.h"
#include "RecordingAudio.h"
#include "ZMatrix4.h"

using namespace aitest;

namespace {

static_assert(STATE_TABLE::kSize == 12 && ACTION_TABLE::kSize == 22 && ANIMATION_DESCRIPTION_TABLE::kSize == 18 &&
                  ANIMATION_LIST_TABLE::kSize == 40 && OBJECT_GENERATION_TABLE::kSize == 34 &&
                  SOUND_DESCRIPTION_TABLE::kSize == 10 && SOUND_LIST_TABLE::kSize == 4,
              "the oldest build's record sizes");
static_assert(CAIManager::MAX_SOUNDS == 16, "the oldest build's positional-sound slots");

// An entity that counts its activations and deactivations.
class Switch : public Probe {
 public:
  explicit Switch(const char* name) : Probe(name) {}
  bool activate() override {
    ++activations;
    return Probe::activate();
  }
  bool deactivate() override {
    ++offs;
    return Probe::deactivate();
  }
  int activations = 0;
  int offs = 0;
};

// A character that keeps its animation calls.
class Actor : public CharacterActorEntity {
 public:
  explicit Actor(const char* name) { setName(name); }
  // The row's X, Y and Z flags come in this order (the character names its
  // second and third slots z and y).
  bool setAnimation(ZString& animation, bool x, bool y, bool z, bool root, float blend, float rate) override {
    calls.push_back({animation.getAsChar(), x, z, y, root, blend, rate});
    return true;
  }
  struct Call {
    std::string name;
    bool x, z, y, root;
    float blend, rate;
  };
  std::vector<Call> calls;
};

std::vector<std::string> only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

}  // namespace

// Entities: 1 "self" (the object under test, a switch), 2 "hero" (a
// character with its own object), 3 "other" (a switch with an object).
class EarlyAITest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    QuimblesApplicationSettings::instance()->setVolumeSFX(100);
  }
  void TearDown() override {
    AITest::TearDown();
    if (m_audio) RecordingAudio::uninstall(m_audio);
  }
  template <class T>
  T* add(const char* name, const ZVec3& at) {
    T* e = new T(name);
    e->setPosition(at);
    e->setGlobal(true);
    level().getEntityList()->addSceneEntity(e);
    return e;
  }
  // The three entities, each with a state row; `extra` adds tables.
  void loadWith(aiwriter::Database db, bool audio = false) {
    if (audio) m_audio = RecordingAudio::install();
    self = add<Switch>("self", ZVec3(10.0f, 0.0f, 20.0f));
    hero = add<Actor>("hero", ZVec3(0.0f, 0.0f, 0.0f));
    other = add<Switch>("other", ZVec3(0.0f, 0.0f, 500.0f));
    db.table("Entities.txt")
        .row({{"Internal_Name", "self"}})
        .row({{"Internal_Name", "hero"}})
        .row({{"Internal_Name", "other"}});
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0)).row(stateRow(3, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0) << m_printed;
    ASSERT_NE(object(self), nullptr);
    ASSERT_NE(object(hero), nullptr);
    ASSERT_NE(object(other), nullptr);
    current(self);
    if (m_audio) {
      ai().setBankHandleForTest(1, 7);
      ai().InitMusic();
      camera = currentCamera(ZVec3(1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
      m_audio->take();
    }
  }
  void current(SceneEntity* e) { ai().m_CurrentObject = static_cast<int>(e->IndexOfObjectBlock); }
  std::string run(int code, int parameter) {
    return printed([&] { ai().DoFunction(static_cast<short>(code), static_cast<short>(parameter)); });
  }

  Switch* self = nullptr;
  Actor* hero = nullptr;
  Switch* other = nullptr;
  SorbelCamera* camera = nullptr;
  RecordingAudio* m_audio = nullptr;
};

// Every code 1..23 and the ones around them: what each leaves on the
// object, the HUD's sign bits, the speed steps and the log mask.
TEST_F(EarlyAITest, FunctionCodesChangeTheObjectTheSignsAndTheSpeeds) {
  loadWith(emptyDatabase());
  struct Case {
    int code, parameter;
    uint32_t event;  // the object's EVENT bits afterwards
    uint16_t signs;  // the HUD sign bits of the pass
    float slow, medium, fast;
    uint32_t loginfo;
    const char* printed;
  };
  const float s = 0.07f, m = 0.175f, f = 0.7f;  // the start steps
  const Case cases[] = {
      {-1, 0, 0, 0, s, m, f, 0, ""},
      {0, 0, 0, 0, s, m, f, 0, ""},
      {1, 5, 0, 0, s, m, f, 0, ""},
      {2, 0, 0x2, 0, s, m, f, 0, ""},
      {6, 5, 0, 0, s, m, f, 0, ""},
      {7, 5, 0, 0, s, m, f, 0, ""},
      {8, 0, 0, 0x1, s, m, f, 0, ""},
      {9, 0, 0, 0x2, s, m, f, 0, ""},
      {10, 0, 0, 0x2, s, m, f, 0, ""},  // the same sign as 9
      {11, 3, 0, 0, s, m, f, 0, ""},
      {11, 0, 0, 0, s, m, f, 0, "AI: function code 11: parameter 0 fails param > 0\n"},
      {12, 5, 0, 0, s, m, f, 0, ""},
      {15, 0, 0x8, 0, s, m, f, 0, ""},
      {16, 0, 0x10, 0, 0.16f, 0.16f, 0.16f, 0, ""},
      {17, 0, 0x20, 0, s, m, f, 0, ""},
      {23, 0x15, 0, 0, s, m, f, 0x15, ""},
      {23, -1, 0, 0, s, m, f, 0xFFFFFFFFu, ""},
      {24, 1, 0, 0, s, m, f, 0, "*** Action- Invalid Function.\n"},
      {32767, 1, 0, 0, s, m, f, 0, "*** Action- Invalid Function.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " parameter " << c.parameter);
    OBJECT_BLOCK& o = *object(self);
    o.EVENT = 0;
    o.loginfo = 0;
    ai().m_HUD.HUDStatus = 0;
    SLOW_MOVEMENT = 0.07f;
    MEDIUM_MOVEMENT = 0.175f;
    FAST_MOVEMENT = 0.7f;
    EXPECT_EQ(run(c.code, c.parameter), c.printed);
    EXPECT_EQ(o.EVENT, c.event);
    EXPECT_EQ(ai().m_HUD.HUDStatus, c.signs);
    EXPECT_EQ(SLOW_MOVEMENT, c.slow);
    EXPECT_EQ(MEDIUM_MOVEMENT, c.medium);
    EXPECT_EQ(FAST_MOVEMENT, c.fast);
    EXPECT_EQ(o.loginfo, c.loginfo);
    EXPECT_EQ(self->getPosition().z, 20.0f);
    EXPECT_EQ(self->activations + self->offs, 0);
  }
  // 18 steers normally at the designers' three steps, after 16 slowed them.
  run(16, 0);
  object(self)->EVENT = 0;
  run(18, 0);
  EXPECT_EQ(object(self)->EVENT, 0x8u);
  EXPECT_EQ(SLOW_MOVEMENT, 0.07f);
  EXPECT_EQ(MEDIUM_MOVEMENT, 0.175f);
  EXPECT_EQ(FAST_MOVEMENT, 0.7f);
}

TEST_F(EarlyAITest, FunctionCodesOnTheEntityAndTheLastCollider) {
  loadWith(emptyDatabase());
  run(3, 0);
  EXPECT_EQ(self->offs, 1);  // the entity itself, not only its AI
  EXPECT_EQ(self->deactivations, 0);
  run(4, 0);
  EXPECT_EQ(self->activations, 1);

  // 22: the last collider is deactivated and forgotten; without one
  // nothing happens.
  object(self)->LastCollide = other;
  run(22, 0);
  EXPECT_EQ(other->offs, 1);
  EXPECT_EQ(object(self)->LastCollide, nullptr);
  run(22, 0);
  EXPECT_EQ(other->offs, 1);

  // 21: 50 back along the entity's own z axis (the rotation's third row).
  struct Case {
    ZVec3 forward, expected;
  };
  const Case cases[] = {
      {ZVec3(0.0f, 0.0f, 1.0f), ZVec3(10.0f, 0.0f, -30.0f)},
      {ZVec3(0.6f, 0.0f, 0.8f), ZVec3(-20.0f, 0.0f, -20.0f)},
      {ZVec3(0.0f, -1.0f, 0.0f), ZVec3(10.0f, 50.0f, 20.0f)},
  };
  for (const Case& c : cases) {
    self->setPosition(ZVec3(10.0f, 0.0f, 20.0f));
    self->getRotation().setToIdentity();
    self->getRotation().setForwardVec(c.forward);
    run(21, 0);
    EXPECT_NEAR(self->getPosition().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(self->getPosition().y, c.expected.y, 1e-4f);
    EXPECT_NEAR(self->getPosition().z, c.expected.z, 1e-4f);
  }

  // 19 and 20: gravity on and off on a character; a plain entity ignores them.
  current(hero);
  hero->mf_setApplyGravity(false);
  run(19, 0);
  EXPECT_TRUE(hero->mf_getApplyGravity());
  run(20, 0);
  EXPECT_FALSE(hero->mf_getApplyGravity());
  current(self);
  run(19, 0);
}

// 13 and 14 clear the inventory of the objects made for the entity rows at
// the level's start (the first m_EntityCount of the array); an object made
// later keeps its own.
TEST_F(EarlyAITest, ClearingTheInventoryLeavesObjectsMadeLater) {
  aiwriter::Database db = emptyDatabase();
  db.table("OBJGEN.txt").row({}).row({{"Origin_Entity", 3}, {"Abs_X", 40}});
  loadWith(db);
  // The count takes row 0 too: slots 0 to 3, the three objects and the
  // first one generated; the second generated (slot 4) keeps its own.
  ai().GenerateObject(1);
  ai().GenerateObject(1);
  ASSERT_EQ(ai().objectCount(), 5);
  const int entityRows = ai().m_EntityCount;  // 4: row 0 and the three
  for (int code : {13, 14}) {
    SCOPED_TRACE(code);
    int later = -1;
    for (int i = 0; i < MAX_OBJECTS; ++i) {
      if (!ai().m_ObjectList[i].STATUS) continue;
      ai().m_ObjectList[i].INVENTORY = 7;
      if (i >= entityRows) later = i;
    }
    ASSERT_GE(later, entityRows) << "the generated object sits past the first slots";
    run(code, 0);
    for (int i = 0; i < entityRows; ++i) EXPECT_EQ(ai().m_ObjectList[i].INVENTORY, 0) << i;
    EXPECT_EQ(ai().m_ObjectList[later].INVENTORY, 7);
  }
}

// StartAnimation: the list name, the four flags, the blend (1.0 for 0 or 1
// frames, else 1 / frames) and the play rate (percent / 100).
TEST_F(EarlyAITest, StartAnimationHandsTheCharacterItsRowsRates) {
  aiwriter::Database db = emptyDatabase();
  db.table("AnimList.txt")
      .row({})
      .row({{"Animation_ID", "trv_walk"}})
      .row({{"Animation_ID", "a_name_of_thirty_characters__"}});
  db.table("ANIMDES.txt")
      .row({})
      .row({{"Animation", 1}, {"Play_Rate", 50}, {"Blending_Frames", 0}, {"X_Translation", 1}})
      .row({{"Animation", 1}, {"Play_Rate", 100}, {"Blending_Frames", 1}, {"Z_Translation", 2}})
      .row({{"Animation", 2}, {"Play_Rate", 250}, {"Blending_Frames", 4}, {"Y_Translation", -1},
            {"Angular_Rotation", 1}, {"Facial_Animation", 1}})
      .row({{"Play_Rate", 100}})            // 4: no animation
      .row({{"Animation", 3}});             // 5: past AnimList
  loadWith(db);
  current(hero);
  struct Case {
    int description;
    const char* name;
    bool x, y, z, root;
    float blend, rate;
  };
  const Case cases[] = {
      {1, "trv_walk", true, false, false, false, 1.0f, 0.5f},
      {2, "trv_walk", false, false, true, false, 1.0f, 1.0f},
      {3, "a_name_of_thirty_charac", false, true, false, true, 0.25f, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    hero->calls.clear();
    ai().StartAnimation(static_cast<short>(c.description));
    ASSERT_EQ(hero->calls.size(), 1u);
    const Actor::Call& call = hero->calls[0];
    EXPECT_EQ(call.name, c.name);
    EXPECT_EQ(call.x, c.x);
    EXPECT_EQ(call.y, c.y);
    EXPECT_EQ(call.z, c.z);
    EXPECT_EQ(call.root, c.root);
    EXPECT_FLOAT_EQ(call.blend, c.blend);
    EXPECT_FLOAT_EQ(call.rate, c.rate);
  }
  // No animation, none at all, or rows outside the tables: nothing starts.
  hero->calls.clear();
  struct Refused {
    int description;
    const char* printed;
  };
  const Refused refused[] = {
      {0, ""},
      {-3, ""},
      {4, ""},
      {5, "AI: ANIMDES.txt row 5: Animation 3 is not a row of AnimList.txt (3 rows)\n"},
      {6, "*** Action- Invalid Animation.\n"},  // the table's count itself
      {99, "*** Action- Invalid Animation.\n"},
  };
  for (const Refused& r : refused)
    EXPECT_EQ(printed([&] { ai().StartAnimation(static_cast<short>(r.description)); }), r.printed) << r.description;
  EXPECT_TRUE(hero->calls.empty());

  // The log line, for an object whose mask has level 0x10.
  object(hero)->loginfo = 0x10;
  EXPECT_EQ(printed([&] { ai().StartAnimation(1); }), "AI LOG >> Animation Started : trv_walk\n");
  EXPECT_STREQ(debugString, "Animation Started : trv_walk\n");
}

// A state row with a non-zero SFX plays that sound-list entry, unplaced, at
// volume 127 every time the row fires.
TEST_F(EarlyAITest, ARowsSoundEffectPlaysAtFullVolumeEachTimeItFires) {
  aiwriter::Database db = emptyDatabase();
  db.table("SNDBNKS.txt").row({}).row({});
  db.table("SNDLIST.txt").row({}).row({{"Bank", 1}, {"Sound", 11}}).row({{"Bank", 1}, {"Sound", 12}});
  db.table("TRIGGER.txt").row({{"Animation_Frame", -1}, {"Check_All", 1}});  // 1: every pass
  // State 0 spans rows 1 and 2: self (entity 1) fires SFX 2 every pass,
  // and a row without SFX that plays nothing.
  db.table("STDES.TXT").row({{"firstIndex", 1}, {"lastIndex", 2}});
  db.table("STATES.txt")
      .row({{"entity", 1}, {"Trigger_Description", 1}, {"SFX", 2}})
      .row({{"entity", 1}, {"Trigger_Description", 1}});
  loadWith(db, true);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    frame();
    const std::vector<std::string> calls = m_audio->take();
    ASSERT_EQ(only(calls, "play bank").size(), 1u);
    EXPECT_EQ(only(calls, "play bank")[0].substr(0, 20), "play bank 7 patch 12");
    EXPECT_EQ(only(calls, "volume"), std::vector<std::string>{"volume " + std::to_string(100 + pass) + " 127"});
  }
  // Entries outside the list or on a bank that never loaded play nothing.
  const struct {
    int sound;
    const char* printed;
  } refused[] = {{0, ""}, {-1, ""}, {3, "AI: SFX 3 is not a row of SNDLIST.txt (3 rows)\n"}};
  for (const auto& r : refused) EXPECT_EQ(printed([&] { ai().PlaySFX(r.sound, 127); }), r.printed) << r.sound;
  ai().setBankHandleForTest(1, 0);
  ai().PlaySFX(1, 127);
  EXPECT_TRUE(only(m_audio->take(), "play").empty());
}

// Sound objects of generation rows: the music queued on the AI's stream at
// the description's volume, the one ambient slot, and the positional sound
// in the first free of 16 slots with radii 500 and 1000.
class EarlySoundObjectTest : public EarlyAITest {
 protected:
  void SetUp() override {
    EarlyAITest::SetUp();
    aiwriter::Database db = emptyDatabase();
    db.table("SNDBNKS.txt").row({}).row({});
    db.table("SNDLIST.txt").row({}).row({{"Bank", 1}, {"Sound", 11}}).row({{"Bank", 1}, {"Sound", 12}});
    db.table("music.txt").row({}).row({{"Music", "music/dreskflr.zs"}});
    db.table("AMB.txt").row({}).row({});
    db.table("AMBLIST.txt").row({}).row({{"Ambient_Sound_Index", 1}}).row({{"Ambient_Sound_Index", 1}});
    db.table("SNDDES.txt")
        .row({})
        .row({{"Music_ID", 1}, {"Ambient_ID", 1}, {"Sound_ID", 1}, {"Volume", 90}})  // 1: all three
        .row({{"Ambient_ID", 2}, {"Volume", 40}})                                   // 2: a second ambience
        .row({{"Sound_ID", 2}, {"Volume", 80}})                                     // 3: positional only
        .row({{"Sound_ID", 5}, {"Volume", 80}});                                    // 4: past SNDLIST
    db.table("OBJGEN.txt")
        .row({})
        .row({{"Abs_X", 100}, {"Abs_Z", 200}, {"Sound_ID", 1}})
        .row({{"Abs_X", -5}, {"Sound_ID", 2}})
        .row({{"Placement_Entity", 3}, {"Rel_Y", 10}, {"Sound_ID", 3}})  // on "other" at (0, 0, 500)
        .row({{"Sound_ID", 4}})
        .row({{"Sound_ID", 5}});  // past SNDDES
    loadWith(db, true);
  }
  void create(int row) {
    const OBJECT_GENERATION_TABLE g = ai().m_ObjGen.row(row);
    ai().CreateSoundObject(&g);
  }
  int used() const {
    int n = 0;
    for (int i = 0; i < CAIManager::MAX_SOUNDS; ++i) n += CAIManager::instance()->soundSlot(i).Handle != 0;
    return n;
  }
};

TEST_F(EarlySoundObjectTest, AGenerationRowStartsItsMusicAmbienceAndPositionalSound) {
  const int stream = ai().GetMusicStreamHandle();
  ASSERT_NE(stream, 0);
  create(1);
  const std::vector<std::string> calls = m_audio->take();
  const std::vector<std::string> streamCalls = only(calls, "stream " + std::to_string(stream));
  ASSERT_EQ(streamCalls.size(), 2u);
  EXPECT_EQ(streamCalls[0].substr(0, streamCalls[0].find(".zs") + 3),
            "stream " + std::to_string(stream) + " file music/dreskflr.zs");
  EXPECT_EQ(streamCalls[1], "stream " + std::to_string(stream) + " volume 90");
  ASSERT_EQ(only(calls, "play bank").size(), 1u);
  EXPECT_EQ(only(calls, "play bank")[0].substr(0, 20), "play bank 7 patch 11");

  const AMB_SOUND_OBJECT& a = ai().ambientSlot(0);
  EXPECT_EQ(a.Enable, 1);
  EXPECT_EQ(a.Index, 1);
  EXPECT_EQ(a.Status, 0);
  EXPECT_EQ(a.MIDIHandle, 0);
  EXPECT_EQ(a.Max_Volume, 90);
  EXPECT_EQ(a.Pos.x, 100.0f);
  EXPECT_EQ(a.Pos.z, 200.0f);

  const SOUND_OBJECT& s = ai().soundSlot(0);
  EXPECT_EQ(s.Handle, 100);
  EXPECT_EQ(s.Bank, 7);
  EXPECT_EQ(s.Sound, 11);
  EXPECT_EQ(s.Pos.x, 100.0f);
  EXPECT_EQ(s.Pos.z, 200.0f);
  EXPECT_EQ(s.InnerRadius, 500.0f);
  EXPECT_EQ(s.OuterRadius, 1000.0f);
  EXPECT_EQ(s.MaxVolume, 90);

  // A second ambience while the first is on: ignored.
  create(2);
  EXPECT_EQ(ai().ambientSlot(0).Index, 1);
  EXPECT_EQ(ai().ambientSlot(0).Max_Volume, 90);
  EXPECT_EQ(ai().ambientSlot(1).Enable, 0);

  // Placed relative to its entity.
  create(3);
  EXPECT_EQ(ai().soundSlot(1).Sound, 12);
  EXPECT_EQ(ai().soundSlot(1).Pos.y, 10.0f);
  EXPECT_EQ(ai().soundSlot(1).Pos.z, 500.0f);

  // Rows outside their tables.
  EXPECT_EQ(printed([&] { create(4); }), "AI: SNDDES.txt row 4: Sound_ID 5 is not a row of SNDLIST.txt (3 rows)\n");
  EXPECT_EQ(printed([&] { create(5); }), "Invalid Sound Object creation.\n");
  EXPECT_EQ(used(), 2);
}

TEST_F(EarlySoundObjectTest, ASeventeenthPositionalSoundIsNotPlayed) {
  for (int i = 0; i < 16; ++i) create(3);
  EXPECT_EQ(used(), 16);
  EXPECT_EQ(only(m_audio->take(), "play bank").size(), 16u);
  create(3);
  EXPECT_TRUE(only(m_audio->take(), "play bank").empty());
  EXPECT_EQ(used(), 16);
  // The monitor keeps every slot; stopping the sounds frees them all.
  m_audio->playing.erase(ai().soundSlot(4).Handle);
  ai().MonitorSounds();
  EXPECT_EQ(used(), 16);
  ai().StopAllSounds();
  EXPECT_EQ(used(), 0);
  m_audio->take();
  create(3);
  EXPECT_EQ(only(m_audio->take(), "play bank").size(), 1u);
  EXPECT_NE(ai().soundSlot(0).Handle, 0);
}

// The monitor levels each playing sound between the fixed radii and aims it
// by the angle to the camera's direction (listener at the origin facing +z).
TEST_F(EarlySoundObjectTest, TheMonitorLevelsAndAimsBetweenTheFixedRadii) {
  struct Case {
    float x, z;
    int volume, azimuth;
  };
  // Worked by hand: maximum 80, inner 500, outer 1000: 80 x (1000^2 - d^2) /
  // (1000^2 - 500^2); the azimuth is 359 x angle / 2pi.
  const Case cases[] = {
      {0, 400, 80, 0},        // within the inner radius, ahead
      {750, 0, 46, 89},       // 80 x 437500 / 750000 = 46.7, at the side
      {0, -1000, 0, 179},     // behind, on the outer radius
      {0, -1001, 0, 0},       // past it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
    ai().StopAllSounds();
    ai().AddSoundEntity(7, 12, ZVec3(c.x, 0.0f, c.z), 80);
    const int handle = ai().soundSlot(0).Handle;
    m_audio->take();
    ai().MonitorSounds();
    EXPECT_EQ(m_audio->take(), (std::vector<std::string>{"volume " + std::to_string(handle) + " " +
                                                             std::to_string(c.volume),
                                                         "azimuth " + std::to_string(handle) + " " +
                                                             std::to_string(c.azimuth)}));
  }
}
