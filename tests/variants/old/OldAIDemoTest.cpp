// The old build's AI in "dreskflr", through the game's own session (the
// level harness) over the overlay's tables in this build's layout: the
// trigger records of 20 bytes, the entity records of 42 and the music
// records of 40 are read where they lie.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CAIManager.h"
#include "EntityChaser.h"
#include "PathControl.h"
#include "PathEntity.h"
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

// nubo's patrol, chase and return, as the overlay's rows decide them.
// STATES row 2 (nubo, "start", INITIALIZE) attaches nubo to "nubo_patrol"
// and takes it to state 2, "nubo watch"; row 9 ("nubo watch", trigger 5:
// nubo within 200 of torvo, all tests) runs action 5, "alert": the chase
// (code 50), a 30-pass timer, and state 3 ("nubo alert"); row 10 ("nubo
// alert", trigger 6: the timer, code 57) runs action 7 (code 65: back to
// the path) and state 2. Worked from the level and the clock: the patrol
// starts on its first point (-100, 0, -700), nubo's soles on it (path
// offset 56.97614 above); every frame carries a walker 100 units a second
// for the frame's 1/30 s, 3.33, and the patrol is 1121.110 long (see the
// reference demo's patrol: 400 + 4 sqrt(100^2 + 150^2)). The old build
// walks the patrol's curve: nubo stands where the curve is at its t.
TEST_F(OldAIDemo, NuboPatrolsChasesTorvoWhenNearAndReturnsToItsPatrol) {
  Level* level = m_harness->level();
  SceneEntity* nubo = level->findSceneEntity(ZSizedString<32>("nubo"));
  SceneEntity* torvo = level->findSceneEntity(ZSizedString<32>("torvo"));
  ASSERT_NE(nubo, nullptr);
  ASSERT_NE(torvo, nullptr);
  CAIManager* ai = CAIManager::instance();
  const float perimeter = 400.0f + 4.0f * std::sqrt(100.0f * 100.0f + 150.0f * 150.0f);
  const float step = 3.33f;
  const float height = 56.97614f;

  // Frame 1: on the patrol's first point, watching.
  m_harness->runFrames(1);
  PathControl* control = nubo->getPathControl();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->getStaticPath(), nullptr);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
  EXPECT_NEAR(nubo->getPosition().x, -100.0f, 0.01f);
  EXPECT_NEAR(nubo->getPosition().y, height, 1e-3f);
  EXPECT_NEAR(nubo->getPosition().z, -700.0f, 0.01f);
  // Patrolling: torvo, at (-400, -600), is over 300 away; nubo walks on.
  for (int n = 2; n <= 10; ++n) {
    SCOPED_TRACE(n);
    m_harness->runFrames(1);
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
    EXPECT_TRUE(control->isOnStaticPath());
    EXPECT_NEAR(control->getT(), (n - 1) * step / perimeter, 2e-5f);
    const ZVec3 on = control->getStaticPath()->getPos(control->getT());
    EXPECT_NEAR(nubo->getPosition().x, on.x, 0.01f);
    EXPECT_NEAR(nubo->getPosition().y, on.y + height, 1e-3f);
    EXPECT_NEAR(nubo->getPosition().z, on.z, 0.01f);
  }
  const ZVec3 left = nubo->getPosition();
  const float leftT = control->getT();

  // torvo 150 ahead along +x (151 away with its height): trigger 5, the
  // alert. nubo walks straight at it, 3.33 a frame, on the floor.
  torvo->setPosition(ZVec3(left.x + 150.0f, torvo->getPosition().y, left.z));
  for (int k = 1; k <= 30; ++k) {
    SCOPED_TRACE(k);
    m_harness->runFrames(1);
    ASSERT_EQ(ai->objectOf(nubo)->CUR_STATE, 3);
    ASSERT_NE(nubo->getEntityChaser(), nullptr);
    EXPECT_EQ(nubo->getEntityChaser()->getChaseTarget(), torvo);
    EXPECT_EQ(ai->objectOf(nubo)->timer, 31 - k);
    EXPECT_NEAR(nubo->getPosition().x, left.x + step * k, 0.01f);
    EXPECT_NEAR(nubo->getPosition().y, height, 1e-3f);
    EXPECT_NEAR(nubo->getPosition().z, left.z, 0.01f);
  }
  // The timer's 30th pass: row 10 sends nubo back and to watch; it turns
  // round in that frame's step. torvo leaves for the platform (700, 100,
  // 700), out of reach.
  m_harness->runFrames(1);
  EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
  EXPECT_TRUE(nubo->getEntityChaser()->isReturningToPath());
  torvo->setPosition(ZVec3(700.0f, 100.0f, 700.0f));
  EXPECT_NEAR(nubo->getPosition().x, left.x + step * 29, 0.01f);
  // Back the way it came (99.9), 3.33 a frame.
  for (int k = 2; k <= 30; ++k) {
    SCOPED_TRACE(k);
    m_harness->runFrames(1);
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
    EXPECT_NEAR(nubo->getPosition().x, left.x + step * (30 - k), 0.01f);
    EXPECT_NEAR(nubo->getPosition().y, height, 1e-3f);
    EXPECT_NEAR(nubo->getPosition().z, left.z, 0.01f);
  }
  // At the point it left: on its patrol again from the t it left, walking on.
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    m_harness->runFrames(1);
    EXPECT_EQ(ai->objectOf(nubo)->CUR_STATE, 2);
    EXPECT_TRUE(control->isOnStaticPath());
    EXPECT_EQ(control->getDynamicPath(), nullptr);
    EXPECT_NEAR(control->getT(), leftT + n * step / perimeter, 2e-5f);
    const ZVec3 on = control->getStaticPath()->getPos(control->getT());
    EXPECT_NEAR(nubo->getPosition().x, on.x, 0.01f);
    EXPECT_NEAR(nubo->getPosition().y, height, 1e-3f);
    EXPECT_NEAR(nubo->getPosition().z, on.z, 0.01f);
  }
}

}  // namespace
