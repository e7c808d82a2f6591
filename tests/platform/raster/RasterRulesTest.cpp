// The console's pixel arithmetic against values worked by hand: blending of
// every pair the game uses (and the nearest forms of the others), texture
// modulation, fog, dither offsets, the colour and 16-bit conversions, texel
// addressing and filtering weights, the level of detail; then the same
// blends drawn and read back through a raster lock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RasterFixture.h"
#include "RasterRules.h"
#include "RasterTexture.h"

namespace {

using namespace rwraster;

struct BlendCase {
  uint32_t src, dest;  // RwBlendFunction values, or others
  int cs, cd, kitAlpha, destAlpha128, want;
};

TEST(RasterRules, BlendPairsWorkedByHand) {
  const BlendCase cases[] = {
      // Source alpha over: (Cs - Cd) * As / 128 + Cd.
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 200, 100, 255, 0, 200},
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 200, 100, 128, 0, 150},
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 200, 100, 64, 0, 125},   // As 32: 100 * 32 / 128 = 25
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 200, 100, 192, 0, 175},  // As 96: 75
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 200, 100, 0, 0, 100},
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 100, 200, 128, 0, 150},  // (-100 * 64) >> 7 = -50
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 100, 201, 128, 0, 150},  // -101 * 64 / 128 = -50.5 -> -51
      // Additive: Cs * As / 128 + Cd, saturating.
      {rwBLENDSRCALPHA, rwBLENDONE, 200, 100, 255, 0, 300},
      {rwBLENDSRCALPHA, rwBLENDONE, 200, 100, 128, 0, 200},
      // Shadow darkening: Cd - Cd * As / 128 (strength 0.6: alpha 153, As 77).
      {rwBLENDZERO, rwBLENDINVSRCALPHA, 0, 100, 153, 0, 39},  // (-100 * 77) >> 7 = -61
      {rwBLENDZERO, rwBLENDINVSRCALPHA, 0, 100, 255, 0, 0},
      {rwBLENDZERO, rwBLENDINVSRCALPHA, 0, 100, 0, 0, 100},
      // Inverted shadow: Cd * As / 128.
      {rwBLENDZERO, rwBLENDSRCALPHA, 0, 100, 128, 0, 50},
      {rwBLENDZERO, rwBLENDSRCALPHA, 0, 100, 153, 0, 60},  // 7700 >> 7
      // Opaque: Cs whatever the alpha.
      {rwBLENDONE, rwBLENDZERO, 200, 100, 0, 0, 200},
      {rwBLENDONE, rwBLENDZERO, 200, 100, 128, 0, 200},
      // Pairs without a console form of their own.
      {rwBLENDONE, rwBLENDONE, 200, 100, 0, 0, 300},
      {rwBLENDZERO, rwBLENDZERO, 200, 100, 255, 0, 0},
      {rwBLENDZERO, rwBLENDONE, 200, 100, 255, 0, 100},
      {rwBLENDSRCCOLOR, rwBLENDINVSRCCOLOR, 200, 100, 128, 0, 150},       // as source alpha
      {rwBLENDDESTALPHA, rwBLENDINVDESTALPHA, 200, 100, 255, 128, 200},   // over by Ad
      {rwBLENDDESTALPHA, rwBLENDINVDESTALPHA, 200, 100, 255, 0, 100},
      {rwBLENDONE, rwBLENDINVSRCALPHA, 200, 100, 128, 0, 150},            // drawn as alpha over
      {0, 99, 200, 100, 128, 0, 150},  // unknown values: the defaults
  };
  for (const BlendCase& c : cases) {
    const BlendForm f = blendForm(c.src, c.dest);
    EXPECT_EQ(blendChannel(f, c.cs, c.cd, toConsole(c.kitAlpha), c.destAlpha128), c.want)
        << c.src << "/" << c.dest << " Cs " << c.cs << " Cd " << c.cd << " alpha " << c.kitAlpha;
  }
  EXPECT_EQ(clamp255(300), 255);
  EXPECT_EQ(clamp255(-3), 0);
}

TEST(RasterRules, ColourModulationFogDitherAndConversions) {
  // 0-255 to 0-128.
  const int kit[] = {0, 1, 127, 128, 200, 254, 255};
  const int console[] = {0, 1, 64, 64, 100, 127, 128};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(toConsole(kit[i]), console[i]) << kit[i];
  EXPECT_EQ(fromConsoleAlpha(128), 255);
  EXPECT_EQ(fromConsoleAlpha(64), 128);
  EXPECT_EQ(fromConsoleAlpha(0), 0);

  // Modulation by a console vertex colour: Ct * Cv / 128.
  EXPECT_EQ(modulate(200, toConsole(255)), 200);
  EXPECT_EQ(modulate(200, toConsole(128)), 100);
  EXPECT_EQ(modulate(255, toConsole(200)), 199);  // 255 * 100 / 128 = 199.2
  EXPECT_EQ(modulateAlpha(128, 77), 77);
  EXPECT_EQ(modulateAlpha(64, 64), 32);

  // Fog: C = (F * C + (255 - F) * fog) / 256.
  EXPECT_EQ(fog(200, 255, 100), 199);
  EXPECT_EQ(fog(200, 0, 100), 99);
  EXPECT_EQ(fog(200, 128, 100), 149);  // (25600 + 12700) >> 8
  // Level 1's fog: 570 to 10000.
  EXPECT_EQ(fogFactor(100.0f, 570.0f, 10000.0f), 255);
  EXPECT_EQ(fogFactor(570.0f, 570.0f, 10000.0f), 255);
  EXPECT_EQ(fogFactor(5285.0f, 570.0f, 10000.0f), 128);  // 127.5 rounds up
  EXPECT_EQ(fogFactor(9000.0f, 570.0f, 10000.0f), 27);   // 255 * 1000 / 9430 = 27.04
  EXPECT_EQ(fogFactor(10000.0f, 570.0f, 10000.0f), 0);
  EXPECT_EQ(fogFactor(20000.0f, 570.0f, 10000.0f), 0);
  EXPECT_EQ(fogFactor(601.0f, 600.0f, 600.0f), 0);  // far plane before the fog: no band
  // Distances whose differences leave the float range: no undefined
  // conversion, the band's near end.
  const float big = std::ldexp(1.0f, 127);                  // far - near = 2^128 overflows
  EXPECT_EQ(fogFactor(0.0f, -big, big), 128);                // 255 * 2^127 / 2^128 = 127.5
  EXPECT_EQ(fogFactor(-big / 2, -big, big), 191);            // 255 * 1.5 / 2 = 191.25

  // Dither offsets of the standard matrix (rows -4 2 -3 3 / 0 -2 1 -1 /
  // -3 3 -4 2 / 1 -1 0 -2), repeating every four pixels.
  const uint64_t standard = 0x6071243571603524ull;
  const int rows[4][4] = {{-4, 2, -3, 3}, {0, -2, 1, -1}, {-3, 3, -4, 2}, {1, -1, 0, -2}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(ditherOffset(standard, x, y), rows[y & 3][x & 3]) << x << ", " << y;
      EXPECT_EQ(ditherOffset(0, x, y), 0);
    }

  // 1555: red in the low bits, the alpha bit only for an opaque alpha.
  EXPECT_EQ(pack1555(200, 100, 255, 128), 25 | 12 << 5 | 31 << 10 | 0x8000);
  EXPECT_EQ(pack1555(200, 100, 255, 127), 25 | 12 << 5 | 31 << 10);
  EXPECT_EQ(show5(31), 255);
  EXPECT_EQ(show5(25), 206);
  EXPECT_EQ(show5(0), 0);
}

TEST(RasterRules, TexelAddressingFilteringAndLevelOfDetail) {
  struct AddressCase {
    Address mode;
    int i, want;
  };
  const AddressCase cases[] = {
      {Address::Wrap, -1, 7},   {Address::Wrap, 8, 0},      {Address::Wrap, 17, 1},    {Address::Mirror, -1, 0},
      {Address::Mirror, 8, 7},  {Address::Mirror, 15, 0},   {Address::Mirror, 16, 0},  {Address::Mirror, -8, 7},
      {Address::Mirror, -9, 7}, {Address::Clamp, -5, 0},    {Address::Clamp, 9, 7},    {Address::Border, -1, -1},
      {Address::Border, 8, -1}, {Address::Border, 3, 3},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(addressIndex(c.i, 8, 7, c.mode), c.want) << int(c.mode) << " " << c.i;
    EXPECT_EQ(addressIndex(c.i, 8, -1, c.mode), c.want) << int(c.mode) << " " << c.i << " (not a power of two)";
  }
  EXPECT_EQ(addressIndex(-1, 6, -1, Address::Wrap), 5);
  EXPECT_EQ(addressIndex(13, 6, -1, Address::Mirror), 1);  // 0..5, 5..0, 0, 1

  // A 2 x 1 texture of grey 0 and 160, 8888.
  static const uint8_t pixels[8] = {0, 0, 0, 255, 160, 160, 160, 255};
  Texture t;
  std::memset(&t, 0, sizeof t);
  t.format = TexelFormat::C8888;
  t.numLevels = 1;
  t.levels[0] = TextureLevel{pixels, 8, 2, 1, 1, 0};
  t.sampler = Sampler{true, true, MipMode::None, Address::Clamp, Address::Clamp, Texel{0, 0, 0, 0}, 0, 0.0f};
  EXPECT_EQ(sample(t, 0.5f, 0.5f, 1.0f).r, 80);     // halfway between the centres: weights 8 and 8 of 16
  EXPECT_EQ(sample(t, 0.25f, 0.5f, 1.0f).r, 0);     // on the first centre
  EXPECT_EQ(sample(t, 0.375f, 0.5f, 1.0f).r, 40);   // a quarter of the way: 4 / 16
  EXPECT_EQ(sample(t, 0.40625f, 0.5f, 1.0f).r, 50); // 5 / 16 of 160
  EXPECT_EQ(sample(t, 0.5f, 0.5f, 1.0f).a, 128);
  t.sampler.magLinear = t.sampler.minLinear = false;
  EXPECT_EQ(sample(t, 0.49f, 0.5f, 1.0f).r, 0);
  EXPECT_EQ(sample(t, 0.5f, 0.5f, 1.0f).r, 160);

  // The level of detail: log2 of the depth read from the float (exponent
  // plus mantissa) plus K.
  EXPECT_EQ(levelOfDetail(1024.0f, -10.0f), 0.0f);
  EXPECT_EQ(levelOfDetail(2048.0f, -10.0f), 1.0f);
  EXPECT_EQ(levelOfDetail(1536.0f, -10.0f), 0.5f);
  EXPECT_EQ(levelOfDetail(100.0f, -2.0f), 4.5625f);  // 100 = 64 * 1.5625
}

// The same pairs drawn into 32-bit and 16-bit rasters and read back with a
// raster lock.
TEST_F(RasterKit, BlendsReadBackThroughALock) {
  struct Drawn {
    RwBlendFunction src, dest;
    RwUInt8 kitAlpha;
    int want32;
    int want16;  // five bits, over the 16-bit destination 96 (100 stored as 12), dithering off
  };
  const Drawn cases[] = {
      {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 255, 200, 25}, {rwBLENDSRCALPHA, rwBLENDINVSRCALPHA, 128, 150, 18},
      {rwBLENDSRCALPHA, rwBLENDONE, 255, 255, 31},        {rwBLENDZERO, rwBLENDINVSRCALPHA, 153, 39, 4},
      {rwBLENDONE, rwBLENDZERO, 0, 200, 25},
  };
  for (int depth : {32, 16}) {
    RwCamera* camera = makeCamera(8, 8, rwPERSPECTIVE, depth, depth == 32 ? rwRASTERFORMAT8888 : rwRASTERFORMAT1555);
    for (const Drawn& c : cases) {
      skyState(rpSKYRENDERSTATEDITHER, 0);
      // The destination: 100 (in 16 bits stored as 12 and read back as 96).
      const RwRGBA grey{100, 100, 100, 255};
      render(camera, grey, [&] {
        state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
        state(rwRENDERSTATESRCBLEND, c.src);
        state(rwRENDERSTATEDESTBLEND, c.dest);
        rect2d(0, 0, 8, 8, RwRGBA{200, 200, 200, c.kitAlpha});
      });
      RwRaster* raster = RwCameraGetRaster(camera);
      const RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKREAD);
      ASSERT_NE(p, nullptr);
      if (depth == 32) {
        EXPECT_EQ(p[0], c.want32) << c.src << "/" << c.dest << " alpha " << int(c.kitAlpha);
      } else {
        EXPECT_EQ(p[0] & 31, c.want16) << c.src << "/" << c.dest << " alpha " << int(c.kitAlpha);
      }
      RwRasterUnlock(raster);
    }
    destroyCamera(camera);
  }
}

}  // namespace
