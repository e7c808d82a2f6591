/*
 * Ages a particle, moves it and fades its colour. In either build evolve works out a time step and
 * a life fraction and hands both to advance, which sums the forces of the owning system, then
 * updates velocity, position and colour. The system must be set first, since advance otherwise
 * moves nothing and reports the end.
 */
#include "Particle.h"

#include "GameTimer.h"
#include "ParticleForce.h"
#include "ParticleSystemEntity.h"

Particle::Particle()
    : m_Position(0.0f, 0.0f, 0.0f),
      m_Velocity(0.0f, 0.0f, 0.0f),
#if defined(QUIMBLES_OLDER)
      m_LifeStartTime(0.0f),
#else
      m_LifeTimeUsed(0.0f),
#endif
      m_LifeSpan(0.0f),
      m_LastTime(0.0f),
      m_CurrentT(0.0f),
      m_pSystem(nullptr),
      m_ColorBegin(0, 0, 0, 0),
      m_ColorEnd(0, 0, 0, 0),
      m_ColorCurrent(0, 0, 0, 0) {}

Particle::~Particle() {}

Particle& Particle::operator=(const Particle& other) {
  m_Position = other.m_Position;
  m_Velocity = other.m_Velocity;
#if defined(QUIMBLES_OLDER)
  m_LifeStartTime = other.m_LifeStartTime;
#else
  m_LifeTimeUsed = other.m_LifeTimeUsed;
#endif
  m_LifeSpan = other.m_LifeSpan;
  m_pSystem = other.m_pSystem;
  m_ColorBegin = other.m_ColorBegin;
  m_ColorEnd = other.m_ColorEnd;
  return *this;
}

// The signed difference lets a channel fall as well as rise: 200 to 100 at t 0.25 gives 200 - 25 =
// 175. Callers keep t in 0..1, so the value fits the byte.
void Particle::interpolate(ZColor& out, const ZColor& begin, const ZColor& end, float t) {
  for (int c = 0; c < 4; ++c) {
    const int from = begin.m_rgba.asAU8[c];
    const int difference = static_cast<int>(end.m_rgba.asAU8[c]) - from;
    const float value = static_cast<float>(from) + t * static_cast<float>(difference);
    out.m_rgba.asAU8[c] = static_cast<unsigned char>(static_cast<unsigned>(value));
  }
}

#if defined(QUIMBLES_OLDER)
bool Particle::evolve(const GameTimer& timer) {
  const float now = timer.getSeconds();
  const float dt = now - m_LastTime;
  m_LastTime = now;
  return advance(dt, m_LifeSpan == 0.0f ? 0.5f : (now - m_LifeStartTime) / m_LifeSpan);
}
#else
bool Particle::evolve(const GameTimer& timer) { return evolveStep(timer.getDeltaSeconds()); }

// Time is added before the division: with a life span of 2 and steps of 0.5, the fourth step
// reaches T 1.0 and still lives, the fifth reaches 1.25 and ends.
bool Particle::evolveStep(float dt) {
  m_LifeTimeUsed += dt;
  return advance(dt, m_LifeSpan == 0.0f ? 0.5f : m_LifeTimeUsed / m_LifeSpan);
}
#endif

bool Particle::advance(float dt, float t) {
  const float previousT = m_CurrentT;
  m_CurrentT = t;
  if (!m_pSystem) return false;
  ZVec3 force(0.0f, 0.0f, 0.0f);
  for (ZSListIterator<ParticleForce*> it(m_pSystem->getForceList()); !it.isDone(); it.next())
    force += it.currentItem()->applyForce(m_Position, m_Velocity);
  const ZSList<ParticleForce*>& dampening = m_pSystem->getDampeningForceList();
  if (!dampening.isEmpty()) {
    for (ZSListIterator<ParticleForce*> it(dampening); !it.isDone(); it.next())
      force += it.currentItem()->applyForce(m_Position, m_Velocity);
  }
  // Velocity changes before the move, so a force acts at once: from rest, force 10 and dt 0.1 give
  // velocity 1 and a move of 0.1.
  m_Velocity += force * dt;
  move(m_Velocity * dt);
  if (m_CurrentT != previousT) interpolate(m_ColorCurrent, m_ColorBegin, m_ColorEnd, lifeFraction());
  return m_CurrentT <= 1.0f;
}

bool Particle::render() { return true; }

void Particle::move(const ZVec3& offset) {
  m_Position += offset;
  if (m_pSystem && m_pSystem->growsBox()) m_pSystem->growBox(m_Position);
}

// Without a system the position stays unturned. Unlike move, this does not grow the system's
// bounds.
void Particle::setPosition(ZVec3& position, ZMatrix4& rotation) {
  m_Position = position;
  if (!m_pSystem) return;
  const ZVec3& centre = m_pSystem->getPosition();
  const ZVec3 offset = m_Position - centre;
  ZVec3 turned;
  rotation.rotatePoint(offset, turned);
  m_Position = centre + turned;
}

void Particle::initialize() {}

void Particle::destroy() {}
