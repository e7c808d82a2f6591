// ParticleSystemInterface: the settings every particle system has, as a
// scene actor of kind ENTITY_PARTICLESYSTEM (entity lists evolve it
// whatever its distance). Each kind sets its system type in its
// constructor; the entity lists draw an atmospheric system even when it is
// outside the view cone.
#pragma once
#include <cstdint>

#include "SceneActorEntity.h"

class ParticleSystemInterface : public SceneActorEntity {
 public:
  enum eParticleSystemType : uint8_t {
    ePSSpark = 0,
    ePSSprite = 1,
    ePSSpriteHigh = 2,
    ePSGeometry = 3,
    ePSAtmospheric = 4,
  };

  ParticleSystemInterface();
  ~ParticleSystemInterface() override;

  eParticleSystemType getSystemType() const { return m_eParticleSystemType; }

 protected:
  uint8_t m_Emitting;
  float m_EmissionRate;
  int32_t m_MaxParticleCount;
  float m_InitialSpeed;
  float m_InitialSpeedVariance;
  float m_LifeSpan;
  eParticleSystemType m_eParticleSystemType;
  float m_EmissionRateScale;
  float m_LODRadiusFar;
  float m_LODRadiusNear;
  uint8_t m_bDestroyWhenDone;
};
