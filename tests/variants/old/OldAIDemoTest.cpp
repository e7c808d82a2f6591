// The old build's AI in "dreskflr", through the game's own session (the
// level harness) over the overlay's tables in this build's layout: the
// trigger records of 20 bytes, the entity records of 42 and the music
// records of 40 are read where they lie.
#include <gtest/gtest.h>

#include <memory>

#include "CAIManager.h"
#include "Level.h"
#include "SceneEntity.h"
#include "SorbelCameraManager.h"
#include "eepad.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

class OldAIDemo : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    m_harness.reset();
    SorbelCameraManager::destroyInstanceForTest();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};

TEST_F(OldAIDemo, TheTablesAreReadInTheOldLayout) {
  CAIManager* ai = CAIManager::instance();
  ASSERT_NE(ai->m_DB, nullptr);
  // The overlay's tables: 14 triggers, 15 entities, 4 music rows.
  EXPECT_EQ(ai->m_TriggerCount, 14);
  EXPECT_EQ(ai->m_EntityCount, 15);
  EXPECT_EQ(ai->m_MusicCount, 4);
  EXPECT_STREQ(ai->m_Entities.row(2).Internal_Name().c_str(), "nubo");
  EXPECT_STREQ(ai->m_Entities.row(14).Internal_Name().c_str(), "bank01");
  EXPECT_STREQ(ai->m_Music.row(1).Music().c_str(), "music/dreskflr.zs");
  // Trigger 5: nubo within 200 of torvo, all tests; trigger 13 code 38.
  const TRIGGER_TABLE near = ai->m_Triggers.row(5);
  EXPECT_EQ(near.Entity1(), 2);
  EXPECT_EQ(near.Entity2(), 1);
  EXPECT_EQ(near.Distance(), 200);
  EXPECT_EQ(near.Check_All(), 1);
  EXPECT_EQ(ai->m_Triggers.row(13).Event(), 38);
}

}  // namespace
