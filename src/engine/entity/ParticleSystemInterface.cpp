#include "ParticleSystemInterface.h"

// The emitting flag, rate, pool size, speeds and system type are set by
// the kinds and the level record; they start at zero here so that nothing
// reads an unset value.
ParticleSystemInterface::ParticleSystemInterface()
    : m_Emitting(0),
      m_EmissionRate(0.0f),
      m_MaxParticleCount(0),
      m_InitialSpeed(0.0f),
      m_InitialSpeedVariance(0.0f),
      m_LifeSpan(0.0f),
      m_eParticleSystemType(ePSSpark),
      m_EmissionRateScale(1.0f),
      m_LODRadiusFar(4000.0f),
      m_LODRadiusNear(700.0f),
      m_bDestroyWhenDone(0) {
  m_Type = ENTITY_PARTICLESYSTEM;
}

ParticleSystemInterface::~ParticleSystemInterface() {}

void ParticleSystemInterface::setEmissionRate(float rate) {
  m_EmissionRate = rate;
  if (m_EmissionRate > 0.0f && m_EmissionRate * m_LifeSpan > static_cast<float>(m_MaxParticleCount))
    m_LifeSpan = static_cast<float>(m_MaxParticleCount) / m_EmissionRate;
}

void ParticleSystemInterface::setLifeSpan(float life) {
  m_LifeSpan = life;
  if (m_EmissionRate > 0.0f) {
    const float most = static_cast<float>(m_MaxParticleCount) / m_EmissionRate;
    if (m_LifeSpan > most) m_LifeSpan = most;
  }
}

void ParticleSystemInterface::updateSystemPositions(ZVec3& position, ZMatrix4& rotation) {
  SceneEntity::setPosition(position);
  SceneEntity::setRotation(rotation);
}
