// The rasterising device's faster paths draw the bytes of its general pixel
// pipeline: spans drawn four pixels at a time for the common states, the
// tiles shared out among threads. Each scene is drawn by a device that
// takes every pixel through the general pipeline one at a time (the
// reference), then by the device as it runs, on one thread and on several;
// colour and depth bytes must be the same. A raster read out as RGBA8 eight
// pixels at a time shows the documented expansion.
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

// A 1555 raster read out eight pixels at a time and the rest one by one:
// every five-bit channel c shows as c * 8 + c / 4 (0 -> 0, 1 -> 8, 16 ->
// 132, 31 -> 255), the alpha bit as 255 or 0, and a shown frame is opaque.
TEST_F(RasterKit, ARasterReadOutShowsEachPixelsChannels) {
  RwCamera* camera = makeCamera(13, 2);
  RwRaster* raster = RwCameraGetRaster(camera);
  RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
  ASSERT_NE(p, nullptr);
  const int stride = RwRasterGetStride(raster);
  auto channelAt = [](int x, int y, int shift) { return (x * 5 + y * 11 + shift) % 32; };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 13; ++x) {
      const int v = channelAt(x, y, 0) | (channelAt(x, y, 7) << 5) | (channelAt(x, y, 19) << 10) | ((x + y) % 3 ? 0x8000 : 0);
      p[y * stride + x * 2] = static_cast<RwUInt8>(v);
      p[y * stride + x * 2 + 1] = static_cast<RwUInt8>(v >> 8);
    }
  RwRasterUnlock(raster);
  const int shown[32] = {0,   8,   16,  24,  33,  41,  49,  57,  66,  74,  82,  90,  99,  107, 115, 123,
                         132, 140, 148, 156, 165, 173, 181, 189, 198, 206, 214, 222, 231, 239, 247, 255};
  rwhost::HostVector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(rwraster::rasterRgba(raster, &rgba, &width, &height));
  ASSERT_EQ(width, 13);
  ASSERT_EQ(height, 2);
  RwCameraShowRaster(camera, nullptr, 0);
  const rwraster::Frame frame = device().lastFrame();
  ASSERT_NE(frame.rgba, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 13; ++x) {
      const uint8_t* read = rgba.data() + (y * 13 + x) * 4;
      const uint8_t* show = frame.rgba + (y * 13 + x) * 4;
      const int expected[4] = {shown[channelAt(x, y, 0)], shown[channelAt(x, y, 7)], shown[channelAt(x, y, 19)],
                               (x + y) % 3 ? 255 : 0};
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(read[c], expected[c]) << "pixel " << x << ", " << y << " channel " << c;
        EXPECT_EQ(show[c], c == 3 ? 255 : expected[c]) << "shown pixel " << x << ", " << y << " channel " << c;
      }
    }
  destroyCamera(camera);
}

}  // namespace
