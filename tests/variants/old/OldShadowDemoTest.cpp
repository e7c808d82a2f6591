// The old build's shadow in the demo hall: the player "torvo" half way
// through a blend from standing to walking, seen from the place of the
// reference build's golden of the same moment (torvo_midblend), with his
// shadow smoothed as the build does by default (ShadowBlur 1, ShadowAA 0).
// The same frame drawn with ShadowBlur 0 (the raster projected as it was
// rendered) and with strength 0 (no shadow) shows what the blur does: the
// silhouette's edge fades over more pixels. The golden image was reviewed
// by eye beside the reference build's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Golden.h"
#include "Level.h"
#include "RWCharacterActorEntity.h"
#include "RasterTestOptions.h"
#include "support/LevelHarness.h"

namespace {

struct Picture {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
};

// One session on level 1: ten frames to settle, torvo's walk blended in,
// the camera placed, the shadow set as asked, two more frames.
Picture torvoMidBlend(const harness::DemoData& demo, int blur, float strength) {
  harness::Options options = harness::demoOptions(demo);
  options.rasterise = true;
  harness::LevelHarness level(options);
  testing::internal::CaptureStdout();
  Picture out;
  const bool loaded = level.load();
  EXPECT_TRUE(loaded);
  if (loaded) {
    level.runFrames(10);
    auto* torvo = dynamic_cast<RWCharacterActorEntity*>(level.level()->findSceneEntity(ZSizedString<8>("torvo")));
    EXPECT_NE(torvo, nullptr);
    if (torvo) {
      ZSizedString<16> walk("trv_walk");
      torvo->setAnimation(walk, false, false, false, false, 0.33f, 1.0f);
      level.placeCamera(ZVec3(-280.0f, 200.0f, -330.0f), ZVec3(-280.0f, 10.0f, -610.0f));
      Shadow& shadow = torvo->getShadow();
      EXPECT_TRUE(shadow.isSetUp());
      EXPECT_EQ(shadow.ShadowResolutionIndex, 7);
      EXPECT_EQ(shadow.ShadowAA, 0);
      shadow.ShadowBlur = blur;
      shadow.ShadowStrength = strength;
      level.runFrames(2);
      EXPECT_TRUE(level.lastFrame(&out.rgba, &out.width, &out.height));
    }
  }
  testing::internal::GetCapturedStdout();
  return out;
}

// How much darker each pixel is than in `plain` (the three channels'
// sum).
std::vector<int> darkening(const Picture& shadowed, const Picture& plain) {
  std::vector<int> out(shadowed.rgba.size() / 4, 0);
  for (size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < 3; ++c) out[i] += plain.rgba[i * 4 + c] - shadowed.rgba[i * 4 + c];
  return out;
}

// The pixels darkened part way (above a tenth and below nine tenths of the
// darkest), and those darkened fully (nine tenths and more).
struct Edge {
  int partial = 0, full = 0;
};
Edge edgeOf(const std::vector<int>& d) {
  int darkest = 0;
  for (int v : d) darkest = v > darkest ? v : darkest;
  Edge e;
  for (int v : d) {
    if (v * 10 >= darkest * 9)
      ++e.full;
    else if (v * 10 > darkest)
      ++e.partial;
  }
  return e;
}

TEST(OldShadowDemo, TheBlurredShadowOfTorvoMidBlendIsSofterThanTheRasterAsRendered) {
  harness::DemoData demo;
  if (!demo.available()) GTEST_SKIP() << demo.why();
  const Picture blurred = torvoMidBlend(demo, 1, 0.5f);
  const Picture sharp = torvoMidBlend(demo, 0, 0.5f);
  const Picture plain = torvoMidBlend(demo, 1, 0.0f);
  ASSERT_FALSE(blurred.rgba.empty());
  ASSERT_EQ(sharp.rgba.size(), blurred.rgba.size());
  ASSERT_EQ(plain.rgba.size(), blurred.rgba.size());
  EXPECT_TRUE(rastertest::matchesGolden("old_torvo_shadow", blurred.rgba.data(), blurred.width, blurred.height));

  const std::vector<int> soft = darkening(blurred, plain), hard = darkening(sharp, plain);
  for (size_t i = 0; i < soft.size(); ++i) {
    ASSERT_GE(soft[i], 0) << "pixel " << i;  // a shadow never lightens
    ASSERT_GE(hard[i], 0) << "pixel " << i;
  }
  const Edge softEdge = edgeOf(soft), hardEdge = edgeOf(hard);
  ASSERT_GT(hardEdge.full, 0);
  ASSERT_GT(softEdge.full, 0);
  // The blur spreads the silhouette's edge: more pixels part way, a
  // larger share of the shadow in its fringe.
  EXPECT_GT(softEdge.partial, hardEdge.partial);
  EXPECT_GT(softEdge.partial * (hardEdge.partial + hardEdge.full),
            hardEdge.partial * (softEdge.partial + softEdge.full));
}

}  // namespace
