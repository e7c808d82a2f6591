// The two bonus games' levels end to end through the headless level
// harness: their bonus camera replaces the follow camera as the manager's
// default and current camera, is given the player by the session's start
// and orbits its arena frame by frame in the game's frame order. The
// expected places are worked by hand from the cameras' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CrigwickCamera.h"
#include "Level.h"
#include "SorbelCameraManager.h"
#include "WumpelCamera.h"
#include "support/LevelHarness.h"

namespace {

bool near(const ZVec3& a, const ZVec3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

class BonusLevel : public testing::Test {
 protected:
  void start(uint32_t number) {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.levelNumber = number;
    m_level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    m_loaded = m_level->load();
    m_trace = testing::internal::GetCapturedStdout();
  }
  void TearDown() override { m_level.reset(); }
  SceneEntity* entity(const char* name) { return m_level->level()->findSceneEntity(ZSizedString<32>(name)); }
  void frame() {
    testing::internal::CaptureStdout();
    m_level->runFrames(1);
    testing::internal::GetCapturedStdout();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  bool m_loaded = false;
  std::string m_trace;
};

// Centre (0, 0, 100), 1200 out, 50 up, focus (0, 50, 0). The camera starts
// at the origin (its record has no place), due south of the centre.
TEST_F(BonusLevel, CrigwickOrbitsItsArenaWithinItsLimits) {
  start(20);
  ASSERT_TRUE(m_loaded) << m_trace;
  EXPECT_NE(m_trace.find("Read Standard Camera: followcam\n"), std::string::npos);
  EXPECT_NE(m_trace.find("Read Crig Wick Camera: crigcam\n"), std::string::npos);
  auto* camera = dynamic_cast<CrigwickCamera*>(entity("crigcam"));
  ASSERT_NE(camera, nullptr);
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  EXPECT_EQ(manager->getpDefaultCamera(), camera);
  EXPECT_EQ(manager->getpCurrentCamera(), camera);
  // The follow camera it replaced has left the level.
  EXPECT_EQ(entity("followcam"), nullptr);
  SceneEntity* torvo = entity("torvo");
  ASSERT_NE(torvo, nullptr);
  EXPECT_EQ(camera->getSubject(), torvo);
  EXPECT_EQ(camera->getvCenter(), ZVec3(0.0f, 0.0f, 100.0f));
  EXPECT_EQ(camera->getfDistance(), 1200.0f);

  // The player due south of the centre as the camera is: no turn, no move.
  frame();
  EXPECT_EQ(camera->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));

  const struct {
    ZVec3 player;
    ZVec3 expected;
  } steps[] = {
      // At bearing 76 from the centre: 104 degrees off, all of it.
      {ZVec3(400.0f, 0.0f, 200.0f), ZVec3(1164.2f, 50.0f, 391.1f)},
      // At bearing -21.8: 97.8 off, all of it, to z 1214 -- beyond 470:
      // x 700, z 470.
      {ZVec3(-200.0f, 0.0f, 600.0f), ZVec3(700.0f, 50.0f, 470.0f)},
      // West: 152 degrees, to x -1200 -- below -470: x -470, z -700.
      {ZVec3(-600.0f, 0.0f, 100.0f), ZVec3(-470.0f, 50.0f, -700.0f)},
      // Still west: a tenth of 59.6 degrees, x -712 -- held at the limit.
      {ZVec3(-600.0f, 0.0f, 100.0f), ZVec3(-470.0f, 50.0f, -700.0f)},
      // South-east: from bearing -149.6 toward 135 (75.4 the other way), a
      // tenth: bearing -157.1, (-467, 50, -1005).
      {ZVec3(300.0f, 0.0f, -200.0f), ZVec3(-466.9f, 50.0f, -1005.4f)},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.player.x);
    torvo->setPosition(s.player);
    frame();
    EXPECT_TRUE(near(camera->getPosition(), s.expected, 0.5f))
        << camera->getPosition().x << " " << camera->getPosition().y << " " << camera->getPosition().z;
    // The arena's limits always hold.
    EXPECT_LE(camera->getPosition().z, 470.0f);
    EXPECT_GE(camera->getPosition().x, -470.0f);
  }
  // A tenth of the gap a frame until it is under 3 degrees; then the aim
  // (tolerance 1, lag 3) settles on the focus point.
  for (int i = 0; i < 80; ++i) frame();
  ZVec3 toFocus = camera->getvFocusPoint() - camera->getPosition();
  toFocus.normalize();
  EXPECT_LT(std::fabs(SorbelCamera::calculateTargetY(camera->getForward(), toFocus)) * 57.29578f, 1.01f);
  EXPECT_LT(std::fabs(SorbelCamera::calculateTargetX(camera->getForward(), toFocus)) * 57.29578f, 1.01f);
}

// Distance 2600, altitude 1000: placed at (2400, 1000, 0), bearing 90.
TEST_F(BonusLevel, WumpelStandsAboveThePitAndLooksAtItsCentre) {
  start(23);
  ASSERT_TRUE(m_loaded) << m_trace;
  auto* camera = dynamic_cast<WumpelCamera*>(entity("wumpelcam"));
  ASSERT_NE(camera, nullptr);
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  EXPECT_EQ(manager->getpDefaultCamera(), camera);
  EXPECT_EQ(manager->getpCurrentCamera(), camera);
  EXPECT_EQ(camera->getPosition(), ZVec3(2400.0f, 1000.0f, 0.0f));
  SceneEntity* torvo = entity("torvo");
  ASSERT_NE(torvo, nullptr);
  EXPECT_EQ(camera->getSubject(), torvo);

  // The player at bearing 0 (0, -1300, 800): 90 degrees off, more than
  // 11, so the camera turns 80 of them, to bearing 10, keeping its height
  // and its radius 2400.
  frame();
  const float a = 10.0f / 57.29578f;
  EXPECT_TRUE(near(camera->getPosition(), ZVec3(2400.0f * std::sin(a), 1000.0f, 2400.0f * std::cos(a)), 0.05f));
  ZVec3 toCentre = ZVec3(0.0f, -1300.0f, 0.0f) - camera->getPosition();
  toCentre.normalize();
  EXPECT_TRUE(near(camera->getForward(), toCentre, 1e-5f));
  // Then a fifteenth of the last 10 degrees... down to nothing within 3.
  for (int i = 0; i < 60; ++i) {
    frame();
    ZVec3 here = ZVec3(0.0f, -1300.0f, 0.0f) - camera->getPosition();
    here.normalize();
    EXPECT_TRUE(near(camera->getForward(), here, 1e-5f));
  }
  const float bearing = std::atan2(camera->getPosition().x, camera->getPosition().z) * 57.29578f;
  EXPECT_LE(std::fabs(bearing), 3.0f);
  EXPECT_GT(bearing, 0.0f);
}

}  // namespace
