// Projected shadows: set-up, the triangle culling, the vertex buffer's
// batches, the shadow's colours and blending, fading, the dither matrix,
// the common raster's life and the shadow following the main scene's world.
//
// The scene: a directional light looking straight down (at = (0, -1, 0),
// right = (1, 0, 0), up = (0, 0, 1)), a clump whose bounding sphere has its
// centre at the origin and radius 10, so r = 11 and the shadow camera
// stands at (0, 11, 0). A world point p then lies at depth (11 - p.y) / 11,
// u = 0.5 - 0.5 p.x / 11 and v = 0.5 - 0.5 p.z / 11.
#include <optional>
#include <vector>

#include "RWLayerFixture.h"
#include "RWScene.h"
#include "Shadow.h"
#include "ShadowCaster.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwsky.h"
#include "rwworld.h"

namespace {

class ShadowTest : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    start();
    m_caster.emplace();
    m_light = m_caster->light;
    m_clump = m_caster->clump;
  }
  void TearDown() override {
    m_caster.reset();
    RWLayer::TearDown();
  }

  // A world of one sector with the given triangles as the main scene's world.
  RpWorld* world(const std::vector<std::vector<RwV3d>>& triangles) {
    const RwBBox box = {{1000, 1000, 1000}, {-1000, -1000, -1000}};
    RpWorld* w = rwhost::worldCreateWithSectors(&box, 1);
    std::vector<RwV3d> vertices;
    std::vector<RpTriangle> tris;
    for (const auto& t : triangles) {
      const RwUInt16 base = static_cast<RwUInt16>(vertices.size());
      vertices.insert(vertices.end(), t.begin(), t.end());
      tris.push_back({{base, static_cast<RwUInt16>(base + 1), static_cast<RwUInt16>(base + 2)}, 0});
    }
    rwhost::worldSectorSetTriangles(rwhost::worldSector(w, 0), vertices.data(), static_cast<int>(vertices.size()),
                                    tris.data(), static_cast<int>(tris.size()));
    RWWrapper::instance()->CreateWorld(0, w);
    return w;
  }
  // A floor triangle (facing up) at height y around (x, z).
  static std::vector<RwV3d> floor(float y, float x = 0, float z = 0) {
    return {{x - 1, y, z - 1}, {x - 1, y, z + 1}, {x + 1, y, z + 1}};
  }
  // Renders one shadow frame inside an update of the main camera; answers
  // the Im3D draws recorded.
  std::vector<rwhost::RecorderDevice::Record> renderFrame(Shadow& shadow) {
    rwhost::recorder().reset();
    RwCamera* main = scene(0)->getCamera();
    RwCameraBeginUpdate(main);
    shadow.RenderShadow();
    RwCameraEndUpdate(main);
    std::vector<rwhost::RecorderDevice::Record> out;
    for (const auto& r : rwhost::recorder().current().records)
      if (r.op == rwhost::RecorderDevice::Op::Im3D) out.push_back(r);
    return out;
  }
  static int vertices(const std::vector<rwhost::RecorderDevice::Record>& draws) {
    int n = 0;
    for (const auto& d : draws) n += static_cast<int>(d.count);
    return n;
  }
  void setUp(Shadow& shadow, float strength = 0.6f, bool common = false) {
    shadow.InitFromClump(m_clump, m_light, 5, 200.0f, strength, 1, common);
    shadow.UpdateShadow();  // sets up
    shadow.UpdateShadow();  // renders the clump into the raster
  }

  std::optional<ShadowCaster> m_caster;
  RpLight* m_light = nullptr;
  RpClump* m_clump = nullptr;
};

TEST_F(ShadowTest, SetUpPlacesAnOrthographicCameraAlongTheLight) {
  world({});
  Shadow shadow;
  EXPECT_EQ(shadow.ShadowStrength, 0.6f);
  EXPECT_EQ(shadow.ShadowResolutionIndex, 7);
  setUp(shadow);
  ASSERT_TRUE(shadow.isSetUp());
  RwCamera* camera = shadow.getCamera();
  EXPECT_EQ(RwCameraGetProjection(camera), rwPARALLEL);
  EXPECT_FLOAT_EQ(RwCameraGetViewWindow(camera)->x, 11.0f);
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 22.0f);
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.011f);
  EXPECT_FLOAT_EQ(RwFrameGetLTM(RwCameraGetFrame(camera))->pos.y, 11.0f);
  RwRaster* raster = shadow.getRenderRaster();
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(RwRasterGetWidth(raster), 32);
  EXPECT_EQ(RwRasterGetType(raster) | RwRasterGetFormat(raster), 0x105);
  EXPECT_TRUE(rwhost::skyTexCacheLocked(raster));
  EXPECT_EQ(RwRasterGetType(RwCameraGetZRaster(camera)), rwRASTERTYPEZBUFFER);
  EXPECT_EQ(rwhost::cameraWorld(camera), scene(0)->getWorld());

  // Moving the clump moves the camera with it.
  const RwV3d moved = {5, 0, 0};
  RwFrameTranslate(RpClumpGetFrame(m_clump), &moved, rwCOMBINEREPLACE);
  shadow.UpdateShadow();
  EXPECT_FLOAT_EQ(shadow.getWorldSphere().center.x, 5.0f);
  EXPECT_FLOAT_EQ(RwFrameGetLTM(RwCameraGetFrame(camera))->pos.x, 5.0f);
  shadow.DestroyShadow();
  EXPECT_FALSE(shadow.isSetUp());
  EXPECT_EQ(shadow.getCamera(), nullptr);

  // Without a light, or a clump, nothing is ever set up.
  Shadow dark;
  dark.InitFromClump(m_clump, nullptr, 5, 200.0f, 0.6f, 1, false);
  dark.UpdateShadow();
  dark.UpdateShadow();
  EXPECT_FALSE(dark.isSetUp());
  EXPECT_EQ(dark.getCamera(), nullptr);
  EXPECT_TRUE(renderFrame(dark).empty());
}

TEST_F(ShadowTest, TrianglesAreCulledByFacingDepthAndTheViewWindow) {
  // Drawn through ShadowRender with a zone around everything, so that the
  // view-window tests are reached.
  struct Case {
    const char* what;
    std::vector<RwV3d> triangle;
    bool drawn;
  } cases[] = {
      {"floor below the centre", floor(-5), true},
      {"facing away from the light", {{-1, -5, -1}, {1, -5, 1}, {-1, -5, 1}}, false},
      {"edge-on to the light", {{-1, -5, 0}, {1, -5, 0}, {0, -9, 0}}, true},
      {"all corners at depth 1.29", floor(-0.29f * 11.0f), false},
      {"one corner at depth 1.31", {{-1, -0.29f * 11, -1}, {-1, -0.29f * 11, 1}, {1, -0.31f * 11, 1}}, true},
      {"all corners above the camera", floor(12), false},
      {"right of the window (u < 0)", floor(-5, 12.5f), false},
      {"partly in the window", floor(-5, 11.5f), true},
      {"left of the window (u > 1)", floor(-5, -12.5f), false},
      {"beyond the window's top (v > 1)", floor(-5, 0, -12.5f), false},
      {"below the window (v < 0)", floor(-5, 0, 12.5f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RWWrapper::instance()->DestroyWorld(0, false);
    world({c.triangle});
    Shadow shadow;
    setUp(shadow);
    shadow.m_ShadowZone.t.box = {{100, 100, 100}, {-100, -100, -100}};
    rwhost::recorder().reset();
    RwCameraBeginUpdate(scene(0)->getCamera());
    shadow.ShadowRender(shadow.getCamera(), shadow.getRenderRaster(), scene(0)->getWorld(), 0.6f, 0.0f);
    RwCameraEndUpdate(scene(0)->getCamera());
    EXPECT_EQ(rwhost::recorder().current().im3d.size(), c.drawn ? 3u : 0u);
    shadow.DestroyShadow();
  }
  // RenderShadow receives inside the clump's sphere stretched along the
  // light: a floor beside the sphere is not drawn, one far below it is.
  RWWrapper::instance()->DestroyWorld(0, false);
  world({floor(-5, 10.5f + 1.0f), floor(-150)});
  Shadow shadow;
  setUp(shadow);
  EXPECT_EQ(vertices(renderFrame(shadow)), 3);
  const RpIntersection& zone = shadow.getZone();
  EXPECT_FLOAT_EQ(zone.t.box.inf.y, -210.0f);
  EXPECT_FLOAT_EQ(zone.t.box.sup.y, 10.0f);
  EXPECT_FLOAT_EQ(zone.t.box.sup.x, 10.0f);
  shadow.DestroyShadow();
}

TEST_F(ShadowTest, SixHundredTrianglesGoInTwoBatches) {
  std::vector<std::vector<RwV3d>> many;
  for (int i = 0; i < 600; ++i) many.push_back(floor(-5.0f - 0.01f * static_cast<float>(i), 0, 0));
  world(many);
  Shadow shadow;
  setUp(shadow);
  const auto draws = renderFrame(shadow);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].count, 1500u);
  EXPECT_EQ(draws[1].count, 300u);
  EXPECT_EQ(draws[0].primType, rwPRIMTYPETRILIST);
  EXPECT_EQ(Shadow::getFlushCount(), 1);
  shadow.DestroyShadow();
}

TEST_F(ShadowTest, StrengthGivesTheShadeAndTheBlend) {
  struct Case {
    float strength;
    RwUInt32 destBlend;
    RwUInt8 shade;
  } cases[] = {{0.15f, rwBLENDINVSRCALPHA, 38}, {-0.15f, rwBLENDSRCALPHA, 38}, {2.0f, rwBLENDINVSRCALPHA, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    RWWrapper::instance()->DestroyWorld(0, false);
    world({floor(-5)});
    Shadow shadow;
    setUp(shadow, c.strength);
    const auto draws = renderFrame(shadow);
    ASSERT_EQ(draws.size(), 1u);
    const auto& frame = rwhost::recorder().current();
    const rwhost::RenderStates& states = frame.states[draws[0].states];
    EXPECT_EQ(states.values[rwRENDERSTATEDESTBLEND], c.destBlend);
    EXPECT_EQ(states.values[rwRENDERSTATESRCBLEND], static_cast<RwUInt32>(rwBLENDZERO));
    EXPECT_EQ(states.values[rwRENDERSTATETEXTUREADDRESS], static_cast<RwUInt32>(rwTEXTUREADDRESSCLAMP));
    EXPECT_EQ(states.values[rwRENDERSTATETEXTUREFILTER], static_cast<RwUInt32>(rwFILTERLINEAR));
    EXPECT_EQ(states.values[rwRENDERSTATEVERTEXALPHAENABLE], 1u);
    EXPECT_EQ(states.textureRaster, shadow.getRenderRaster());
    EXPECT_EQ(states.dimx, 0u);  // dithering off for the shadow's own triangles
    for (uint32_t i = 0; i < draws[0].count; ++i) {
      const RwIm3DVertex& v = frame.im3d[draws[0].first + i];
      const RwUInt32 s = c.shade;
      EXPECT_EQ(v.color, (s << 24) | (s << 16) | (s << 8) | s);
      EXPECT_FLOAT_EQ(v.objVertex.y, -3.0f);  // lifted 2 along the normal
    }
    // Corner (-1, -5, -1): u = 0.5 + 0.5 / 11, v = 0.5 + 0.5 / 11.
    EXPECT_FLOAT_EQ(frame.im3d[draws[0].first].u, 0.5f + 0.5f / 11.0f);
    // Afterwards: the blend restored, the true clipper off, dithering back.
    RwUInt32 dest = 0, src = 0;
    RwRenderStateGet(rwRENDERSTATEDESTBLEND, &dest);
    RwRenderStateGet(rwRENDERSTATESRCBLEND, &src);
    EXPECT_EQ(dest, static_cast<RwUInt32>(rwBLENDINVSRCALPHA));
    EXPECT_EQ(src, static_cast<RwUInt32>(rwBLENDSRCALPHA));
    EXPECT_FALSE(rwhost::skyTrueTLClipper());
    EXPECT_EQ(rwhost::gsRegister(0x44), 0x6071243571603524ull);
    shadow.DestroyShadow();
  }
}

TEST_F(ShadowTest, FadingDarkensLessWithDepthAndNotAtAll) {
  // With a fade distance of 11, depth = camera z / 22 = (11 - y) / 22: the
  // corners at y = -11, 0 and -6.6 lie at depths 1, 0.5 and 0.8.
  world({{{-1, -11, -1}, {-1, -11 + 22 * 0.5f, 1}, {1, -11 + 22 * 0.5f - 22 * 0.3f, 1}}});
  Shadow shadow;
  setUp(shadow);
  rwhost::recorder().reset();
  RwCameraBeginUpdate(scene(0)->getCamera());
  Shadow::rangeZ = 0.0f;  // let every depth through for this check
  RpIntersection everywhere;
  everywhere.type = rpINTERSECTBOX;
  everywhere.t.box = {{100, 100, 100}, {-100, -100, -100}};
  shadow.m_ShadowZone = everywhere;
  ASSERT_TRUE(shadow.ShadowRender(shadow.getCamera(), shadow.getRenderRaster(), scene(0)->getWorld(), 0.5f, 11.0f));
  Shadow::rangeZ = 1.3f;
  RwCameraEndUpdate(scene(0)->getCamera());
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.im3d.size(), 3u);
  // Depths 1, 0.5 and 0.8 with vertex alpha 127: 0, 127 x 0.75 = 95,
  // 127 x 0.36 = 45.
  EXPECT_EQ(frame.im3d[0].color & 255, 0u);
  EXPECT_EQ(frame.im3d[1].color & 255, 95u);
  EXPECT_EQ(frame.im3d[2].color & 255, 45u);
  shadow.DestroyShadow();
}

TEST_F(ShadowTest, DitherMatrixIsLoadedThroughALocalPacket) {
  EXPECT_TRUE(ditherOn(0));
  EXPECT_EQ(rwhost::gsRegister(0x44), 0u);
  EXPECT_TRUE(ditherOn(1));
  EXPECT_EQ(rwhost::gsRegister(0x44), 0x6071243571603524ull);
  host::faultArm("sweOpenLocalPkt", 1);
  EXPECT_FALSE(ditherOn(0));
}

TEST_F(ShadowTest, TheCommonRasterGoesWithItsLastUser) {
  world({floor(-5)});
  Shadow a, b;
  setUp(a, 0.6f, true);
  setUp(b, 0.6f, true);
  RwRaster* common = Shadow::getCommonRaster();
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(a.getRenderRaster(), common);
  EXPECT_EQ(b.getRenderRaster(), common);
  a.DestroyShadow();
  EXPECT_EQ(Shadow::getCommonRaster(), common);
  EXPECT_EQ(vertices(renderFrame(b)), 3);
  b.DestroyShadow();
  EXPECT_EQ(Shadow::getCommonRaster(), nullptr);
  // The next user makes a new one.
  setUp(a, 0.6f, true);
  EXPECT_NE(Shadow::getCommonRaster(), nullptr);
  a.DestroyShadow();
  EXPECT_EQ(Shadow::getCommonRaster(), nullptr);
}

TEST_F(ShadowTest, ShadowsFollowTheMainScenesWorld) {
  world({floor(-5)});
  Shadow shadow;
  setUp(shadow);
  Shadow::InitShadows();
  EXPECT_EQ(Shadow::getShadowWorld(), scene(0)->getWorld());
  // A zone's world replaces the first: the camera moves in and the shadow
  // falls on the new world's two triangles.
  RpWorld* next = world({floor(-5), floor(-6, 2, 2)});
  shadow.UpdateShadow();
  EXPECT_EQ(rwhost::cameraWorld(shadow.getCamera()), next);
  EXPECT_EQ(vertices(renderFrame(shadow)), 6);
  EXPECT_EQ(Shadow::getShadowWorld(), next);
  // Without a world nothing is drawn.
  RWWrapper::instance()->DestroyWorld(0, false);
  EXPECT_TRUE(renderFrame(shadow).empty());
  shadow.DestroyShadow();
}

TEST_F(ShadowTest, AClumpWithoutSizeDrawsNothing) {
  world({floor(-5)});
  RpClump* point = RpClumpCreate();
  RpClumpSetFrame(point, RwFrameCreate());
  Shadow shadow;
  shadow.InitFromClump(point, m_light, 5, 200.0f, 0.6f, 1, false);
  shadow.UpdateShadow();
  shadow.UpdateShadow();
  EXPECT_TRUE(renderFrame(shadow).empty());
  shadow.DestroyShadow();
  RpClumpDestroy(point);
}

#ifndef ZRELEASE
TEST_F(ShadowTest, InitWithoutAnActorFailsItsAssertion) {
  Shadow shadow;
  EXPECT_DEATH(shadow.Init(nullptr, 7, 200.0f, 0.6f, 1, false), "Invalid actor for shadow initialization");
}
#endif

}  // namespace
