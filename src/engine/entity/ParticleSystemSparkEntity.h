// ParticleSystemSparkEntity: particles drawn as streaks: an untextured line
// from where each particle was at the start of its last step to where it is
// now, flat shaded, so the line shows the particle's current colour (the
// colour of the line's second vertex; the first vertex stays black).
//
// The system is translucent: the ordinary pass queues it on the level's
// alpha list, which draws it. Drawing sets no texture, flat shading, z test
// and z write on, restores only the shade mode, and leaves the blend states
// as the alpha pass has them. A spark is not drawn in the last tenth of its
// life. Every visible streak is one draw of the one vertex pair that all
// sparks share.
//
// Main thread only (the shared vertex pair makes drawing non-reentrant).
#pragma once

#include "Particle.h"
#include "ParticleSystemEntity.h"

class ParticleSpark : public Particle {
 public:
  // Tail at the origin.
  ParticleSpark();
  ~ParticleSpark() override;
  // Remembers the position as the tail, steps, then recomputes the colour
  // from T (every step).
  bool evolve(const GameTimer& timer) override;
  // The streak, unless T is above 0.9.
  bool render() override;

  ParticleSpark& operator=(const ParticleSpark& other);
  void initializePosition2() { m_Position2 = m_Position; }
  const ZVec3& getPosition2() const { return m_Position2; }

 private:
  ZVec3 m_Position2;
};

class ParticleSystemSparkEntity : public ParticleSystemEntity {
 public:
  // The prototype ParticleSpark; kind ePSSpark.
  ParticleSystemSparkEntity();
  // The pool, then the base.
  ~ParticleSystemSparkEntity() override;
  // Queued in the ordinary pass; from the alpha list: the states above, the
  // base render, the shade mode restored (also when culled). True.
  bool render() override;
  // Alpha on, the pool on the free list, the prototype's tail. True.
  bool initialize() override;
#if defined(QUIMBLES_VARIANT_EARLY)
  ParticleSystemEntity* clone() override;
#else
  ParticleSystemInterface* clone() override;
#endif
  void CopyParticle(Particle& from, Particle& into) override;

 private:
  ParticleSpark* m_pSparkArray;  // the pool, as its own type
};
