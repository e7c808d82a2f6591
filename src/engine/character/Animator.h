// Animator and CharacterAnimator: the interface through which a character
// plays its animations.
//
// The calling pattern every caller keeps, and the one implementation (the
// game's RWCharacterAnimator) relies on:
//   - body animation: setUseFlags, setPlayRate, flushQueue, addToQueue with
//     the animation, startQueue with the rate of blend. startQueue takes the
//     next animation out of the queue and makes it current (blending from
//     the current one when there is one): the queue only hands one
//     animation from the caller to the animator;
//   - facial animation: flushMorphQueue, addToMorphQueue, startMorphQueue
//     with 1.0;
//   - each frame: evolve with the game timer;
//   - queries: animationComplete, facialAnimationComplete, lipSyncComplete,
//     getCurrentAnimTime.
//
// These two classes play nothing. Every operation answers true (a completion
// query included, so that a character without a real animator never holds
// up an AI wait on an animation) or 0 for the time. The queues are made,
// sized and freed by the implementation (initialize, destroy). Animators
// never own animations.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "Queue.h"
#include "ZVec3.h"

class Animation;
class GameTimer;

class Animator {
 public:
  Animator();
  virtual ~Animator();
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;

  // ---- the eighteen operations, in slot order ----
  virtual void flushQueue();
  virtual bool addToQueue(Animation* animation);
  virtual bool addToQueue(Animation* animation, Animation* next);
  virtual bool initialize();
  virtual bool destroy();
  virtual bool removeFromQueue(Animation** out);
  virtual bool evolve(const GameTimer& timer);
  virtual bool startQueue(float rateOfBlend);
  virtual void flushMorphQueue();
  virtual bool addToMorphQueue(Animation* animation);
  virtual bool removeFromMorphQueue(Animation** out);
  virtual bool startMorphQueue(float rate);
  virtual bool animationComplete();
  virtual bool facialAnimationComplete();
  virtual bool lipSyncComplete();
  virtual float getCurrentAnimTime();
  virtual bool setUseFlags(bool useXTrans, bool useZTrans, bool useYTrans, bool useRootRots);
  virtual void setPlayRate(float rate);

 protected:
  Queue<Animation*>* m_pQueue;       // the body queue, made by the implementation
  Queue<Animation*>* m_pQueueMorph;  // the morph (facial) queue, likewise
};

class CharacterAnimator : public Animator {
 public:
  // Bones whose world positions the animator can keep.
  static constexpr int kMaxBones = 64;

  // No blink, closing direction, not a shadow animator, bone positions zero.
  CharacterAnimator();
  ~CharacterAnimator() override;

  void flushQueue() override;
  bool addToQueue(Animation* animation) override;
  bool addToQueue(Animation* animation, Animation* next) override;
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
  bool lipSyncComplete() override;
  float getCurrentAnimTime() override;
  bool setUseFlags(bool useXTrans, bool useZTrans, bool useYTrans, bool useRootRots) override;
  void setPlayRate(float rate) override;

  // A shadow animator only copies the body's pose onto a shadow model.
  void setIsShadow(bool shadow) { m_isShadow = shadow; }
  bool isShadow() const { return m_isShadow != 0; }
  // World position of bone `bone` as last computed (zero past the bones).
  ZVec3 getBonePosition(int bone) const;

 protected:
  ZVec3 m_bonePositions[kMaxBones];
  uint8_t m_blinking;
  int32_t m_blinkingDir;  // 0 closing, 1 opening
  uint8_t m_isShadow;
};
