// The old build's shadow: its settings, its rasters (32-bit camera
// textures, half size for the resampling), the immediate-mode quad it draws
// with, and the smoothing of the raster by resampling and blur passes, as
// the draw list records them and as the rasterising device draws them.
//
// Worked by hand for the pixel tests: the quads the smoothing draws span
// the raster, (0, 0) to (size, size), with texture coordinates 0 to 1 (plus
// the offset); this kit samples pixel i at its centre i + 0.5, so it takes
// the texture at i + 0.5 texels (plus offset x size), and bilinear
// filtering mixes the two texels whose centres (j + 0.5) lie round that
// point. So
// - the resampling (offset 0) of a 2n texture into n pixels: pixel i at
//   texel position 2i + 1, between texels 2i and 2i + 1 (and likewise
//   across rows): the mean of the 2 x 2 block;
// - a blur pass: +half a texel samples between texels i and i + 1, the way
//   back -half a texel between i - 1 and i: the kernel (1, 2, 1) / 4 along
//   each axis, so a lone bright column of 255 becomes 63.75, 127.5, 63.75.
// The filter weighs in sixteenths of a texel and the two triangles of a
// quad interpolate their coordinates apart, so a result may stand up to a
// sixteenth of the texels' spread off the exact mean (kWeightStep: 9 of
// 255 over a blur pass's two draws).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HostFault.h"
#include "RWDeviceLayer.h"
#include "Shadow.h"
#include "ShadowCaster.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwimmediate.h"
#include "rwworld.h"

namespace {

constexpr double kWeightStep = 9.0;

// A 32-bit camera-texture raster filled by `texel(x, y)` (grey, opaque).
template <class F>
RwRaster* greyRaster(int size, F texel) {
  RwRaster* r = RwRasterCreate(size, size, 32, rwRASTERTYPECAMERATEXTURE | rwRASTERFORMAT8888);
  RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
  const int stride = RwRasterGetStride(r);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      RwUInt8* t = p + y * stride + x * 4;
      t[0] = t[1] = t[2] = static_cast<RwUInt8>(texel(x, y));
      t[3] = 255;
    }
  RwRasterUnlock(r);
  return r;
}

// The red channel of every pixel, row by row.
std::vector<int> reds(RwRaster* r) {
  std::vector<int> out;
  const int size = RwRasterGetWidth(r);
  RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKREAD);
  const int stride = RwRasterGetStride(r);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.push_back(p[y * stride + x * 4]);
  RwRasterUnlock(r);
  return out;
}

// An image-processing camera as the shadow makes one.
RwCamera* processingCamera(Shadow& shadow, int size) { return shadow.ShadowCameraCreate(size); }

class OldShadow : public RWDeviceLayer {
 protected:
  const rwhost::RecorderDevice::Frame& drawn() { return rwhost::recorder().current(); }
  // The Im2D draws recorded so far.
  std::vector<const rwhost::RecorderDevice::Record*> quads() {
    std::vector<const rwhost::RecorderDevice::Record*> out;
    for (const auto& r : drawn().records)
      if (r.op == rwhost::RecorderDevice::Op::Im2D) out.push_back(&r);
    return out;
  }
};

TEST_F(OldShadow, ANullActorLeavesTheShadowAsConstructed) {
  Shadow shadow;
  shadow.Init(nullptr, 4, 200.0f, 0.5f, 1);
  EXPECT_FLOAT_EQ(shadow.ShadowStrength, 0.4f);
  EXPECT_FLOAT_EQ(shadow.ShadowZoneRadius, 150.0f);
  EXPECT_EQ(shadow.ShadowResolutionIndex, 7);
  EXPECT_EQ(shadow.ShadowEnabled, 1);
  EXPECT_EQ(shadow.ShadowBlur, 1);
  EXPECT_EQ(shadow.ShadowAA, 0);
  EXPECT_EQ(shadow.ShadowFade, 0);
  EXPECT_EQ(shadow.m_ShadowClump, nullptr);
  EXPECT_FALSE(shadow.isSetUp());
}

TEST_F(OldShadow, TheRastersAreCameraTexturesOfTheResolutionAndHalfItWithAntiAliasing) {
  start();
  ShadowCaster caster;
  struct Row {
    int index, aa;
    int camera, aaRaster, temp;  // widths; 0: none
  };
  const Row rows[] = {{4, 1, 16, 8, 8}, {4, 0, 16, 0, 16}, {7, 0, 128, 0, 128}, {7, 1, 128, 64, 64}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.index << " AA " << row.aa);
    Shadow shadow;
    shadow.ShadowAA = row.aa;
    shadow.InitFromClump(caster.clump, caster.light, row.index, 200.0f, 0.5f, 1);
    EXPECT_EQ(Shadow::m_DirectionalLight, caster.light);
    shadow.UpdateShadow();  // sets up
    ASSERT_TRUE(shadow.isSetUp());
    for (RwRaster* r : {shadow.ShadowCameraRaster, shadow.ShadowRasterAA, shadow.ShadowRasterTemp}) {
      if (!r) continue;
      EXPECT_EQ(RwRasterGetType(r) | RwRasterGetFormat(r), 0x505);
      EXPECT_EQ(RwRasterGetDepth(r), 32);
    }
    EXPECT_EQ(RwRasterGetWidth(shadow.ShadowCameraRaster), row.camera);
    EXPECT_EQ(shadow.ShadowRasterAA ? RwRasterGetWidth(shadow.ShadowRasterAA) : 0, row.aaRaster);
    EXPECT_EQ(RwRasterGetWidth(shadow.ShadowRasterTemp), row.temp);
    EXPECT_EQ(RwRasterGetWidth(RwCameraGetZRaster(shadow.ShadowIPCamera)), row.temp);
    EXPECT_EQ(RwCameraGetRaster(shadow.ShadowCamera), shadow.ShadowCameraRaster);
    // The next update renders, smooths and chooses the raster to project.
    shadow.UpdateShadow();
    EXPECT_EQ(shadow.ShadowRenderRaster, row.aa ? shadow.ShadowRasterAA : shadow.ShadowCameraRaster);
    shadow.DestroyShadow();
    EXPECT_FALSE(shadow.isSetUp());
    EXPECT_EQ(shadow.ShadowIPCamera, nullptr);
    EXPECT_EQ(shadow.ShadowRasterTemp, nullptr);
  }
  // The light's owner lets it go: no shadow sets up from it any more.
  Shadow::forgetLight(caster.light);
  EXPECT_EQ(Shadow::m_DirectionalLight, nullptr);
}

TEST_F(OldShadow, TheQuadIsAStripOfFourWhiteVerticesWithShiftedCoordinates) {
  start();
  Shadow shadow;
  RwCamera* camera = processingCamera(shadow, 16);
  RwRaster* target = greyRaster(16, [](int, int) { return 0; });
  RwCameraSetRaster(camera, target);
  rwhost::recorder().reset();
  for (const float offset : {0.5f / 16, -0.5f / 16}) {
    SCOPED_TRACE(offset);
    rwhost::recorder().reset();
    ASSERT_TRUE(RwCameraBeginUpdate(camera));
    EXPECT_TRUE(Shadow::Im2DRenderQuad(-0.5f, -0.5f, 15.5f, 15.5f, 1.0f, 0.25f, offset));
    RwCameraEndUpdate(camera);
    const auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->primType, rwPRIMTYPETRISTRIP);
    ASSERT_EQ(q[0]->count, 4u);
    const float expected[4][4] = {{-0.5f, -0.5f, offset, offset},
                                  {-0.5f, 15.5f, offset, 1.0f + offset},
                                  {15.5f, -0.5f, 1.0f + offset, offset},
                                  {15.5f, 15.5f, 1.0f + offset, 1.0f + offset}};
    for (int i = 0; i < 4; ++i) {
      const RwIm2DVertex& v = drawn().im2d[q[0]->first + i];
      EXPECT_EQ(v.x, expected[i][0]) << i;
      EXPECT_EQ(v.y, expected[i][1]) << i;
      EXPECT_EQ(v.u, expected[i][2]) << i;
      EXPECT_EQ(v.v, expected[i][3]) << i;
      EXPECT_EQ(v.z, 1.0f) << i;
      EXPECT_EQ(v.rhw, 0.25f) << i;
      EXPECT_EQ(v.emissiveColor, 0xFFFFFFFFu) << i;
    }
  }
  RwCameraSetRaster(camera, nullptr);
  shadow.ShadowCameraDestroy(camera);
  RwRasterDestroy(target);
}

TEST_F(OldShadow, ABlurPassDrawsThereAndBackWithTheReplacingStates) {
  start();
  Shadow shadow;
  RwCamera* camera = processingCamera(shadow, 16);
  RwRaster* raster = greyRaster(16, [](int, int) { return 10; });
  RwRaster* temp = greyRaster(16, [](int, int) { return 20; });
  rwhost::recorder().reset();
  EXPECT_TRUE(Shadow::ShadowRasterBlur(raster, temp, camera, 2));
  const auto q = quads();
  ASSERT_EQ(q.size(), 4u);
  for (size_t i = 0; i < q.size(); ++i) {
    SCOPED_TRACE(i);
    const rwhost::RenderStates& s = drawn().states[q[i]->states];
    const bool there = i % 2 == 0;
    EXPECT_EQ(s.textureRaster, there ? raster : temp);
    EXPECT_EQ(drawn().im2d[q[i]->first].u, there ? 0.5f / 16 : -0.5f / 16);
    EXPECT_EQ(s.values[rwRENDERSTATESRCBLEND], static_cast<RwUInt32>(rwBLENDONE));
    EXPECT_EQ(s.values[rwRENDERSTATEDESTBLEND], static_cast<RwUInt32>(rwBLENDZERO));
    EXPECT_EQ(s.values[rwRENDERSTATEZTESTENABLE], 0u);
    EXPECT_EQ(s.values[rwRENDERSTATETEXTUREFILTER], static_cast<RwUInt32>(rwFILTERLINEAR));
    EXPECT_EQ(drawn().im2d[q[i]->first].z, RwIm2DGetFarScreenZ());
    EXPECT_EQ(drawn().im2d[q[i]->first].rhw, 1.0f / RwCameraGetFarClipPlane(camera));
  }
  // Left as every other draw expects them, the camera without a raster.
  RwUInt32 v = 0;
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &v);
  EXPECT_EQ(v, 1u);
  RwRenderStateGet(rwRENDERSTATESRCBLEND, &v);
  EXPECT_EQ(v, static_cast<RwUInt32>(rwBLENDSRCALPHA));
  RwRenderStateGet(rwRENDERSTATEDESTBLEND, &v);
  EXPECT_EQ(v, static_cast<RwUInt32>(rwBLENDINVSRCALPHA));
  EXPECT_EQ(RwCameraGetRaster(camera), nullptr);

  // Zero passes draw nothing.
  rwhost::recorder().reset();
  EXPECT_TRUE(Shadow::ShadowRasterBlur(raster, temp, camera, 0));
  EXPECT_TRUE(quads().empty());
  EXPECT_EQ(RwCameraGetRaster(camera), nullptr);

  // A first half that cannot begin: the second still draws from the
  // temporary raster.
  rwhost::recorder().reset();
  host::faultArm("RwCameraBeginUpdate", 1);
  EXPECT_TRUE(Shadow::ShadowRasterBlur(raster, temp, camera, 1));
  const auto second = quads();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(drawn().states[second[0]->states].textureRaster, temp);
  EXPECT_EQ(drawn().im2d[second[0]->first].u, -0.5f / 16);
  shadow.ShadowCameraDestroy(camera);
  RwRasterDestroy(raster);
  RwRasterDestroy(temp);
}

TEST_F(OldShadow, TheResampleIsTheMeanOfEachTwoByTwoBlock) {
  useDevice(1);
  start();
  Shadow shadow;
  RwCamera* camera = processingCamera(shadow, 8);
  // Each 2 x 2 block holds 0, 40, 80 and 120 (mean 60) over a base of 0
  // or 100 in a checkerboard of blocks: a block read a texel off would mix
  // in its neighbours' bases.
  RwRaster* source = greyRaster(16, [](int x, int y) { return ((x / 2 + y / 2) % 2 ? 100 : 0) + x % 2 * 40 + y % 2 * 80; });
  RwRaster* half = greyRaster(8, [](int, int) { return 7; });
  EXPECT_TRUE(Shadow::ShadowRasterResample(half, source, camera));
  m_device->finish();
  EXPECT_EQ(RwCameraGetRaster(camera), nullptr);
  const std::vector<int> means = reds(half);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(means[static_cast<size_t>(j * 8 + i)], ((i + j) % 2 ? 100 : 0) + 60, kWeightStep) << i << ", " << j;
  shadow.ShadowCameraDestroy(camera);
  RwRasterDestroy(source);
  RwRasterDestroy(half);
}

TEST_F(OldShadow, ABlurPassSpreadsAColumnOverItsNeighboursAndZeroPassesLeaveIt) {
  useDevice(1);
  start();
  Shadow shadow;
  RwCamera* camera = processingCamera(shadow, 16);
  auto column = [](int x, int) { return x == 8 ? 255 : 0; };
  RwRaster* raster = greyRaster(16, column);
  RwRaster* temp = greyRaster(16, [](int, int) { return 0; });

  EXPECT_TRUE(Shadow::ShadowRasterBlur(raster, temp, camera, 0));
  m_device->finish();
  const RwRaster* unchanged = greyRaster(16, column);
  EXPECT_EQ(reds(raster), reds(const_cast<RwRaster*>(unchanged)));
  RwRasterDestroy(const_cast<RwRaster*>(unchanged));

  EXPECT_TRUE(Shadow::ShadowRasterBlur(raster, temp, camera, 1));
  m_device->finish();
  const std::vector<int> after = reds(raster);
  for (int y = 0; y < 16; ++y) {
    SCOPED_TRACE(y);
    for (int x = 0; x < 16; ++x) {
      const double expected = x == 8 ? 127.5 : (x == 7 || x == 9) ? 63.75 : 0.0;
      EXPECT_NEAR(after[static_cast<size_t>(y * 16 + x)], expected, kWeightStep) << x;
    }
  }
  shadow.ShadowCameraDestroy(camera);
  RwRasterDestroy(raster);
  RwRasterDestroy(temp);
}

}  // namespace
