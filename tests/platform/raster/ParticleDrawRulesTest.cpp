// What the particle systems need of the device, read back from a 32-bit
// frame (no five-bit rounding, no dither): a flat-shaded line takes the
// colour of its second vertex along its whole length (a spark's first
// vertex is black), and translucent quads drawn with z writing off all
// blend, whatever their order in depth, additively (source alpha, one) or
// combining (source alpha, inverse source alpha). Expected pixels are the
// blend forms worked by hand: additive Cs x As / 128 + Cd, combining
// (Cs - Cd) x As / 128 + Cd, As the kit alpha mapped to 0-128.
#include <gtest/gtest.h>

#include "RasterFixture.h"

namespace {

const RwRGBA kGrey{40, 40, 40, 255};

void quad(float x0, float y0, float x1, float y1, float z, RwRGBA c) {
  RasterKit::im3d({RasterKit::v3(x0, y0, z, c), RasterKit::v3(x1, y0, z, c), RasterKit::v3(x1, y1, z, c),
                   RasterKit::v3(x0, y1, z, c)},
                  rwPRIMTYPETRIFAN);
}

TEST_F(RasterKit, AFlatLineShowsItsSecondVertexColourFromEndToEnd) {
  for (bool flat : {true, false}) {
    RwCamera* camera = makeCamera(64, 64, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
    const RwRGBA colour{200, 120, 40, 255};
    const rastertest::Image image = render(camera, kGrey, [&] {
      state(rwRENDERSTATESHADEMODE, flat ? rwSHADEMODEFLAT : rwSHADEMODEGOURAUD);
      // A horizontal line across the middle of the picture: from the left
      // (black, drawn first) to the right (the colour).
      im3d({v3(-20.0f, 0.5f, -32.0f, RwRGBA{0, 0, 0, 0}), v3(20.0f, 0.5f, -32.0f, colour)}, rwPRIMTYPEPOLYLINE);
    });
    // Find the row the line took and walk it.
    int row = -1;
    for (int y = 0; y < 64 && row < 0; ++y)
      if (!(pixel(image, 32, y) == kGrey)) row = y;
    ASSERT_GE(row, 0);
    int drawn = 0;
    for (int x = 0; x < 64; ++x) {
      const RwRGBA p = pixel(image, x, row);
      if (p == kGrey) continue;
      ++drawn;
      if (flat) {
        EXPECT_EQ(p, colour) << x;
      }
    }
    EXPECT_GT(drawn, 30);
    if (!flat) {  // Gouraud: dark at the start, bright at the end
      EXPECT_LT(pixel(image, 14, row).red, 60);
      EXPECT_GT(pixel(image, 50, row).red, 150);
    }
    destroyCamera(camera);
  }
}

TEST_F(RasterKit, TranslucentQuadsWithoutDepthWritesAllBlend) {
  struct Case {
    RwBlendFunction destination;
    RwUInt8 alpha;
    RwRGBA near, far, both;  // where only the near, only the far, or both cover
  };
  const Case cases[] = {
      // Additive at full alpha: 40 + 100 each.
      {rwBLENDONE, 255, {140, 40, 40, 255}, {40, 140, 40, 255}, {140, 140, 40, 255}},
      // Additive at alpha 128 (64 of 128): 100 x 64 / 128 = 50.
      {rwBLENDONE, 128, {90, 40, 40, 255}, {40, 90, 40, 255}, {90, 90, 40, 255}},
      // Combining at 128, in submission order: the near quad over grey
      // (red (100 - 40) / 2 + 40 = 70, the others 20), the far one over grey
      // or, in the middle, over the near one (red (0 - 70) / 2 + 70 = 35,
      // green (100 - 20) / 2 + 20 = 60, blue 10).
      {rwBLENDINVSRCALPHA, 128, {70, 20, 20, 255}, {20, 70, 20, 255}, {35, 60, 10, 255}},
  };
  for (const Case& c : cases) {
    RwCamera* camera = makeCamera(64, 64, rwPERSPECTIVE, 32, rwRASTERFORMAT8888);
    const rastertest::Image image = render(camera, kGrey, [&] {
      state(rwRENDERSTATEVERTEXALPHAENABLE, TRUE);
      state(rwRENDERSTATESRCBLEND, rwBLENDSRCALPHA);
      state(rwRENDERSTATEDESTBLEND, c.destination);
      state(rwRENDERSTATEZTESTENABLE, TRUE);
      state(rwRENDERSTATEZWRITEENABLE, FALSE);
      // Near (z -30) left, then far (z -40) right, overlapping in the middle.
      quad(-20.0f, -10.0f, 5.0f, 10.0f, -30.0f, RwRGBA{100, 0, 0, c.alpha});
      quad(-5.0f * 40.0f / 30.0f, -10.0f * 40.0f / 30.0f, 20.0f * 40.0f / 30.0f, 10.0f * 40.0f / 30.0f, -40.0f,
           RwRGBA{0, 100, 0, c.alpha});
    });
    // Pixels: left only near, middle both, right only far.
    const RwRGBA left = pixel(image, 32 - 16, 32), middle = pixel(image, 32, 32), right = pixel(image, 32 + 16, 32);
    EXPECT_EQ(left, c.near) << c.destination << " " << int(c.alpha);
    EXPECT_EQ(right, c.far) << c.destination << " " << int(c.alpha);
    EXPECT_EQ(middle, c.both) << c.destination << " " << int(c.alpha);
    destroyCamera(camera);
  }
}

}  // namespace
