// The characters of the demo level "dreskflr", loaded by the game's loader
// from the level package and stepped in whole frames by the headless level
// harness: what loading builds, blends, root motion, ended animations,
// frames played, the shadow's pose, the attach bones, blinking, lip sync,
// shadows after deactivation and the first-person rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Animation.h"
#include "Animator.h"
#include "CAIManager.h"
#include "CollisionSphere.h"
#include "DoorTriggerEntity.h"
#include "Level.h"
#include "Zone.h"
#include "MovementResolver.h"
#include "ParticleSystemInterface.h"
#include "PathControl.h"
#include "QuimblesGame.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWCharacterActorEntity.h"
#include "RWCharacterAnimator.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "RwLightEntity.h"
#include "SceneEntityLight.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "ZCore.h"
#include "ZMath.h"
#include "rwanim.h"
#include "rwdevice.h"
#include "rwskin.h"
#include "rwworld.h"
#include "support/EntityDoubles.h"
#include "support/LevelHarness.h"
#include "../tools/wadsmith/DemoCharacters.h"

namespace {

class DemoCharacters : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.seed = 7;
    m_level = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    m_loaded = m_level->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_loaded);
    torvo = character<QuimblesPlayerCharacterActorEntity>("torvo");
    nubo = character<RWCharacterActorEntity>("nubo");
    ASSERT_NE(torvo, nullptr);
    ASSERT_NE(nubo, nullptr);
  }
  void TearDown() override {
    StandardCamera::m_CameraMode = 0;
    if (m_level) {
      testing::internal::CaptureStdout();
      m_level.reset();
      testing::internal::GetCapturedStdout();
    }
  }
  template <class T>
  T* character(const char* name) {
    return dynamic_cast<T*>(m_level->level()->findSceneEntity(ZSizedString<24>(name)));
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_level->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  static RwUInt32 atomicFlags(RpClump* clump) {
    RwUInt32 all = 0;
    RpClumpForAllAtomics(
        clump, [](RpAtomic* a, void* data) -> RpAtomic* {
          *static_cast<RwUInt32*>(data) |= RpAtomicGetFlags(a);
          return a;
        },
        &all);
    return all;
  }
  static bool allPVS(RpClump* clump) {
    bool all = true;
    RpClumpForAllAtomics(
        clump, [](RpAtomic* a, void* data) -> RpAtomic* {
          *static_cast<bool*>(data) &= RpAtomicGetRenderCallBack(a) == PVSAtomicRenderCallback;
          return a;
        },
        &all);
    return all;
  }
  static RpSkin* skinOf(RpClump* clump) {
    RpSkin* skin = nullptr;
    RpClumpForAllAtomics(
        clump, [](RpAtomic* a, void* data) -> RpAtomic* {
          *static_cast<RpSkin**>(data) = RpSkinAtomicGetSkin(a);
          return nullptr;
        },
        &skin);
    return skin;
  }
  // The lowest vertex of a clump's geometries, in the model's space.
  static float lowestY(RpClump* clump) {
    float lowest = 1e30f;
    RpClumpForAllAtomics(
        clump, [](RpAtomic* a, void* data) -> RpAtomic* {
          float* low = static_cast<float*>(data);
          RpGeometry* g = RpAtomicGetGeometry(a);
          const RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
          for (RwInt32 i = 0; i < RpGeometryGetNumVertices(g); ++i) *low = std::min(*low, v[i].y);
          return a;
        },
        &lowest);
    return lowest;
  }
  // The pelvis's height above the root in the body's current pose.
  float pelvisY() { return RpSkinGetBoneMatrix(skinOf(torvo->getClump()), 1)->pos.y; }
  Animation* animation(const char* name) {
    return m_level->renderer()->getAnimation(ZSizedString<24>(name));
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  bool m_loaded = false;
  QuimblesPlayerCharacterActorEntity* torvo = nullptr;
  RWCharacterActorEntity* nubo = nullptr;
};

TEST_F(DemoCharacters, LoadingBuildsTheCharacters) {
  RWWrapper* rw = m_level->renderer();
  // torvo: a clone of the package's model, its own shadow model with a
  // second animator, the start-up animations.
  EXPECT_NE(torvo->getClump(), nullptr);
  EXPECT_NE(torvo->getClump(), rw->getModelResource(ZSizedString<8>("torvo")));
  EXPECT_EQ(torvo->getShadowType(), 1);
  ASSERT_NE(torvo->getBodyAnimator(), nullptr);
  ASSERT_NE(torvo->getShadowAnimator(), nullptr);
  EXPECT_TRUE(torvo->getShadowAnimator()->isShadow());
  EXPECT_EQ(torvo->getBodyAnimator()->getCurrentAnimation(), animation("trv_idlemild"));
  EXPECT_EQ(torvo->getLastAnimation(), animation("trv_idlemild"));
  EXPECT_TRUE(torvo->getBodyAnimator()->hasMorphAnim());
  EXPECT_EQ(torvo->getBodyAnimator()->getMorphTargetBlinkIndex(), 0);
  EXPECT_EQ(RpDMorphAtomicGetAnimation(torvo->getBodyAnimator()->getMorphAtomic()),
            static_cast<FacialAnimation*>(rw->getFacialAnim(ZSizedString<24>("torvo_waveform")))->getpKeyFrames());
  // The body of spheres.
  auto* root = dynamic_cast<CollisionSphere*>(torvo->getBoundingVolume());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getRadius(), 145.0f);
  EXPECT_EQ(root->getPosition(), ZVec3(0, 25, 0));
  struct Child {
    float radius;
    ZVec3 position;
  };
  // Children are kept newest first.
  const Child children[] = {{58.5f, {0, 76.5f, 35}},       {13.5f, {-22.5f, -76.5f, 22.5f}},
                            {63, {0, -27, 0}},             {63, {0, 27, 0}},
                            {13.5f, {-22.5f, -76.5f, -22.5f}}, {13.5f, {22.5f, -76.5f, -22.5f}},
                            {13.5f, {22.5f, -76.5f, 22.5f}}};
  for (int n = 0; n < 7; ++n) {
    auto* sphere = dynamic_cast<CollisionSphere*>(root->getChild(n));
    ASSERT_NE(sphere, nullptr);
    // 0.15 R and 0.65 R in single precision.
    EXPECT_FLOAT_EQ(sphere->getRadius(), children[n].radius) << n;
    EXPECT_FLOAT_EQ(sphere->getPosition().x, children[n].position.x) << n;
    EXPECT_FLOAT_EQ(sphere->getPosition().y, children[n].position.y) << n;
    EXPECT_FLOAT_EQ(sphere->getPosition().z, children[n].position.z) << n;
  }
  EXPECT_EQ(root->getChild(7), nullptr);
  // The follow camera's first sweep at the level's start tested the player's
  // body, which leaves it detached as every entity query does; each
  // collision pass attaches it again around the move.
  EXPECT_EQ(root->getpParentPosition(), nullptr);
  EXPECT_TRUE(torvo->getProperties() & SceneEntity::PROPERTY_PHYSICAL);
  EXPECT_TRUE(torvo->hasAlpha());
  // nubo: its own shadow model with a second animator, the default sphere,
  // woken by its start-up row.
  EXPECT_EQ(nubo->getShadowType(), 1);
  ASSERT_NE(nubo->getShadowAnimator(), nullptr);
  EXPECT_TRUE(nubo->getShadowAnimator()->isShadow());
  // The engine lifts nubo 56.97614 above the points of a path it follows;
  // the soles of its model and of its shadow model lie that far below its
  // origin, and the level places it that high: it stands on the floor (y 0)
  // before its patrol takes it, as on the patrol (points at y 0).
  EXPECT_FLOAT_EQ(nubo->getPosition().y, 56.97614f);
  EXPECT_NEAR(lowestY(nubo->getClump()), -56.97614f, 1e-4f);
  EXPECT_NEAR(lowestY(nubo->getShadowModel()), -56.97614f, 1e-4f);
  // quimble01, without a shadow model of its own: the shared one.
  auto* quimble = character<RWCharacterActorEntity>("quimble01");
  ASSERT_NE(quimble, nullptr);
  EXPECT_EQ(quimble->getShadowType(), 2);
  EXPECT_EQ(quimble->getShadowAnimator(), nullptr);
  auto* sphere = dynamic_cast<CollisionSphere*>(nubo->getBoundingVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 60.0f);
  EXPECT_EQ(sphere->getPosition(), ZVec3(0, 30, 0));
  EXPECT_FALSE(nubo->isSleeping());
  EXPECT_EQ(nubo->getBodyAnimator()->getCurrentAnimation(), animation("nbu_walk"));
  // Both link the level lights that light atomics; their atomics are never
  // drawn by the world and carry the visibility-set callback.
  auto* lamp = dynamic_cast<RwLightEntity*>(m_level->level()->findSceneEntity(ZSizedString<16>("hall_lamp")));
  ASSERT_NE(lamp, nullptr);
  for (RWCharacterActorEntity* c : {static_cast<RWCharacterActorEntity*>(torvo), nubo}) {
    bool linked = false;
    for (int i = 0; i < c->getNumLights(); ++i) linked = linked || c->getLight(i)->isLight(lamp);
    EXPECT_TRUE(linked) << c->getName().getAsChar();
    EXPECT_EQ(atomicFlags(c->getClump()) & rpATOMICRENDER, 0u);
    EXPECT_TRUE(allPVS(c->getClump()));
    EXPECT_NE(c->getShadowLight(), nullptr);
    EXPECT_TRUE(c->isInWorld());
  }
  EXPECT_TRUE(RpLightGetFlags(lamp->getLight()) & rpLIGHTLIGHTATOMICS);
}

TEST_F(DemoCharacters, ABlendShowsItsWeightsWithoutTimePassing) {
  frames(3);
  RWCharacterAnimator* body = torvo->getBodyAnimator();
  RpSkinSkeleton* main = body->getMainSkeleton();
  const float mainTime = RpSkinSkeletonGetCurrentAnimTime(main);
  const float from = pelvisY();
  ZSizedString<16> walk("trv_walk");
  torvo->setAnimation(walk, false, false, false, false, 0.33f, 1.0f);
  // The walk's first pose lifts the pelvis by 2 (the table above the bind
  // pose); the blend shows 0, 0.33 and 0.66 of the way, then the walk.
  const float to = 2.0f;
  const float weights[] = {0.0f, 0.33f, 0.66f};
  for (float w : weights) {
    frames(1);
    EXPECT_TRUE(body->isBlending());
    EXPECT_NEAR(pelvisY(), from + (to - from) * w, 1e-4f) << w;
    EXPECT_EQ(RpSkinSkeletonGetCurrentAnimTime(main), mainTime);
    EXPECT_EQ(RpSkinSkeletonGetCurrentAnimTime(body->getBlendSkeleton()), 0.0f);
    EXPECT_EQ(torvo->getSkinSkeleton(), body->getOutputSkeleton());
  }
  frames(1);
  EXPECT_FALSE(body->isBlending());
  EXPECT_EQ(torvo->getSkinSkeleton(), main);
  EXPECT_EQ(body->getCurrentAnimation(), animation("trv_walk"));
  EXPECT_NEAR(pelvisY(), to, 1e-4f);
  // A rate of 1 shows the new animation in the same update.
  ZSizedString<16> idle("trv_idlemild");
  torvo->setAnimation(idle, false, false, false, false, 0.5f, 1.0f);  // the table makes it 0.33
  frames(1);
  EXPECT_TRUE(body->isBlending());
  ZSizedString<16> again("trv_walk");
  torvo->setAnimation(again, false, false, false, false, 1.0f, 1.0f);
  frames(1);
  EXPECT_FALSE(body->isBlending());
  EXPECT_NEAR(pelvisY(), to, 1e-4f);
}

TEST_F(DemoCharacters, TheBlendTableOverridesTheCallersBlendOnlyForANewAnimation) {
  RWCharacterAnimator* body = torvo->getBodyAnimator();
  ZSizedString<16> walk("trv_walk"), idle("trv_idlemild");
  torvo->setAnimation(walk, false, false, false, false, 1.0f, 1.0f);
  frames(1);
  torvo->setAnimation(idle, false, false, false, false, 0.5f, 1.0f);  // new: 0.33
  frames(1);
  EXPECT_NEAR(body->getBlendTime(), 0.33f, 1e-6f);
  torvo->setAnimation(idle, false, false, false, false, 0.5f, 1.0f);  // again: the caller's 0.5
  frames(1);
  EXPECT_NEAR(body->getBlendTime(), 0.5f, 1e-6f);
}

// The animation time after `updates` updates of a switch at rate of blend
// 1: the first shows the new animation at time 0, each later one adds the
// frame's step (the game timer's longest, 0.0333 s, at 30 frames a second).
float timeAfter(int updates) {
  float t = 0.0f;
  for (int i = 1; i < updates; ++i) t = t + 0.0333f;
  return t;
}

// The player falls onto the hall floor and stays there, where he was
// placed; the trigger under him (a trigger volume only) is touched every
// frame as a contact of value 0 and zero normal, and never pushes.
TEST_F(DemoCharacters, ThePlayerStandsOnTheFloorTouchingTheTriggerUnderHim) {
  SceneEntity* trigger = m_level->level()->findSceneEntity(ZSizedString<16>("trig_torvo"));
  ASSERT_NE(trigger, nullptr);
  frames(10);
  const ZVec3 rest = torvo->getPosition();
  EXPECT_EQ(rest.x, -400.0f);
  EXPECT_EQ(rest.z, -600.0f);
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE(frame);
    frames(1);
    EXPECT_TRUE(torvo->getbCollisionResult());
    EXPECT_NEAR(torvo->getPosition().y, rest.y, 0.01f);
    EXPECT_EQ(torvo->getPosition().x, -400.0f);
    EXPECT_EQ(torvo->getPosition().z, -600.0f);
    MovementResolver* resolver = torvo->getMovementResolver();
    ASSERT_NE(resolver, nullptr);
    int touches = 0;
    ZSListIterator<EntityCollisionResolve*>& it = *resolver->getCollEntityIterator();
    for (it.first(); !it.isDone(); it.next()) {
      EntityCollisionResolve* contact = it.currentItem();
      if (contact->getEntity() != trigger) continue;
      ++touches;
      EXPECT_EQ(contact->getCollisionValue(), 0.0f);
      EXPECT_EQ(contact->getCollisionNormal(), ZVec3(0.0f, 0.0f, 0.0f));
    }
    EXPECT_GE(touches, 1);
  }
}

TEST_F(DemoCharacters, RootMotionMovesOnlyThePlayerOnlyOnEnabledAxes) {
  frames(5);  // settle on the floor
  ZSizedString<16> walk("trv_walk"), nuboWalk("nbu_walk");
  const ZVec3 start = torvo->getPosition();
  torvo->setAnimation(walk, false, true, false, false, 1.0f, 1.0f);  // z only
  // nubo's AI puts it on its patrol path in the first frame: the path goes
  // (as the AI's code 7 takes it away), so that only root motion could
  // move nubo.
  PathControl* patrol = nubo->getPathControl();
  ASSERT_NE(patrol, nullptr);
  nubo->setPathControl(nullptr);
  delete patrol;
  const ZVec3 nuboStart = nubo->getPosition();
  nubo->setAnimation(nuboWalk, true, true, true, true, 1.0f, 1.0f);
  frames(15);
  // torvo faces +z: the root's 120 forward a second comes out as +z.
  const ZVec3 moved = torvo->getPosition() - start;
  EXPECT_NEAR(moved.z, 120.0f * timeAfter(15), 0.01f);
  EXPECT_EQ(moved.x, 0.0f);
  EXPECT_EQ(nubo->getPosition(), nuboStart);
  // With every flag off the player stays and its root bone keeps its
  // translation.
  const ZVec3 here = torvo->getPosition();
  torvo->setAnimation(walk, false, false, false, false, 1.0f, 1.0f);
  frames(6);
  EXPECT_EQ(torvo->getPosition().z, here.z);
  EXPECT_NEAR(RpSkinGetBoneMatrix(skinOf(torvo->getClump()), 0)->pos.z, 120.0f * timeAfter(6), 0.01f);
}

TEST_F(DemoCharacters, AnEndedAnimationHoldsItsPoseAndIsCompleteUntilTheNextStart) {
  ZSizedString<16> walk("trv_walk");
  torvo->setAnimation(walk, false, false, false, false, 1.0f, 1.0f);
  frames(1);
  EXPECT_FALSE(torvo->queryAnimationComplete());
  frames(30);  // 30 steps of 0.0333 s: 0.999 of the one-second walk
  EXPECT_FALSE(torvo->queryAnimationComplete());
  frames(1);  // passes the end
  EXPECT_TRUE(torvo->queryAnimationComplete());
  const RwMatrix held = *RpSkinGetBoneMatrix(skinOf(torvo->getClump()), 52);
  const float heldTime = torvo->getBodyAnimator()->getCurrentAnimTime();
  EXPECT_NEAR(heldTime, timeAfter(31), 1e-5f);  // the last time before the end
  frames(10);
  EXPECT_TRUE(torvo->queryAnimationComplete());
  EXPECT_EQ(torvo->getBodyAnimator()->getCurrentAnimTime(), heldTime);
  EXPECT_EQ(std::memcmp(&held, RpSkinGetBoneMatrix(skinOf(torvo->getClump()), 52), sizeof held), 0);
  torvo->setAnimation(walk, false, false, false, false, 1.0f, 1.0f);
  EXPECT_FALSE(torvo->queryAnimationComplete());
}

TEST_F(DemoCharacters, AFrameIsPlayedInOneUpdateOnly) {
  ZSizedString<16> walk("trv_walk");
  torvo->setAnimation(walk, false, false, false, false, 1.0f, 1.0f);
  int played = 0;
  for (int i = 0; i < 28; ++i) {
    frames(1);
    played += torvo->queryAnimationFramePlayed(15) ? 1 : 0;
  }
  EXPECT_EQ(played, 1);
}

TEST_F(DemoCharacters, TheShadowModelShowsTheBodysPoseMidBlendToo) {
  RpSkin* body = skinOf(torvo->getClump());
  RpSkin* shadow = skinOf(torvo->getShadowModel());
  ASSERT_NE(shadow, nullptr);
  ZSizedString<16> walk("trv_walk");
  frames(2);
  torvo->setAnimation(walk, false, false, false, false, 0.33f, 1.0f);
  for (int i = 0; i < 6; ++i) {
    frames(1);
    EXPECT_EQ(RpSkinGetSkeleton(shadow), torvo->getSkinSkeleton());
    for (RwUInt32 b = 0; b < RpSkinGetNumBones(body); ++b)
      ASSERT_EQ(std::memcmp(RpSkinGetBoneMatrix(body, b), RpSkinGetBoneMatrix(shadow, b), sizeof(RwMatrix)), 0)
          << "bone " << b << " update " << i;
  }
}

TEST_F(DemoCharacters, AttachPointsFollowTheirBones) {
  frames(2);
  RpSkin* skin = skinOf(torvo->getClump());
  const ZMatrix4& r = torvo->getRotation();
  struct Row {
    int bone;
    ZVec3 (CharacterActorEntity::*get)() const;
  };
  const Row rows[] = {{7, &CharacterActorEntity::getheadPos},         {12, &CharacterActorEntity::getrightHandPos},
                      {27, &CharacterActorEntity::getleftHandPos},     {61, &CharacterActorEntity::getrightFootPos},
                      {57, &CharacterActorEntity::getleftFootPos},     {1, &CharacterActorEntity::getrootBonePos}};
  for (const Row& row : rows) {
    const RwV3d& at = RpSkinGetBoneMatrix(skin, static_cast<RwUInt32>(row.bone))->pos;
    ZVec3 world;
    r.transformPoint(ZVec3(at.x, at.y, at.z), world);
    const ZVec3 expected = world + torvo->getPosition();
    const ZVec3 got = (torvo->*row.get)();
    EXPECT_EQ(got, expected) << row.bone;
    // Near the bone's bind place (the idle pose turns a little).
    const democharacters::BonePosition bind = democharacters::torvoBindPosition(row.bone);
    ZVec3 bindWorld;
    r.transformPoint(ZVec3(bind.x, bind.y, bind.z), bindWorld);
    EXPECT_LT((got - (bindWorld + torvo->getPosition())).length(), 3.0f) << row.bone;
  }
}

// Stops the emission of every particle system placed in `zone` and its
// sub-zones: emitting systems draw from the program's one random sequence.
void stopParticleEmission(Zone* zone) {
  for (ZSListIterator<SceneEntity*> it(zone->getEntityList()->getList()); !it.isDone(); it.next())
    if (auto* system = dynamic_cast<ParticleSystemInterface*>(it.currentItem())) system->setEmitting(false);
  for (ZSListIterator<Zone*> it(zone->getSubZoneList()); !it.isDone(); it.next()) stopParticleEmission(it.currentItem());
}

TEST_F(DemoCharacters, ABlinkTakesTwentyUpdatesAndStartsOnADrawBelow500) {
  // The level's particle systems share the random sequence: with their
  // emission stopped and the sequence restarted from 7, torvo and the AI's
  // object pass are the only ones who draw from here on.
  for (ZSListIterator<Zone*> it(m_level->level()->getZoneList()); !it.isDone(); it.next())
    stopParticleEmission(it.currentItem());
  ZSetRandSeed(7);
  const unsigned restartFrame = VEXFrameCounter;
  RWCharacterAnimator* body = torvo->getBodyAnimator();
  RpAtomic* face = body->getMorphAtomic();
  // The facial animation's set-up started a blink; it runs 20 updates: the
  // lid weight closes by 0.1 to 0.99, then opens by 0.1.
  std::vector<float> lid;
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(body->isBlinking()) << i;
    frames(1);
    lid.push_back(RpDMorphAtomicGetDMorphValues(face)[0]);
  }
  EXPECT_FALSE(body->isBlinking());
  EXPECT_NEAR(lid[0], 0.0f, 1e-6f);
  EXPECT_NEAR(lid[9], 0.9f, 1e-5f);
  EXPECT_NEAR(lid[10], 0.99f, 1e-6f);
  EXPECT_NEAR(lid[19], 0.09f, 1e-5f);
  // From here each update draws one number; a blink starts on the update
  // whose draw is below 500. The sequence is the core library's, restarted
  // from 7 above.
  uint64_t seed = 7;
  auto next = [&seed]() {
    seed = seed * 22695477u + 1u;
    return static_cast<int>((seed >> 16) & 0x7fffu);
  };
  // The AI's object pass also draws one number each frame (g_random), before
  // the characters' evolve: one per frame since the restart, while torvo's
  // draws (one per update outside a blink) are none so far.
  for (unsigned i = restartFrame; i < VEXFrameCounter; ++i) next();
  int expected = -1;
  for (int i = 0; i < 400 && expected < 0; ++i) {
    next();  // the AI's draw of that frame
    if (next() < 500) expected = i;
  }
  ASSERT_GE(expected, 0);
  int started = -1;
  for (int i = 0; i < 400 && started < 0; ++i) {
    frames(1);
    if (body->isBlinking()) started = i;
  }
  EXPECT_EQ(started, expected);
}

TEST_F(DemoCharacters, LipSyncShowsThePoseOfItsTimeOnce) {
  ZSizedString<24> waveform("torvo_waveform");
  RWCharacterAnimator* body = torvo->getBodyAnimator();
  // Amplitude 255: time 0.5; mouth_a rises over its first second.
  torvo->setLipSyncAnimation(waveform, 255);
  EXPECT_TRUE(body->isLipSyncing());
  EXPECT_NEAR(RpDMorphAtomicGetDMorphValues(body->getMorphAtomic())[1], 0.5f, 1e-6f);
  frames(3);  // no more time is added
  EXPECT_NEAR(RpDMorphAtomicGetDMorphValues(body->getMorphAtomic())[1], 0.5f, 1e-6f);
  // Amplitude 0: the first pose.
  torvo->setLipSyncAnimation(waveform, 0);
  EXPECT_EQ(RpDMorphAtomicGetDMorphValues(body->getMorphAtomic())[1], 0.0f);
  // nubo's amplitude is capped at 0.3 before halving: 0.15. nubo has no
  // facial targets, so the time stays with its animator.
  nubo->setLipSyncAnimation(waveform, 255);
  EXPECT_NEAR(nubo->getBodyAnimator()->getLipSyncTime(), 0.15f, 1e-7f);
  EXPECT_FALSE(torvo->queryLipSyncAnimationComplete());
}

TEST_F(DemoCharacters, AfterDeactivateAndActivateThereIsNoShadow) {
  frames(2);
  EXPECT_TRUE(nubo->getShadow().isSetUp());
  nubo->deactivate();
  EXPECT_FALSE(nubo->isInWorld());
  EXPECT_EQ(nubo->getShadowType(), 0);
  EXPECT_EQ(nubo->getShadow().getCamera(), nullptr);
  nubo->activate();
  EXPECT_TRUE(nubo->isInWorld());
  EXPECT_EQ(RpClumpGetWorld(nubo->getClump()), m_level->renderer()->getRWScene(0)->getWorld());
  frames(2);
  EXPECT_FALSE(nubo->getShadow().isSetUp());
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

TEST_F(DemoCharacters, AFadeChangesACopyOfTheSharedGeometry) {
  frames(2);
  RpGeometry* shared = RpAtomicGetGeometry(firstAtomic(m_level->renderer()->getModelResource(ZSizedString<8>("torvo"))));
  RpAtomic* body = firstAtomic(torvo->getClump());
  ASSERT_EQ(RpAtomicGetGeometry(body), shared);  // a clone shares it at first
  RpSkin* skin = skinOf(torvo->getClump());
  torvo->fadeOut(0.5f);
  frames(1);
  RpGeometry* own = RpAtomicGetGeometry(body);
  ASSERT_NE(own, shared);
  EXPECT_EQ(RpGeometryGetPreLightColors(own)[0].alpha, 255 - 127);
  EXPECT_EQ(RpGeometryGetPreLightColors(shared)[0].alpha, 255);
  // The copy keeps the skin, the targets and their names, and stays posed
  // by the same skeleton; the animator plays its new skin instance.
  EXPECT_EQ(RpSkinGeometryGetNumBones(own), 64u);
  EXPECT_EQ(RpDMorphGeometryGetNumDMorphTargets(own), 3u);
  EXPECT_STREQ(RpDMorphTargetGetName(RpDMorphGeometryGetDMorphTarget(own, 0)), "blink");
  RpSkin* now = skinOf(torvo->getClump());
  EXPECT_EQ(torvo->getBodyAnimator()->getSkin(), now);
  EXPECT_EQ(RpSkinGetSkeleton(now), torvo->getSkinSkeleton());
  (void)skin;
  // The second step reaches 0: the fade is done.
  frames(1);
  EXPECT_EQ(RpGeometryGetPreLightColors(own)[0].alpha, 1);
  frames(1);
  EXPECT_EQ(RpGeometryGetPreLightColors(own)[0].alpha, 0);
  EXPECT_EQ(torvo->getFade(), 0);
  // Fading in again works on the same copy.
  torvo->fadeIn(2.0f);
  frames(1);
  EXPECT_EQ(RpAtomicGetGeometry(body), own);
  EXPECT_EQ(RpGeometryGetPreLightColors(own)[0].alpha, 255);
}

int g_reports = 0;
bool quietReport(char* out, int size, const char* expression, const char*, const char*, int) {
  std::snprintf(out, static_cast<size_t>(size), "%s", expression);
  ++g_reports;
  return false;
}

TEST_F(DemoCharacters, ACharacterWithoutAModelIsHarmless) {
  static const ZCore::Platform platform = {quietReport, nullptr};
  g_reports = 0;
  ZCore::setPlatform(&platform);
  auto* ghost = new RWCharacterActorEntity();
  ghost->setName("ghost");
  ghost->setResourceReference("nosuchmodel");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ghost->initialize());
  testing::internal::GetCapturedStdout();
#if !defined(ZRELEASE)
  EXPECT_GE(g_reports, 1);  // "clumpResource"
#endif
  EXPECT_EQ(ghost->getClump(), nullptr);
  ghost->setProperties(SceneEntity::PROPERTY_ACTIVE);
  EXPECT_TRUE(ghost->activate());
  EXPECT_TRUE(ghost->evolve(m_level->timer()));
  EXPECT_TRUE(ghost->render());
  ZSizedString<16> walk("trv_walk");
  EXPECT_TRUE(ghost->setAnimation(walk, true, true, true, true, 1.0f, 1.0f));
  EXPECT_TRUE(ghost->queryAnimationComplete());
  EXPECT_TRUE(ghost->deactivate());
  EXPECT_TRUE(ghost->destroy());
  delete ghost;
  ZCore::setPlatform(nullptr);
}

// Counts the meshes of a clump's atomics and the shadow triangles (Im3D)
// drawn in the last frame.
struct Drawn {
  int meshes = 0;
  int im3d = 0;
};
Drawn drawnOf(RpClump* clump) {
  Drawn d;
  const auto& frame = rwhost::recorder().last();
  for (const auto& mesh : frame.meshes)
    if (mesh.atomic && RpAtomicGetClump(mesh.atomic) == clump) ++d.meshes;
  d.im3d = frame.count(rwhost::RecorderDevice::Op::Im3D);
  return d;
}

// Places a camera and scene 0's camera at `eye` looking at `target`.
void look(SorbelCamera& camera, harness::LevelHarness& level, const ZVec3& eye, const ZVec3& target) {
  ZVec3 forward = target - eye;
  forward.normalize();
  ZVec3 side;
  side.cross(ZVec3(0.0f, 1.0f, 0.0f), forward);
  side.normalize();
  ZVec3 up;
  up.cross(forward, side);
  ZMatrix4& m = camera.getCameraMatrix();
  m.setSideVec(side);
  m.setUpVec(up);
  m.setForwardVec(forward);
  ZVec3 at = eye;
  camera.setPosition(at);
  level.placeCamera(eye, target);
}

TEST_F(DemoCharacters, InFirstPersonThePlayerAndItsShadowAreNotDrawn) {
  const ZVec3 eye(-300.0f, 250.0f, -250.0f), target(-300.0f, 0.0f, -600.0f);
  SorbelCamera camera;
  SorbelCameraManager::instance()->setDefaultCamera(&camera);
  SorbelCameraManager::instance()->setCurrentCamera(&camera);
  look(camera, *m_level, eye, target);
  frames(3);
  const Drawn seen = drawnOf(torvo->getClump());
  EXPECT_GT(seen.meshes, 0);
  EXPECT_GT(seen.im3d, 0);
  EXPECT_GT(drawnOf(nubo->getClump()).meshes, 0);
  StandardCamera::m_CameraMode = 2;
  frames(1);
  const Drawn hidden = drawnOf(torvo->getClump());
  EXPECT_EQ(hidden.meshes, 0);
  EXPECT_LT(hidden.im3d, seen.im3d);  // only nubo's shadow draws
  EXPECT_GT(hidden.im3d, 0);
  EXPECT_GT(drawnOf(nubo->getClump()).meshes, 0);
  // Another camera current: drawn again.
  SorbelCamera other;
  SorbelCameraManager::instance()->setCurrentCamera(&other);
  look(other, *m_level, eye, target);
  frames(1);
  EXPECT_GT(drawnOf(torvo->getClump()).meshes, 0);
  SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  SorbelCameraManager::instance()->setDefaultCamera(nullptr);
}

}  // namespace

namespace {

class DoorPassage : public DemoCharacters {
 protected:
  void SetUp() override {
    DemoCharacters::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    door = dynamic_cast<DoorTriggerEntity*>(m_level->level()->findSceneEntity(ZSizedString<16>("door_alcove")));
    ASSERT_NE(door, nullptr);
    frames(40);  // the level has faded in
    ASSERT_EQ(m_level->game()->getFadeMode(), 1);
    SorbelCameraManager::instance()->setDefaultCamera(&camera);
  }
  void TearDown() override {
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
    SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    DemoCharacters::TearDown();
  }
  void placeCamera(float z) {
    ZVec3 at(0.0f, 150.0f, z);
    camera.setPosition(at);
  }
  // A contact of the player's last move with `entity`, as the collision
  // pass files it, and the door's volume touched in this frame.
  void touch(SceneEntity* entity) {
    auto* record = new EntityCollisionResolve();
    record->setEntity(entity);
    torvo->getMovementResolver()->addEntityCollider(record);
    door->getBoundingVolume()->setCollisionValue(1.0f);
  }
  DoorTriggerEntity* door = nullptr;
  SorbelCamera camera;
};

TEST_F(DoorPassage, TheDoorCarriesThePlayerThroughToTheAlcove) {
  placeCamera(100.0f);  // on control point 0's side
  // 100 before the volume's centre (z 450), its body of spheres touching
  // the volume: the player's move files the contact and the door starts
  // the fade-out.
  const float height = torvo->getPosition().y;
  torvo->setPosition(ZVec3(0.0f, height, 350.0f));
  frames(1);
  EXPECT_EQ(m_level->game()->getFadeMode(), 4);
  EXPECT_TRUE(door->isWorking());
  // Nothing moves while the screen darkens (+5 a frame from 0 to 100).
  frames(19);
  EXPECT_EQ(m_level->game()->getFadeMode(), 4);
  EXPECT_EQ(torvo->getPosition().z, 350.0f);
  // Faded out: through the door, 180 beyond the centre at the same height,
  // into the alcove through its portal; the camera to the far side; fading
  // back in.
  frames(1);
  EXPECT_EQ(torvo->getPosition(), ZVec3(0.0f, height, 630.0f));
  ASSERT_NE(torvo->getZone(), nullptr);
  EXPECT_STREQ(torvo->getZone()->getName().getAsChar(), "alcove");
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 150.0f, 850.0f));
  EXPECT_EQ(m_level->game()->getFadeMode(), 0);
  EXPECT_FALSE(door->isWorking());
}

TEST_F(DoorPassage, OnlyThePlayersContactWithTheDoorStartsIt) {
  // A touch whose records name another entity starts nothing; the volume's
  // value is cleared by the door's evolve.
  touch(nubo);
  door->evolve(m_level->timer());
  EXPECT_EQ(m_level->game()->getFadeMode(), 1);
  EXPECT_FALSE(door->isWorking());
  EXPECT_EQ(door->getBoundingVolume()->getCollisionValue(), 0.0f);
  // The player's record naming the door, but the volume not touched in this
  // frame: nothing.
  auto* record = new EntityCollisionResolve();
  record->setEntity(door);
  torvo->getMovementResolver()->addEntityCollider(record);
  door->evolve(m_level->timer());
  EXPECT_FALSE(door->isWorking());
  // Both: the fade-out starts, once.
  touch(door);
  door->evolve(m_level->timer());
  EXPECT_EQ(m_level->game()->getFadeMode(), 4);
  EXPECT_TRUE(door->isWorking());
}

TEST_F(DoorPassage, WithTheCameraOnTheFarSideItGoesToControlPointZero) {
  placeCamera(1000.0f);  // beyond the door: the dot product is negative
  torvo->setPosition(ZVec3(0.0f, torvo->getPosition().y, 350.0f));
  touch(door);
  door->evolve(m_level->timer());
  m_level->game()->setFadeMode(5);
  door->evolve(m_level->timer());
  EXPECT_EQ(camera.getPosition(), ZVec3(0.0f, 150.0f, 250.0f));
  EXPECT_EQ(m_level->game()->getFadeMode(), 0);
}

TEST(DoorTrigger, WithoutAVolumeOrAGameItDoesNothing) {
  QuimblesGame game;
  game.setFadeMode(1);
  DoorTriggerEntity door;
  door.initialize();
  EXPECT_TRUE(door.getProperties() & SceneEntity::PROPERTY_WORLD_SPACE_VOLUMES);
  EXPECT_FALSE(door.getbCollidable());
  doubles::FrameTimer timer;
  EXPECT_TRUE(door.evolve(timer.get()));
  EXPECT_EQ(game.getFadeMode(), 1);
  EXPECT_FALSE(door.isWorking());
  // Without a player, a passage only fades back in.
  door.goThroughDoor();
  EXPECT_EQ(game.getFadeMode(), 0);
}

}  // namespace
