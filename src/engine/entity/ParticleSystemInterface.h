// ParticleSystemInterface: the settings every particle system has, and the
// operations through which the level file's reader and the AI set and steer
// a system.
//
// A scene actor of kind ENTITY_PARTICLESYSTEM (entity lists evolve it
// whatever its distance; an atmospheric system is drawn even outside the
// view cone). Each kind sets its system type in its constructor.
//
// The AI makes its effects with Level's ParticleSystemFactory::create(name)
// (a clone of a level-file prototype), places them with
// updateSystemPositions and setZone and marks them destroy-when-done; it
// changes placed systems through the virtual setters below.
//
// Main thread only.
#pragma once
#if defined(QUIMBLES_VARIANT_EARLY)
#error "the oldest build's particle systems have no settings base: use ParticleSystemEntity.h"
#endif
#include <cstdint>

#include "SceneActorEntity.h"
#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

class ParticleEmitter;
class ParticleForce;

class ParticleSystemInterface : public SceneActorEntity {
 public:
  enum eParticleSystemType : uint8_t {
    ePSSpark = 0,
    ePSSprite = 1,
    ePSSpriteHigh = 2,
    ePSGeometry = 3,
    ePSAtmospheric = 4,
  };

  // Kind ENTITY_PARTICLESYSTEM; LOD radii 700 and 4000, emission scale 1,
  // not destroyed when done; the rest 0 until the kind and the record set it.
  ParticleSystemInterface();
  ~ParticleSystemInterface() override;

  // ---- the system's operations, in slot order ----
  virtual void setEmitting(bool on) { m_Emitting = on; }
  virtual bool hasActiveParticles() = 0;
  // Stores the rate; when rate x life span exceeds the pool, the life span
  // is lowered to pool / rate (never with a rate of 0 or less).
  virtual void setEmissionRate(float rate);
  // Stores the life span, lowered to pool / rate when larger (a rate of 0
  // or less lowers nothing).
  virtual void setLifeSpan(float life);
  virtual void setColorBegin(const ZColor& colour) = 0;
  virtual void setColorEnd(const ZColor& colour) = 0;
  virtual void setInitialSpeed(float speed, float variance) {
    m_InitialSpeed = speed;
    m_InitialSpeedVariance = variance;
  }
  // Only the sprite kinds have sizes.
  virtual void setSizeBegin(float) {}
  virtual void setSizeEnd(float) {}
  // Sets the first linear force; false when there is none.
  virtual bool setCurrentForce(ZVec3& force) = 0;
  virtual void setConeAngle(float degrees) = 0;
  // A new system of the same kind and settings, initialised, owned by the
  // caller, placed nowhere.
  virtual ParticleSystemInterface* clone() = 0;
  virtual void preEvolve(float) {}
  virtual void setLODRadiusFar(float radius) { m_LODRadiusFar = radius; }
  virtual void setLODRadiusNear(float radius) { m_LODRadiusNear = radius; }
  virtual void triggerEvent() {}
  // Places the system (position and rotation).
  virtual void updateSystemPositions(ZVec3& position, ZMatrix4& rotation);
  virtual void setExplosionPosition(ZVec3&) {}
  virtual void setMaxParticleCount(int count) { m_MaxParticleCount = count; }
  // The system takes the emitter (and deletes the one it replaces).
  virtual void setEmitter(ParticleEmitter* emitter) = 0;
  // The system takes the force: at the head of the dampening list when
  // `dampening`, else of the force list.
  virtual void addForce(ParticleForce* force, bool dampening) = 0;

  bool isEmitting() const { return m_Emitting != 0; }
  eParticleSystemType getSystemType() const { return m_eParticleSystemType; }
  bool getDestroyWhenDone() const { return m_bDestroyWhenDone != 0; }
  void setDestroyWhenDone(bool on) { m_bDestroyWhenDone = on; }

  float getEmissionRate() const { return m_EmissionRate; }
  int getMaxParticleCount() const { return m_MaxParticleCount; }
  float getInitialSpeed() const { return m_InitialSpeed; }
  float getInitialSpeedVariance() const { return m_InitialSpeedVariance; }
  float getInterfaceLifeSpan() const { return m_LifeSpan; }
  float getEmissionRateScale() const { return m_EmissionRateScale; }
  float getLODRadiusFar() const { return m_LODRadiusFar; }
  float getLODRadiusNear() const { return m_LODRadiusNear; }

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
