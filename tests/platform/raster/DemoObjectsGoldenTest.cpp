// The demo level's objects drawn by the rasterising device through the
// headless level harness: the hall seen past the health pickup and the
// coins towards the water, the monitor bank and the explosion, in the
// second session (which reads the dictionary the first wrote, so the bank
// shows its panels), after one update and after six (the coins turned, the
// pickup pulsed, the bank swapped, the explosion grown, the water's weights
// moved).
#include <memory>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "RWObjectEntity.h"
#include "support/LevelHarness.h"

namespace {

TEST(DemoObjectsGolden, TheHallsObjectsAfterOneAndSixUpdates) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::Options options = harness::demoOptions(demo);
  {
    // The first session builds and writes the level's dictionary.
    harness::LevelHarness first(options);
    testing::internal::CaptureStdout();
    const bool loaded = first.load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  options.rasterise = true;
  harness::LevelHarness level(options);
  testing::internal::CaptureStdout();
  const bool loaded = level.load();
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  level.placeCamera(ZVec3(-300.0f, 170.0f, -260.0f), ZVec3(-300.0f, 20.0f, 300.0f));
  auto* boom = dynamic_cast<RWObjectEntity*>(level.level()->findSceneEntity(ZSizedString<32>("explode01")));
  ASSERT_NE(boom, nullptr);
  boom->startTextureAnim(1.0f);

  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  testing::internal::CaptureStdout();
  level.runFrames(1);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(level.lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("demo_objects_update1", rgba.data(), width, height));
  testing::internal::CaptureStdout();
  level.runFrames(5);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(level.lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("demo_objects_update6", rgba.data(), width, height));
}

}  // namespace
