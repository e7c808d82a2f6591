// Particle: one particle of a particle system: where it is, how fast it
// moves, how long it has lived and will live, and the colours it fades
// between.
//
// Each step (evolve) the particle ages by the timer's step (its own: the
// system's first-step and 0.1 s limits do not apply here), takes its life
// fraction T = lived / life span (0.5 for a life span of 0, which never
// dies), sums the forces of its system's two lists, moves, recomputes its
// colour when T changed, and answers false once T passes 1 (the system then
// frees it). Colours are interpolated with T held in 0..1, so a last step
// past the end never leaves the colour range.
//
// The older builds keep a life clock instead of the time lived: emission
// starts it at the game time (setLifeStartTime), and each evolve takes its
// step as the game time minus the time of the last update and T as (game
// time - start) / life span.
//
// Assignment copies the particle's state but not its current colour, its
// life fraction or the last update's time: emission copies the system's
// prototype particle into a pool particle this way (CopyParticle).
//
// The kinds derive their own particle classes and keep them in pools of
// their own type; a pool is never deleted through a Particle pointer.
// Main thread only.
#pragma once

#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

class GameTimer;
class ParticleSystemEntity;

class Particle {
 public:
  // Everything 0, no system.
  Particle();
  virtual ~Particle();
  // One step with the timer's step; false once the life fraction is above
  // 1 or when the particle has no system.
  virtual bool evolve(const GameTimer& timer);
  // Draws nothing; true.
  virtual bool render();
  // Moves by `offset` and grows the system's bounds when it grows them.
  virtual void move(const ZVec3& offset);
  // Puts the particle at `position`, then turns it by `rotation` about the
  // system's position.
  virtual void setPosition(ZVec3& position, ZMatrix4& rotation);
  // Start of a life (after emission); nothing in the base.
  virtual void initialize();
  virtual void destroy();

  Particle(const Particle&) = delete;
  // Copies position, velocity, time lived, life span, system and the begin
  // and end colours.
  Particle& operator=(const Particle& other);

#if !defined(QUIMBLES_OLDER)
  // The step itself, for the kinds and the system: the base evolution with
  // `dt` seconds.
  bool evolveStep(float dt);
#endif

  void setLifeSpan(float life) { m_LifeSpan = life; }
  float getLifeSpan() const { return m_LifeSpan; }
  void setSystem(ParticleSystemEntity* system) { m_pSystem = system; }
  ParticleSystemEntity* getSystem() const { return m_pSystem; }
  void setColorBegin(const ZColor& colour) { m_ColorBegin = colour; }
  void setColorEnd(const ZColor& colour) { m_ColorEnd = colour; }
  const ZColor& getColorBegin() const { return m_ColorBegin; }
  const ZColor& getColorEnd() const { return m_ColorEnd; }
  const ZColor& getColorCurrent() const { return m_ColorCurrent; }
#if defined(QUIMBLES_OLDER)
  // Starts the life clock at game time `seconds` (the last update too).
  void setLifeStartTime(float seconds) {
    m_LifeStartTime = seconds;
    m_LastTime = seconds;
  }
  float getLifeStartTime() const { return m_LifeStartTime; }
  float getLastTime() const { return m_LastTime; }
#else
  void setLifeStartTime() { m_LifeTimeUsed = 0.0f; }
  float getLifeTimeUsed() const { return m_LifeTimeUsed; }
#endif
  float getCurrentT() const { return m_CurrentT; }
  // move(velocity x seconds).
  void staggerStartPos(float seconds) { move(m_Velocity * seconds); }
  ZVec3& getPosition() { return m_Position; }
  ZVec3& getVelocity() { return m_Velocity; }
  void setVelocity(const ZVec3& velocity) { m_Velocity = velocity; }

  // The life fraction as colours and sizes use it: T held in 0..1.
  float lifeFraction() const {
    return m_CurrentT < 0.0f ? 0.0f : (m_CurrentT > 1.0f ? 1.0f : (m_CurrentT == m_CurrentT ? m_CurrentT : 0.0f));
  }
  // Each channel begin + t (end - begin), the difference a signed integer,
  // the product and the sum in float, truncated to the byte.
  static void interpolate(ZColor& out, const ZColor& begin, const ZColor& end, float t);

 protected:
  // Moves the particle by `dt` seconds of its forces and velocity with the
  // life fraction `t`, recolouring it when t changed; false once t is above
  // 1 or when it has no system.
  bool advance(float dt, float t);

  ZVec3 m_Position;
  ZVec3 m_Velocity;
#if defined(QUIMBLES_OLDER)
  float m_LifeStartTime;  // game time at which the life began
#else
  float m_LifeTimeUsed;
#endif
  float m_LifeSpan;
  float m_LastTime;  // older builds: game time of the last update; else reserved
  float m_CurrentT;
  ParticleSystemEntity* m_pSystem;
  ZColor m_ColorBegin;
  ZColor m_ColorEnd;
  ZColor m_ColorCurrent;
};
