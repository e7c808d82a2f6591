// ParticleForce: what changes the velocity of every particle of a system at
// every step. A particle sums applyForce over its system's force list, then
// over its dampening list, and adds the sum times the step to its velocity
// (Particle::evolve).
//
// Two forces exist: ParticleForceLinear, a constant acceleration (gravity,
// wind), and ParticleForceExplosion, a push away from a centre that falls
// linearly to nothing at its radius and acts only in the one particle pass
// after it was triggered (the system clears every trigger after each pass).
//
// Level-file values are in units of 100 world units: the reader scales the
// linear force, setRadius scales the radius and setMaxVelocity turns a
// velocity into the acceleration that reaches it in one 1/30 s step.
//
// A force belongs to the system that received it (addForce) and is deleted
// by it; clone gives the caller a new force with the same settings. Main
// thread only.
#pragma once
#include <cstdint>

#include "ZVec3.h"

class ParticleForce {
 public:
  enum eParticleForceType : uint8_t {
    eParticleForceUndefined = 0,
    eParticleForceLinear = 1,
    eParticleForceExplosion = 2,
    eParticleForceDampen = 3,  // reserved: no force has this type
  };

  ParticleForce() : m_Type(eParticleForceUndefined) {}
  virtual ~ParticleForce();
  // The acceleration, in world units per second squared, for a particle at
  // `position` moving with `velocity`.
  virtual ZVec3 applyForce(ZVec3& position, const ZVec3& velocity) = 0;
  // A new force of the same kind and settings, owned by the caller.
  virtual ParticleForce* clone() = 0;
  // No force overrides it.
  virtual void trigger() {}
  // Does nothing except for explosions.
  virtual void setTrigger(bool) {}

  eParticleForceType getType() const { return m_Type; }

  ParticleForce(const ParticleForce&) = delete;
  ParticleForce& operator=(const ParticleForce&) = delete;

 protected:
  eParticleForceType m_Type;
};

class ParticleForceLinear : public ParticleForce {
 public:
  // Zero force.
  ParticleForceLinear();
  ~ParticleForceLinear() override;
  // m_Force whatever the particle.
  ZVec3 applyForce(ZVec3& position, const ZVec3& velocity) override;
  ParticleForce* clone() override;

  void setForce(const ZVec3& force) { m_Force = force; }
  const ZVec3& getForce() const { return m_Force; }

 private:
  ZVec3 m_Force;
};

class ParticleForceExplosion : public ParticleForce {
 public:
  // Centre at the origin, radius 0 (pushes nothing), untriggered, maximum
  // acceleration 1,000,000.
  ParticleForceExplosion();
  ~ParticleForceExplosion() override;
  // Untriggered: zero. Triggered: a push straight away from the centre of
  // m_MaxAcceleration x (1 - distance / radius) within the radius, nothing
  // at or beyond it, nothing for a particle exactly at the centre or when
  // the radius is not above 0.
  ZVec3 applyForce(ZVec3& position, const ZVec3& velocity) override;
  // Same centre, radius and accelerations; not triggered.
  ParticleForce* clone() override;
  void setTrigger(bool on) override { m_Triggered = on; }

  void setPosition(ZVec3& centre) { m_Position = centre; }
  ZVec3& getPosition() { return m_Position; }
  // Stores 100 x r.
  void setRadius(float r) { m_Radius = 100.0f * r; }
  float getRadius() const { return m_Radius; }
  // Stores 30 x (100 x v) as the maximum acceleration.
  void setMaxVelocity(float v) { m_MaxAcceleration = 30.0f * (100.0f * v); }
  float getMaxAcceleration() const { return m_MaxAcceleration; }
  bool isTriggered() const { return m_Triggered != 0; }

 private:
  ZVec3 m_Position;
  float m_MaxVelocity;  // reserved: copied by clone, read by nothing
  float m_Radius;
  uint8_t m_Triggered;
  float m_MaxAcceleration;
  [[maybe_unused]] float m_MaxRotation;  // reserved: nothing reads or writes it
};
