// The older build's coin counter drawn over the demo level: the count 001
// at (490, 400) after the hall's coin, the ghost 000 a few updates into its
// swell (larger, higher, fainter), and the counter alone once the ghost is
// done.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FreshPad.h"
#include "Golden.h"
#include "HUDCoinsContainer.h"
#include "HUDManager.h"
#include "LevelHarness.h"
#include "QuimblesFE_GameInterface.h"

namespace {

TEST(OlderCoinCounterPicture, TheCountAndItsGhostOverTheLevel) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::resetPadsAndPlugFreshPad0();
  harness::Options options = harness::demoOptions(demo);
  options.rasterise = true;
  options.hud = true;
  harness::LevelHarness level(options);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(level.load());
  HUDManager* hud = HUDManager::existingInstance();
  ASSERT_NE(hud, nullptr);
  level.placeCamera(ZVec3(-280.0f, 200.0f, -330.0f), ZVec3(-280.0f, 10.0f, -610.0f));
  level.runFrames(40);
  hud->updateCoins(1);
  HUDCoinsContainer* counter = hud->get_HUDCoins(0);
  ASSERT_NE(counter, nullptr);
  // The frame's HUD update comes before its picture: four updates in, the
  // ghost stands at activity 24 (size 0.496, alpha 144).
  level.runFrames(4);
  EXPECT_EQ(counter->get_GhostActivity(), 24.0f);
  auto lastFrameIs = [&level](const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!level.lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  };
  EXPECT_TRUE(lastFrameIs("old_coin_ghost"));
  level.runFrames(13);
  EXPECT_EQ(counter->get_GhostActivity(), 100.0f);
  EXPECT_TRUE(lastFrameIs("old_coin_counter"));
  testing::internal::GetCapturedStdout();
  FE_GameInterface.setEndGameType(eEndGameNone);
}

}  // namespace
