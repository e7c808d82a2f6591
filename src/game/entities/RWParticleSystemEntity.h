// RWParticleSystemEntity: a particle system that the kit's particle plug-in
// simulates and draws (platform/rw/rwparticles.h). Its model is a clump of
// particle atomics; the particle editor (ParticleSystemManager) reads and
// changes a system through the operations below and writes it to a file.
//
// Settings. Every setter applies its values to every atomic of the clump;
// every getter walks all atomics and keeps the last atomic's value (0, or a
// null texture, on a clump without atomics or without a clump). Each is one
// walk with a per-atomic callback of the plug-in's call.
//
// Builds. The older builds only. In the old build the class is a particle
// system interface that nothing instantiates: only these operations exist.
// In the oldest build it is a scene actor placed by the level file: it
// copies the level package's model named by its resource reference, keeps
// the copy at its own place and orientation, advances its particles every
// frame and draws it; it destroys its copy with itself.
//
// Main thread only.
#pragma once

#include "ZString.h"
#include "ZVec3.h"
#include "rwtypes.h"

#if defined(QUIMBLES_VARIANT_EARLY)
#include "SceneActorEntity.h"
#else
#include "ParticleSystemInterface.h"
#endif

class GameTimer;
class ParticleSystemManager;
class ZColor;
struct RpAtomic;
struct RpClump;
struct RwTexture;

#if defined(QUIMBLES_VARIANT_EARLY)
// Per-atomic callback: RpParticlesAtomicUpdate with the seconds `data`
// points to; answers the atomic so that the walk visits every atomic.
RpAtomic* ParticlesAtomicUpdate(RpAtomic* atomic, void* data);
#endif

class RWParticleSystemEntity
#if defined(QUIMBLES_VARIANT_EARLY)
    : public SceneActorEntity
#else
    : public ParticleSystemInterface
#endif
{
 public:
#if defined(QUIMBLES_VARIANT_EARLY)
  // Kind ENTITY_PARTICLESYSTEM, no model copy.
  RWParticleSystemEntity();
  // Destroys the model copy.
  ~RWParticleSystemEntity() override;
  // Draws the model copy; true.
  bool render() override;
  // Places the copy at the entity and advances its particles by the
  // frame's step; false when the scene entity's evolve refuses.
  bool evolve(const GameTimer& timer) override;
  // The actor's set-up, then a copy of the level package's model of the
  // resource name (none when the package has no such model).
  bool initialize() override;
  // The particles of a closed zone keep their state: both change nothing.
  bool activate() override { return true; }
  bool deactivate() override { return true; }
  // The level file's image name is read and dropped.
  void setImageRef(const ZString&) {}
#endif

  // A new clump holding one particle atomic of `count` particles with the
  // editor's start values, or null when the material or the atomic cannot
  // be made (or there is no editor).
  static RpClump* ParticlesCreate(int count);
  // Replaces the clump by one of `count` particles at the same place and
  // orientation (with the editor's start values); keeps the current clump
  // when the new one cannot be made.
  void setParticleNumber(int count);
  int getParticleNumber();

  void setEmitterSize(float width, float length);
  void setEmitterAngle(float degrees);
  float getEmitterAngle();
  void setParticleSizeAttributes(float startSize, float growth, float aspectRatio);
  void getParticleSizeAttributes(float* startSize, float* growth, float* aspectRatio);
  void setSpeed(float minimum, float maximum, float damping);
  void getSpeed(float* minimum, float* maximum, float* damping);
  void setFlightTime(float seconds);
  float getFlightTime();
  void setForce(ZVec3& force);
  ZVec3 getForce();
  void setColors(ZColor& start, ZColor& end);
  // On material 0 of every atomic's geometry; nothing where that is missing.
  void setTexture(RwTexture* texture);
  RwTexture* getTexture();

  // Writes the clump, with each atomic's particle settings, as the binary
  // clump stream "<name>new.dff" at the root of the build's device (the
  // host's write root). Nothing is written, and nothing reported, when the
  // name is not one plain file-name part or the file cannot be opened.
  void SaveParticleSystem();

  static void setParticleSystemManager(ParticleSystemManager* manager) { m_ParticleSystemManager = manager; }
  static ParticleSystemManager* getParticleSystemManager() { return m_ParticleSystemManager; }

  RpClump* getClump() const { return m_pClump; }

 protected:
  ZSizedString<32> m_imageName;
  RpClump* m_pClump = nullptr;

  static ParticleSystemManager* m_ParticleSystemManager;
};
