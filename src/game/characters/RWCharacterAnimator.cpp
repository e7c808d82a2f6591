/*
 * Plays queued body and facial animations on a RenderWare clump and carries the root bone's
 * movement over to the owning entity. startQueue takes the next body animation and either sets it
 * or blends to it; evolve then advances or blends the skeletons, binds the clump's skins to the
 * one that holds the pose and runs rootMotion. The loop callbacks set m_looped and m_morphLooped,
 * which the advance and the completion queries read until the next start clears them. The queues
 * must be made before setModel, because making them first destroys whatever clump binding and
 * skeletons exist.
 */
#include "RWCharacterAnimator.h"

#include <cstring>

#include "Animation.h"
#include "GameTimer.h"
#include "RWCharacterActorEntity.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZMath.h"
#include "rwanim.h"
#include "rwframe.h"
#include "rwskin.h"
#include "rwworld.h"

// kAttachBones is read with a run-time index, which odr-uses the array; before C++17 that needs
// this definition outside the class.
constexpr int RWCharacterAnimator::kAttachBones[6];

namespace {

// The player: root translation, attach points.
const char* const kPlayerName = "torvo";
// Its skin is updated with the wrapped pose when its animation loops.
const char* const kHelicopterName = "tq_vxdhelicopter_01";
// Its facial animation keeps playing after it ended.
const char* const kFlameModel = "cflame";

// A null skeleton leaves each skin bound to the skeleton it already has, which is how updateSkins
// uses the walk.
struct SkinWalk {
  RpSkinSkeleton* skeleton;
  bool update;
};

// Binds a skinned atomic to the walk's skeleton (when given) and updates
// its matrices.
RpAtomic* bindAndUpdate(RpAtomic* atomic, void* data) {
  const SkinWalk* walk = static_cast<const SkinWalk*>(data);
  if (RpSkin* skin = RpSkinAtomicGetSkin(atomic)) {
    // The binding goes first because the matrices are computed from the skeleton the skin is bound
    // to.
    if (walk->skeleton) RpSkinSetSkeleton(skin, walk->skeleton);
    if (walk->update) RpSkinUpdateMatrices(skin);
  }
  // A null return would end RpClumpForAllAtomics early and leave the remaining atomics in their
  // old pose.
  return atomic;
}

// dynamic_cast answers null for a null pointer as well as for another kind of animation, so
// callers need one test for both cases.
RpSkinAnim* keyFramesOf(Animation* anim) {
  SkeletonAnimation* skeletal = dynamic_cast<SkeletonAnimation*>(anim);
  return skeletal ? static_cast<RpSkinAnim*>(skeletal->getpKeyFrames()) : nullptr;
}

RpDMorphAnimation* morphFramesOf(Animation* anim) {
  FacialAnimation* facial = dynamic_cast<FacialAnimation*>(anim);
  return facial ? static_cast<RpDMorphAnimation*>(facial->getpKeyFrames()) : nullptr;
}

}  // namespace

RWCharacterAnimator::RWCharacterAnimator()
    : m_pClump(nullptr),
      m_pSkinAnim(nullptr),
      m_pSkinSkeleton(nullptr),
      m_looped(false),
      m_hasMorphAnim(false),
      m_morphLooped(false),
      m_pMorphAtomic(nullptr),
      m_LipSyncing(false),
      m_deltaTime(0.0f),
      m_pCurrentAnimation(nullptr),
      m_pEntity(nullptr),
      m_currentTime(0.0f),
      m_pSkinSkeletonB(nullptr),
      m_pSkinSkeletonO(nullptr),
      m_pSkinAnimB(nullptr),
      m_blendTime(0.0f),
      m_rateOfBlend(0.0f),
      m_blending(false),
      m_pDMorphAnim(nullptr),
      m_useXTrans(false),
      m_useZTrans(false),
      m_useYTrans(false),
      m_playRate(1.0f),
      m_useRootRots(false),
      m_lastTrans{0.0f, 0.0f, 0.0f},
      m_previousTrans{0.0f, 0.0f, 0.0f},
      m_pSkin(nullptr),
      m_lipSyncTime(0.0f),
      m_noSkeletalAnim(true),
      m_morphTargetBlinkIndex(-1) {
  // Both arrays hold kMaxMorphTargets entries and are cleared here because the initialiser list
  // above does not cover them.
  std::memset(m_morphTargetLip, 0, sizeof m_morphTargetLip);
  for (float& value : m_morphValues) value = 0.0f;
}

RWCharacterAnimator::~RWCharacterAnimator() {
  // An animator deleted without destroy must not leak its skeletons or
  // queues.
  RWCharacterAnimator::destroy();
}

// ---- set-up ----------------------------------------------------------------------------------------------------
bool RWCharacterAnimator::makeQueues(int queueSize) {
  // A second initialize starts from nothing: the old queues, skeletons and clump binding are
  // released while m_isShadow still has its old value, which destroy reads. setModel therefore has
  // to come after initialize.
  destroy();
  m_pQueue = SRB_NEW Queue<Animation*>();
  m_pQueue->initialize(queueSize);
  m_pQueueMorph = SRB_NEW Queue<Animation*>();
  m_pQueueMorph->initialize(queueSize);
  m_blending = false;
  // The shadow flag is cleared here, so it has to be set after initialize and before setModel,
  // which reads it to decide on the owner's skeleton and the loop callback.
  m_isShadow = 0;
  m_pCurrentAnimation = nullptr;
  m_noSkeletalAnim = true;
  m_morphTargetBlinkIndex = -1;
  m_lastTrans = RwV3d{0.0f, 0.0f, 0.0f};
  m_previousTrans = RwV3d{0.0f, 0.0f, 0.0f};
  m_playRate = 1.0f;
  return true;
}

bool RWCharacterAnimator::initialize() { return makeQueues(5); }

bool RWCharacterAnimator::initialize(int queueSize) { return makeQueues(queueSize); }

bool RWCharacterAnimator::initialize(int queueSize, RWCharacterActorEntity* pCAE) {
  makeQueues(queueSize);
  // The owner is stored after makeQueues, so the destroy inside it still deals with the former
  // owner, and before setModel, which hands the owner its skeleton.
  m_pEntity = pCAE;
  return true;
}

bool RWCharacterAnimator::setModel(RpClump* model, bool) {
  m_pClump = model;
  if (!model) return true;
  struct Walk {
    RWCharacterAnimator* self;
    int index;
  } walk{this, 0};
  // The callback captures nothing, so that it converts to the plain function pointer RenderWare
  // takes; the animator and the counter travel through the data pointer.
  RpClumpForAllAtomics(
      model,
      [](RpAtomic* atomic, void* data) -> RpAtomic* {
        Walk* w = static_cast<Walk*>(data);
        RWCharacterAnimator* self = w->self;
        if (RpSkin* skin = RpSkinAtomicGetSkin(atomic)) {
          // Each skinned atomic overwrites this, so m_pSkin ends as the skin of the last one
          // visited. Since the skins share one skeleton, reading the pose through any of them
          // gives the same bones.
          self->m_pSkin = skin;
          // The skeletons are made once, for the first skinned atomic; a
          // later skin of another bone count stays in its bind pose.
          if (!self->m_pSkinSkeleton) {
            self->m_pSkinSkeleton = RpSkinSkeletonCreate(skin);
            self->m_pSkinSkeletonB = RpSkinSkeletonCreate(skin);
            self->m_pSkinSkeletonO = RpSkinSkeletonCreate(skin);
            if (!self->m_isShadow && self->m_pEntity) self->m_pEntity->setSkinSkeleton(self->m_pSkinSkeleton);
          }
          RpSkinSetSkeleton(skin, self->m_pSkinSkeleton);
        }
        // The counter covers unskinned atomics too: the facial targets are looked for on the first
        // atomic visited, whatever it is.
        if (w->index++ == 0) {
          self->m_pMorphAtomic = atomic;
          self->m_LipSyncing = false;
          self->m_hasMorphAnim = RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(atomic)) > 0;
        }
        return atomic;
      },
      &walk);
  // The callback is set on the main skeleton alone. The blend and output skeletons get none, so
  // m_looped speaks for the animation playing on the main one.
  if (!m_isShadow && m_pSkinSkeleton) RpSkinSkeletonSetAnimLoopCallBack(m_pSkinSkeleton, loopCallback, this);
  return true;
}

// The owner's skeleton pointer is cleared before the skeletons are freed, and just when it is one
// of this animator's; a skeleton set by someone else stays. Freed pointers are nulled, so a second
// call, as from the destructor, frees nothing twice. m_pEntity is kept, so the owner must still
// exist at that time.
bool RWCharacterAnimator::destroy() {
  if (m_pEntity && !m_isShadow && m_pEntity->getSkinSkeleton() &&
      (m_pEntity->getSkinSkeleton() == m_pSkinSkeleton || m_pEntity->getSkinSkeleton() == m_pSkinSkeletonO))
    m_pEntity->setSkinSkeleton(nullptr);
  // The clump outlives the animator's binding to it, not the animator:
  // after destroy nothing of it is touched again.
  if (m_pMorphAtomic) RpDMorphAtomicSetAnimLoopCallBack(m_pMorphAtomic, nullptr, nullptr);
  m_pMorphAtomic = nullptr;
  m_pClump = nullptr;
  m_pSkin = nullptr;
  m_hasMorphAnim = false;
  m_pDMorphAnim = nullptr;
  if (m_pSkinSkeletonO) RpSkeletonDestroy(m_pSkinSkeletonO);
  if (m_pSkinSkeletonB) RpSkeletonDestroy(m_pSkinSkeletonB);
  if (m_pSkinSkeleton) RpSkeletonDestroy(m_pSkinSkeleton);
  m_pSkinSkeletonO = nullptr;
  m_pSkinSkeletonB = nullptr;
  m_pSkinSkeleton = nullptr;
  if (m_pQueue) {
    m_pQueue->destroy();
    delete m_pQueue;
    m_pQueue = nullptr;
  }
  if (m_pQueueMorph) {
    m_pQueueMorph->destroy();
    delete m_pQueueMorph;
    m_pQueueMorph = nullptr;
  }
  return true;
}

// ---- queues ------------------------------------------------------------------------------------------------------
void RWCharacterAnimator::flushQueue() {
  if (m_pQueue) m_pQueue->flushQueue();
}

bool RWCharacterAnimator::addToQueue(Animation* animation) {
  if (m_pQueue) m_pQueue->enQueue(animation);
  return true;
}

bool RWCharacterAnimator::addToQueue(Animation*, Animation*) { return true; }

// Answers false both for an empty queue and before initialize has made one.
bool RWCharacterAnimator::removeFromQueue(Animation** out) { return m_pQueue && m_pQueue->deQueue(out); }

void RWCharacterAnimator::flushMorphQueue() {
  if (m_pQueueMorph) m_pQueueMorph->flushQueue();
}

bool RWCharacterAnimator::addToMorphQueue(Animation* animation) {
  if (m_pQueueMorph) m_pQueueMorph->enQueue(animation);
  return true;
}

bool RWCharacterAnimator::removeFromMorphQueue(Animation** out) { return m_pQueueMorph && m_pQueueMorph->deQueue(out); }

// ---- body animation ------------------------------------------------------------------------------------------
bool RWCharacterAnimator::startQueue(float rateOfBlend) {
  Animation* next = nullptr;
  // An empty queue leaves the present animation alone and still answers true, so the result does
  // not tell whether something started.
  if (!removeFromQueue(&next)) return true;
  if (m_pCurrentAnimation)
    blendCurrentAnim(next, rateOfBlend);
  else
    setAnimation(next);
  // While m_looped is set, evolve does not advance the main skeleton; clearing it lets the new
  // animation run and makes animationComplete wait for its end.
  m_looped = false;
  return true;
}

bool RWCharacterAnimator::setAnimation(Animation* anim) {
  m_blending = false;
  m_blendTime = 0.0f;
  m_rateOfBlend = 0.0f;
  m_pCurrentAnimation = anim;
  // The state is "nothing to play" until the skeleton has accepted the key frames, so both early
  // returns below leave a consistent state.
  m_noSkeletalAnim = true;
  RpSkinAnim* keys = keyFramesOf(anim);
  if (!keys || !m_pSkinSkeleton) return true;
  m_pSkinAnim = keys;
  // A key-frame set the skeleton refuses plays as none.
  if (!RpSkinSkeletonSetCurrentAnim(m_pSkinSkeleton, keys)) return true;
  RpSkinSkeletonSetCurrentAnimTime(m_pSkinSkeleton, 0.0f);
  m_noSkeletalAnim = false;
  return true;
}

bool RWCharacterAnimator::blendCurrentAnim(Animation* blendAnim, float rateOfBlend) {
  RpSkinAnim* keys = keyFramesOf(blendAnim);
  // The blend skeleton must accept the key frames before any blend state changes; the fallback
  // then starts from the untouched state.
  if (!keys || !m_pSkinSkeletonB || !RpSkinSkeletonSetCurrentAnim(m_pSkinSkeletonB, keys)) {
    // Blending to nothing stops skeletal animation.
    return setAnimation(nullptr);
  }
  m_previousTrans = RwV3d{0.0f, 0.0f, 0.0f};
  m_pCurrentAnimation = blendAnim;
  m_pSkinAnimB = keys;
  RpSkinSkeletonSetCurrentAnimTime(m_pSkinSkeletonB, 0.0f);
  m_blendTime = 0.0f;
  // The rate is added once per update without regard to the elapsed time, so it must be above 0 or
  // the blend would not reach its end.
  m_rateOfBlend = rateOfBlend;
  m_blending = true;
  // The main skeleton keeps the old pose to blend from.
  m_noSkeletalAnim = false;
  return true;
}

// The parameters come in the order X, Z, Y, not X, Y, Z.
bool RWCharacterAnimator::setUseFlags(bool useXTrans, bool useZTrans, bool useYTrans, bool useRootRots) {
  m_useXTrans = useXTrans;
  m_useZTrans = useZTrans;
  m_useYTrans = useYTrans;
  m_useRootRots = useRootRots;
  return true;
}

void RWCharacterAnimator::setPlayRate(float rate) {
  ZASSERT((rate > 0.01f), "\ndangerous play rate\n");
  m_playRate = rate < 0.01f ? 1.0f : rate;
}

bool RWCharacterAnimator::animationComplete() {
  // With nothing skeletal to play, as the base: complete.
  if (m_noSkeletalAnim || !m_pSkin || !m_pSkinSkeleton) return true;
  return m_looped;
}

// startMorphQueue clears the flag; a direct call of setMorphAnimation leaves it as it was.
bool RWCharacterAnimator::facialAnimationComplete() { return m_morphLooped; }

bool RWCharacterAnimator::lipSyncComplete() { return false; }

float RWCharacterAnimator::getCurrentAnimTime() { return m_currentTime; }

RpSkinSkeleton* RWCharacterAnimator::loopCallback(RpSkinSkeleton* skeleton, void* data) {
  static_cast<RWCharacterAnimator*>(data)->m_looped = true;
  return skeleton;
}

// ---- each update ---------------------------------------------------------------------------------------------
void RWCharacterAnimator::bindSkins(RpSkinSkeleton* skeleton) {
  SkinWalk walk{skeleton, true};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, bindAndUpdate, &walk);
}

void RWCharacterAnimator::updateSkins() {
  SkinWalk walk{nullptr, true};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, bindAndUpdate, &walk);
}

bool RWCharacterAnimator::evolve(const GameTimer& timer) {
  m_deltaTime = timer.getDeltaSeconds() * m_playRate;

  // A shadow advances nothing itself. It has to evolve after the body's animator, or it shows the
  // skeleton the owner had in the update before.
  if (m_isShadow) {
    if (m_pEntity && m_pEntity->getSkinSkeleton()) bindSkins(m_pEntity->getSkinSkeleton());
    return true;
  }

  const bool skeletal = !m_noSkeletalAnim && m_pSkin && m_pSkinSkeleton;
  if (skeletal && m_blending) {
    RpSkinSkeletonBlend(m_pSkinSkeletonO, m_pSkinSkeleton, m_pSkinSkeletonB, m_blendTime);
    m_blendTime = m_blendTime + m_rateOfBlend;
    // With a rate of 0.25 the blend takes four updates: the first three show weights 0, 0.25 and
    // 0.5, and on the fourth the sum reaches 1.0 and the main skeleton takes over with the new
    // animation at time 0. The limit lies just below 1 so that rounding in the sum does not cost
    // one more update.
    if (m_blendTime > 0.9999f) {
      m_blendTime = 0.0f;
      m_rateOfBlend = 0.0f;
      m_blending = false;
      setAnimation(m_pCurrentAnimation);
      bindSkins(m_pSkinSkeleton);
      if (m_pEntity) m_pEntity->setSkinSkeleton(m_pSkinSkeleton);
    } else {
      bindSkins(m_pSkinSkeletonO);
      if (m_pEntity) m_pEntity->setSkinSkeleton(m_pSkinSkeletonO);
    }
    // This comes after bindSkins because rootMotion reads the root bone from the skeleton the skin
    // is bound to at that moment.
    rootMotion();
  } else if (skeletal) {
    if (m_pEntity) m_pEntity->setSkinSkeleton(m_pSkinSkeleton);
    if (!m_looped) {
      RpSkinSkeletonAddAnimTime(m_pSkinSkeleton, m_deltaTime);
      // The loop callback sets m_looped while the time is being added, hence the second test. For
      // example, a 1 second animation at 0.98 stepped by 0.033 wraps to about 0.013, and the skin
      // is put back to 0.98.
      if (m_looped) {
        if (m_pEntity && m_pEntity->getName() == kHelicopterName) {
          updateSkins();
        } else {
          // The last pose before the end stays.
          RpSkinSetCurrentAnimTime(m_pSkin, m_currentTime);
          rootMotion();
        }
      } else {
        rootMotion();
      }
    }
  }

  // The face runs on its own state, so it goes on when the body has ended or has nothing to play.
  if (m_hasMorphAnim && m_pDMorphAnim) facialUpdate();

  if (!m_looped) {
#if defined(QUIMBLES_OLDER)
    // The older step keeps the skin's time as it is, and shows it on the
    // debug page.
    float time = 0.0f;
    if (RpSkinGetCurrentAnimTime(m_pSkin, &time)) {
      m_currentTime = time;
      debug_animationTime = time;
    }
#else
    const float time = RpSkinGetCurrentAnimTime(m_pSkin);
    // A time at the very start is kept as 0.033, while 0.5 stays 0.5. The loop branch above puts
    // the skin back to this value.
    m_currentTime = time < 0.001f ? 0.033f : time;
#endif
  }
  return true;
}

void RWCharacterAnimator::rootMotion() {
  if (!m_pSkin) return;
  RWCharacterActorEntity* entity = m_pEntity;
  ZVec3* position = entity ? &entity->getPosition() : nullptr;
  if (!m_isShadow && position) {
    // Taking off last update's offset and adding the new one below moves the owner by the
    // difference: with an unturned owner, a root x going from 2 to 5 moves it by 3. The use flags
    // should change along with a new blend, which zeroes the offset; an axis enabled midway would
    // lose an offset it was not given.
    if (m_useXTrans) position->x = position->x - m_previousTrans.x;
    if (m_useYTrans) position->y = position->y - m_previousTrans.y;
    if (m_useZTrans) position->z = position->z - m_previousTrans.z;
  }
  if (RpSkinInterpFrame* root = RpSkinSkeletonGetInterpFrame(RpSkinGetSkeleton(m_pSkin), 0)) {
    // The translation is saved before its components are zeroed, because the owner's new offset is
    // computed from it below.
    m_lastTrans = root->t;
    if (m_useXTrans) root->t.x = 0.0f;
    if (m_useYTrans) root->t.y = 0.0f;
    if (m_useZTrans) root->t.z = 0.0f;
  }
  if (!m_isShadow && position) {
    ZVec3 world;
    // The whole root vector is turned by the owner's rotation and the flags then pick world
    // components, so for a turned owner root movement along z can arrive on world x, where
    // m_useXTrans decides.
    entity->getRotation().transformPoint(ZVec3(m_lastTrans.x, m_lastTrans.y, m_lastTrans.z), world);
    if (m_useXTrans) position->x = position->x + world.x;
    if (m_useYTrans) position->y = position->y + world.y;
    if (m_useZTrans) position->z = position->z + world.z;
    m_previousTrans = RwV3d{world.x, world.y, world.z};
  }
  // Either path updates the skin matrices again, which is needed because the root bone changed
  // after bindSkins or the time step.
  if (!m_isShadow && entity && entity->getName() == kPlayerName)
    attachPoints();
  else
    updateSkins();
}

void RWCharacterAnimator::attachPoints() {
  RWCharacterActorEntity* entity = m_pEntity;
  RwFrame* frames[6] = {};
  for (int i = 0; i < 6; ++i) {
    frames[i] = RwFrameCreate();
    // A bone beyond the skeleton is skipped.
    if (frames[i] && !RpSkinAttachFrameToBone(m_pSkin, static_cast<RwUInt32>(kAttachBones[i]), frames[i])) {
      RwFrameDestroy(frames[i]);
      frames[i] = nullptr;
    }
  }
  // The frames get their bone matrices during this update, so they must be attached before it and
  // read after it.
  updateSkins();
  for (int i = 0; i < 6; ++i) {
    if (!frames[i]) continue;
    const RwV3d* at = RwMatrixGetPos(RwFrameGetMatrix(frames[i]));
    ZVec3 world;
    entity->getRotation().transformPoint(ZVec3(at->x, at->y, at->z), world);
    // The turned bone position is added to the owner's position, which rootMotion has already
    // moved for this update. The slot is the bone number, so a skipped bone keeps its former
    // value.
    m_bonePositions[kAttachBones[i]] = world + entity->getPosition();
    // The frame is detached before it is destroyed, so that the skin does not keep a pointer to
    // it.
    RpSkinAttachFrameToBone(m_pSkin, static_cast<RwUInt32>(kAttachBones[i]), nullptr);
    const RwBool destroyed = RwFrameDestroy(frames[i]);
    ZASSERT(destroyed, "Error : bone frame not destroyed!!!\n");
    (void)destroyed;
  }
  entity->setheadPos(m_bonePositions[7]);
  entity->setrightHandPos(m_bonePositions[12]);
  entity->setleftHandPos(m_bonePositions[27]);
  entity->setrightFootPos(m_bonePositions[61]);
  entity->setleftFootPos(m_bonePositions[57]);
  entity->setrootBonePos(m_bonePositions[1]);
}

// ---- facial animation ------------------------------------------------------------------------------------------
bool RWCharacterAnimator::startMorphQueue(float) {
  Animation* next = nullptr;
  if (!removeFromMorphQueue(&next)) return true;
  // A missing facial animation changes nothing.
  if (!morphFramesOf(next) || !m_pMorphAtomic) return true;
  setMorphAnimation(next);
  if (m_LipSyncing && m_hasMorphAnim) facialUpdate();
  // Cleared after facialUpdate, so a loop reported during that call is not taken for the end of
  // the new animation.
  m_morphLooped = false;
  return true;
}

bool RWCharacterAnimator::setMorphAnimation(Animation* anim) {
  RpDMorphAnimation* frames = morphFramesOf(anim);
  if (!frames || !m_pMorphAtomic) return true;
  m_pDMorphAnim = frames;
  RpDMorphAtomicSetAnimation(m_pMorphAtomic, frames);
  if (!m_LipSyncing) {
    m_blinking = 1;
    m_blinkingDir = 0;
  }
  RpGeometry* geometry = RpAtomicGetGeometry(m_pMorphAtomic);
  const RwUInt32 targets = RpDMorphGeometryGetNumDMorphTargets(geometry);
  // The bound keeps the index inside the two arrays of kMaxMorphTargets entries; targets beyond it
  // are left alone.
  for (RwUInt32 i = 0; i < targets && i < static_cast<RwUInt32>(kMaxMorphTargets); ++i) {
    if (!m_LipSyncing) m_morphValues[i] = 0.0f;
    const RwChar* name = RpDMorphTargetGetName(RpDMorphGeometryGetDMorphTarget(geometry, i));
    if (name && std::strcmp(name, "blink") == 0) {
      RpDMorphAtomicSetAnimFrame(m_pMorphAtomic, i, -1);
      m_morphTargetLip[i] = 1;
      m_morphTargetBlinkIndex = static_cast<int32_t>(i);
    } else {
      m_morphTargetLip[i] = 0;
    }
  }
  RpDMorphAtomicSetAnimLoopCallBack(m_pMorphAtomic, morphLoopCallback, this);
  return true;
}

RpAtomic* RWCharacterAnimator::morphLoopCallback(RpAtomic* atomic, void* data) {
  static_cast<RWCharacterAnimator*>(data)->m_morphLooped = true;
  return atomic;
}

void RWCharacterAnimator::facialUpdate() {
  RpAtomic* atomic = m_pMorphAtomic;
  if (!atomic) return;
  if (m_morphLooped) {
    if (m_pEntity && m_pEntity->getResourceReference() == kFlameModel) RpDMorphAtomicAddTime(atomic, m_deltaTime);
  } else if (m_LipSyncing) {
    RpDMorphAtomicAddTime(atomic, m_lipSyncTime);
    m_lipSyncTime = 0.0f;
  } else {
    RpDMorphAtomicAddTime(atomic, m_deltaTime);
  }

  if (m_blinking) {
    const int blink = m_morphTargetBlinkIndex;
    if (blink >= 0) {
      // The value is written before it is stepped. From 0 the ten closing updates write 0 to 0.9
      // and leave 0.99, then the ten opening ones write 0.99 down to 0.09 and leave 0.01, where
      // the next blink starts.
      if (RwReal* values = RpDMorphAtomicGetDMorphValues(atomic)) values[blink] = m_morphValues[blink];
      float& kept = m_morphValues[blink];
      if (m_blinkingDir == 0) {
        kept = kept + 0.1f;
        if (kept >= 0.99f) {
          kept = 0.99f;
          m_blinkingDir = 1;
        }
      } else {
        kept = kept - 0.1f;
        if (kept <= 0.01f) {
          kept = 0.01f;
          m_blinkingDir = 0;
          m_blinking = 0;
        }
      }
    }
  } else if (ZRandInt() < 500) {
    // This sets the flag alone; the first blink value is written on the next update.
    m_blinking = 1;
  }
}

float RWCharacterAnimator::getMorphValue(int target) const {
  return target >= 0 && target < kMaxMorphTargets ? m_morphValues[target] : 0.0f;
}
