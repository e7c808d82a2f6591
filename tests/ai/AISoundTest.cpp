// The AI's positional sounds: the pool the sound descriptions fill, the
// monitor's levels and azimuths relative to the camera, the kinds of sound,
// pause and resume, stopping by entity, and everything doing nothing without
// an audio interface.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "RecordingAudio.h"
#include "AIFixture.h"
#include "HierarchicalCollisionPrimitive.h"
#include "MovementResolver.h"
#include "QuimblesApplicationSettings.h"

namespace aitest {
namespace {

constexpr float kTwoPi = 6.2831853f;

class AISoundTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    QuimblesApplicationSettings::instance()->setVolumeSFX(100);
  }
  void TearDown() override {
    AITest::TearDown();
    if (m_audio) RecordingAudio::uninstall(m_audio);
  }

  // A level whose "crate01" (Entities row 1) carries the sound descriptions
  // given; bank row 1 holds handle 7 when there is an interface.
  void loadSounds(const std::vector<aiwriter::Row>& descriptions, bool withAudio = true) {
    if (withAudio) m_audio = RecordingAudio::install();
    aiwriter::Database db = emptyDatabase();
    db.table("Entities.txt").row({{"type", 2}, {"Internal_Name", "crate01"}}).row(
        {{"type", 5}, {"Internal_Name", "musicbox"}});
    db.table("SNDBNKS.txt").row({}).row({});
    db.table("SNDLIST.txt").row({}).row({{"Bank", 1}, {"Sound", 11}}).row({{"Bank", 1}, {"Sound", 12}}).row(
        {{"Bank", 1}, {"Sound", 13}}).row({{"Bank", 9}, {"Sound", 14}});
    aiwriter::Table& des = db.table("SNDDES.txt");
    des.row({});
    for (const aiwriter::Row& r : descriptions) des.row(r);
    db.table("STATES.txt").row(stateRow(1, 4, 0, 0, 0));
    db.table("SNDSURF.txt").row({}).row({{"State", 4}, {"Concrete_ID", 1}, {"Metal1_ID", 2}, {"Water2_ID", 3}}).row(
        {{"State", 5}, {"Concrete_ID", 3}});
    crate = addProbe("crate01", ZVec3(0.0f, 0.0f, 150.0f));
    ASSERT_EQ(load(db), 0) << m_printed;
    ai().setBankHandleForTest(1, 7);
    // The listener at the origin looking along +z.
    camera = currentCamera(ZVec3(1.0f, 0.0f, 0.0f), ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
    if (m_audio) m_audio->take();
  }
  // A description of the crate's sound: row 1 of SNDLIST, volume 100.
  static aiwriter::Row hum(int type, int inner = 100, int outer = 200) {
    return {{"Entity", 1},         {"Sound_ID_Start", 1}, {"Volume_Start", 100},
            {"Sound_Type", type},  {"Inner_Radius", inner}, {"Outer_Radius", outer}};
  }
  std::vector<std::string> monitor() {
    ai().MonitorSounds();
    return m_audio->take();
  }

  RecordingAudio* m_audio = nullptr;
  // Moves the listener.
  void listenAt(float z) {
    ZVec3 at(0.0f, 0.0f, z);
    camera->setPosition(at);
  }

  Probe* crate = nullptr;
  SorbelCamera* camera = nullptr;
};

TEST_F(AISoundTest, VolumeFallsWithTheSquaredDistanceAndTheAzimuthIsMeasuredFromAhead) {
  loadSounds({hum(1)});
  ai().CreateSoundObject(1);
  SOUND_OBJECT s = ai().soundSlot(0);
  ASSERT_EQ(s.Enable, 1);
  struct Case {
    float x, z, heading;
    int volume, azimuth;
  } cases[] = {
      {0, 150, 0, 58, 0},            // 100 x (40000 - 22500) / 30000, not 50
      {0, 180, 0, 25, 0},            // 100 x 7600 / 30000
      {0, 100, 0, 100, 0},           // at the inner radius: full
      {0, 40, 0, 100, 0},            // inside it
      {0, 200, 0, 0, 0},             // at the outer radius
      {0, 201, 0, 0, 0},             // beyond: nothing, azimuth 0
      {150, 0, 0, 58, 269},          // to the right: 359 x 3/4
      {-150, 0, 0, 58, 89},          // to the left: 359 x 1/4
      {0, -150, 0, 58, 179},         // behind
      {0, 150, kTwoPi, 58, 359},     // a full turn: the largest azimuth
  };
  for (const Case& c : cases) {
    s.Pos = ZVec3(c.x, 0.0f, c.z);
    s.Dist = c.x * c.x + c.z * c.z;
    int v = -1, a = -1;
    ai().CalcSoundAzimuth(ZVec3(0.0f, 0.0f, 0.0f), c.heading, s, v, a);
    EXPECT_EQ(v, c.volume) << c.x << "," << c.z;
    EXPECT_EQ(a, c.azimuth) << c.x << "," << c.z << " heading " << c.heading;
  }
}

TEST_F(AISoundTest, PersistentSoundStaysWhereItWasMadeStopsOutOfRangeKeepsItsSlotAndStartsAgain) {
  loadSounds({hum(1)});
  ai().CreateSoundObject(1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 1);
  EXPECT_EQ(monitor(), std::vector<std::string>{"play bank 7 patch 11 vol 58 az 0 3d 1 -> 100"});
  EXPECT_TRUE(monitor().empty());  // nothing changed: no command
  crate->setPosition(ZVec3(0.0f, 0.0f, 900.0f));
  EXPECT_TRUE(monitor().empty());  // only carried kinds follow their entity
  listenAt(-30.0f);  // 180 away
  EXPECT_EQ(monitor(), std::vector<std::string>{"volume 100 25"});
  listenAt(-100.0f);  // 250 away
  EXPECT_EQ(monitor(), std::vector<std::string>{"stop 100"});
  EXPECT_EQ(ai().soundSlot(0).Enable, 1);
  EXPECT_EQ(ai().soundSlot(0).Status, 0);
  EXPECT_TRUE(monitor().empty());
  listenAt(0.0f);
  EXPECT_EQ(monitor(), std::vector<std::string>{"play bank 7 patch 11 vol 58 az 0 3d 1 -> 101"});
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 1);
}

TEST_F(AISoundTest, EachKindOfSoundIsReleasedByItsOwnRule) {
  loadSounds({hum(2), hum(5), hum(2, 10, 20), hum(5, 10, 20)});
  for (int row = 1; row <= 4; ++row) ai().CreateSoundObject(static_cast<short>(row));
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 4);
  // In range: the one-shot plays and goes at once, the tracked one stays;
  // out of range both kinds go unplayed.
  EXPECT_EQ(monitor(), (std::vector<std::string>{"play bank 7 patch 11 vol 58 az 0 3d 1 -> 100",
                                                 "play bank 7 patch 11 vol 58 az 0 3d 1 -> 101"}));
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 1);
  EXPECT_EQ(ai().soundSlot(1).Enable, 1);
  EXPECT_TRUE(monitor().empty());
  m_audio->playing.erase(101);  // the tracked one-shot ends
  EXPECT_TRUE(monitor().empty());
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 0);
}

TEST_F(AISoundTest, TrackedOneShotLeftBehindIsStopped) {
  loadSounds({hum(5)});
  ai().CreateSoundObject(1);
  monitor();
  listenAt(-150.0f);
  EXPECT_EQ(monitor(), std::vector<std::string>{"stop 100"});
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 0);
}

TEST_F(AISoundTest, CarriedSoundFollowsItsEntityAndAFadeRelevelsIt) {
  loadSounds({hum(3)});
  ai().CreateSoundObject(1);
  monitor();
  crate->setPosition(ZVec3(150.0f, 0.0f, 0.0f));
  EXPECT_EQ(monitor(), std::vector<std::string>{"azimuth 100 269"});
  // A running fade re-sends the level each frame, scaled by its fraction.
  m_audio->setClock(1000);
  ai().FadeSounds(0.5, 1000);
  EXPECT_EQ(monitor(), std::vector<std::string>{"volume 100 58"});
}

TEST_F(AISoundTest, PauseStopsPersistentSoundsAndResumePlaysThemUnfaded) {
  loadSounds({hum(1), hum(5)});
  ai().CreateSoundObject(1);
  ai().CreateSoundObject(2);
  monitor();
  ai().PauseSound();
  EXPECT_EQ(m_audio->take(), std::vector<std::string>{"stop 100"});  // the tracked one-shot is left alone
  EXPECT_EQ(ai().soundSlot(0).Handle, 0);
  EXPECT_EQ(ai().soundSlot(0).Status, 1);
  ai().ResumeSound();
  EXPECT_EQ(m_audio->take(), std::vector<std::string>{"play bank 7 patch 11 vol 58 az 0 3d 1 -> 102"});
  EXPECT_EQ(ai().soundSlot(0).Handle, 102);

  // A sound of a bank that did not load (handle 0) is started without
  // playing; resumed, it still plays nothing.
  ai().StopAllSounds();
  ai().setBankHandleForTest(1, 0);
  ai().CreateSoundObject(1);
  m_audio->take();
  EXPECT_TRUE(monitor().empty());
  ASSERT_EQ(ai().soundSlot(0).Status, 1);
  ai().PauseSound();
  m_audio->take();
  ai().ResumeSound();
  EXPECT_TRUE(m_audio->take().empty());
  EXPECT_EQ(ai().soundSlot(0).Handle, 0);
}

TEST_F(AISoundTest, RangesDrawBothEndsAndAReversedRangeDrawsItsStart) {
  loadSounds({{{"Sound_ID_Start", 1},
               {"Sound_ID_End", 3},
               {"Volume_Start", 60},
               {"Volume_End", 70},
               {"Sound_Type", 1},
               {"Outer_Radius", 10}},
              {{"Sound_ID_Start", 3}, {"Sound_ID_End", 1}, {"Volume_Start", 90}, {"Volume_End", 80}}});
  // The two draws after the seed 1: 346 and 130.
  ZSetRandSeed(1);
  ai().CreateSoundObject(1);
  EXPECT_EQ(ai().soundSlot(0).Sound, 12);  // row 1 + 346 mod 3
  EXPECT_EQ(ai().soundSlot(0).MaxVolume, 69);  // 60 + 130 mod 11
  ai().CreateSoundObject(2);
  EXPECT_EQ(ai().soundSlot(1).Sound, 13);
  EXPECT_EQ(ai().soundSlot(1).MaxVolume, 90);
  // No carrier: the sound sits at the camera.
  EXPECT_EQ(ai().soundSlot(0).Entity, nullptr);
}

TEST_F(AISoundTest, RowsOutOfTheirTablesAndAFullPoolAddNothing) {
  loadSounds({hum(1), {{"Sound_ID_Start", 9}}, {{"Entity", 40}, {"Sound_ID_Start", 1}}, {{"Sound_ID_Start", 4}}});
  std::string out = printed([&] {
    ai().CreateSoundObject(9);
    ai().CreateSoundObject(2);
  });
  EXPECT_EQ(count(out, "Invalid Sound Object creation."), 1);
  EXPECT_EQ(count(out, "SNDLIST.txt"), 1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 0);
  out = printed([&] { ai().CreateSoundObject(4); });  // its SNDLIST row names no bank row
  EXPECT_EQ(count(out, "SNDBNKS.txt"), 1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 0);
  // An Entity outside Entities.txt: reported, placed at the camera.
  out = printed([&] { ai().CreateSoundObject(3); });
  EXPECT_EQ(count(out, "Entities.txt"), 1);
  EXPECT_EQ(ai().soundSlot(0).Entity, nullptr);
  for (int i = 1; i < CAIManager::MAX_SOUNDS; ++i) ai().CreateSoundObject(1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), CAIManager::MAX_SOUNDS);
  out = printed([&] { ai().CreateSoundObject(1); });
  EXPECT_EQ(count(out, "Ran out of sound slots.."), 1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), CAIManager::MAX_SOUNDS);
}

TEST_F(AISoundTest, StoppingByEntityReleasesItsSoundsAndTheMusicHolderStopsTheMusic) {
  loadSounds({hum(1), {{"Sound_ID_Start", 1}, {"Volume_Start", 50}, {"Outer_Radius", 1000}}});
  ai().CreateSoundObject(1);
  ai().CreateSoundObject(2);
  monitor();
  ai().StopEntitySounds(2);  // the music holder: the music only
  for (const std::string& c : m_audio->take()) EXPECT_EQ(c.rfind("stop 10", 0), std::string::npos) << c;
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 2);
  ai().StopEntitySounds(1);
  EXPECT_EQ(m_audio->take(), std::vector<std::string>{"stop 100"});
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 1);
  std::string out = printed([&] { ai().StopEntitySounds(9); });
  EXPECT_EQ(count(out, "Entities.txt"), 1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 1);
}

// The speech player without its event table (no speech file here) would
// trap on the event: the monitor reports it and releases the slot.
TEST_F(AISoundTest, SpeechEventThePlayerCannotTakeIsReportedAndReleased) {
  loadSounds({hum(6), hum(7)});
  ai().CreateSoundObject(1);
  ai().CreateSoundObject(2);
  const std::string out = printed([&] { monitor(); });
  EXPECT_EQ(count(out, "speech event 11: the speech player has no such event"), 2) << out;
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 0);
}

TEST_F(AISoundTest, EffectTypeAlreadySetChangesOnlyTheMix) {
  loadSounds({});
  ai().DoEffect(25, 20);
  m_audio->take();
  ai().DoEffect(25, 40);
  EXPECT_EQ(m_audio->take(), std::vector<std::string>{"effect mix 0 40"});
  ai().DoEffect(9, 30);
  EXPECT_EQ(m_audio->take(), (std::vector<std::string>{"effect destroy 0", "effect create 0 type 9 mix 30"}));
  // Type 0 removes the effect and is then the type in place.
  ai().DoEffect(0, 10);
  EXPECT_EQ(m_audio->take(), std::vector<std::string>{"effect destroy 0"});
  ai().DoEffect(0, 15);
  EXPECT_EQ(m_audio->take(), std::vector<std::string>{"effect mix 0 15"});
}

TEST_F(AISoundTest, WithoutAnAudioInterfaceNothingIsAddedOrPlayed) {
  loadSounds({hum(1)}, false);
  ai().CreateSoundObject(1);
  ai().MonitorSounds();
  ai().PauseSound();
  ai().ResumeSound();
  ai().StopEntitySounds(1);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), 0);
  EXPECT_EQ(ai().soundSlot(0).Enable, 0);
  EXPECT_EQ(ai().bankHandle(1), 0);
}

// The crate stands on things: entity contacts and polygon contacts of its
// last move, each a floor (normal up, the crate 50 above the point) or not.
TEST_F(AISoundTest, SurfaceSoundTakesTheFloorPolygonOverTheFloorEntityAndConcreteWithoutEither) {
  loadSounds({hum(1), {{"Sound_ID_Start", 2}, {"Outer_Radius", 10}}, {{"Sound_ID_Start", 3}, {"Outer_Radius", 10}}});
  ai().m_CurrentObject = static_cast<int>(crate->IndexOfObjectBlock);
  Probe* slab = addProbe("slab");
  auto* slabVolume = new HierarchicalCollisionPrimitive;
  slabVolume->setProperties(0x8);  // Metal1
  slab->setBoundingVolume(slabVolume, false);
  HierarchicalCollisionPrimitive polygon;
  polygon.setProperties(0x100 | 0x200);  // Water2 and Snow: the first bit in order wins
  crate->giveResolver();
  MovementResolver* mr = crate->getMovementResolver();
  auto standOn = [&](SceneEntity* other, float normalY) {
    auto* r = new EntityCollisionResolve;
    r->setEntity(other);
    r->setCollisionNormal(ZVec3(0.0f, normalY, 0.0f));
    r->setCollisionPoint(ZVec3(0.0f, -50.0f, 150.0f));
    mr->addEntityCollider(r);
  };
  auto standOnPolygon = [&](float normalY) {
    auto* r = new PlanarCollisionResolve;
    r->setpPlanar(&polygon);
    r->setCollisionNormal(ZVec3(0.0f, normalY, 0.0f));
    r->setCollisionPoint(ZVec3(0.0f, -50.0f, 150.0f));
    mr->addPlanarCollider(r);
  };
  const uint8_t state4[12] = {1, 0, 4, 0};
  const STATE_TABLE row{state4};
  struct Case {
    const char* what;
    int entityNormal, polygonNormal;  // 0: no contact; 1: a floor; -1: a wall
    int patch;
  } cases[] = {
      {"nothing under it: concrete", 0, 0, 11},
      {"a floor entity of metal", 1, 0, 12},
      {"a wall entity: concrete", -1, 0, 11},
      {"a floor polygon over a floor entity", 1, 1, 13},
      {"a wall polygon: the entity's", 1, -1, 12},
  };
  for (const Case& c : cases) {
    mr->ClearColliders();
    if (c.entityNormal) standOn(slab, c.entityNormal > 0 ? 1.0f : 0.0f);
    if (c.polygonNormal) standOnPolygon(c.polygonNormal > 0 ? 1.0f : 0.0f);
    ai().PlaySurfaceSound(row);
    const int used = ai().GetDebugNumSoundSlotsUsed();
    ASSERT_GT(used, 0) << c.what;
    EXPECT_EQ(ai().soundSlot(used - 1).Sound, c.patch) << c.what;
  }
  // Codes 25 and 115 play the fired row's surface sound; 115 then sets the
  // rumble level.
  mr->ClearColliders();
  const int before = ai().GetDebugNumSoundSlotsUsed();
  ai().DoFunction(25, 0, row);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), before + 1);
  EXPECT_EQ(ai().soundSlot(before).Sound, 11);
  ai().DoFunction(115, 3, row);
  EXPECT_EQ(ai().GetDebugNumSoundSlotsUsed(), before + 2);
  EXPECT_EQ(ai().m_RumbleLevel, 3);
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

// The timed fade: linear in the clock between start and end, a second fade
// from wherever the first stood, and never past its destination.
TEST(SoundFade, StepsLinearlyFromTheCurrentFraction) {
  soundFadeType f;
  EXPECT_FALSE(f.isFading());
  EXPECT_EQ(f.m_currentPercent, 1.0f);
  f.start(0.0f, 5000, 1000);
  EXPECT_TRUE(f.isFading());
  struct Step {
    int now;
    float fraction;
  } down[] = {{5000, 1.0f}, {5250, 0.75f}, {5500, 0.5f}, {6000, 0.0f}, {6500, 0.0f}};
  for (const Step& s : down) {
    f.update(s.now);
    EXPECT_FLOAT_EQ(f.m_currentPercent, s.fraction) << s.now;
    EXPECT_TRUE(f.isFading()) << "update never ends a fade";
  }
  f.update(5500);  // back at half-way
  f.start(1.0f, 5500, 1000);
  EXPECT_FLOAT_EQ(f.m_startPercent, 0.5f);
  f.update(6000);
  EXPECT_FLOAT_EQ(f.m_currentPercent, 0.75f);
  f.update(7000);
  EXPECT_FLOAT_EQ(f.m_currentPercent, 1.0f);  // not above the destination
  f.end();
  EXPECT_FALSE(f.isFading());
  EXPECT_FLOAT_EQ(f.m_currentPercent, 1.0f);
}

}  // namespace
}  // namespace aitest
