// RWCharacterAnimator: the one working animator. It plays skin animations
// on a character's clump, blends from one body animation to the next over
// a number of updates, turns the root bone's translation into movement of
// the owner, plays one delta-morph facial animation on the clump's first
// atomic (normally or as lip sync), blinks at random and, for the player
// ("torvo"), computes the world positions of six attach bones.
//
// Three skeletons serve the body: the main one plays the current animation;
// while a blend runs the blend target plays the new one at time 0 and the
// output holds the blend of the two (the main one keeps the old pose, no
// time passing). The owner's current skeleton (RWCharacterActorEntity's
// m_pSkinSkeleton) is the one that posed the body this update; a shadow
// animator (setIsShadow) only binds its clump's skins to that skeleton, so
// the shadow model always shows the body's exact pose.
//
// Body states: nothing to play (no animation, an animation the skeleton
// refuses, or no skin: animationComplete answers true, so no AI wait hangs)
// -> playing -> ended (the loop callback: the end pose holds and
// animationComplete answers true until the next start) -> blending ->
// playing. A missing body animation, or a blend to one, stops skeletal
// animation. A missing facial animation changes nothing.
//
// Root motion: each update the owner's position loses the world offset it
// was given last update and gains the root bone's current one, on the axes
// enabled by setUseFlags; those components are then zeroed in the root
// bone, so the mesh stays on the entity. A new animation (blend start)
// begins from a zero offset, so the offset an animation reached stays in
// the position.
//
// Facial: a target named "blink" is left out of the facial animation and
// driven by the blink (20 updates: ten closing by 0.1, ten opening; one
// starts on an update where ZRandInt gives below 500). At most 30 targets
// are handled. Lip sync advances the animation only by the time the lip-sync
// driver sets, once.
//
// Made, initialised and bound by the character's initialize; evolved every
// update; destroy frees the skeletons and queues. Main thread only.
#pragma once
#include <cstdint>

#include "Animator.h"
#include "rwtypes.h"

struct RpAtomic;
struct RpClump;
struct RpDMorphAnimation;
struct RpSkin;
struct RpSkinAnim;
struct RpSkinSkeleton;
class RWCharacterActorEntity;

class RWCharacterAnimator : public CharacterAnimator {
 public:
  // Most delta-morph targets handled.
  static constexpr int kMaxMorphTargets = 30;
  // The bones whose positions the player's attach points take: head, right
  // hand, left hand, right foot, left foot, root.
  static constexpr int kAttachBones[6] = {7, 12, 27, 61, 57, 1};

  RWCharacterAnimator();
  ~RWCharacterAnimator() override;

  // ---- the eighteen operations ----
  void flushQueue() override;
  // Appends; true whether or not the queue had room.
  bool addToQueue(Animation* animation) override;
  // Does nothing; true.
  bool addToQueue(Animation* animation, Animation* next) override;
  // Queues of 5 slots, flags cleared, no owner.
  bool initialize() override;
  bool destroy() override;
  bool removeFromQueue(Animation** out) override;
  bool evolve(const GameTimer& timer) override;
  bool startQueue(float rateOfBlend) override;
  void flushMorphQueue() override;
  bool addToMorphQueue(Animation* animation) override;
  bool removeFromMorphQueue(Animation** out) override;
  bool startMorphQueue(float rate) override;
  bool animationComplete() override;
  bool facialAnimationComplete() override;
  // Lip sync never reports an end: false.
  bool lipSyncComplete() override;
  float getCurrentAnimTime() override;
  bool setUseFlags(bool useXTrans, bool useZTrans, bool useYTrans, bool useRootRots) override;
  // A rate of 0.01 or less trips "(rate > 0.01f)" in development builds;
  // one below 0.01 is replaced by 1.
  void setPlayRate(float rate) override;

  // ---- two more ----
  virtual bool initialize(int queueSize);
  // Ends any blend and makes `anim` current at time 0 on the main skeleton;
  // null (or an animation without usable key frames) stops skeletal
  // animation.
  virtual bool setAnimation(Animation* anim);

  // The one the character uses: owner, queues of `queueSize`.
  bool initialize(int queueSize, RWCharacterActorEntity* pCAE);
  // Binds the clump: the three skeletons (made once, from the first skinned
  // atomic) with every skinned atomic bound to the main one; the first
  // atomic carries the facial targets. True.
  bool setModel(RpClump* model, bool unused);
  bool blendCurrentAnim(Animation* blendAnim, float rateOfBlend);
  float getDeltaT() const { return m_deltaTime; }
  void setLipSyncing(bool value) { m_LipSyncing = value; }
  void setLipSyncTime(float time) { m_lipSyncTime = time; }
  bool setMorphAnimation(Animation* anim);
  // The character gave an atomic a geometry of its own (a fade): its new
  // skin instance takes the old one's place.
  void replaceSkin(RpSkin* skin) { m_pSkin = skin; }

  // Read-only views (the character and tests).
  RpSkinSkeleton* getMainSkeleton() const { return m_pSkinSkeleton; }
  RpSkinSkeleton* getBlendSkeleton() const { return m_pSkinSkeletonB; }
  RpSkinSkeleton* getOutputSkeleton() const { return m_pSkinSkeletonO; }
  RpSkin* getSkin() const { return m_pSkin; }
  Animation* getCurrentAnimation() const { return m_pCurrentAnimation; }
  bool isBlending() const { return m_blending; }
  float getBlendTime() const { return m_blendTime; }
  bool isLooped() const { return m_looped; }
  bool hasNoSkeletalAnim() const { return m_noSkeletalAnim; }
  bool isLipSyncing() const { return m_LipSyncing; }
  float getLipSyncTime() const { return m_lipSyncTime; }
  bool isBlinking() const { return m_blinking != 0; }
  int getMorphTargetBlinkIndex() const { return m_morphTargetBlinkIndex; }
  float getMorphValue(int target) const;
  bool hasMorphAnim() const { return m_hasMorphAnim; }
  RpAtomic* getMorphAtomic() const { return m_pMorphAtomic; }

 private:
  bool makeQueues(int queueSize);
  // Binds every skinned atomic of the clump to `skeleton` and updates its
  // matrices.
  void bindSkins(RpSkinSkeleton* skeleton);
  void updateSkins();
  void rootMotion();
  void attachPoints();
  void facialUpdate();
  static RpSkinSkeleton* loopCallback(RpSkinSkeleton* skeleton, void* data);
  static RpAtomic* morphLoopCallback(RpAtomic* atomic, void* data);

  RpClump* m_pClump;
  RpSkinAnim* m_pSkinAnim;
  RpSkinSkeleton* m_pSkinSkeleton;
  bool m_looped;
  bool m_hasMorphAnim;
  bool m_morphLooped;
  RpAtomic* m_pMorphAtomic;
  bool m_LipSyncing;
  float m_deltaTime;
  Animation* m_pCurrentAnimation;
  RWCharacterActorEntity* m_pEntity;
  float m_currentTime;
  RpSkinSkeleton* m_pSkinSkeletonB;
  RpSkinSkeleton* m_pSkinSkeletonO;
  RpSkinAnim* m_pSkinAnimB;
  float m_blendTime;
  float m_rateOfBlend;
  bool m_blending;
  RpDMorphAnimation* m_pDMorphAnim;
  uint8_t m_morphTargetLip[kMaxMorphTargets];
  float m_morphValues[kMaxMorphTargets];
  bool m_useXTrans;
  bool m_useZTrans;
  bool m_useYTrans;
  float m_playRate;
  bool m_useRootRots;
  RwV3d m_lastTrans;
  RwV3d m_previousTrans;
  RpSkin* m_pSkin;
  float m_lipSyncTime;
  bool m_noSkeletalAnim;
  int32_t m_morphTargetBlinkIndex;
};
