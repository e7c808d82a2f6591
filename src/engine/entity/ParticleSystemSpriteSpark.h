// ParticleSystemSpriteSpark: a sprite system whose particles each draw a
// textured ribbon, a trail of five past positions that follows the motion,
// fades (alpha falls by 50 per step of age) and stretches the texture (u 0
// at the newest pair, 0.25 more per age, at most 0.99) towards its tail.
//
// The ribbon lies in the camera's image plane across the on-screen motion
// (its half width is the particle's size times the share of the motion in
// that plane), from the camera axes the system stored at its last draw.
// Each visible particle is one 10-vertex triangle strip; the sprite batch
// is never drawn for this kind (no quad is appended). The trail is made
// once per pool particle and reused for every life; a new life starts with
// the trail collapsed on the emission point.
//
// The pool has one owner: this class's destructor deletes it as
// ParticleSpriteSpark objects (each freeing its trail) before the sprite
// destructor runs. Main thread only.
#pragma once

#include "ParticleSystemSpriteEntity.h"

class ParticleSpriteSpark : public ParticleSprite {
 public:
  static constexpr int kPointCount = 10;

  // The trail of kPointCount vertices (all zero).
  ParticleSpriteSpark();
  // Frees the trail.
  ~ParticleSpriteSpark() override;
  // The base step, the size, the new edge pair after the aged trail.
  bool evolve(const GameTimer& timer) override;
  // The trail as one triangle strip.
  bool render() override;
  // The trail collapsed on the position, in the current colour.
  void initialize() override;

  // Emission copies the sprite part only (ParticleSprite's assignment);
  // a trail is never copied.
  ParticleSpriteSpark& operator=(const ParticleSpriteSpark&) = delete;
  const RxObjSpace3DVertex* getPointArray() const { return m_PointArray; }
  int getPointCount() const { return m_PointCount; }
  const ZVec3& getLastPosition() const { return m_LastPosition; }

 private:
  ZVec3 m_LastPosition;
  int32_t m_PointCount;
  RxObjSpace3DVertex* m_PointArray;
};

class ParticleSystemSpriteSpark : public ParticleSystemSpriteEntity {
 public:
  // The sprite system's constructor (prototype ParticleSprite, kind
  // ePSSprite).
  ParticleSystemSpriteSpark();
  ~ParticleSystemSpriteSpark() override;
  // The sprite system's render.
  bool render() override;
  // The pool of ParticleSpriteSpark on the free list, alpha on, the
  // texture (no quad buffers). True.
  bool initialize() override;
#if defined(QUIMBLES_VARIANT_EARLY)
  ParticleSystemEntity* clone() override;
#else
  ParticleSystemInterface* clone() override;
#endif

 private:
  void deleteSparkPool();

  ParticleSpriteSpark* m_pSparkPool;
};
