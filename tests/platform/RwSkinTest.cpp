// The skin plug-in: skins read from (and written to) clump streams, bad
// skins refused, skin instances per atomic, skeletons playing animations
// in their fixed key-frame order, loops, blends, bone matrices, frames on
// bones and skinned drawing. Expected values are worked by hand from the
// rules in docs/rw-formats.md.
#include <cmath>
#include <vector>

#include "KitBytes.h"
#include "RwKitFixture.h"

namespace {

using kitbytes::Bytes;

constexpr float kRoot2 = 0.70710678f;

RpClump* readClump(Bytes bytes) {
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpClump* clump = nullptr;
  if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  return clump;
}

Bytes writeClump(RpClump* clump) {
  RwMemory memory{nullptr, 0};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, &memory);
  EXPECT_NE(RpClumpStreamWrite(clump, s), nullptr);
  RwStreamClose(s, &memory);
  Bytes bytes(memory.start, memory.start + memory.length);
  RwFree(memory.start);
  return bytes;
}

RpAtomic* firstAtomic(RpClump* clump) {
  RpAtomic* found = nullptr;
  RpClumpForAllAtomics(
      clump, [](RpAtomic* a, void* data) -> RpAtomic* {
        *static_cast<RpAtomic**>(data) = a;
        return nullptr;
      },
      &found);
  return found;
}

// Two bones (bone 1 a child of bone 0, bound 10 along x) and three
// vertices: (1, 0, 0) on bone 0, (11, 0, 0) on bone 1, (1, 0, 0) half and
// half.
kitbytes::Geometry twoBoneGeometry() {
  kitbytes::Geometry g;
  g.vertices = {{1, 0, 0}, {11, 0, 0}, {1, 0, 0}};
  g.triangles = {{0, 1, 2, 0}};
  g.materials = {kitbytes::Material{}};
  g.skinBones.resize(2);
  g.skinBones[1].parent = 0;
  g.skinBones[1].inverseBind[9] = -10.0f;
  g.skinWeights.resize(3);
  g.skinWeights[1].bones[0] = 1;
  g.skinWeights[2] = kitbytes::SkinWeights{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
  return g;
}

// A skin animation record as a level package reader makes it (kit memory
// for the frames); `links` gives each frame's previous frame index.
struct Key {
  RtQuat q;
  RwV3d t;
  float time;
  int previous;
};
RpSkinAnim* makeAnim(const std::vector<Key>& keys, float duration) {
  auto* anim = new RpSkinAnim{};
  anim->numFrames = static_cast<RwInt32>(keys.size());
  anim->duration = duration;
  anim->pFrames = static_cast<RpSkinFrame*>(RwMalloc(sizeof(RpSkinFrame) * keys.size()));
  for (size_t i = 0; i < keys.size(); ++i) {
    anim->pFrames[i].q = keys[i].q;
    anim->pFrames[i].t = keys[i].t;
    anim->pFrames[i].time = keys[i].time;
    anim->pFrames[i].prevFrame = &anim->pFrames[keys[i].previous];
  }
  return anim;
}
void freeAnim(RpSkinAnim* anim) {
  RwFree(anim->pFrames);
  delete anim;
}

const RtQuat kIdentity{{0, 0, 0}, 1};
const RtQuat kY90{{0, kRoot2, 0}, kRoot2};  // 90 degrees about y

class RwSkin : public RwKit {
 protected:
  void SetUp() override {
    RwKit::SetUp();
    clump = readClump(kitbytes::clump({twoBoneGeometry()}));
    ASSERT_NE(clump, nullptr);
    atomic = firstAtomic(clump);
    skin = RpSkinAtomicGetSkin(atomic);
    ASSERT_NE(skin, nullptr);
    skeleton = RpSkinSkeletonCreate(skin);
    ASSERT_NE(skeleton, nullptr);
  }
  void TearDown() override {
    RpSkeletonDestroy(skeleton);
    RpClumpDestroy(clump);
    RwKit::TearDown();
  }
  RpClump* clump = nullptr;
  RpAtomic* atomic = nullptr;
  RpSkin* skin = nullptr;
  RpSkinSkeleton* skeleton = nullptr;
};

// Bone 0 keys at 0, 0.5, 1 (translation 0, 60, 120 along x), bone 1 keys
// at 0 and 1 (rotation 0 then 90 degrees about y), in the fixed order.
std::vector<Key> walkKeys() {
  return {{kIdentity, {0, 0, 0}, 0.0f, 0},   {kIdentity, {10, 0, 0}, 0.0f, 1},
          {kIdentity, {60, 0, 0}, 0.5f, 0},  {kY90, {10, 0, 0}, 1.0f, 1},
          {kIdentity, {120, 0, 0}, 1.0f, 2}};
}

TEST_F(RwSkin, SkinsRoundTripThroughClumpStreams) {
  const Bytes bytes = kitbytes::clump({twoBoneGeometry()});
  EXPECT_EQ(RpSkinGeometryGetNumBones(RpAtomicGetGeometry(atomic)), 2u);
  EXPECT_EQ(RpSkinGetNumBones(skin), 2u);
  EXPECT_EQ(writeClump(clump), bytes);
  // An unskinned geometry has no skin instance.
  kitbytes::Geometry unskinned;
  unskinned.vertices = {{0, 0, 0}};
  RpClump* plain = readClump(kitbytes::clump({unskinned}));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(RpSkinAtomicGetSkin(firstAtomic(plain)), nullptr);
  RpClumpDestroy(plain);
}

// A clump of one atomic on a geometry of the three vertices of
// twoBoneGeometry, with `plugins` after its material list.
Bytes clumpWithPlugins(const Bytes& plugins) {
  using namespace kitbytes;
  Bytes counts;
  put32(counts, 1);
  put32(counts, 0);
  put32(counts, 0);
  Bytes body = chunk(0x01, counts);
  Bytes frames;
  put32(frames, 1);
  for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) putF(frames, f);
  put32(frames, 0xffffffffu);
  append(body, chunk(0x0E, chunk(0x01, frames)));
  Bytes g;
  put32(g, 0);
  put32(g, 3);
  put32(g, 1);
  for (float f : {1.f, 0.f, 0.f, 11.f, 0.f, 0.f, 1.f, 0.f, 0.f}) putF(g, f);
  for (int v : {0, 1, 2, 0}) put16(g, static_cast<std::uint32_t>(v));
  Bytes geometry = chunk(0x01, g);
  append(geometry, materialList({Material{}}));
  append(geometry, plugins);
  Bytes listHead;
  put32(listHead, 1);
  Bytes list = chunk(0x01, listHead);
  append(list, chunk(0x0F, geometry));
  append(body, chunk(0x1A, list));
  Bytes a;
  put32(a, 0);
  put32(a, 0);
  put32(a, 5);
  append(body, chunk(0x14, chunk(0x01, a)));
  return chunk(0x10, body);
}

// A skin chunk of `bones` bones (a chain) over three vertices on bone 0.
Bytes skinChunk(std::uint32_t bones) {
  using namespace kitbytes;
  Bytes s;
  put32(s, bones);
  for (std::uint32_t b = 0; b < bones; ++b) {
    put32(s, b == 0 ? 0xffffffffu : b - 1);
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) putF(s, f);
  }
  for (int v = 0; v < 3; ++v) {
    put32(s, 0);
    for (float f : {1.f, 0.f, 0.f, 0.f}) putF(s, f);
  }
  return chunk(0x116, chunk(0x01, s));
}

TEST_F(RwSkin, BadSkinsFailTheClump) {
  struct Case {
    const char* what;
    void (*spoil)(kitbytes::Geometry&);
  };
  const Case cases[] = {
      {"65 bones", [](kitbytes::Geometry& g) {
         g.skinBones.resize(65);
         for (size_t i = 1; i < 65; ++i) g.skinBones[i].parent = 0;
       }},
      {"root with a parent", [](kitbytes::Geometry& g) { g.skinBones[0].parent = 0; }},
      {"parent not earlier", [](kitbytes::Geometry& g) { g.skinBones[1].parent = 1; }},
      {"bone index past the bones", [](kitbytes::Geometry& g) { g.skinWeights[0].bones[1] = 2; }},
      {"weights not summing to 1", [](kitbytes::Geometry& g) { g.skinWeights[2].weights[1] = 0.4f; }},
      {"negative weight", [](kitbytes::Geometry& g) {
         g.skinWeights[0].weights[0] = 1.5f;
         g.skinWeights[0].weights[1] = -0.5f;
       }},
      {"NaN weight", [](kitbytes::Geometry& g) { g.skinWeights[0].weights[3] = std::nanf(""); }},
      {"NaN matrix", [](kitbytes::Geometry& g) { g.skinBones[1].inverseBind[4] = std::nanf(""); }},
      {"weights of fewer vertices", [](kitbytes::Geometry& g) { g.skinWeights.pop_back(); }},
  };
  for (const Case& c : cases) {
    kitbytes::Geometry g = twoBoneGeometry();
    c.spoil(g);
    EXPECT_EQ(readClump(kitbytes::clump({g})), nullptr) << c.what;
  }
  // Written by hand: a skin of three bones is read; a skin of no bones, two
  // skins, or a chunk of another kind after the material list are not.
  RpClump* read = readClump(clumpWithPlugins(skinChunk(3)));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(RpSkinGeometryGetNumBones(RpAtomicGetGeometry(firstAtomic(read))), 3u);
  RpClumpDestroy(read);
  EXPECT_EQ(readClump(clumpWithPlugins(skinChunk(0))), nullptr);
  Bytes two = skinChunk(2);
  kitbytes::append(two, skinChunk(2));
  EXPECT_EQ(readClump(clumpWithPlugins(two)), nullptr);
  Bytes other = kitbytes::chunk(0x7777, Bytes{1, 2, 3, 4});
  kitbytes::append(other, skinChunk(3));
  EXPECT_EQ(readClump(clumpWithPlugins(other)), nullptr);
  // Every cut of a skinned clump fails cleanly.
  const Bytes good = kitbytes::clump({twoBoneGeometry()});
  for (size_t cut = 0; cut + 1 < good.size(); cut += 7) {
    Bytes bytes(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(readClump(bytes), nullptr) << cut;
  }
}

TEST_F(RwSkin, EachAtomicOfAClonePlaysItsOwnPose) {
  RpClump* copy = RpClumpClone(clump);
  RpSkin* other = RpSkinAtomicGetSkin(firstAtomic(copy));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, skin);
  RpSkinSkeleton* second = RpSkinSkeletonCreate(other);
  RpSkinSetSkeleton(skin, skeleton);
  RpSkinSetSkeleton(other, second);
  RpSkinSkeletonGetInterpFrame(skeleton, 0)->t = RwV3d{5, 0, 0};
  RpSkinUpdateMatrices(skin);
  RpSkinUpdateMatrices(other);
  EXPECT_EQ(RpSkinGetBoneMatrix(skin, 0)->pos.x, 5.0f);
  EXPECT_EQ(RpSkinGetBoneMatrix(other, 0)->pos.x, 0.0f);
  RpSkeletonDestroy(second);
  EXPECT_EQ(RpSkinGetSkeleton(other), nullptr);
  RpClumpDestroy(copy);
}

TEST_F(RwSkin, BindingNeedsTheSameBoneCount) {
  kitbytes::Geometry three = twoBoneGeometry();
  three.skinBones.resize(3);
  three.skinBones[2].parent = 1;
  RpClump* bigger = readClump(kitbytes::clump({three}));
  ASSERT_NE(bigger, nullptr);
  RpSkin* big = RpSkinAtomicGetSkin(firstAtomic(bigger));
  EXPECT_EQ(RpSkinSetSkeleton(big, skeleton), nullptr);
  EXPECT_EQ(RpSkinGetSkeleton(big), nullptr);
  EXPECT_EQ(RpSkinSetSkeleton(skin, skeleton), skin);
  RpClumpDestroy(bigger);
}

TEST_F(RwSkin, KeysInterpolateByTime) {
  RpSkinAnim* anim = makeAnim(walkKeys(), 1.0f);
  ASSERT_EQ(RpSkinSkeletonSetCurrentAnim(skeleton, anim), skeleton);
  struct Row {
    float time;
    float boneX;      // bone 0's translation
    float rotationY;  // bone 1's quaternion y
    float rotationW;
  };
  // Bone 1 rotates from 0 to 90 degrees over the second: half way 45
  // degrees, q = (0, sin 22.5, 0, cos 22.5); a quarter 22.5 degrees.
  const Row rows[] = {{0.0f, 0.0f, 0.0f, 1.0f},
                      {0.25f, 30.0f, 0.19509032f, 0.98078528f},
                      {0.5f, 60.0f, 0.38268343f, 0.92387953f},
                      {0.75f, 90.0f, 0.55557023f, 0.83146961f},
                      {1.0f, 120.0f, kRoot2, kRoot2}};
  for (const Row& r : rows) {
    RpSkinSkeletonSetCurrentAnimTime(skeleton, r.time);
    EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 0)->t.x, r.boneX, 1e-4f) << r.time;
    EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 1)->q.imag.y, r.rotationY, 1e-5f) << r.time;
    EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 1)->q.real, r.rotationW, 1e-5f) << r.time;
    EXPECT_EQ(RpSkinSkeletonGetInterpFrame(skeleton, 1)->t.x, 10.0f);
  }
  // Adding time walks the same keys.
  RpSkinSkeletonSetCurrentAnimTime(skeleton, 0.0f);
  for (int i = 0; i < 3; ++i) RpSkinSkeletonAddAnimTime(skeleton, 0.25f);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 0)->t.x, 90.0f, 1e-4f);
  EXPECT_EQ(RpSkinSkeletonGetCurrentAnimTime(skeleton), 0.75f);
  // Times out of range: set holds them, add ignores negative and NaN.
  RpSkinSkeletonSetCurrentAnimTime(skeleton, 7.0f);
  EXPECT_EQ(RpSkinSkeletonGetCurrentAnimTime(skeleton), 1.0f);
  RpSkinSkeletonAddAnimTime(skeleton, -0.5f);
  RpSkinSkeletonAddAnimTime(skeleton, std::nanf(""));
  EXPECT_EQ(RpSkinSkeletonGetCurrentAnimTime(skeleton), 1.0f);
  RpSkinSkeletonSetCurrentAnim(skeleton, nullptr);
  freeAnim(anim);
}

int g_loops = 0;
RpSkinSkeleton* countLoop(RpSkinSkeleton* s, void* data) {
  ++g_loops;
  EXPECT_EQ(data, &g_loops);
  return s;
}

TEST_F(RwSkin, PassingTheEndWrapsAndCallsTheLoopCallbackOnce) {
  RpSkinAnim* anim = makeAnim(walkKeys(), 1.0f);
  RpSkinSkeletonSetCurrentAnim(skeleton, anim);
  RpSkinSkeletonSetAnimLoopCallBack(skeleton, countLoop, &g_loops);
  g_loops = 0;
  RpSkinSkeletonAddAnimTime(skeleton, 0.75f);
  RpSkinSkeletonAddAnimTime(skeleton, 0.25f);  // exactly the end: no wrap
  EXPECT_EQ(g_loops, 0);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 0)->t.x, 120.0f, 1e-4f);
  RpSkinSkeletonAddAnimTime(skeleton, 0.25f);
  EXPECT_EQ(g_loops, 1);
  EXPECT_EQ(RpSkinSkeletonGetCurrentAnimTime(skeleton), 0.25f);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 0)->t.x, 30.0f, 1e-4f);
  // A long step wraps many times but calls once.
  RpSkinSkeletonAddAnimTime(skeleton, 10.5f);
  EXPECT_EQ(g_loops, 2);
  EXPECT_NEAR(RpSkinSkeletonGetCurrentAnimTime(skeleton), 0.75f, 1e-5f);
  RpSkinSkeletonSetAnimLoopCallBack(skeleton, nullptr, nullptr);
  RpSkinSkeletonAddAnimTime(skeleton, 0.5f);
  EXPECT_EQ(g_loops, 2);
  RpSkinSkeletonSetCurrentAnim(skeleton, nullptr);
  freeAnim(anim);
}

TEST_F(RwSkin, AnAnimationOutOfOrderIsRefusedAndPlaysAsNone) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<Key>&, float&);
  };
  const Case cases[] = {
      {"fewer frames than two a bone", [](std::vector<Key>& k, float&) { k.resize(3); }},
      {"second key not linking the first", [](std::vector<Key>& k, float&) { k[3].previous = 0; }},
      {"link to a later frame", [](std::vector<Key>& k, float&) { k[2].previous = 4; }},
      {"link to a key that is not the bone's latest", [](std::vector<Key>& k, float&) { k[4].previous = 0; }},
      {"key not after its previous", [](std::vector<Key>& k, float&) { k[4].time = 0.5f; }},
      {"not in the order needed", [](std::vector<Key>& k, float& d) {
         // Bone 1's third key (needed after 1.0) before bone 0's (needed
         // after 0.5).
         k[4] = {kIdentity, {10, 0, 0}, 2.0f, 3};
         k.push_back({kIdentity, {120, 0, 0}, 1.0f, 2});
         d = 2.0f;
       }},
      {"NaN rotation", [](std::vector<Key>& k, float&) { k[2].q.real = std::nanf(""); }},
      {"infinite time", [](std::vector<Key>& k, float&) { k[4].time = INFINITY; }},
      {"zero duration", [](std::vector<Key>&, float& d) { d = 0.0f; }},
  };
  for (const Case& c : cases) {
    std::vector<Key> keys = walkKeys();
    float duration = 1.0f;
    c.spoil(keys, duration);
    RpSkinAnim* anim = makeAnim(keys, duration);
    RpSkinSkeletonGetInterpFrame(skeleton, 0)->t = RwV3d{7, 0, 0};
    EXPECT_EQ(RpSkinSkeletonSetCurrentAnim(skeleton, anim), nullptr) << c.what;
    EXPECT_EQ(RpSkinSkeletonGetCurrentAnim(skeleton), nullptr) << c.what;
    RpSkinSkeletonAddAnimTime(skeleton, 0.5f);  // plays nothing: the pose stays
    EXPECT_EQ(RpSkinSkeletonGetInterpFrame(skeleton, 0)->t.x, 7.0f) << c.what;
    freeAnim(anim);
  }
  // Keys listed in the order needed across bones are taken.
  std::vector<Key> keys = walkKeys();
  keys.push_back({kIdentity, {10, 0, 0}, 2.0f, 3});    // bone 1 after its key at 1.0
  keys.push_back({kIdentity, {130, 0, 0}, 2.0f, 4});   // bone 0 after its key at 1.0
  RpSkinAnim* anim = makeAnim(keys, 2.0f);
  EXPECT_EQ(RpSkinSkeletonSetCurrentAnim(skeleton, anim), skeleton);
  RpSkinSkeletonSetCurrentAnimTime(skeleton, 1.5f);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 0)->t.x, 125.0f, 1e-4f);
  // Bone 1 half way back from 90 degrees to 0: 45 degrees.
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(skeleton, 1)->q.real, 0.92387953f, 1e-5f);
  RpSkinSkeletonSetCurrentAnim(skeleton, nullptr);
  freeAnim(anim);
}

TEST_F(RwSkin, BlendsMixTwoPoses) {
  RpSkinSkeleton* other = RpSkinSkeletonCreate(skin);
  RpSkinSkeleton* out = RpSkinSkeletonCreate(skin);
  RpSkinSkeletonGetInterpFrame(skeleton, 0)->t = RwV3d{0, 0, 0};
  RpSkinSkeletonGetInterpFrame(other, 0)->t = RwV3d{100, 40, 0};
  RpSkinSkeletonGetInterpFrame(other, 1)->q = kY90;
  ASSERT_EQ(RpSkinSkeletonBlend(out, skeleton, other, 0.25f), out);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(out, 0)->t.x, 25.0f, 1e-5f);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(out, 0)->t.y, 10.0f, 1e-5f);
  // A quarter of 90 degrees: q = (0, sin 11.25, 0, cos 11.25).
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(out, 1)->q.imag.y, 0.19509032f, 1e-5f);
  EXPECT_NEAR(RpSkinSkeletonGetInterpFrame(out, 1)->q.real, 0.98078528f, 1e-5f);
  // Weight 0 and 1 give the inputs.
  RpSkinSkeletonBlend(out, skeleton, other, 1.0f);
  EXPECT_EQ(RpSkinSkeletonGetInterpFrame(out, 0)->t.x, 100.0f);
  // The opposite sign of one quaternion is the same rotation: no long way
  // round.
  RpSkinSkeletonGetInterpFrame(other, 1)->q = RtQuat{{0, -kRoot2, 0}, -kRoot2};
  RpSkinSkeletonBlend(out, skeleton, other, 0.5f);
  EXPECT_NEAR(std::fabs(RpSkinSkeletonGetInterpFrame(out, 1)->q.real), 0.92387953f, 1e-5f);
  RpSkeletonDestroy(other);
  RpSkeletonDestroy(out);
}

TEST_F(RwSkin, BoneMatricesFollowTheHierarchyAndMoveAttachedFrames) {
  RpSkinSetSkeleton(skin, skeleton);
  RpSkinSkeletonGetInterpFrame(skeleton, 0)->q = kY90;
  RpSkinSkeletonGetInterpFrame(skeleton, 0)->t = RwV3d{0, 5, 0};
  RpSkinSkeletonGetInterpFrame(skeleton, 1)->t = RwV3d{10, 0, 0};
  RwFrame* frame = RwFrameCreate();
  ASSERT_EQ(RpSkinAttachFrameToBone(skin, 1, frame), skin);
  EXPECT_EQ(RpSkinAttachFrameToBone(skin, 2, frame), nullptr);  // past the bones
  ASSERT_EQ(RpSkinUpdateMatrices(skin), skin);
  // Bone 0 turns x into -z: bone 1 lies at (10, 0, 0) x M(0) = (0, 5, -10).
  const RwMatrix* m1 = RpSkinGetBoneMatrix(skin, 1);
  EXPECT_NEAR(m1->pos.x, 0.0f, 1e-5f);
  EXPECT_NEAR(m1->pos.y, 5.0f, 1e-5f);
  EXPECT_NEAR(m1->pos.z, -10.0f, 1e-5f);
  EXPECT_NEAR(m1->right.z, -1.0f, 1e-6f);
  EXPECT_NEAR(RwMatrixGetPos(RwFrameGetMatrix(frame))->z, -10.0f, 1e-5f);
  // Detached, the frame stays where it is.
  RpSkinAttachFrameToBone(skin, 1, nullptr);
  RpSkinSkeletonGetInterpFrame(skeleton, 0)->q = kIdentity;
  RpSkinUpdateMatrices(skin);
  EXPECT_NEAR(RwMatrixGetPos(RwFrameGetMatrix(frame))->z, -10.0f, 1e-5f);
  // A frame destroyed while attached is let go.
  RpSkinAttachFrameToBone(skin, 0, frame);
  RwFrameDestroy(frame);
  EXPECT_EQ(RpSkinUpdateMatrices(skin), skin);
  EXPECT_EQ(RpSkinUpdateMatrices(nullptr), nullptr);
}

// Keeps the positions of the meshes drawn.
class PositionDevice : public rwhost::RecorderDevice {
 public:
  void drawMesh(const rwhost::CameraView& view, const rwhost::MeshDraw& draw) override {
    positions.assign(draw.positions, draw.positions + draw.numVertices);
    rwhost::RecorderDevice::drawMesh(view, draw);
  }
  std::vector<RwV3d> positions;
};

TEST_F(RwSkin, AtomicsDrawTheSkinnedPositions) {
  PositionDevice device;
  rwhost::setDevice(&device);
  RwCamera* camera = makeCamera();
  auto draw = [&]() {
    device.positions.clear();
    RwCameraBeginUpdate(camera);
    RpClumpRender(clump);
    RwCameraEndUpdate(camera);
    return device.positions;
  };
  // Not bound: the bind pose.
  std::vector<RwV3d> p = draw();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].x, 11.0f);
  // Bone 0 up 4, bone 1 at (10, 2, 0) under it: (1, 4, 0), (11, 6, 0) and
  // half and half (1, 5, 0).
  RpSkinSetSkeleton(skin, skeleton);
  RpSkinSkeletonGetInterpFrame(skeleton, 0)->t = RwV3d{0, 4, 0};
  RpSkinSkeletonGetInterpFrame(skeleton, 1)->t = RwV3d{10, 2, 0};
  p = draw();
  EXPECT_EQ(p[0].y, 0.0f);  // matrices not computed yet: still the bind pose
  RpSkinUpdateMatrices(skin);
  p = draw();
  EXPECT_EQ(p[0].x, 1.0f);
  EXPECT_EQ(p[0].y, 4.0f);
  EXPECT_EQ(p[1].x, 11.0f);
  EXPECT_EQ(p[1].y, 6.0f);
  EXPECT_EQ(p[2].y, 5.0f);
  // The geometry itself keeps the bind pose.
  EXPECT_EQ(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(RpAtomicGetGeometry(atomic), 0))[1].y, 0.0f);
  // Once the skeleton is gone, the bind pose again.
  RpSkeletonDestroy(skeleton);
  skeleton = nullptr;
  p = draw();
  EXPECT_EQ(p[1].y, 0.0f);
  rwhost::setDevice(nullptr);
  destroyCamera(camera);
}

}  // namespace
