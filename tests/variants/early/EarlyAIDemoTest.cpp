// The oldest build's AI in "dreskflr", through the game's own session (the
// level harness, with sound) over the overlay's tables in this build's
// layout: actions of 22 bytes and sound descriptions of 10 are read where
// they lie, and the start rows' generation records make the level's sound
// objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CAIManager.h"
#include "Level.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "ZMatrix4.h"
#include "eepad.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

class EarlyAIDemo : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.sound = true;
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_harness->runFrames(5);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    m_harness.reset();
    SorbelCameraManager::destroyInstanceForTest();
  }
  static SceneEntity* entity(const char* name) {
    return Level::existingInstance()->findSceneEntity(ZSizedString<64>(name));
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};

TEST_F(EarlyAIDemo, TheTablesAreReadInTheOldestLayout) {
  CAIManager* ai = CAIManager::instance();
  ASSERT_NE(ai->m_DB, nullptr);
  // The reference demo's 39 actions and 9 sound descriptions, and the
  // overlay's own: 4 actions, 3 descriptions, 3 generation rows.
  EXPECT_EQ(ai->m_ActionsCount, 43);
  EXPECT_EQ(ai->m_SndDesCount, 12);
  EXPECT_EQ(ai->m_ObjGenCount, 6);
  // Action 1 (torvo's start): log mask 5, and the music's generation row.
  EXPECT_EQ(ai->m_Actions.row(1).Function_To_Execute(), 23);
  EXPECT_EQ(ai->m_Actions.row(1).Function_Parameter(), 5);
  EXPECT_EQ(ai->m_Actions.row(1).Object_Generator(), 3);
  // Codes this build lacks are none: nubo's chase (reference 50).
  EXPECT_EQ(ai->m_Actions.row(8).Function_To_Execute(), 0);
  EXPECT_EQ(ai->m_Actions.row(42).Function_To_Execute(), 21);
  // The descriptions of the music with the ambience, and of the hum.
  EXPECT_EQ(ai->m_SndDes.row(9).Music_ID(), 1);
  EXPECT_EQ(ai->m_SndDes.row(9).Ambient_ID(), 1);
  EXPECT_EQ(ai->m_SndDes.row(11).Sound_ID(), 1);
  EXPECT_EQ(ai->m_SndDes.row(11).Volume(), 100);
  // torvo's jump row plays the front end's accept.
  EXPECT_EQ(ai->m_StateTable.row(5).SFX(), 3);
}

// The start rows made the level's sounds: the music, the office's ambience
// in the one ambient slot, nubo's engine and crate01's hum in the
// positional slots with the build's radii.
TEST_F(EarlyAIDemo, TheStartRowsMakeTheMusicTheAmbienceAndTwoPositionalSounds) {
  CAIManager* ai = CAIManager::instance();
  EXPECT_EQ(ai->m_lastPlayingMusic_ID, 1);
  EXPECT_TRUE(ai->musicActive());
  const AMB_SOUND_OBJECT& a = ai->ambientSlot(0);
  EXPECT_EQ(a.Enable, 1);
  EXPECT_EQ(a.Index, 1);
  EXPECT_EQ(a.Max_Volume, 100);
  EXPECT_EQ(a.Pos.x, 1400.0f);
  EXPECT_EQ(a.Pos.y, 100.0f);
  for (int i = 1; i < CAIManager::MAX_AMB_SOUNDS; ++i) EXPECT_EQ(ai->ambientSlot(i).Enable, 0) << i;

  SceneEntity* crate = entity("crate01");
  ASSERT_NE(crate, nullptr);
  int positional = 0;
  bool hum = false;
  for (int i = 0; i < CAIManager::MAX_SOUNDS; ++i) {
    const SOUND_OBJECT& s = ai->soundSlot(i);
    if (s.Handle == 0) continue;
    ++positional;
    EXPECT_EQ(s.InnerRadius, 500.0f);
    EXPECT_EQ(s.OuterRadius, 1000.0f);
    EXPECT_EQ(s.Bank, ai->bankHandle(1));
    if (s.Sound == 0) {
      hum = true;
      EXPECT_EQ(s.MaxVolume, 100);
      EXPECT_EQ(s.Pos.x, crate->getPosition().x);
      EXPECT_EQ(s.Pos.z, crate->getPosition().z);
    } else {
      EXPECT_EQ(s.Sound, 2);  // the engine's low layer
      EXPECT_EQ(s.MaxVolume, 80);
    }
  }
  EXPECT_EQ(positional, 2);
  EXPECT_TRUE(hum);
}

// The actions no state runs, on torvo: 18 sets the three speed steps, 21
// puts torvo 50 back along his own z axis.
TEST_F(EarlyAIDemo, TheSpeedAndStepBackActionsOnTorvo) {
  CAIManager* ai = CAIManager::instance();
  SceneEntity* torvo = entity("torvo");
  ASSERT_NE(torvo, nullptr);
  ai->m_CurrentObject = static_cast<int>(torvo->IndexOfObjectBlock);
  ai->DoFunction(ai->m_Actions.row(40).Function_To_Execute(), 0);
  EXPECT_EQ(SLOW_MOVEMENT, 0.16f);
  ai->DoFunction(ai->m_Actions.row(41).Function_To_Execute(), 0);
  EXPECT_EQ(SLOW_MOVEMENT, 0.07f);
  EXPECT_EQ(MEDIUM_MOVEMENT, 0.175f);
  EXPECT_EQ(FAST_MOVEMENT, 0.7f);
  const ZVec3 before = torvo->getPosition();
  const ZVec3 z = torvo->getRotation().getForwardVec();
  ai->DoFunction(ai->m_Actions.row(42).Function_To_Execute(), 0);
  const ZVec3 after = torvo->getPosition();
  EXPECT_NEAR(after.x, before.x - 50.0f * z.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y - 50.0f * z.y, 1e-3f);
  EXPECT_NEAR(after.z, before.z - 50.0f * z.z, 1e-3f);
  const float moved = std::sqrt((after.x - before.x) * (after.x - before.x) + (after.y - before.y) * (after.y - before.y) +
                                (after.z - before.z) * (after.z - before.z));
  EXPECT_NEAR(moved, 50.0f, 1e-2f);
}

}  // namespace
