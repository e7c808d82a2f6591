// ParticleSystemEntity: the core every particle-system kind shares: the
// pool with its live and free lists, the prototype particle every emitted
// particle is copied from, the emitter, the two force lists, emission with
// fractional carry-over, level of detail, the view test and the bounds.
//
// Life of a frame:
//   evolve   the system's step is the timer's (0 on the first evolve, at
//            most 0.1 s). While emitting (and with an emitter), rate x scale
//            x step particles are due; whole ones are taken from the free
//            list, copied from the prototype, placed by the emitter (in
//            world axes through the system matrix unless the system is
//            local), given a speed (initial speed with its spread, one
//            ZRandInt), pushed along their velocity by a share of the step
//            and put on the live list; the fraction, and any count the free
//            list could not serve, carries to the next frame. Then every
//            live particle steps (the dead ones go back to the free list,
//            newest freed first), every explosion's trigger is cleared,
//            and a destroy-when-done system without live particles asks the
//            level to remove it, once it has had a live particle or has
//            stopped emitting (so an effect cloned and marked at once is
//            not removed by its first, zero, step).
//   render   (the kinds call it from their own render) the emission scale
//            from the distance of scene 0's camera (full within the near
//            radius, none beyond the far one, linear between), then the
//            bounding sphere against the camera's frustum: outside, nothing
//            is drawn; inside, every live particle's render.
//
// Bounds: every particle move grows m_Box (while growing is on); the
// bounding sphere is the box's, widened by the kind's largest particle
// extent, or radius 100 at the system's position while the box holds no
// point. A geometry-less atomic of the system carries the sphere.
//
// Ownership: the system owns its prototype particle, emitter, the forces of
// both lists and its atomic with its frame; the pool belongs to the kind
// (typed, created by its initialize, deleted by its destructor). The lists
// never own their particles. Main thread only.
#pragma once
#include <cstdint>

#include "CollisionBoxAxisAligned.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "SceneActorEntity.h"
#include "ZColor.h"
#include "ZVec3.h"
#else
#include "ParticleSystemInterface.h"
#endif
#include "ZMatrix4.h"
#include "ZSList.h"

class Particle;
class ParticleEmitter;
class ParticleForce;
struct RpAtomic;

#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build has no settings base: the system is a scene actor of kind
// ENTITY_PARTICLESYSTEM that holds its emission settings itself. After the
// scene entity's operations its virtual operations are CopyParticle,
// setEmitter and getParticleMaxDim, in that order, then those the kinds
// give their own forms (sizes, clone, placement); the settings' setters are
// plain member functions. The factory and the clones hand out the system
// itself.
class ParticleSystemEntity : public SceneActorEntity {
 public:
  enum eParticleSystemType : uint8_t {
    ePSSpark = 0,
    ePSSprite = 1,
    ePSSpriteHigh = 2,
    ePSGeometry = 3,
    ePSAtmospheric = 4,
  };
#else
class ParticleSystemEntity : public ParticleSystemInterface {
 public:
#endif
  // Largest pool a system makes: four vertices a particle must fit 16-bit
  // vertex indices.
  static constexpr int kMaxPoolSize = 16384;

  // Emitting, speed 0, empty bounds that grow, and the system atomic with
  // its own frame.
  ParticleSystemEntity();
  // The atomic and its frame, the prototype, the emitter, the forces.
  ~ParticleSystemEntity() override;

  // ---- scene entity operations ----
  // The base render (see above); false when nothing is drawn.
  bool render() override;
  bool evolve(const GameTimer& timer) override;
  // The actor's initialize, then the system matrix from the rotation and
  // position.
  bool initialize() override;

#if defined(QUIMBLES_VARIANT_EARLY)
  // ---- the system's virtual operations, in slot order ----
  // Copies a particle with the kind's own assignment.
  virtual void CopyParticle(Particle& from, Particle& into);
  // The system takes the emitter; deletes the one it replaces (unless it is
  // the same one).
  virtual void setEmitter(ParticleEmitter* emitter);
  // The largest extent of one particle; 0 in the base.
  virtual float getParticleMaxDim() { return 0.0f; }
  // Only the sprite kinds have sizes.
  virtual void setSizeBegin(float) {}
  virtual void setSizeEnd(float) {}
  // A new system of the same kind and settings, initialised, owned by the
  // caller, placed nowhere.
  virtual ParticleSystemEntity* clone() = 0;
  // Moves the explosion centres with the system, then places it (position
  // and rotation).
  virtual void updateSystemPositions(ZVec3& position, ZMatrix4& rotation);

  // ---- the settings, plain member functions ----
  void setEmitting(bool on) { m_Emitting = on; }
  void setEmissionRate(float rate) { m_EmissionRate = rate; }
  void setMaxParticleCount(int count) { m_MaxParticleCount = count; }
  void setInitialSpeed(float speed, float variance) {
    m_InitialSpeed = speed;
    m_InitialSpeedVariance = variance;
  }
  void setLODRadiusFar(float radius) { m_LODRadiusFar = radius; }
  void setLODRadiusNear(float radius) { m_LODRadiusNear = radius; }
  bool hasActiveParticles() { return !m_ActiveList.isEmpty(); }
  // The prototype's life span.
  void setLifeSpan(float life);
  void setColorBegin(const ZColor& colour);
  void setColorEnd(const ZColor& colour);
  // Sets the first linear force; false when there is none.
  bool setCurrentForce(ZVec3& force);
  void setConeAngle(float degrees);
  void triggerEvent();
  void setExplosionPosition(ZVec3& centre);
  // The system takes the force: at the head of the dampening list when
  // `dampening`, else of the force list.
  void addForce(ParticleForce* force, bool dampening);

  bool isEmitting() const { return m_Emitting != 0; }
  eParticleSystemType getSystemType() const { return m_eParticleSystemType; }
  bool getDestroyWhenDone() const { return m_bDestroyWhenDone != 0; }
  void setDestroyWhenDone(bool on) { m_bDestroyWhenDone = on; }
  float getEmissionRate() const { return m_EmissionRate; }
  int getMaxParticleCount() const { return m_MaxParticleCount; }
  float getInitialSpeed() const { return m_InitialSpeed; }
  float getInitialSpeedVariance() const { return m_InitialSpeedVariance; }
  float getEmissionRateScale() const { return m_EmissionRateScale; }
  float getLODRadiusFar() const { return m_LODRadiusFar; }
  float getLODRadiusNear() const { return m_LODRadiusNear; }
#else
  // ---- particle-system operations ----
  bool hasActiveParticles() override { return !m_ActiveList.isEmpty(); }
  // The prototype's life span (the interface's value is kept).
  void setLifeSpan(float life) override;
  void setColorBegin(const ZColor& colour) override;
  void setColorEnd(const ZColor& colour) override;
  bool setCurrentForce(ZVec3& force) override;
  void setConeAngle(float degrees) override;
  void triggerEvent() override;
  // Moves the explosion centres with the system, then places it.
  void updateSystemPositions(ZVec3& position, ZMatrix4& rotation) override;
  void setExplosionPosition(ZVec3& centre) override;
  // Deletes the emitter it replaces (unless it is the same one).
  void setEmitter(ParticleEmitter* emitter) override;
  void addForce(ParticleForce* force, bool dampening) override;
  // Copies a particle with the kind's own assignment.
  virtual void CopyParticle(Particle& from, Particle& into);
  // The largest extent of one particle; 0 in the base.
  virtual float getParticleMaxDim() { return 0.0f; }

#endif

  // Prepares a particle taken from the free list: the prototype's values,
  // the emitter's start, world axes unless local, the speed. Answers it.
  Particle* emitParticle(Particle* particle);
  // Adds a particle's position to the bounds (a point already inside them
  // changes nothing and is not offered to the box).
  void growBox(const ZVec3& point) {
    if (m_bBoxKnown && point.x >= m_BoxLow.x && point.x <= m_BoxHigh.x && point.y >= m_BoxLow.y &&
        point.y <= m_BoxHigh.y && point.z >= m_BoxLow.z && point.z <= m_BoxHigh.z)
      return;
    if (m_Box.addPoint(point)) m_bBoxGrew = true;
    rememberBox();
  }
  // Always true.
  bool getSystemSphere(float& radius, ZVec3& centre);
  void setLocal(bool on) { m_PositionLocal = on; }
  bool isLocal() const { return m_PositionLocal != 0; }
  bool growsBox() const { return m_bGrowBox != 0; }
  ZSList<ParticleForce*>& getForceList() { return m_ForceList; }
  ZSList<ParticleForce*>& getDampeningForceList() { return m_ForceListDampening; }
  ZSList<Particle*>& getActiveList() { return m_ActiveList; }
  ZSList<Particle*>& getAvailableList() { return m_AvailableList; }
  Particle* getPrototypeParticle() const { return m_PrototypeParticle; }
  ParticleEmitter* getEmitter() const { return m_pEmitter; }
  const CollisionBoxAxisAligned& getBox() const { return m_Box; }
  RpAtomic* getSystemAtomic() const { return m_pSystemAtomic; }
  const ZMatrix4& getSystemMatrix() const { return m_SystemMatrix; }
  float getParticlesToShoot() const { return m_nParticlesToShoot; }
  bool getEvolveNextFrame() const { return m_bEvolveNextFrame != 0; }
  bool getBoxGrew() const { return m_bBoxGrew != 0; }

 protected:
#if defined(QUIMBLES_VARIANT_EARLY)
  // The settings (kind ENTITY_PARTICLESYSTEM; LOD radii 700 and 4000,
  // emission scale 1, not destroyed when done).
  float m_EmissionRate;
  uint8_t m_Emitting;
  int32_t m_MaxParticleCount;
  float m_InitialSpeed;
  float m_InitialSpeedVariance;
  eParticleSystemType m_eParticleSystemType;
  float m_EmissionRateScale;
  float m_LODRadiusFar;
  float m_LODRadiusNear;
  uint8_t m_bDestroyWhenDone;
#endif
  // The pool size the kinds create: the record's count held in 0 to
  // kMaxPoolSize.
  int poolSize() const;
  // Empties both lists (the kinds call it before they replace a pool).
  void clearParticleLists();
  // The cloning steps every kind shares, from this system into `copy`
  // (placement, kind, properties without the control bit, scale,
  // collidable, resource, the settings through copy's setters, the
  // prototype particle, the forces and the emitter); `geometryKind` adds the
  // name and the active bit.
  void cloneInto(ParticleSystemEntity* copy, bool geometryKind);
  // Takes the box's corners for growBox's quick test (none while the box
  // holds no extent); every change of m_Box goes through here.
  void rememberBox() {
    m_bBoxKnown = !m_Box.isEmpty();
    if (m_bBoxKnown) {
      m_BoxLow = m_Box.getMin();
      m_BoxHigh = m_Box.getMax();
    }
  }
  // The scene-0 camera, or null without a renderer, scene or camera.
  static struct RwCamera* sceneCamera();

  Particle* m_pParticleArray;  // the kind's pool, typed by the kind
  ZSList<Particle*> m_ActiveList;
  ZSList<Particle*> m_AvailableList;
  float m_LastGameTime;  // reserved
  Particle* m_PrototypeParticle;
  uint8_t m_FirstUpdate;  // reserved
  float m_nParticlesToShoot;
  ParticleEmitter* m_pEmitter;
  ZSList<ParticleForce*> m_ForceList;
  ZSList<ParticleForce*> m_ForceListDampening;
  uint8_t m_PositionLocal;
  CollisionBoxAxisAligned m_Box;
  RpAtomic* m_pSystemAtomic;
  ZMatrix4 m_SystemMatrix;
  uint8_t m_bGrowBox;
  uint8_t m_IsFirstEvolve;
  uint8_t m_bBoxGrew;
  uint8_t m_bEvolveNextFrame;
  // A live particle has been seen (destroy-when-done waits for one).
  uint8_t m_bHadActiveParticle;
  // m_Box's corners while it has an extent (see growBox).
  uint8_t m_bBoxKnown;
  ZVec3 m_BoxLow;
  ZVec3 m_BoxHigh;
};
