// The RenderWare character animator on small hand-made clumps: the
// decisions at its edges (missing or refused animations, clumps without a
// skin, several skinned atomics, more than 30 facial targets, attach bones
// past the skeleton), the play rate, the queue, and the models the animator
// treats by name (the helicopter's loop, the flame's face).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitBytes.h"
#include "RWCharacterActorEntity.h"
#include "RWCharacterAnimator.h"
#include "RWFacialAnimation.h"
#include "RWSkeletonAnimation.h"
#include "ZCore.h"
#include "rwanim.h"
#include "rwcore.h"
#include "rwdevice.h"
#include "rwskin.h"
#include "rwstream.h"
#include "rwworld.h"
#include "GameTimer.h"
#include "HostClock.h"
#include "eekernel.h"

namespace {

using kitbytes::Bytes;

// Assertion reports are kept and the program goes on.
struct Reports {
  static std::vector<std::string>& list() {
    static std::vector<std::string> r;
    return r;
  }
  static bool report(char* out, int size, const char* expression, const char* message, const char*, int) {
    std::snprintf(out, static_cast<size_t>(size), "%s", expression ? expression : "");
    list().push_back(std::string(expression ? expression : "") + " | " + (message ? message : ""));
    return false;
  }
  static const ZCore::Platform* platform() {
    static const ZCore::Platform p = {report, nullptr};
    return &p;
  }
};

RpClump* readClump(Bytes bytes) {
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpClump* clump = nullptr;
  if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  return clump;
}

// A skinned geometry of `bones` bones in a chain, one vertex per bone.
kitbytes::Geometry skinned(int bones) {
  kitbytes::Geometry g;
  g.materials = {kitbytes::Material{}};
  for (int b = 0; b < bones; ++b) {
    g.vertices.push_back({0, static_cast<float>(b), 0});
    kitbytes::SkinBone bone;
    bone.parent = b - 1;
    g.skinBones.push_back(bone);
    kitbytes::SkinWeights w;
    w.bones[0] = static_cast<std::uint8_t>(b);
    g.skinWeights.push_back(w);
  }
  g.vertices.push_back({1, 0, 0});
  g.skinWeights.push_back(kitbytes::SkinWeights{});
  g.triangles = {{0, 1, static_cast<std::uint16_t>(bones), 0}};
  return g;
}

kitbytes::Geometry plain() {
  kitbytes::Geometry g;
  g.materials = {kitbytes::Material{}};
  g.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  g.triangles = {{0, 1, 2, 0}};
  return g;
}

// A morph target with the geometry's own positions.
kitbytes::MorphTarget targetOf(const kitbytes::Geometry& g, const std::string& name = "") {
  return kitbytes::MorphTarget{kitbytes::kTargetPositions, g.vertices, name};
}

// One key per bone at 0 and at `duration`: bone 0 goes from the origin to
// (0, 0, 120 x duration).
RpSkinAnim* walk(int bones, float duration) {
  auto* anim = new RpSkinAnim{};
  anim->numFrames = 2 * bones;
  anim->duration = duration;
  anim->pFrames = static_cast<RpSkinFrame*>(RwMalloc(sizeof(RpSkinFrame) * static_cast<size_t>(2 * bones)));
  for (int k = 0; k < 2; ++k)
    for (int b = 0; b < bones; ++b) {
      RpSkinFrame& f = anim->pFrames[k * bones + b];
      f.q = RtQuat{{0, 0, 0}, 1};
      f.t = RwV3d{0, b == 0 ? 0.0f : 1.0f, b == 0 && k == 1 ? 120.0f * duration : 0.0f};
      f.time = k * duration;
      f.prevFrame = &anim->pFrames[k == 0 ? 0 : b];
    }
  return anim;
}

class AnimatorFixture : public testing::Test {
 protected:
  void SetUp() override {
    rwhost::reset();
    rwhost::setDevice(nullptr);
    ASSERT_TRUE(RwEngineInit(nullptr, 0, 0));
    ASSERT_TRUE(RpWorldPluginAttach());
    ASSERT_TRUE(RpSkinPluginAttach());
    ASSERT_TRUE(RwEngineOpen(nullptr));
    ASSERT_TRUE(RwEngineStart());
    eeKernelResetForTest();
    testing::internal::CaptureStdout();
    m_timer = std::make_unique<GameTimer>(0);
    testing::internal::GetCapturedStdout();
    m_timer->reset();
    m_timer->start();
    ZCore::setPlatform(Reports::platform());
    Reports::list().clear();
  }
  void TearDown() override {
    ZCore::setPlatform(nullptr);
    for (auto& a : m_anims) {
      if (auto* s = dynamic_cast<SkeletonAnimation*>(a.get())) {
        auto* keys = static_cast<RpSkinAnim*>(s->getpKeyFrames());
        if (keys) {
          RwFree(keys->pFrames);
          delete keys;
        }
      }
      if (auto* f = dynamic_cast<FacialAnimation*>(a.get()))
        RpDMorphAnimationDestroy(static_cast<RpDMorphAnimation*>(f->getpKeyFrames()));
    }
    m_anims.clear();
    m_timer.reset();
    eeKernelResetForTest();
    rwhost::reset();
  }
  Animation* skeletal(RpSkinAnim* keys) {
    auto* a = new RWSkeletonAnimation();
    a->setpKeyFrames(keys);
    m_anims.emplace_back(a);
    return a;
  }
  Animation* facial(RpDMorphAnimation* keys) {
    auto* a = new RWFacialAnimation();
    a->setpKeyFrames(keys);
    m_anims.emplace_back(a);
    return a;
  }
  // Plays `anim` from the start as the character does.
  static void play(RWCharacterAnimator& animator, Animation* anim, float blend = 1.0f) {
    animator.setUseFlags(true, true, true, true);
    animator.setPlayRate(1.0f);
    animator.flushQueue();
    animator.addToQueue(anim);
    animator.startQueue(blend);
  }
  // The timer after one more frame of 1/30 s (its step: 0.0333 s).
  const GameTimer& timer() {
    host::clockAdvance(host::kClockNsPerSecond / 30);
    m_timer->tick();
    return *m_timer;
  }
  std::unique_ptr<GameTimer> m_timer;
  std::vector<std::unique_ptr<Animation>> m_anims;
};

TEST_F(AnimatorFixture, NothingSkeletalToPlayAnswersComplete) {
  RWCharacterActorEntity owner;
  // A clump without a skin: no skeletons, complete whatever is asked.
  RpClump* flat = readClump(kitbytes::clump({plain()}));
  RWCharacterAnimator a;
  a.initialize(5, &owner);
  a.setModel(flat, false);
  EXPECT_EQ(a.getMainSkeleton(), nullptr);
  EXPECT_TRUE(a.animationComplete());
  play(a, skeletal(walk(2, 1.0f)));
  EXPECT_TRUE(a.evolve(timer()));
  EXPECT_TRUE(a.animationComplete());
  a.destroy();
  RpClumpDestroy(flat);

  RpClump* body = readClump(kitbytes::clump({skinned(2)}));
  RWCharacterAnimator b;
  b.initialize(5, &owner);
  b.setModel(body, false);
  EXPECT_TRUE(b.animationComplete());  // nothing set yet
  // A missing animation (null), one without key frames and one the
  // skeleton refuses (too few frames for its bones) all stop it.
  Animation* good = skeletal(walk(2, 1.0f));
  Animation* empty = skeletal(nullptr);
  Animation* refused = skeletal(walk(1, 1.0f));
  for (Animation* bad : {static_cast<Animation*>(nullptr), empty, refused}) {
    play(b, good);
    b.evolve(timer());
    EXPECT_FALSE(b.animationComplete());
    play(b, bad);  // a blend to it
    EXPECT_TRUE(b.hasNoSkeletalAnim());
    EXPECT_FALSE(b.isBlending());
    EXPECT_TRUE(b.animationComplete());
    b.evolve(timer());
    EXPECT_TRUE(b.animationComplete());
  }
  b.destroy();
  RpClumpDestroy(body);
}

TEST_F(AnimatorFixture, SkeletonsAreMadeOnceForEverySkinnedAtomic) {
  RWCharacterActorEntity owner;
  RpClump* clump = readClump(kitbytes::clump({skinned(3), skinned(3), plain(), skinned(2)}));
  ASSERT_NE(clump, nullptr);
  std::vector<RpAtomic*> atomics;
  RpClumpForAllAtomics(
      clump, [](RpAtomic* a, void* data) -> RpAtomic* {
        static_cast<std::vector<RpAtomic*>*>(data)->push_back(a);
        return a;
      },
      &atomics);
  RWCharacterAnimator a;
  a.initialize(5, &owner);
  a.setModel(clump, false);
  ASSERT_NE(a.getMainSkeleton(), nullptr);
  EXPECT_NE(a.getBlendSkeleton(), nullptr);
  EXPECT_NE(a.getOutputSkeleton(), nullptr);
  EXPECT_EQ(owner.getSkinSkeleton(), a.getMainSkeleton());
  EXPECT_EQ(RpSkinGetSkeleton(RpSkinAtomicGetSkin(atomics[0])), a.getMainSkeleton());
  EXPECT_EQ(RpSkinGetSkeleton(RpSkinAtomicGetSkin(atomics[1])), a.getMainSkeleton());
  // The two-bone skin cannot take the three-bone skeleton: it stays in its
  // bind pose; the last skinned atomic's skin is the animator's (the plain
  // atomic before it did not clear it).
  EXPECT_EQ(RpSkinGetSkeleton(RpSkinAtomicGetSkin(atomics[3])), nullptr);
  EXPECT_EQ(a.getSkin(), RpSkinAtomicGetSkin(atomics[3]));
  a.destroy();
  EXPECT_EQ(owner.getSkinSkeleton(), nullptr);
  EXPECT_EQ(RpSkinGetSkeleton(RpSkinAtomicGetSkin(atomics[0])), nullptr);
  RpClumpDestroy(clump);

  // A skin after an unskinned atomic keeps the animator's skin.
  RpClump* mixed = readClump(kitbytes::clump({skinned(2), plain()}));
  RWCharacterAnimator b;
  b.initialize(5, &owner);
  b.setModel(mixed, false);
  EXPECT_NE(b.getSkin(), nullptr);
  b.destroy();
  RpClumpDestroy(mixed);
}

TEST_F(AnimatorFixture, AttachBonesPastTheSkeletonAreSkipped) {
  RWCharacterActorEntity owner;
  owner.setName("torvo");
  owner.setheadPos(ZVec3(9, 9, 9));
  owner.setPosition(ZVec3(100, 0, 0));
  RpClump* clump = readClump(kitbytes::clump({skinned(3)}));
  RWCharacterAnimator a;
  a.initialize(5, &owner);
  a.setModel(clump, false);
  play(a, skeletal(walk(3, 1.0f)));
  a.setUseFlags(false, false, false, false);
  a.evolve(timer());
  // Bone 1 (the root bone's attach point) exists: 1 above the root, which
  // went 120 x 0.0333 forward (no root motion takes it off); bone 7 does
  // not: the head's entry stays zero, and the owner's head position takes
  // it.
  const ZVec3 root = owner.getrootBonePos();
  EXPECT_EQ(root.x, 100.0f);
  EXPECT_EQ(root.y, 1.0f);
  EXPECT_FLOAT_EQ(root.z, 120.0f * 0.0333f);
  EXPECT_EQ(owner.getheadPos(), ZVec3(0, 0, 0));
  EXPECT_EQ(a.getBonePosition(1), root);
  a.destroy();
  RpClumpDestroy(clump);
}

TEST_F(AnimatorFixture, OnlyTheFirstThirtyTargetsAreHandled) {
  for (int blink : {29, 30}) {
    kitbytes::Geometry g = plain();
    for (int t = 0; t < 32; ++t) {
      g.targets.push_back(targetOf(g, t == blink ? "blink" : "t" + std::to_string(t)));
    }
    RpClump* clump = readClump(kitbytes::clump({g}));
    ASSERT_NE(clump, nullptr);
    RWCharacterActorEntity owner;
    RWCharacterAnimator a;
    a.initialize(5, &owner);
    a.setModel(clump, false);
    EXPECT_TRUE(a.hasMorphAnim());
    RpDMorphAnimation* keys = RpDMorphAnimationCreate(32);
    for (RwUInt32 t = 0; t < 32; ++t) {
      RpDMorphAnimationCreateFrames(keys, t, 1);
      RpDMorphAnimationFrameSet(keys, t, 0, 0.5f, 0.5f, 1.0f, 0);
    }
    a.flushMorphQueue();
    a.addToMorphQueue(facial(keys));
    a.startMorphQueue(1.0f);
    EXPECT_EQ(a.getMorphTargetBlinkIndex(), blink == 29 ? 29 : -1) << blink;
    a.destroy();
    RpClumpDestroy(clump);
  }
}

TEST_F(AnimatorFixture, AMissingFacialAnimationChangesNothing) {
  kitbytes::Geometry g = plain();
  g.targets = {targetOf(g)};
  RpClump* clump = readClump(kitbytes::clump({g}));
  RWCharacterActorEntity owner;
  RWCharacterAnimator a;
  a.initialize(5, &owner);
  a.setModel(clump, false);
  // A one-frame animation of 0.1 s that loops on itself: ended after 0.1 s.
  RpDMorphAnimation* keys = RpDMorphAnimationCreate(1);
  RpDMorphAnimationCreateFrames(keys, 0, 1);
  RpDMorphAnimationFrameSet(keys, 0, 0, 0.0f, 1.0f, 0.1f, 0);
  a.flushMorphQueue();
  a.addToMorphQueue(facial(keys));
  a.startMorphQueue(1.0f);
  for (int i = 0; i < 5; ++i) a.evolve(timer());
  EXPECT_TRUE(a.facialAnimationComplete());
  const RwReal held = RpDMorphAtomicGetDMorphValues(a.getMorphAtomic())[0];
  for (Animation* missing : {static_cast<Animation*>(nullptr), facial(nullptr)}) {
    a.flushMorphQueue();
    a.addToMorphQueue(missing);
    a.startMorphQueue(1.0f);
    EXPECT_TRUE(a.facialAnimationComplete());
    EXPECT_EQ(RpDMorphAtomicGetAnimation(a.getMorphAtomic()), keys);
  }
  // Ended, the face holds its pose.
  a.evolve(timer());
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(a.getMorphAtomic())[0], held);
  a.destroy();
  RpClumpDestroy(clump);
}

TEST_F(AnimatorFixture, TheFlameKeepsItsFaceMovingAfterTheEnd) {
  kitbytes::Geometry g = plain();
  g.targets = {targetOf(g)};
  RpDMorphAnimation* keys = RpDMorphAnimationCreate(1);
  RpDMorphAnimationCreateFrames(keys, 0, 1);
  RpDMorphAnimationFrameSet(keys, 0, 0, 0.0f, 1.0f, 0.1f, 0);
  Animation* flicker = facial(keys);
  for (const char* model : {"cflame", "nubo"}) {
    RpClump* clump = readClump(kitbytes::clump({g}));
    RWCharacterActorEntity owner;
    owner.setResourceReference(model);
    RWCharacterAnimator a;
    a.initialize(5, &owner);
    a.setModel(clump, false);
    a.flushMorphQueue();
    a.addToMorphQueue(flicker);
    a.startMorphQueue(1.0f);
    for (int i = 0; i < 4; ++i) a.evolve(timer());
    ASSERT_TRUE(a.facialAnimationComplete());
    const RwReal before = RpDMorphAtomicGetDMorphValues(a.getMorphAtomic())[0];
    a.evolve(timer());
    const RwReal after = RpDMorphAtomicGetDMorphValues(a.getMorphAtomic())[0];
    if (std::string(model) == "cflame")
      EXPECT_NE(after, before);
    else
      EXPECT_EQ(after, before);
    a.destroy();
    RpClumpDestroy(clump);
  }
}

TEST_F(AnimatorFixture, TheHelicopterShowsItsWrappedPoseOthersTheirLast) {
  for (const char* name : {"tq_vxdhelicopter_01", "someone"}) {
    RWCharacterActorEntity owner;
    owner.setName(name);
    RpClump* clump = readClump(kitbytes::clump({skinned(2)}));
    RWCharacterAnimator a;
    a.initialize(5, &owner);
    a.setModel(clump, false);
    play(a, skeletal(walk(2, 0.1f)));
    a.setUseFlags(false, false, false, false);
    for (int i = 0; i < 3; ++i) a.evolve(timer());  // 3 x 0.0333: 0.0999
    const float before = RpSkinGetBoneMatrix(a.getSkin(), 0)->pos.z;
    a.evolve(timer());  // passes 0.1: the loop
    EXPECT_TRUE(a.animationComplete());
    const float after = RpSkinGetBoneMatrix(a.getSkin(), 0)->pos.z;
    if (std::string(name) == "someone") {
      EXPECT_EQ(after, before);  // the last pose before the end
    } else {
      EXPECT_LT(after, before);  // the wrapped pose, near the start
    }
    a.destroy();
    RpClumpDestroy(clump);
  }
}

TEST_F(AnimatorFixture, PlayRatesAndTheQueue) {
  RWCharacterActorEntity owner;
  RpClump* clump = readClump(kitbytes::clump({skinned(2)}));
  RWCharacterAnimator a;
  a.initialize(2, &owner);
  a.setModel(clump, false);
  // A rate at or below 0.01 is reported; below it, 1 is used.
  a.setPlayRate(0.005f);
  a.setPlayRate(0.01f);
  a.setPlayRate(2.0f);
#if !defined(ZRELEASE)
  ASSERT_EQ(Reports::list().size(), 2u);
  EXPECT_EQ(Reports::list()[0], "(rate > 0.01f) | \ndangerous play rate\n");
#endif
  Animation* w = skeletal(walk(2, 1.0f));
  a.setPlayRate(0.005f);  // taken as 1
  play(a, w);
  a.setPlayRate(0.005f);
  a.evolve(timer());
  EXPECT_FLOAT_EQ(a.getDeltaT(), 0.0333f);
  a.setPlayRate(2.0f);
  a.evolve(timer());
  EXPECT_FLOAT_EQ(a.getDeltaT(), 0.0666f);
  // A full queue still answers true; an empty one starts nothing.
  a.flushQueue();
  EXPECT_TRUE(a.addToQueue(w));
  EXPECT_TRUE(a.addToQueue(w));
  EXPECT_TRUE(a.addToQueue(w));
  Animation* out = nullptr;
  EXPECT_TRUE(a.removeFromQueue(&out));
  EXPECT_TRUE(a.removeFromQueue(&out));
  EXPECT_FALSE(a.removeFromQueue(&out));
  Animation* current = a.getCurrentAnimation();
  EXPECT_TRUE(a.startQueue(0.5f));
  EXPECT_EQ(a.getCurrentAnimation(), current);
  EXPECT_FALSE(a.isBlending());
  EXPECT_TRUE(a.addToQueue(w, w));
  EXPECT_FALSE(a.removeFromQueue(&out));
  EXPECT_FALSE(a.lipSyncComplete());
  a.destroy();
  RpClumpDestroy(clump);
}

}  // namespace
