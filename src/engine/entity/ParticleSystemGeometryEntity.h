// ParticleSystemGeometryEntity: breaks a model into its parts and throws
// them. The system keeps its own copy of the model named by its resource
// reference (a level-package model); each part (atomic) of the copy gets a
// particle, which moves under the emitter's velocity and the forces, spins
// a little every step (three ZRandInt draws, -0.1 to 0.1 radians a step)
// and, with a ground height, bounces on it (a fall faster than 20 units a
// step comes back up with 30 % of its speed) or settles (a slower fall stops
// and gets an upward speed of 10). The model copy is drawn whole, each part
// where its particle carried it; parts without a particle stay where the
// model puts them.
//
// initialize attaches every part to a pool particle and triggers the
// system's explosions, so the parts fly apart in the first evolve. A clone
// breaks a fresh copy of the model. Without the model (no package, no such
// model) initialize prints why and answers false, and the system draws
// nothing.
//
// Ownership: the system owns the model copy and the pool; the parts belong
// to the model copy. Main thread only.
#pragma once

#include "Particle.h"
#include "ParticleSystemEntity.h"
#include "ZString.h"

struct RpAtomic;
struct RpClump;

class ParticleGeometry : public Particle {
 public:
  // No part; identity transform and spin.
  ParticleGeometry();
  ~ParticleGeometry() override;
  // The base step, the spin, then the part's frame matrix.
  bool evolve(const GameTimer& timer) override;
  // The model draws the part: nothing here. True.
  bool render() override { return true; }
  // The base move, the ground rule, and the transform translated.
  void move(const ZVec3& offset) override;
  // The base placement, then the transform turned by `rotation` first.
  void setPosition(ZVec3& position, ZMatrix4& rotation) override;
  // A new spin from three draws.
  void initialize() override;

  ParticleGeometry& operator=(const ParticleGeometry&) = delete;
  // Takes the part: its frame matrix, its sphere's centre, the position
  // (the system's plus the centre), a new spin.
  void setGeometry(RpAtomic* atomic);
  RpAtomic* getGeometry() const { return m_pGeometry; }
  // Lets go of the part without a new spin (its model is being destroyed).
  void forgetGeometry() { m_pGeometry = nullptr; }
  // The spin: identity turned about x, then y, then z (radians).
  void setRotate(float x, float y, float z);
  // The transform turned by the spin (the spin first).
  void rotate();
  const ZMatrix4& getTransform() const { return m_Transform; }
  const ZMatrix4& getRotationMatrix() const { return m_RotationMatrix; }
  const ZVec3& getParticleCenter() const { return m_ParticleCenter; }

 private:
  ZMatrix4 m_Transform;
  RpAtomic* m_pGeometry;
  ZMatrix4 m_RotationMatrix;
  ZVec3 m_ParticleCenter;
};

class ParticleSystemGeometryEntity : public ParticleSystemEntity {
 public:
  // The prototype ParticleGeometry; kind ePSGeometry; no ground height.
  ParticleSystemGeometryEntity();
  // The model copy, the pool, then the base.
  ~ParticleSystemGeometryEntity() override;
  // Queued in the ordinary pass when translucent; else the base render and,
  // when visible, the model copy. False when not drawn.
  bool render() override;
  // The base evolve, then the model's root frame from the entity's
  // rotation, scale and position.
  bool evolve(const GameTimer& timer) override;
  // See above.
  bool initialize() override;
#if defined(QUIMBLES_VARIANT_EARLY)
  ParticleSystemEntity* clone() override;
#else
  ParticleSystemInterface* clone() override;
#endif
  // Moves every live part with the system.
  void updateSystemPositions(ZVec3& position, ZMatrix4& rotation) override;
  // The particle part, then the source's part attached.
  void CopyParticle(Particle& from, Particle& into) override;

  void setGroundY(float y) {
    m_GroundY = y;
    m_useGroundY = 1;
  }
  float getGroundY() const { return m_GroundY; }
  bool usesGroundY() const { return m_useGroundY != 0; }
  // Gives the part a pool particle (nothing when the pool is used up).
  void addGeometry(RpAtomic* atomic);
#if defined(QUIMBLES_OLDER)
  // The older builds' level reader hands the system's geometry name here;
  // no geometry is attached by name in these builds, so it is ignored.
  void addGeometryByName(const ZString& /*name*/) {}
#endif
  RpClump* getClump() const { return m_pClump; }

  static RpAtomic* atomicSetPrototype(RpAtomic* atomic, void* prototype);
  static RpAtomic* atomicParticleSetup(RpAtomic* atomic, void* system);

 private:
  void deletePool();

  RpClump* m_pClump;
  float m_GroundY;
  uint8_t m_useGroundY;
  ParticleGeometry* m_pGeometryPool;
};
