// The particle plug-in drawn by the rasterising device: a fountain of one
// particle atomic (200 particles rising in a 25-degree cone, pulled down by
// the force, growing from 2 to 5 units and turning from yellow to blue
// over their two-second flight), stepped 90 times by 1/30 s and drawn as
// camera-facing quads, against a reviewed golden picture.
#include <gtest/gtest.h>

#include "RasterFixture.h"
#include "rwparticles.h"

namespace {

TEST_F(RasterKit, AParticleFountainIsDrawnAsCameraFacingQuads) {
  RwCamera* camera = makeCamera(128, 128);
  RpMaterial* material = RpMaterialCreate();
  RpAtomic* fountain = RpParticlesAtomicCreate(200, material);
  RpMaterialDestroy(material);
  ASSERT_NE(fountain, nullptr);
  RpParticlesAtomicSetEmitterAngle(fountain, 25.0f);
  RpParticlesAtomicSetEmitterSize(fountain, 4.0f, 4.0f);
  RpParticlesAtomicSetSize(fountain, 2.0f, 3.0f, 1.0f);
  RpParticlesAtomicSetSpeed(fountain, 50.0f, 60.0f, 0.1f);
  RpParticlesAtomicSetFlightTime(fountain, 2.0f);
  const RwRGBA start{255, 220, 60, 255}, end{60, 100, 255, 255};
  RpParticlesAtomicSetColors(fountain, &start, &end);
  const RwV3d force{0.0f, -50.0f, 0.0f};
  RpParticlesAtomicSetForce(fountain, &force);
  const RwV3d at{0.0f, -30.0f, -70.0f};
  RwFrameTranslate(RpAtomicGetFrame(fountain), &at, rwCOMBINEREPLACE);
  for (int step = 0; step < 90; ++step) RpParticlesAtomicUpdate(fountain, 1.0f / 30.0f);
  EXPECT_GT(RpParticlesAtomicGetNumLive(fountain), 150);

  const rastertest::Image image = render(camera, RwRGBA{20, 20, 30, 255}, [&] { RpAtomicRender(fountain); });
  EXPECT_TRUE(rastertest::matchesGolden("rwparticles_fountain", image.rgba.data(), image.width, image.height));

  RwFrame* frame = RpAtomicGetFrame(fountain);
  RpAtomicDestroy(fountain);
  RwFrameDestroy(frame);
  destroyCamera(camera);
}

}  // namespace
