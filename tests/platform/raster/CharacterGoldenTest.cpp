// The demo level's characters through the rasterising device: the player
// "torvo" half way through a blend from standing to walking, with his
// shadow on the floor, and "nubo" beside him. The golden image was
// reviewed by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "RWCharacterActorEntity.h"
#include "RWCharacterAnimator.h"
#include "RasterTestOptions.h"
#include "support/LevelHarness.h"

namespace {

TEST(CharacterPictures, TorvoMidBlendWithHisShadowAndNubo) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  harness::Options options = harness::demoOptions(demo);
  options.rasterise = true;
  if (const char* frames = rastertest::options().framesDir)
    options.framesFolder = std::string(frames) + "/CharacterPictures";
  harness::LevelHarness level(options);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(level.load());
  // Let the player settle on the floor and the fade-in pass.
  level.runFrames(10);
  auto* torvo = dynamic_cast<RWCharacterActorEntity*>(level.level()->findSceneEntity(ZSizedString<8>("torvo")));
  ASSERT_NE(torvo, nullptr);
  ZSizedString<16> walk("trv_walk");
  torvo->setAnimation(walk, false, false, false, false, 0.33f, 1.0f);
  level.placeCamera(ZVec3(-280.0f, 200.0f, -330.0f), ZVec3(-280.0f, 10.0f, -610.0f));
  EXPECT_TRUE(torvo->getShadow().isSetUp());
  level.runFrames(2);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(torvo->getBodyAnimator()->isBlending());
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(level.lastFrame(&rgba, &width, &height));
  EXPECT_TRUE(rastertest::matchesGolden("torvo_midblend", rgba.data(), width, height));
}

}  // namespace
