// The delta-morph plug-in's targets and weights: targets in clump payloads
// (read, written, refused when bad), the atomics' own weights, the
// animation's frames driving them, the morphed vertices the device gets,
// the file read; a skin's skeletons; materials past a geometry's count.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "HostFiles.h"
#include "KitBytes.h"
#include "RwKitFixture.h"
#include "rwanim.h"
#include "rwskin.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

using kitbytes::Bytes;

RpClump* readClump(Bytes bytes) {
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpClump* clump = RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr) ? RpClumpStreamRead(s) : nullptr;
  RwStreamClose(s, nullptr);
  return clump;
}

Bytes writeClump(RpClump* clump) {
  RwMemory memory{nullptr, 0};
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  RpClumpStreamWrite(clump, stream);
  RwStreamClose(stream, &memory);
  Bytes bytes(memory.start, memory.start + memory.length);
  RwFree(memory.start);
  return bytes;
}

RpDMorphAnimation* readAnimation(Bytes bytes) {
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpDMorphAnimation* a =
      RwStreamFindChunk(s, rwID_DMORPHANIMATION, nullptr, nullptr) ? RpDMorphAnimationStreamRead(s) : nullptr;
  RwStreamClose(s, nullptr);
  return a;
}

// A textured square of four vertices (x, y from -1 to 1) and two targets:
// 0 moves every vertex up by 2 (positions), 1 moves the texture
// coordinates by 0.5 and x by 4 (both).
kitbytes::Geometry square() {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldTextured;
  const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& p : xy) {
    kitbytes::Vertex v{p[0], p[1], 0};
    v.u = (p[0] + 1) / 2;
    v.v = (p[1] + 1) / 2;
    g.vertices.push_back(v);
  }
  g.triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  g.materials = {{}};
  kitbytes::MorphTarget up;
  up.vertices = g.vertices;
  for (auto& v : up.vertices) v.y += 2;
  kitbytes::MorphTarget both;
  both.flags = kitbytes::kTargetPositions | kitbytes::kTargetTexCoords;
  both.vertices = g.vertices;
  for (auto& v : both.vertices) {
    v.x += 4;
    v.u += 0.5f;
  }
  g.targets = {up, both};
  return g;
}

RpAtomic* firstAtomic(RpClump* clump) {
  RpAtomic* first = nullptr;
  RpClumpForAllAtomics(
      clump, [](RpAtomic* a, void* data) -> RpAtomic* {
        *static_cast<RpAtomic**>(data) = a;
        return nullptr;
      },
      &first);
  return first;
}

// A device that keeps the positions and coordinates of the meshes it is
// given (a test double of the output device).
class MeshCatcher : public rwhost::RecorderDevice {
 public:
  void drawMesh(const rwhost::CameraView& view, const rwhost::MeshDraw& draw) override {
    positions.assign(draw.positions, draw.positions + draw.numVertices);
    texCoords.assign(draw.texCoords, draw.texCoords + draw.numVertices);
    RecorderDevice::drawMesh(view, draw);
  }
  std::vector<RwV3d> positions;
  std::vector<RwTexCoords> texCoords;
};

class RwDMorphClump : public RwKit {};

TEST_F(RwDMorphClump, TargetsAreReadWithTheirGeometryAndWrittenBack) {
  RpClump* clump = readClump(kitbytes::clump({square()}));
  ASSERT_NE(clump, nullptr);
  RpGeometry* g = RpAtomicGetGeometry(firstAtomic(clump));
  ASSERT_EQ(RpDMorphGeometryGetNumDMorphTargets(g), 2u);
  EXPECT_EQ(rwhost::dmorphTargetPositions(g, 0)[2].y, 3.0f);
  EXPECT_EQ(rwhost::dmorphTargetTexCoords(g, 0), nullptr) << "positions only";
  EXPECT_EQ(rwhost::dmorphTargetTexCoords(g, 1)[0].u, 0.5f);
  EXPECT_EQ(rwhost::dmorphTargetPositions(g, 2), nullptr);
  // The bounding sphere holds the targets' positions: x from -1 to 5, y
  // from -1 to 3.
  const RwSphere* sphere = RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(g, 0));
  EXPECT_FLOAT_EQ(sphere->center.x, 2.0f);
  EXPECT_FLOAT_EQ(sphere->center.y, 1.0f);
  EXPECT_GE(sphere->radius, std::sqrt(9.0f + 4.0f) - 1e-5f);

  // Written and read again: the same targets.
  RpClump* again = readClump(writeClump(clump));
  ASSERT_NE(again, nullptr);
  RpGeometry* g2 = RpAtomicGetGeometry(firstAtomic(again));
  ASSERT_EQ(RpDMorphGeometryGetNumDMorphTargets(g2), 2u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rwhost::dmorphTargetPositions(g2, 1)[i].x, rwhost::dmorphTargetPositions(g, 1)[i].x);
    EXPECT_EQ(rwhost::dmorphTargetTexCoords(g2, 1)[i].v, rwhost::dmorphTargetTexCoords(g, 1)[i].v);
  }
  EXPECT_EQ(writeClump(clump), kitbytes::clump({square()})) << "the documented bytes";
  RpClumpDestroy(again);
  RpClumpDestroy(clump);
  // A geometry without targets has none and writes none.
  kitbytes::Geometry plain = square();
  plain.targets.clear();
  RpClump* none = readClump(kitbytes::clump({plain}));
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(firstAtomic(none))), 0u);
  EXPECT_EQ(writeClump(none), kitbytes::clump({plain}));
  RpClumpDestroy(none);
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(nullptr), 0u);
}

TEST_F(RwDMorphClump, BadTargetPayloadsRefuseTheClump) {
  const Bytes good = kitbytes::clump({square()});
  // The targets chunk is the geometry's last chunk: its struct's first word
  // (the count) sits at a fixed place from the end of the targets.
  const size_t targetsBytes = 4 + (4 + 4 * 12) + (4 + 4 * 20);
  const size_t atomicBytes = 36;
  const size_t countAt = good.size() - atomicBytes - targetsBytes;
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  ASSERT_EQ(good[countAt], 2) << "the count's place";
  const uint32_t nan = 0x7fc00000u;
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"no target", patched(countAt, 0)},
      {"more targets than the chunk holds", patched(countAt, 3)},
      {"257 targets", patched(countAt, 257)},
      {"flags 0", patched(countAt + 4, 0)},
      {"an unknown flag", patched(countAt + 4, 0x0a)},
      {"a position that is not a number", patched(countAt + 8, nan)},
  };
  for (const Case& c : cases) EXPECT_EQ(readClump(c.bytes), nullptr) << c.what;
  // Nothing, or another chunk, after the material list.
  kitbytes::Geometry plain = square();
  plain.targets.clear();
  RpClump* plainClump = readClump(kitbytes::clump({plain}));
  EXPECT_NE(plainClump, nullptr);
  RpClumpDestroy(plainClump);
  Bytes withOther = good;  // the targets chunk's type changed
  const size_t typeAt = countAt - 12 - 12;
  ASSERT_EQ(withOther[typeAt], 0x22);
  withOther[typeAt] = 0x21;
  EXPECT_EQ(readClump(withOther), nullptr) << "only targets may follow the material list";
  // Every cut of the payload is refused, never read past.
  for (size_t cut = good.size() - atomicBytes - targetsBytes - 24; cut < good.size(); cut += 7) {
    Bytes shorter(good.begin(), good.begin() + static_cast<long>(cut));
    RpClump* c = readClump(shorter);
    if (c) RpClumpDestroy(c);
  }
}

TEST_F(RwDMorphClump, EveryAtomicHasWeightsOfItsOwnAndDrawsThem) {
  RpClump* clump = readClump(kitbytes::clump({square()}));
  RpAtomic* atomic = firstAtomic(clump);
  RwReal* weights = RpDMorphAtomicGetDMorphValues(atomic);
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights[0], 0.0f);
  EXPECT_EQ(weights[1], 0.0f);
  RpClump* clone = RpClumpClone(clump);
  RwReal* cloneWeights = RpDMorphAtomicGetDMorphValues(firstAtomic(clone));
  ASSERT_NE(cloneWeights, nullptr);
  EXPECT_NE(cloneWeights, weights);

  MeshCatcher catcher;
  rwhost::setDevice(&catcher);
  RwCamera* camera = makeCamera();
  weights[0] = 0.5f;
  weights[1] = 0.25f;
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RpAtomicRender(atomic);
  RwCameraEndUpdate(camera);
  ASSERT_EQ(catcher.positions.size(), 4u);
  // base + 0.5 (up 2) + 0.25 (x 4; coordinates u + 0.5)
  EXPECT_FLOAT_EQ(catcher.positions[0].x, -1.0f + 1.0f);
  EXPECT_FLOAT_EQ(catcher.positions[0].y, -1.0f + 1.0f);
  EXPECT_FLOAT_EQ(catcher.texCoords[0].u, 0.0f + 0.125f);
  const auto& frame = catcher.current();
  ASSERT_EQ(frame.meshes.size(), 1u);
  ASSERT_EQ(frame.meshes[0].numDMorphValues, 2u);
  EXPECT_EQ(frame.dmorphValues[frame.meshes[0].firstDMorphValue], 0.5f);
  EXPECT_EQ(frame.dmorphValues[frame.meshes[0].firstDMorphValue + 1], 0.25f);
  // The clone's weights are its own: drawn unmorphed.
  ASSERT_TRUE(RwCameraBeginUpdate(camera));
  RpAtomicRender(firstAtomic(clone));
  RwCameraEndUpdate(camera);
  EXPECT_FLOAT_EQ(catcher.positions[0].y, -1.0f);
  rwhost::setDevice(nullptr);
  destroyCamera(camera);
  RpClumpDestroy(clone);
  RpClumpDestroy(clump);

  // A geometry without targets has no weights.
  kitbytes::Geometry plain = square();
  plain.targets.clear();
  RpClump* none = readClump(kitbytes::clump({plain}));
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(firstAtomic(none)), nullptr);
  EXPECT_EQ(RpDMorphAtomicSetAnimation(firstAtomic(none), nullptr), nullptr);
  RpClumpDestroy(none);
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(nullptr), nullptr);
}

// Frames drive a weight by seconds: start + (end - start) x time /
// duration of the frame the target stands in; past a frame's end its next
// frame; a frame of duration 0 gives its end value. A long step laps as
// often as it needs (10 s more from 0.25 into frame 0: six laps of 1.5 s,
// then frame 0's last 0.75 s, 0.25 into frame 1: 0.75), but one call passes
// at most 16 frames per frame of the list and drops the rest of its time
// (100 s more: 32 frames, back on frame 1 at its start: 1).
TEST_F(RwDMorphClump, AnAnimationDrivesTheWeightsOfTheTargetsItHas) {
  RpClump* clump = readClump(kitbytes::clump({square()}));
  RpAtomic* atomic = firstAtomic(clump);
  // Target 0: 0 -> 1 over 1 s, then 1 -> 0.5 over 0.5 s, looping. Only one
  // target: weight 1 is the caller's.
  RpDMorphAnimation* a = readAnimation(kitbytes::dmorphAnimation({{{0, 1, 1, 1}, {1, 0.5f, 0.5f, 0}}}));
  ASSERT_NE(a, nullptr);
  RwReal* weights = RpDMorphAtomicGetDMorphValues(atomic);
  weights[1] = 0.7f;
  EXPECT_EQ(RpDMorphAtomicSetAnimation(atomic, a), atomic);
  EXPECT_EQ(RpDMorphAtomicGetAnimation(atomic), a);
  struct Step {
    float add, weight;
  } steps[] = {{0, 0}, {0.5f, 0.5f}, {0.5f, 1.0f}, {0.25f, 0.75f}, {0.5f, 0.25f}, {10.0f, 0.75f}, {100.0f, 1.0f}};
  for (const Step& s : steps) {
    EXPECT_EQ(RpDMorphAtomicAddTime(atomic, s.add), atomic);
    EXPECT_NEAR(weights[0], s.weight, 1e-6f) << s.add;
    EXPECT_EQ(weights[1], 0.7f) << "a target the animation lacks keeps its weight";
  }
  // Weights written after AddTime(0) stand until the next AddTime.
  RpDMorphAtomicSetAnimation(atomic, a);
  RpDMorphAtomicAddTime(atomic, 0);
  weights[0] = 0.3f;
  EXPECT_EQ(weights[0], 0.3f);
  RpDMorphAtomicAddTime(atomic, 0);
  EXPECT_EQ(weights[0], 0.0f);
  // Bad times change nothing.
  EXPECT_EQ(RpDMorphAtomicAddTime(atomic, -1.0f), nullptr);
  EXPECT_EQ(RpDMorphAtomicAddTime(atomic, std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(RpDMorphAtomicAddTime(nullptr, 0), nullptr);

  // The frames' values are set by index, checked.
  EXPECT_EQ(RpDMorphAnimationFrameSetStartValue(a, 0, 0, 0.25f), a);
  EXPECT_EQ(RpDMorphAnimationFrameSetEndValue(a, 0, 1, 0.75f), a);
  EXPECT_EQ(a->frameLists[0].frames[0].startValue, 0.25f);
  EXPECT_EQ(a->frameLists[0].frames[1].endValue, 0.75f);
  EXPECT_EQ(RpDMorphAnimationFrameSetStartValue(a, 1, 0, 0), nullptr) << "no target 1";
  EXPECT_EQ(RpDMorphAnimationFrameSetEndValue(a, 0, 2, 0), nullptr) << "no frame 2";
  EXPECT_EQ(RpDMorphAnimationFrameSetStartValue(a, 0, 0, std::numeric_limits<float>::infinity()), nullptr);
  EXPECT_EQ(RpDMorphAnimationFrameSetEndValue(nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(a->frameLists[0].frames[0].startValue, 0.25f);

  // An animation of three targets on a geometry of two: only the two are
  // driven (a write past them would be seen by ASan).
  RpDMorphAnimation* three = readAnimation(kitbytes::dmorphAnimation({{{0, 1, 0, 0}}, {{0, 1, 0, 0}}, {{0, 1, 0, 0}}}));
  RpDMorphAtomicSetAnimation(atomic, three);
  RpDMorphAtomicAddTime(atomic, 0);
  EXPECT_EQ(weights[0], 1.0f);
  EXPECT_EQ(weights[1], 1.0f);
  RpDMorphAtomicSetAnimation(atomic, nullptr);
  RpDMorphAtomicAddTime(atomic, 1);
  EXPECT_EQ(weights[0], 1.0f) << "detached: nothing drives them";
  RpClumpDestroy(clump);
  RpDMorphAnimationDestroy(three);
  RpDMorphAnimationDestroy(a);
}

TEST_F(RwDMorphClump, AnimationsAreReadFromFiles) {
  char pattern[] = "/tmp/rwdmorphXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  host::filesSetDataRoot(root.c_str());
  const Bytes animation = kitbytes::dmorphAnimation({{{0, 1, 0.5f, 0}}, {{1, 0, 0.5f, 0}}});
  std::ofstream(root + "/anim.dma", std::ios::binary)
      .write(reinterpret_cast<const char*>(animation.data()), static_cast<std::streamsize>(animation.size()));
  const Bytes texture = kitbytes::stringChunk("not an animation");
  std::ofstream(root + "/other.dma", std::ios::binary)
      .write(reinterpret_cast<const char*>(texture.data()), static_cast<std::streamsize>(texture.size()));
  RpDMorphAnimation* a = RpDMorphAnimationRead("host0:anim.dma");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(RpDMorphAnimationGetNumDMorphTargets(a), 2u);
  RpDMorphAnimationDestroy(a);
  EXPECT_EQ(RpDMorphAnimationRead("host0:missing.dma"), nullptr);
  EXPECT_EQ(RpDMorphAnimationRead("host0:other.dma"), nullptr);
  EXPECT_EQ(RpDMorphAnimationRead(nullptr), nullptr);
  ASSERT_TRUE(host::faultArm("RpDMorphAnimationRead"));
  EXPECT_EQ(RpDMorphAnimationRead("host0:anim.dma"), nullptr);
  host::filesSetDataRoot(nullptr);
  std::filesystem::remove_all(root);
}

TEST_F(RwDMorphClump, HostMadeTargetsStartAsTheGeometryAndAreWritable) {
  RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYTEXTURED);
  RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0))[2] = RwV3d{1, 2, 3};
  EXPECT_FALSE(rwhost::dmorphGeometryCreateTargets(g, 0, rpDMORPHTARGETPOSITIONS));
  EXPECT_FALSE(rwhost::dmorphGeometryCreateTargets(g, 1, 8));
  ASSERT_TRUE(rwhost::dmorphGeometryCreateTargets(g, 2, rpDMORPHTARGETPOSITIONS | rpDMORPHTARGETTEXCOORDS));
  EXPECT_EQ(rwhost::dmorphTargetPositions(g, 1)[2].z, 3.0f);
  ASSERT_TRUE(rwhost::dmorphGeometryCreateTargets(g, 1, rpDMORPHTARGETPOSITIONS)) << "replacing them";
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(g), 1u);
  RpGeometryDestroy(g);
}

// ---- a skin's skeletons, materials past the count ------------------------------------------------------

// The square with a skin of three bones (bones 1 and 2 children of bone 0,
// every vertex on bone 0).
kitbytes::Geometry skinnedSquare(int bones) {
  kitbytes::Geometry g = square();
  g.targets.clear();
  g.skinBones.resize(static_cast<size_t>(bones));
  for (size_t b = 1; b < g.skinBones.size(); ++b) g.skinBones[b].parent = 0;
  g.skinWeights.resize(g.vertices.size());
  return g;
}

TEST_F(RwDMorphClump, ASkinGetsASkeletonOfItsOwnBoneCount) {
  RpAtomic* bare = RpAtomicCreate();
  EXPECT_EQ(RpSkinAtomicGetSkin(bare), nullptr);
  RpAtomicDestroy(bare);
  RpClump* clump = readClump(kitbytes::clump({skinnedSquare(3)}));
  ASSERT_NE(clump, nullptr);
  RpSkin* skin = RpSkinAtomicGetSkin(firstAtomic(clump));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(RpSkinGetNumBones(skin), 3u);
  RpSkinSkeleton* skeleton = RpSkinSkeletonCreate(skin);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(RpSkinSkeletonGetNumBones(skeleton), 3u);
  EXPECT_EQ(RpSkinSetSkeleton(skin, skeleton), skin);
  EXPECT_EQ(RpSkinGetSkeleton(skin), skeleton);
  // A new skeleton stands every bone at the identity.
  ASSERT_EQ(RpSkinUpdateMatrices(skin), skin);
  EXPECT_EQ(RpSkinGetBoneMatrix(skin, 2)->up.y, 1.0f);
  EXPECT_EQ(RpSkinGetBoneMatrix(skin, 2)->pos.x, 0.0f);
  // A skeleton of another bone count is refused; the skin keeps its own.
  RpClump* five = readClump(kitbytes::clump({skinnedSquare(5)}));
  ASSERT_NE(five, nullptr);
  RpSkinSkeleton* other = RpSkinSkeletonCreate(RpSkinAtomicGetSkin(firstAtomic(five)));
  EXPECT_EQ(RpSkinSetSkeleton(skin, other), nullptr);
  EXPECT_EQ(RpSkinGetSkeleton(skin), skeleton);
  EXPECT_EQ(RpSkinSkeletonCreate(nullptr), nullptr);
  // Skeletons belong to whoever made them (LeakSanitizer).
  EXPECT_TRUE(RpSkeletonDestroy(other));
  EXPECT_TRUE(RpSkeletonDestroy(skeleton));
  EXPECT_EQ(RpSkinGetSkeleton(skin), nullptr);
  RpClumpDestroy(five);
  RpClumpDestroy(clump);
}

TEST_F(RwDMorphClump, MaterialsPastTheCountAreNone) {
  RpGeometry* g = RpGeometryCreate(3, 1, 0);
  RpMaterial* m = RpMaterialCreate();
  ASSERT_EQ(RpGeometryAddMaterial(g, m), 0);
  RpMaterialDestroy(m);
  EXPECT_EQ(RpGeometryGetMaterial(g, 0), m);
  for (int index : {1, 2, -1, 1000000}) EXPECT_EQ(RpGeometryGetMaterial(g, index), nullptr) << index;
  EXPECT_EQ(RpGeometryGetMaterial(nullptr, 0), nullptr);
  RpGeometryDestroy(g);
  // A texture knows the dictionary that holds it.
  RwTexture* t = RwTextureCreate(RwRasterCreate(2, 2, 32, rwRASTERTYPETEXTURE));
  EXPECT_EQ(RwTextureGetDictionary(t), nullptr);
  RwTexDictionary* d = RwTexDictionaryCreate();
  RwTexDictionaryAddTexture(d, t);
  EXPECT_EQ(RwTextureGetDictionary(t), d);
  RwTexDictionaryDestroy(d);
}

}  // namespace
