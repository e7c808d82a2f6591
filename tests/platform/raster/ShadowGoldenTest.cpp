// A character's projected shadow drawn by the rasterising device, through
// the game's Shadow with kit objects (the character entity that will own
// the clump and the light comes later): the silhouette rendered into the
// shadow's 128 x 128 1555 camera-texture raster, then sampled clamped and
// bilinear, with dithering off, over the main scene's world.
//
// The scene, worked by hand:
// - The caster, an L of two boxes in one atomic: a post x, z in [-10, 10],
//   y in [0, 120], and an arm at its top, x in [-10, 10], y in [100, 120],
//   z in [10, 60]. Its bounding sphere (the box's centre and farthest
//   corner) has its centre at (0, 60, 25) and radius sqrt(4925) = 70.2.
// - The light looks along at = (0.6, -0.8, 0) (right (0.8, 0.6, 0), up
//   (0, 0, 1)): a point p falls on the plane y = h at
//   x + 0.75 (p.y - h), z unchanged.
// - The world: a floor of 50-unit tiles in two tones (y = 0, x and z in
//   [-200, 200]) and a blue platform x in [40, 200], z in [30, 200], 30
//   high. So the post's shadow lies on the floor over x in [-10, 100],
//   z in [-10, 10]; the arm's on the floor over x in [65, 100], z in
//   [10, 30], and on the platform over x in [42.5, 77.5], z in [30, 60].
// - The main camera (128 x 128, view window 0.25) looks straight down from
//   (40, 600, 20), +x to the right of the picture and +z down it: a point
//   at height y shows at column 64 + (x - 40) s and row 64 + (z - 20) s,
//   s = 256 / (600 - y).
// - The platform's north wall (z = 30) is edge-on to the light, so it takes
//   the shadow too; lifted 2 units off it, its sliver at row 67 lies in
//   front of the floor's shadow, and the two darken that row twice.
#include <algorithm>
#include <vector>

#include "KitBytes.h"
#include "RWDeviceLayer.h"
#include "RWScene.h"
#include "RasterFixture.h"
#include "RasterRules.h"
#include "Shadow.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwstream.h"
#include "rwworld.h"

namespace {

struct Box {
  RwV3d lo, hi;
};

// Calls quad(corners, normal) for the six faces of a box, each face's
// corners counter-clockwise seen from outside ((b - a) x (c - a) along the
// outward normal).
template <class Quad>
void forEachFace(const Box& b, Quad quad) {
  const RwV3d c = {(b.lo.x + b.hi.x) / 2, (b.lo.y + b.hi.y) / 2, (b.lo.z + b.hi.z) / 2};
  const RwV3d h = {(b.hi.x - b.lo.x) / 2, (b.hi.y - b.lo.y) / 2, (b.hi.z - b.lo.z) / 2};
  // Normal n, and the axes u, v across the face with u x v = n.
  const RwV3d faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    const RwV3d n = f[0], u = f[1], v = f[2];
    auto corner = [&](float su, float sv) {
      return RwV3d{c.x + n.x * h.x + su * u.x * h.x + sv * v.x * h.x, c.y + n.y * h.y + su * u.y * h.y + sv * v.y * h.y,
                   c.z + n.z * h.z + su * u.z * h.z + sv * v.z * h.z};
    };
    const RwV3d corners[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
    quad(corners, n);
  }
}

// Tops keep their colour, sides are darker, the bottom darkest.
RwRGBA shaded(RwRGBA c, const RwV3d& n) {
  const int percent = n.y > 0 ? 100 : n.y < 0 ? 40 : n.x != 0 ? 75 : 60;
  return RwRGBA{static_cast<RwUInt8>(c.red * percent / 100), static_cast<RwUInt8>(c.green * percent / 100),
                static_cast<RwUInt8>(c.blue * percent / 100), 255};
}

// The caster: one prelit, unlit atomic of the two boxes on a frame at the
// origin.
RpClump* makeCaster() {
  const Box boxes[2] = {{{-10, 0, -10}, {10, 120, 10}}, {{-10, 100, 10}, {10, 120, 60}}};
  RpGeometry* g = RpGeometryCreate(48, 24, rpGEOMETRYPRELIT);
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
  RwRGBA* colours = RpGeometryGetPreLightColors(g);
  RpTriangle* t = RpGeometryGetTriangles(g);
  int vertices = 0, triangles = 0;
  for (const Box& b : boxes)
    forEachFace(b, [&](const RwV3d* corners, const RwV3d& n) {
      const RwUInt16 o = static_cast<RwUInt16>(vertices);
      for (int i = 0; i < 4; ++i) {
        v[vertices] = corners[i];
        colours[vertices++] = shaded(RwRGBA{210, 70, 50, 255}, n);
      }
      t[triangles++] = RpTriangle{{o, static_cast<RwUInt16>(o + 1), static_cast<RwUInt16>(o + 2)}, 0};
      t[triangles++] = RpTriangle{{o, static_cast<RwUInt16>(o + 2), static_cast<RwUInt16>(o + 3)}, 0};
    });
  RpMaterial* m = RpMaterialCreate();
  const RwRGBA white = {255, 255, 255, 255};
  RpMaterialSetColor(m, &white);
  RpGeometryAddMaterial(g, m);
  RpMaterialDestroy(m);
  RpGeometryUnlock(g);
  RpClump* clump = RpClumpCreate();
  RwFrame* frame = RwFrameCreate();
  RpClumpSetFrame(clump, frame);
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetFrame(atomic, frame);
  RpAtomicSetGeometry(atomic, g, 0);
  RpGeometryDestroy(g);
  RpClumpAddAtomic(clump, atomic);
  return clump;
}

// The receiving world, one sector of prelit triangles, read from its bytes.
RpWorld* makeFloorWorld() {
  kitbytes::Sector s;
  s.box = {-200, 0, -200, 200, 30, 200};
  auto quad = [&s](const RwV3d* c, kitbytes::Rgba colour) {
    const uint16_t o = static_cast<uint16_t>(s.vertices.size());
    for (int i = 0; i < 4; ++i) s.vertices.push_back({c[i].x, c[i].y, c[i].z, colour});
    s.triangles.push_back({o, static_cast<uint16_t>(o + 1), static_cast<uint16_t>(o + 2), 0});
    s.triangles.push_back({o, static_cast<uint16_t>(o + 2), static_cast<uint16_t>(o + 3), 0});
  };
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const float x0 = -200.0f + 50.0f * i, z0 = -200.0f + 50.0f * j;
      const RwV3d c[4] = {{x0, 0, z0}, {x0, 0, z0 + 50}, {x0 + 50, 0, z0 + 50}, {x0 + 50, 0, z0}};
      quad(c, (i + j) % 2 ? kitbytes::Rgba{200, 190, 160, 255} : kitbytes::Rgba{150, 160, 150, 255});
    }
  forEachFace(Box{{40, 0, 30}, {200, 30, 200}}, [&](const RwV3d* c, const RwV3d& n) {
    if (n.y >= 0) {
      const RwRGBA k = shaded(RwRGBA{90, 140, 210, 255}, n);
      quad(c, kitbytes::Rgba{k.red, k.green, k.blue, 255});
    }
  });
  const kitbytes::Bytes bytes = kitbytes::world({-200, 0, -200, 200, 30, 200}, {s}, {{{255, 255, 255, 255}, "", ""}},
                                                kitbytes::kWorldPrelit, {});
  RwMemory memory{const_cast<RwUInt8*>(bytes.data()), static_cast<RwUInt32>(bytes.size())};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpWorld* world = nullptr;
  if (stream && RwStreamFindChunk(stream, rwID_WORLD, nullptr, nullptr)) world = RpWorldStreamRead(stream);
  if (stream) RwStreamClose(stream, nullptr);
  return world;
}

// What the shadow makes of a pixel shown as `shown` (a five-bit channel c
// shown as c * 8 + c / 4): the console reads c * 8, and zero over inverse
// source alpha with As = 128 (the silhouette's texel) x 77 (255 x 0.6 as
// 0-128) >> 7 = 77 gives Cd + (-Cd x 77 >> 7), stored undithered.
int shadowed(int shown) {
  const int cd = (shown >> 3) * 8;
  return rwraster::show5((cd + ((-cd * 77) >> 7)) >> 3);
}

class ShadowGolden : public RWDeviceLayer {};

TEST_F(ShadowGolden, AnLShapedCasterOnAFloorAndAStep) {
  useDevice(1);
  RWWrapper* rw = start();
  RpWorld* world = makeFloorWorld();
  ASSERT_NE(world, nullptr);
  rw->CreateWorld(0, world);
  Shadow::InitShadows();

  RpLight* light = RpLightCreate(rpLIGHTDIRECTIONAL);
  RwFrame* lightFrame = RwFrameCreate();
  RwMatrix* lm = RwFrameGetMatrix(lightFrame);
  lm->right = {0.8f, 0.6f, 0};
  lm->up = {0, 0, 1};
  lm->at = {0.6f, -0.8f, 0};
  lm->pos = {0, 500, 0};
  RwMatrixUpdate(lm);
  RpLightSetFrame(light, lightFrame);
  RpClump* caster = makeCaster();

  Shadow shadow;
  shadow.InitFromClump(caster, light, 7, 200.0f, 0.6f, 1, false);
  EXPECT_FLOAT_EQ(shadow.getWorldSphere().center.y, 60.0f);
  EXPECT_FLOAT_EQ(shadow.getWorldSphere().center.z, 25.0f);
  shadow.UpdateShadow();  // sets up
  ASSERT_TRUE(shadow.isSetUp());
  ASSERT_EQ(RwRasterGetWidth(shadow.ShadowCameraRaster), 128);

  RwCamera* camera = RasterKit::makeCamera(128, 128);
  RwMatrix* cm = RwFrameGetMatrix(RwCameraGetFrame(camera));
  cm->right = {-1, 0, 0};
  cm->up = {0, 0, -1};
  cm->at = {0, -1, 0};
  cm->pos = {40, 600, 20};
  RwMatrixUpdate(cm);
  RwFrameUpdateObjects(RwCameraGetFrame(camera));
  const RwV2d window = {0.25f, 0.25f};
  RwCameraSetViewWindow(camera, &window);
  RpWorldAddCamera(world, camera);

  // One frame: the shadow's update renders the silhouette, then the world,
  // the caster and (with `withShadow`) the shadow are drawn.
  auto frame = [&](bool withShadow) {
    shadow.UpdateShadow();
    const RwRGBA sky = {40, 40, 60, 255};
    RwCameraClear(camera, &sky, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    EXPECT_TRUE(RwCameraBeginUpdate(camera));
    RpWorldRender(world);
    RpClumpRender(caster);
    if (withShadow) shadow.RenderShadow();
    RwCameraEndUpdate(camera);
    RwCameraShowRaster(camera, nullptr, 0);
    const rwraster::Frame f = m_device->lastFrame();
    return std::vector<uint8_t>(f.rgba, f.rgba + static_cast<size_t>(f.width) * f.height * 4);
  };
  auto at = [](const std::vector<uint8_t>& image, int x, int y) { return image.data() + (y * 128 + x) * 4; };

  const std::vector<uint8_t> plain = frame(false);
  for (int threads : {1, 2, 15}) {
    SCOPED_TRACE(threads);
    useDevice(threads);
    const std::vector<uint8_t> image = frame(true);
    EXPECT_TRUE(rastertest::matchesGolden("shadow", image.data(), 128, 128));
    // Points well inside the shadow (see the top): each channel darkened
    // as the blend says, undithered. The post's on the floor (50, 0, 0);
    // the arm's on the floor (85, 0, 20) and on the platform (60, 30, 45).
    const struct {
      int x, y;
    } inside[] = {{68, 55}, {83, 64}, {72, 75}};
    for (const auto& p : inside)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(at(image, p.x, p.y)[c], shadowed(at(plain, p.x, p.y)[c])) << p.x << ", " << p.y << " channel " << c;
    // Points outside it stay as they were: beside the arm's shadow on the
    // floor (55, 0, 20); (85, 0, -20), where a shadow mirrored across the
    // light would fall; (-50, 0, 0), on the post's side towards the light.
    const struct {
      int x, y;
    } outside[] = {{70, 64}, {83, 46}, {26, 55}};
    for (const auto& p : outside)
      EXPECT_TRUE(std::equal(at(image, p.x, p.y), at(image, p.x, p.y) + 4, at(plain, p.x, p.y))) << p.x << ", " << p.y;
    // Nothing the shadow touched got lighter.
    for (size_t i = 0; i < image.size(); ++i) ASSERT_LE(image[i], plain[i]) << "byte " << i;
  }

  RpWorldRemoveCamera(world, camera);
  RasterKit::destroyCamera(camera);
  shadow.DestroyShadow();
  RpClumpDestroy(caster);
  RpLightSetFrame(light, nullptr);
  RwFrameDestroy(lightFrame);
  RpLightDestroy(light);
}

}  // namespace
