// The rasterising device's faster paths draw the bytes of its general pixel
// pipeline: spans drawn four pixels at a time for the common states, the
// tiles shared out among threads. Each scene is drawn by a device that
// takes every pixel through the general pipeline one at a time (the
// reference), then by the device as it runs, on one thread and on several;
// colour and depth bytes must be the same.
#include <string>
#include <vector>

#include "LayerScene.h"
#include "RasterFixture.h"
#include "StressScene.h"

namespace {

// The benchmark's eight layers: each one changes the picture (so all eight
// are shaded), and one frame after another (the second rejecting the first
// seven layers against the depth the first left) draws the same bytes on
// one thread, on eight and through the reference.
TEST_F(RasterKit, TheBenchmarkLayersDrawTheSameBytesOnOneAndEightThreads) {
  rastertest::LayerScene scene;
  const std::vector<int> changed = scene.changedByEachLayer();
  ASSERT_EQ(changed.size(), 8u);
  for (size_t layer = 0; layer < changed.size(); ++layer)
    EXPECT_GT(changed[layer], rastertest::LayerScene::kWidth * rastertest::LayerScene::kHeight * 9 / 10)
        << "layer " << layer;

  auto twoFrames = [&] {
    std::vector<uint8_t> bytes;
    for (const bool keepZ : {false, true}) {
      scene.draw(rastertest::LayerScene::kLayers, keepZ, !keepZ);
      const std::vector<uint8_t> frame = scene.bytes();
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
  };
  useDevice(1, false, true);
  const std::vector<uint8_t> reference = twoFrames();
  useDevice(1);
  EXPECT_TRUE(twoFrames() == reference) << "one thread";
  useDevice(8);
  EXPECT_TRUE(twoFrames() == reference) << "eight threads";
}

// Seeded scenes of every target, texture, blend, fog, dither, depth and
// alpha-test state (StressScene.h).
TEST_F(RasterKit, SpansDrawWhatThePixelPipelineDraws) {
  constexpr uint32_t kScenes = 150;
  std::vector<std::vector<uint8_t>> reference;
  useDevice(1, false, true);
  for (uint32_t seed = 1; seed <= kScenes; ++seed) reference.push_back(rastertest::drawStressScene(seed));
  for (const int threads : {1, 8}) {
    useDevice(threads);
    for (uint32_t seed = 1; seed <= kScenes; ++seed) {
      const std::vector<uint8_t> bytes = rastertest::drawStressScene(seed);
      ASSERT_FALSE(bytes.empty());
      EXPECT_TRUE(bytes == reference[seed - 1]) << "scene " << seed << " on " << threads << " threads";
    }
  }
}

}  // namespace
