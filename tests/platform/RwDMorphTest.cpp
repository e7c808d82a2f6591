// Delta-morph targets, animations made in memory and their play on atomics:
// what an atomic draws for given weights, how time moves the weights, and
// that every index and argument is checked.
#include <cmath>
#include <vector>

#include "RwKitFixture.h"
#include "rwanim.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

class RwDMorph : public RwKit {
 protected:
  // A geometry of two vertices (0,0,0), (10,0,0) with coordinates (0,0),
  // (1,0) and one triangle, on an atomic of its own.
  void SetUp() override {
    RwKit::SetUp();
    m_geometry = RpGeometryCreate(2, 1, rpGEOMETRYTEXTURED);
    RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(m_geometry, 0));
    v[0] = {0, 0, 0};
    v[1] = {10, 0, 0};
    RwTexCoords* uv = RpGeometryGetVertexTexCoords(m_geometry);
    uv[0] = {0, 0};
    uv[1] = {1, 0};
    RpGeometryUnlock(m_geometry);
    m_frame = RwFrameCreate();
    m_atomic = RpAtomicCreate();
    RpAtomicSetFrame(m_atomic, m_frame);
    RpAtomicSetGeometry(m_atomic, m_geometry, 0);
  }
  void TearDown() override {
    RpAtomicDestroy(m_atomic);
    RpGeometryDestroy(m_geometry);
    RwFrameDestroy(m_frame);
    RwKit::TearDown();
  }
  // Target 0 moves the vertices up, target 1 moves the coordinates.
  void addTwoTargets() {
    ASSERT_NE(RpDMorphGeometryCreateDMorphTargets(m_geometry, 2), nullptr);
    const RwV3d up[2] = {{0, 10, 0}, {10, 20, 0}};
    const RwTexCoords moved[2] = {{0.5f, 0.5f}, {1, 1}};
    ASSERT_NE(RpDMorphGeometryAddDMorphTarget(m_geometry, 0, up, nullptr, nullptr, nullptr, rpDMORPHTARGETVERTICES),
              nullptr);
    ASSERT_NE(RpDMorphGeometryAddDMorphTarget(m_geometry, 1, nullptr, nullptr, nullptr, moved, rpDMORPHTARGETTEXCOORDS),
              nullptr);
  }
  // Draws the atomic once; answers the recorded positions and coordinates.
  void draw(std::vector<RwV3d>* positions, std::vector<RwTexCoords>* coords) {
    RwCamera* camera = makeCamera();
    rwhost::recorder().reset();
    ASSERT_TRUE(RwCameraBeginUpdate(camera));
    RpAtomicRender(m_atomic);
    RwCameraEndUpdate(camera);
    const auto& frame = rwhost::recorder().current();
    ASSERT_EQ(frame.meshes.size(), 1u);
    const auto& mesh = frame.meshes[0];
    positions->assign(frame.positions.begin() + mesh.firstPosition,
                      frame.positions.begin() + mesh.firstPosition + mesh.numVertices);
    coords->assign(frame.texCoords.begin() + mesh.firstTexCoord,
                   frame.texCoords.begin() + mesh.firstTexCoord + mesh.numVertices);
    destroyCamera(camera);
  }

  RpGeometry* m_geometry = nullptr;
  RwFrame* m_frame = nullptr;
  RpAtomic* m_atomic = nullptr;
};

void expectPoint(const RwV3d& v, float x, float y, float z) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

TEST_F(RwDMorph, AnAtomicDrawsBasePlusWeightTimesTheTargetsOffset) {
  addTwoTargets();
  std::vector<RwV3d> p;
  std::vector<RwTexCoords> uv;
  // No weights yet: the base.
  draw(&p, &uv);
  expectPoint(p[1], 10, 0, 0);
  EXPECT_EQ(uv[1].u, 1.0f);

  RwReal* w = RpDMorphAtomicGetDMorphValues(m_atomic);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_EQ(w[1], 0.0f);
  w[0] = 0.5f;
  w[1] = 0.25f;
  draw(&p, &uv);
  // (0,0,0) + 0.5 x (0,10,0); (10,0,0) + 0.5 x (0,20,0).
  expectPoint(p[0], 0, 5, 0);
  expectPoint(p[1], 10, 10, 0);
  // (0,0) + 0.25 x (0.5,0.5); (1,0) + 0.25 x (0,1).
  EXPECT_EQ(uv[0].u, 0.125f);
  EXPECT_EQ(uv[0].v, 0.125f);
  EXPECT_EQ(uv[1].u, 1.0f);
  EXPECT_EQ(uv[1].v, 0.25f);
  // The geometry's own arrays are untouched.
  expectPoint(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(m_geometry, 0))[1], 10, 0, 0);

  // Two position targets add up.
  const RwV3d right[2] = {{2, 0, 0}, {12, 0, 0}};
  ASSERT_NE(RpDMorphGeometryAddDMorphTarget(m_geometry, 1, right, nullptr, nullptr, nullptr, rpDMORPHTARGETVERTICES),
            nullptr);
  w[1] = 1.0f;
  draw(&p, &uv);
  expectPoint(p[0], 2, 5, 0);
  expectPoint(p[1], 12, 10, 0);
  EXPECT_EQ(uv[1].v, 0.0f);  // the target that moved the coordinates was replaced
}

TEST_F(RwDMorph, TargetsAreNamedReplacedAndCheckedByIndex) {
  addTwoTargets();
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(m_geometry), 2u);
  RpDMorphTarget* t = RpDMorphGeometryGetDMorphTarget(m_geometry, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(RpDMorphTargetGetName(t), "");
  EXPECT_EQ(RpDMorphTargetSetName(t, "UV"), t);
  EXPECT_STREQ(RpDMorphTargetGetName(t), "UV");
  EXPECT_EQ(RpDMorphTargetGetFlags(t), static_cast<RwUInt32>(rpDMORPHTARGETTEXCOORDS));
  EXPECT_EQ(RpDMorphTargetGetVertices(t), nullptr);
  EXPECT_EQ(RpDMorphTargetGetTexCoords(t)[1].v, 1.0f);
  EXPECT_EQ(RpDMorphTargetSetName(t, "a name of thirty-two characters!"), nullptr);
  EXPECT_STREQ(RpDMorphTargetGetName(t), "UV");
  EXPECT_EQ(RpDMorphGeometryGetDMorphTarget(m_geometry, 2), nullptr);

  const RwV3d v[2] = {};
  const RwTexCoords c[2] = {};
  const RwV3d n[2] = {};
  struct Bad {
    RwUInt32 index;
    const RwV3d* vertices;
    const RwV3d* normals;
    const RwTexCoords* coords;
    RwUInt32 flags;
  };
  for (const Bad& b : {Bad{2, v, nullptr, nullptr, rpDMORPHTARGETVERTICES},    // past the targets
                       Bad{0, nullptr, nullptr, nullptr, rpDMORPHTARGETVERTICES},  // no positions
                       Bad{0, v, n, nullptr, rpDMORPHTARGETVERTICES | 0x10},    // normals are not morphed
                       Bad{0, v, nullptr, nullptr, 0x08 | rpDMORPHTARGETVERTICES},  // nor colours
                       Bad{0, nullptr, nullptr, c, 0}})                          // nothing to hold
    EXPECT_EQ(RpDMorphGeometryAddDMorphTarget(m_geometry, b.index, b.vertices, b.normals, nullptr, b.coords, b.flags),
              nullptr);
  EXPECT_EQ(RpDMorphTargetGetFlags(RpDMorphGeometryGetDMorphTarget(m_geometry, 0)),
            static_cast<RwUInt32>(rpDMORPHTARGETVERTICES));  // the refused calls changed nothing

  // A geometry without coordinates takes no coordinate target.
  RpGeometry* plain = RpGeometryCreate(2, 0, 0);
  ASSERT_NE(RpDMorphGeometryCreateDMorphTargets(plain, 1), nullptr);
  EXPECT_EQ(RpDMorphGeometryAddDMorphTarget(plain, 0, nullptr, nullptr, nullptr, c, rpDMORPHTARGETTEXCOORDS), nullptr);
  RpGeometryDestroy(plain);

  // Creating again replaces the targets; the atomic's weights follow the
  // count, the first ones kept.
  RwReal* w = RpDMorphAtomicGetDMorphValues(m_atomic);
  w[0] = 0.75f;
  ASSERT_NE(RpDMorphGeometryCreateDMorphTargets(m_geometry, 4), nullptr);
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(m_geometry), 4u);
  EXPECT_EQ(RpDMorphTargetGetFlags(RpDMorphGeometryGetDMorphTarget(m_geometry, 0)), 0u);
  w = RpDMorphAtomicGetDMorphValues(m_atomic);
  EXPECT_EQ(w[0], 0.75f);
  EXPECT_EQ(w[3], 0.0f);
  EXPECT_EQ(RpDMorphGeometryCreateDMorphTargets(m_geometry, 257), nullptr);
  ASSERT_NE(RpDMorphGeometryCreateDMorphTargets(m_geometry, 0), nullptr);
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(m_atomic), nullptr);
  std::vector<RwV3d> p;
  std::vector<RwTexCoords> uv;
  draw(&p, &uv);
  expectPoint(p[1], 10, 0, 0);
}

TEST_F(RwDMorph, TimeMovesTheWeightsAlongTheFrames) {
  addTwoTargets();
  RpDMorphAnimation* a = RpDMorphAnimationCreate(2);
  ASSERT_NE(a, nullptr);
  // Target 0: up from 0 to 1 in 0.5 s, down to 0 in 0.25 s, again.
  ASSERT_NE(RpDMorphAnimationCreateFrames(a, 0, 2), nullptr);
  ASSERT_NE(RpDMorphAnimationFrameSet(a, 0, 0, 0.0f, 1.0f, 0.5f, 1), nullptr);
  ASSERT_NE(RpDMorphAnimationFrameSet(a, 0, 1, 1.0f, 0.0f, 0.25f, 0), nullptr);
  // Target 1: frames that were never set (every duration 0).
  ASSERT_NE(RpDMorphAnimationCreateFrames(a, 1, 3), nullptr);
  ASSERT_EQ(RpDMorphAtomicSetAnimation(m_atomic, a), m_atomic);
  EXPECT_EQ(RpDMorphAtomicGetAnimation(m_atomic), a);

  RwReal* w = RpDMorphAtomicGetDMorphValues(m_atomic);
  struct Step {
    float seconds, weight;
  };
  // 0.25 into frame 0: 0.5; 0.625: 0.125 into frame 1: 1 - 0.5; 0.75: the
  // lap ends, frame 0 at 0.
  for (const Step& s : {Step{0.25f, 0.5f}, Step{0.375f, 0.5f}, Step{0.125f, 0.0f}, Step{0.0625f, 0.125f}}) {
    ASSERT_EQ(RpDMorphAtomicAddTime(m_atomic, s.seconds), m_atomic);
    EXPECT_EQ(w[0], s.weight) << s.seconds;
    EXPECT_EQ(w[1], 0.0f);  // frames of no duration end at once, at their end value
  }
  // A long step over the short frames ends; the weight stays in range.
  ASSERT_EQ(RpDMorphAtomicAddTime(m_atomic, 1.0e9f), m_atomic);
  EXPECT_GE(w[0], 0.0f);
  EXPECT_LE(w[0], 1.0f);

  // Frame -1 leaves the weight to the caller; another frame restarts there.
  ASSERT_EQ(RpDMorphAtomicSetAnimFrame(m_atomic, 0, -1), m_atomic);
  w[0] = 0.3f;
  RpDMorphAtomicAddTime(m_atomic, 0.1f);
  EXPECT_EQ(w[0], 0.3f);
  ASSERT_EQ(RpDMorphAtomicSetAnimFrame(m_atomic, 0, 1), m_atomic);
  EXPECT_EQ(w[0], 1.0f);
  RpDMorphAtomicAddTime(m_atomic, 0.125f);
  EXPECT_EQ(w[0], 0.5f);

  // Every index is checked.
  EXPECT_EQ(RpDMorphAtomicSetAnimFrame(m_atomic, 2, 0), nullptr);
  EXPECT_EQ(RpDMorphAtomicSetAnimFrame(m_atomic, 0, 2), nullptr);
  EXPECT_EQ(RpDMorphAtomicSetAnimFrame(m_atomic, 0, -2), nullptr);
  EXPECT_EQ(RpDMorphAtomicAddTime(m_atomic, -1.0f), nullptr);
  EXPECT_EQ(RpDMorphAnimationFrameSet(a, 0, 2, 0, 1, 1, 0), nullptr);
  EXPECT_EQ(RpDMorphAnimationFrameSet(a, 0, 0, 0, 1, 1, 2), nullptr);
  EXPECT_EQ(RpDMorphAnimationFrameSet(a, 0, 0, 0, 1, -1, 0), nullptr);
  EXPECT_EQ(RpDMorphAnimationFrameSet(a, 0, 0, NAN, 1, 1, 0), nullptr);
  EXPECT_EQ(RpDMorphAnimationFrameSet(a, 2, 0, 0, 1, 1, 0), nullptr);
  EXPECT_EQ(RpDMorphAnimationCreateFrames(a, 2, 1), nullptr);
  EXPECT_EQ(RpDMorphAnimationCreateFrames(a, 0, 0), nullptr);
  EXPECT_EQ(RpDMorphAnimationCreate(0), nullptr);
  EXPECT_EQ(RpDMorphAnimationCreate(257), nullptr);

  // Stopping the play keeps the weights.
  ASSERT_EQ(RpDMorphAtomicSetAnimation(m_atomic, nullptr), m_atomic);
  RpDMorphAtomicAddTime(m_atomic, 0.1f);
  EXPECT_EQ(w[0], 0.5f);
  EXPECT_TRUE(RpDMorphAnimationDestroy(a));
}

TEST_F(RwDMorph, APrelightLockLeavesTheBoundingSphere) {
  // (The fixture's geometry is not prelit; the sphere rule is the same.)
  const RwSphere before = *RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(m_geometry, 0));
  RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(m_geometry, 0));
  RpGeometryLock(m_geometry, rpGEOMETRYLOCKPRELIGHT);
  v[1] = {30, 0, 0};
  RpGeometryUnlock(m_geometry);
  EXPECT_EQ(RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(m_geometry, 0))->radius, before.radius);
  RpGeometryLock(m_geometry, 0);
  RpGeometryUnlock(m_geometry);
  EXPECT_EQ(RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(m_geometry, 0))->radius, 15.0f);
}

TEST_F(RwDMorph, CreationCallsCanBeFailed) {
  host::faultArm("RpDMorphGeometryCreateDMorphTargets");
  EXPECT_EQ(RpDMorphGeometryCreateDMorphTargets(m_geometry, 1), nullptr);
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(m_geometry), 0u);
  host::faultArm("RpDMorphAnimationCreate");
  EXPECT_EQ(RpDMorphAnimationCreate(1), nullptr);
  RpDMorphAnimation* a = RpDMorphAnimationCreate(1);
  ASSERT_NE(a, nullptr);
  host::faultArm("RpDMorphAnimationCreateFrames");
  EXPECT_EQ(RpDMorphAnimationCreateFrames(a, 0, 1), nullptr);
  EXPECT_EQ(a->frameLists[0].numFrames, 0u);
  RpDMorphAnimationDestroy(a);
}

}  // namespace
