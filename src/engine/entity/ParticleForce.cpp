/*
 * Computes the accelerations that a particle adds up in its step, and copies the forces. The
 * linear force ignores the particle's state, while the explosion depends on its position and on a
 * trigger switched from outside. applyForce changes neither the force nor the particle, so one
 * force can serve many particles in a pass.
 */
#include "ParticleForce.h"

#include "SRBMemory.h"

ParticleForce::~ParticleForce() {}

// ---- linear ----------------------------------------------------------------------------------------

ParticleForceLinear::ParticleForceLinear() : m_Force(0.0f, 0.0f, 0.0f) { m_Type = eParticleForceLinear; }

ParticleForceLinear::~ParticleForceLinear() {}

ZVec3 ParticleForceLinear::applyForce(ZVec3&, const ZVec3&) { return m_Force; }

ParticleForce* ParticleForceLinear::clone() {
  ParticleForceLinear* copy = SRB_NEW ParticleForceLinear();
  copy->setForce(m_Force);
  return copy;
}

// ---- explosion -----------------------------------------------------------------------------------

ParticleForceExplosion::ParticleForceExplosion()
    : m_Position(0.0f, 0.0f, 0.0f),
      m_MaxVelocity(0.0f),
      m_Radius(0.0f),
      m_Triggered(0),
      m_MaxAcceleration(1000000.0f),
      m_MaxRotation(0.0f) {
  m_Type = eParticleForceExplosion;
}

ParticleForceExplosion::~ParticleForceExplosion() {}

// With radius 200 and maximum 1000, a particle 50 away gets 1000 x (1 - 50 / 200) = 750. The
// length is measured before normalize, which overwrites d.
ZVec3 ParticleForceExplosion::applyForce(ZVec3& position, const ZVec3&) {
  if (!m_Triggered) return ZVec3(0.0f, 0.0f, 0.0f);
  ZVec3 d = position - m_Position;
  const float length = d.length();
  // A radius of 0 or less reaches nothing (and is never divided by).
  const float magnitude = length < m_Radius ? m_MaxAcceleration * (1.0f - length / m_Radius) : 0.0f;
  d.normalize();
  return d * magnitude;
}

// The trigger is left out on purpose of the copy's state: it stays at the constructor's 0.
ParticleForce* ParticleForceExplosion::clone() {
  ParticleForceExplosion* copy = SRB_NEW ParticleForceExplosion();
  copy->m_Position = m_Position;
  copy->m_MaxVelocity = m_MaxVelocity;
  copy->m_Radius = m_Radius;
  copy->m_MaxAcceleration = m_MaxAcceleration;
  return copy;
}
