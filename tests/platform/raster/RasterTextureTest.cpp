// Texture sampling: every texel format the kit's rasters hold, level 0 and
// the smallest mip level, read through drawn pixels; the four mipmap filter
// modes between two levels; fog up to the driver's far fog plane.
#include <cstring>

#include "RasterFixture.h"
#include "RasterTexture.h"

namespace {

// Texel colours whose channels survive every format exactly (multiples of
// eight for five-bit channels); level 1 and level 2 in colours of their own.
const RwRGBA kLevel0[4] = {{248, 0, 0, 255}, {0, 248, 0, 255}, {0, 0, 248, 255}, {248, 248, 248, 255}};
const RwRGBA kLevel1{64, 128, 192, 255};
const RwRGBA kLevel2{200, 96, 8, 255};

struct FormatCase {
  const char* name;
  int format;
  bool grey;  // LUM8: the texel's grey
};

RwRGBA expectedTexel(const FormatCase& c, RwRGBA t) {
  if (!c.grey) return t;
  return RwRGBA{t.red, t.red, t.red, 255};
}

TEST_F(RasterKit, EveryTexelFormatSamplesItsLevels) {
  const FormatCase cases[] = {
      {"8888", rwRASTERFORMAT8888, false},
      {"888", rwRASTERFORMAT888, false},
      {"1555", rwRASTERFORMAT1555, false},
      {"PAL4 with an 8888 palette", rwRASTERFORMATPAL4 | rwRASTERFORMAT8888, false},
      {"PAL8 with an 8888 palette", rwRASTERFORMATPAL8 | rwRASTERFORMAT8888, false},
      {"PAL8 with a 1555 palette", rwRASTERFORMATPAL8 | rwRASTERFORMAT1555, false},
      {"LUM8", rwRASTERFORMATLUM8, true},
  };
  RwCamera* camera = makeCamera(4, 2, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  for (const FormatCase& c : cases) {
    // 4 x 2 with levels 2 x 1 and 1 x 1.
    RwRaster* raster = makeTexture(4, 2, c.format | rwRASTERFORMATMIPMAP, [&](int x, int y, int level) {
      if (c.grey) return level == 0 ? RwRGBA{static_cast<RwUInt8>(40 + 50 * (x + 2 * y)), 0, 0, 255}
                                    : RwRGBA{static_cast<RwUInt8>(level == 1 ? 77 : 33), 0, 0, 255};
      return level == 0 ? kLevel0[(x + 2 * y) % 4] : level == 1 ? kLevel1 : kLevel2;
    });
    ASSERT_NE(raster, nullptr) << c.name;
    ASSERT_EQ(RwRasterGetNumLevels(raster), 3) << c.name;
    for (int far = 0; far < 2; ++far) {
      // Near: rhw 1 (depth 1, level of detail 0 with K 0): level 0, texel
      // for pixel. Far: rhw 1/4 (depth 4, level of detail 2): level 2.
      const float rhw = far ? 0.25f : 1.0f;
      const RwRGBA white{255, 255, 255, 255};
      rastertest::Image image = render(camera, RwRGBA{0, 0, 0, 255}, [&] {
        state(rwRENDERSTATETEXTURERASTER, reinterpret_cast<uintptr_t>(raster));
        state(rwRENDERSTATETEXTUREFILTER, rwFILTERMIPNEAREST);
        im2d({v2(0, 0, white, 0.5f, rhw, 0, 0), v2(4, 0, white, 0.5f, rhw, 1, 0), v2(4, 2, white, 0.5f, rhw, 1, 1),
              v2(0, 2, white, 0.5f, rhw, 0, 1)},
             rwPRIMTYPETRIFAN);
      });
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
          RwRGBA want;
          if (c.grey)
            want = far ? RwRGBA{33, 33, 33, 255} : RwRGBA{static_cast<RwUInt8>(40 + 50 * (x + 2 * y)), 0, 0, 255};
          else
            want = far ? kLevel2 : kLevel0[(x + 2 * y) % 4];
          EXPECT_EQ(pixel(image, x, y), expectedTexel(c, want)) << c.name << (far ? " far" : " near") << " at " << x << ", " << y;
        }
    }
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
    RwRasterDestroy(raster);
  }
  destroyCamera(camera);
}

TEST(RasterTexture, MipmapFilterModesBetweenTwoLevels) {
  using namespace rwraster;
  static const uint8_t red[4 * 4] = {200, 0, 0, 255, 200, 0, 0, 255, 200, 0, 0, 255, 200, 0, 0, 255};
  static const uint8_t blue[4] = {0, 0, 200, 255};
  Texture t;
  std::memset(&t, 0, sizeof t);
  t.format = TexelFormat::C8888;
  t.numLevels = 2;
  t.levels[0] = TextureLevel{red, 8, 2, 2, 1, 1};
  t.levels[1] = TextureLevel{blue, 4, 1, 1, 0, 0};
  struct Case {
    bool linear;
    MipMode mip;
    float depth;  // level of detail with K 0: 0.5 at 1.5, 0.25 at 1.25, below 0 at 0.5, 3 at 8
    int wantRed, wantBlue;
  };
  const Case cases[] = {
      {false, MipMode::Nearest, 1.5f, 0, 200},    // rounds to level 1
      {false, MipMode::Nearest, 1.25f, 200, 0},   // rounds to level 0
      {false, MipMode::Linear, 1.5f, 100, 100},   // eight sixteenths of each
      {false, MipMode::Linear, 1.25f, 150, 50},   // four sixteenths of level 1
      {true, MipMode::Nearest, 1.5f, 0, 200},
      {true, MipMode::Linear, 1.25f, 150, 50},
      {true, MipMode::Linear, 0.5f, 200, 0},      // magnified: level 0
      {true, MipMode::Linear, 8.0f, 0, 200},      // past the last level
  };
  for (const Case& c : cases) {
    t.sampler = Sampler{c.linear, c.linear, c.mip, Address::Wrap, Address::Wrap, Texel{0, 0, 0, 0}, 1, 0.0f};
    const Texel texel = sample(t, 0.25f, 0.5f, c.depth);
    EXPECT_EQ(texel.r, c.wantRed) << int(c.mip) << " linear " << c.linear << " depth " << c.depth;
    EXPECT_EQ(texel.b, c.wantBlue) << int(c.mip) << " linear " << c.linear << " depth " << c.depth;
  }
  // K moves the level of detail: K -1 at depth 1.5 gives -0.5, level 0.
  t.sampler = Sampler{false, false, MipMode::Nearest, Address::Wrap, Address::Wrap, Texel{0, 0, 0, 0}, 1, -1.0f};
  EXPECT_EQ(sample(t, 0.25f, 0.5f, 1.5f).r, 200);
}

// Fog ends at the driver's far fog plane when it is set, else at the
// camera's far plane.
TEST_F(RasterKit, FogEndsAtTheDriversFarFogPlane) {
  RwCamera* camera = makeCamera(4, 4, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
  RwCameraSetFogDistance(camera, 10.0f);
  RwCameraSetFarClipPlane(camera, 1000.0f);
  auto drawWall = [&](float farFog) {
    return render(camera, RwRGBA{0, 0, 0, 255}, [&] {
      state(rwRENDERSTATEFOGENABLE, TRUE);
      state(rwRENDERSTATEFOGCOLOR, 0xff000000);
      uint32_t bits;
      std::memcpy(&bits, &farFog, sizeof bits);
      skyState(rpSKYRENDERSTATEFARFOGPLANE, farFog > 0.0f ? bits : 0);
      const RwRGBA white{255, 255, 255, 255};
      im3d({v3(-500, -500, -100, white), v3(500, -500, -100, white), v3(500, 500, -100, white),
            v3(-500, 500, -100, white)},
           rwPRIMTYPETRIFAN);
    });
  };
  // Far plane 1000: F = 255 * 900 / 990 = 231.8 -> 232; 232 * 255 >> 8 = 231.
  EXPECT_EQ(pixel(drawWall(0.0f), 1, 1).red, 231);
  // Far fog plane 100: the wall is at it, F = 0: the fog colour.
  EXPECT_EQ(pixel(drawWall(100.0f), 1, 1).red, 0);
  // Far fog plane 200: F = 255 * 100 / 190 = 134.2 -> 134; 134 * 255 >> 8 = 133.
  EXPECT_EQ(pixel(drawWall(200.0f), 1, 1).red, 133);
  destroyCamera(camera);
}

}  // namespace
