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
