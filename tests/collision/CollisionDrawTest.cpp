// The collision shapes' debug drawing, read from the graphics kit's
// recorder: colours per class, the quad's normal lines, the draw flag, and
// the render states of the turned boxes.
#include <cstdint>
#include <vector>

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionQuad.h"
#include "CollisionTestSupport.h"
#include "CollisionTriangle.h"
#include "QuimblesDebugSwitches.h"
#include "RWLayerFixture.h"

namespace {

using Op = rwhost::RecorderDevice::Op;
using Record = rwhost::RecorderDevice::Record;

// Brings the layer up and starts drawing before each test, so that shapes can render at once. The
// helpers read vertices, colours and states back from the recorder's current contents.
class CollisionDraw : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    m_rw = startDrawing();
  }
  void TearDown() override {
    // The switch is global and one test turns it on, so it is cleared here to keep it from
    // reaching later tests. The render update ends before the base class takes the layer down.
    bMainBoundingVolumeRenderOn = false;
    m_rw->endRenderUpdate();
    RWLayer::TearDown();
  }

  static RwV3d at(const Record& r, uint32_t i) { return rwhost::recorder().current().worldPosition(r, i); }
  // A record holds only a start and a count into one vertex array shared by the draws, so the
  // index is offset by the record's first vertex.
  static RwUInt32 colour(const Record& r, uint32_t i) { return rwhost::recorder().current().im3d[r.first + i].color; }
  // A record refers by index to the states held at its own draw, which remain readable after the
  // shape has restored them.
  static const rwhost::RenderStates& states(const Record& r) { return rwhost::recorder().current().states[r.states]; }
  static void expectAllColour(const Record& r, RwUInt32 argb) {
    for (uint32_t i = 0; i < r.count; ++i) EXPECT_EQ(colour(r, i), argb) << i;
  }
  static void expectAt(const RwV3d& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
    EXPECT_NEAR(p.z, z, 1e-3f);
  }

  RWWrapper* m_rw = nullptr;
};

TEST_F(CollisionDraw, PlainPolygonsDrawTheirRimOnceWhenFlagged) {
  CollisionTriangle t;
  t.setVertex(0, ZVec3(0, 0, 0));
  t.setVertex(1, ZVec3(10, 0, 0));
  t.setVertex(2, ZVec3(0, 10, 0));
  CollisionQuad q;
  q.setVertex(0, ZVec3(0, 0, 5));
  q.setVertex(1, ZVec3(10, 0, 5));
  q.setVertex(2, ZVec3(10, 10, 5));
  q.setVertex(3, ZVec3(0, 10, 5));

  // Not flagged: nothing drawn.
  t.render();
  q.render();
  EXPECT_TRUE(im3dDraws().empty());

  t.setDrawMe(true);
  q.setDrawMe(true);
  t.render();
  q.render();
  // Rendering consumes the flag, so a polygon has to be flagged again for each time it is to be
  // drawn.
  EXPECT_FALSE(t.getDrawMe());
  EXPECT_FALSE(q.getDrawMe());
  const std::vector<Record> drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].primType, rwPRIMTYPELINELIST);
  // A line list takes two vertices per edge: three edges give 6 here, and the quad's four give 8.
  EXPECT_EQ(drawn[0].count, 6u);
  expectAllColour(drawn[0], 0xff008000u);
  expectAt(at(drawn[0], 0), 0, 0, 0);
  expectAt(at(drawn[0], 1), 10, 0, 0);
  expectAt(at(drawn[0], 5), 0, 0, 0);  // V2-V0 closes the rim
  EXPECT_EQ(drawn[1].count, 8u);
  expectAllColour(drawn[1], 0xff00ff00u);
  expectAt(at(drawn[1], 6), 0, 10, 5);
  expectAt(at(drawn[1], 7), 0, 0, 5);
  // Drawn once per flagging.
  t.render();
  // The recorder has not been reset, so an unchanged total of 2 means that this render added
  // nothing.
  EXPECT_EQ(im3dDraws().size(), 2u);
}

TEST_F(CollisionDraw, LevelPolygonsAndTheQuadsNormals) {
  colltest::Vertices vertices;
  // In the order a, b, c the corners wind so that the normal points up: (0, 0, 10) crossed with
  // (10, 0, 10) runs along +y. The normal lines checked below rely on this order.
  const int a = vertices.add(0, 0, 0), b = vertices.add(0, 0, 10), c = vertices.add(10, 0, 10),
            d = vertices.add(10, 0, 0);
  auto quad = colltest::indexedQuad(vertices, a, b, c, d);
  auto triangle = colltest::indexedTriangle(vertices, a, b, d);
  triangle->setDrawMe(true);
  quad->setDrawMe(true);
  triangle->render();
  quad->render();
  const std::vector<Record> drawn = im3dDraws();
  // One record is the triangle's rim, one the quad's rim and two the quad's normals. The triangle
  // draws no normals, and neither did the plain quad.
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].count, 6u);
  expectAllColour(drawn[0], 0xff800080u);
  EXPECT_EQ(drawn[1].count, 8u);
  expectAllColour(drawn[1], 0xffff00ffu);
  // Two yellow normals, 100 long, from V0 and V1.
  for (int k = 0; k < 2; ++k) {
    const Record& normal = drawn[2 + k];
    EXPECT_EQ(normal.count, 2u);
    expectAllColour(normal, 0xffffff00u);
    const ZVec3& from = quad->getVertex(k);
    expectAt(at(normal, 0), from.x, from.y, from.z);
    expectAt(at(normal, 1), from.x, from.y + 100.0f, from.z);
  }
}

TEST_F(CollisionDraw, AFailedTransformStillClearsTheFlag) {
  colltest::Vertices vertices;
  const int a = vertices.add(0, 0, 0), b = vertices.add(0, 0, 10), c = vertices.add(10, 0, 10),
            d = vertices.add(10, 0, 0);
  auto quad = colltest::indexedQuad(vertices, a, b, c, d);
  CollisionTriangle plain;
  plain.setDrawMe(true);
  quad->setDrawMe(true);
  // The first two transforms fail, which are the triangle's rim and then the quad's. The count
  // depends on this render order, and another draw placed before them would use up a failure.
  ASSERT_TRUE(host::faultArm("RwIm3DTransform", 2));
  plain.render();
  quad->render();
  // The flag goes even when nothing was drawn, so a failed draw is not tried again on the next
  // render.
  EXPECT_FALSE(plain.getDrawMe());
  EXPECT_FALSE(quad->getDrawMe());
  // Only the quad's normal lines got through.
  const std::vector<Record> drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].count, 2u);
  EXPECT_EQ(drawn[1].count, 2u);
}

TEST_F(CollisionDraw, TurnedBoxesRestoreTheirStates) {
  // Each state starts at the opposite of what the boxes draw with, so both the change during the
  // draw and the restoring afterwards can be seen.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(std::uintptr_t{0}));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(std::uintptr_t{0}));
  RwRenderStateSet(rwRENDERSTATESHADEMODE, reinterpret_cast<void*>(std::uintptr_t{rwSHADEMODEGOURAUD}));
  RwRaster* raster = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE);
  ASSERT_NE(raster, nullptr);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);

  CollisionBoxAxisAligned aligned;
  aligned.setSides(1, -1, -2, 2, -3, 3);
  ZMatrix4 turn = colltest::turnAboutY(90.0f);
  aligned.setpParentRotation(&turn);
  // No flag is set first, because an aligned box starts with its draw flag on. The quarter turn
  // makes it draw its own green lines instead of the layer's grey cube.
  aligned.render();
  CollisionBoxOriented oriented;
  ZMatrix4 placement = ZMatrix4::Identity;
  // Only the side axis is lengthened, so the half extents are (2, 1, 1), and around x 10 the box
  // spans 8 to 12.
  placement.setSideVec(2, 0, 0);
  placement.setTranslateVec(10, 0, 0);
  oriented.setMatrix(placement);
  oriented.render();  // drawn whatever its flag

  const std::vector<Record> drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 2u);
  for (const Record& r : drawn) {
    // A box has twelve edges with two vertices each.
    EXPECT_EQ(r.count, 24u);
    EXPECT_EQ(r.primType, rwPRIMTYPELINELIST);
    expectAllColour(r, 0xff00ff00u);
    const rwhost::RenderStates& s = states(r);
    EXPECT_EQ(s.textureRaster, nullptr);
    EXPECT_EQ(s.values[rwRENDERSTATESHADEMODE], static_cast<RwUInt32>(rwSHADEMODEFLAT));
    EXPECT_EQ(s.values[rwRENDERSTATEZTESTENABLE], 1u);
    EXPECT_EQ(s.values[rwRENDERSTATEZWRITEENABLE], 1u);
  }
  // The turned box spans x -3..3 and z -2..2 (its x axis now runs along -z).
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  // The half extents are (2, 1, 3), and the quarter turn swaps the x and z spans. Taking the
  // extremes over the vertices avoids depending on the order of the edges.
  for (uint32_t i = 0; i < 24; ++i) {
    const RwV3d p = at(drawn[0], i);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  EXPECT_NEAR(minX, -3.0f, 1e-3f);
  EXPECT_NEAR(maxX, 3.0f, 1e-3f);
  EXPECT_NEAR(minZ, -2.0f, 1e-3f);
  EXPECT_NEAR(maxZ, 2.0f, 1e-3f);
  // The oriented box: x 8..12 around its centre.
  expectAt(at(drawn[1], 0), 8, -1, -1);
  expectAt(at(drawn[1], 1), 12, -1, -1);

  // Restored, but for the raster, which stays none.
  std::uint32_t value = 99;
  // The variable starts at 99, so a call that wrote nothing could not pass for a restored 0.
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &value);
  EXPECT_EQ(value, 0u);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &value);
  EXPECT_EQ(value, 0u);
  RwRenderStateGet(rwRENDERSTATESHADEMODE, &value);
  EXPECT_EQ(value, static_cast<std::uint32_t>(rwSHADEMODEGOURAUD));
  // Starting from the raster means that the null checked below must have been written by the call.
  void* current = raster;
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &current);
  EXPECT_EQ(current, nullptr);
  // Destroyed only now, when the render state no longer refers to it.
  RwRasterDestroy(raster);
}

TEST_F(CollisionDraw, BoxesAndSpheresDrawThroughTheLayer) {
  // An unturned box: the layer's wire cube (grey), 24 vertices.
  CollisionBoxAxisAligned box;
  box.setSides(1, -1, -1, 1, -1, 1);
  box.render();
  // A box with children draws only the children; one not flagged nothing.
  CollisionBoxAxisAligned parent;
  parent.setSides(5, -5, -5, 5, -5, 5);
  CollisionBoxAxisAligned* child = new CollisionBoxAxisAligned();
  child->setSides(1, 0, 0, 1, 0, 1);
  // With the child's flag off, rendering the parent adds no record, so the single draw counted
  // below is the first box's. The parent's own sides are not drawn although its flag is still on.
  child->setDrawMe(false);
  parent.addHierarchicalCollisionPrimitive(child);
  parent.render();
  std::vector<Record> drawn = im3dDraws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].count, 24u);
  expectAllColour(drawn[0], 0xff808080u);

  // A sphere with a child: the child always, itself only with the switch.
  colltest::Sphere sphere(ZVec3(0, 0, 0), 10.0f);
  CollisionSphere* inner = new CollisionSphere();
  inner->setRadius(2.0f);
  sphere.addHierarchicalCollisionPrimitive(inner);
  // Emptying the recorder before each render makes the counts below belong to that render alone.
  rwhost::recorder().reset();
  sphere.render();
  EXPECT_EQ(im3dDraws().size(), 1u);
  rwhost::recorder().reset();
  bMainBoundingVolumeRenderOn = true;
  sphere.render();
  // The child and the outer sphere. The child draws a second time without being flagged again,
  // unlike the polygons.
  EXPECT_EQ(im3dDraws().size(), 2u);
}

}  // namespace
