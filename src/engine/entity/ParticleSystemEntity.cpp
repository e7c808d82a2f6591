/*
 * Runs the life of a particle system: it emits particles from a free list, steps the live ones,
 * returns the dead ones for reuse and decides whether and how densely the system shows. The step
 * and the draw are linked through shared state, since the draw sets the emission scale from the
 * camera distance and the next step uses it. Moving particles widen the bounds, from which the
 * draw builds its view test. A derived kind has to create the pool and fill the lists first, and
 * has to empty the lists before it frees the pool.
 */
#include "ParticleSystemEntity.h"

#include "GameTimer.h"
#include "Level.h"
#include "Particle.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZMath.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwworld.h"

#include <climits>
#include <cmath>

namespace {

// Limits what one slow frame can emit: at 100 particles a second and full scale, at most 10 more
// fall due.
constexpr float kLongestStep = 0.1f;
constexpr float kSphereWithoutParticles = 100.0f;

// The whole particles of a count owed. The count can leave an int's range
// (a full pool lets it grow frame after frame; a rate too large for a
// float is infinite): it is then held to the range.
int wholeParticles(float owed) {
  if (owed >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
  if (owed <= -2147483648.0f) return INT_MIN;
  // NaN passes both tests above and cannot be cast, so the caller has to clear it first.
  return static_cast<int>(owed);
}

}  // namespace

ParticleSystemEntity::ParticleSystemEntity()
    :
#if defined(QUIMBLES_VARIANT_EARLY)
      m_EmissionRate(0.0f),
      m_Emitting(0),
      m_MaxParticleCount(0),
      m_InitialSpeed(0.0f),
      m_InitialSpeedVariance(0.0f),
      m_eParticleSystemType(ePSSpark),
      m_EmissionRateScale(1.0f),
      m_LODRadiusFar(4000.0f),
      m_LODRadiusNear(700.0f),
      m_bDestroyWhenDone(0),
#endif
      m_pParticleArray(nullptr),
      m_LastGameTime(-1.0f),
      m_PrototypeParticle(nullptr),
      m_FirstUpdate(1),
      m_nParticlesToShoot(0.0f),
      m_pEmitter(nullptr),
      m_PositionLocal(0),
      m_pSystemAtomic(nullptr),
      m_SystemMatrix(ZMatrix4::Identity),
      m_bGrowBox(1),
      m_IsFirstEvolve(1),
      m_bBoxGrew(0),
      m_bEvolveNextFrame(1),
      m_bHadActiveParticle(0),
      m_bBoxKnown(0),
      m_BoxLow(0.0f, 0.0f, 0.0f),
      m_BoxHigh(0.0f, 0.0f, 0.0f) {
#if defined(QUIMBLES_VARIANT_EARLY)
  m_Type = ENTITY_PARTICLESYSTEM;
#endif
  m_Box.empty();
  m_Emitting = 1;
  m_InitialSpeed = 0.0f;
  // Either creation can fail and leave a null, which is why later uses test both the atomic and
  // its frame.
  m_pSystemAtomic = RpAtomicCreate();
  if (m_pSystemAtomic) {
    RwFrame* frame = RwFrameCreate();
    if (frame) RpAtomicSetFrame(m_pSystemAtomic, frame);
  }
}

ParticleSystemEntity::~ParticleSystemEntity() {
  if (m_pSystemAtomic) {
    // Destroying an atomic does not destroy its frame, so the frame is detached and destroyed
    // separately, before the atomic goes.
    RwFrame* frame = RpAtomicGetFrame(m_pSystemAtomic);
    if (frame) {
      RpAtomicSetFrame(m_pSystemAtomic, nullptr);
      RwFrameDestroy(frame);
    }
    RpAtomicDestroy(m_pSystemAtomic);
    m_pSystemAtomic = nullptr;
  }
  delete m_PrototypeParticle;
  m_PrototypeParticle = nullptr;
  delete m_pEmitter;
  m_pEmitter = nullptr;
  ParticleForce* force = nullptr;
  while (!m_ForceList.isEmpty()) {
    m_ForceList.removeFromHead(&force);
    delete force;
  }
  while (!m_ForceListDampening.isEmpty()) {
    m_ForceListDampening.removeFromHead(&force);
    delete force;
  }
}

// The setting itself is left as it is: a count of 20000 still reads 20000, but the pool gets
// 16384, whose 65536 vertices just fit indices 0 to 65535.
int ParticleSystemEntity::poolSize() const {
  if (m_MaxParticleCount < 0) return 0;
  return m_MaxParticleCount > kMaxPoolSize ? kMaxPoolSize : m_MaxParticleCount;
}

void ParticleSystemEntity::clearParticleLists() {
  m_ActiveList.empty();
  m_AvailableList.empty();
}

bool ParticleSystemEntity::initialize() {
  if (!SceneActorEntity::initialize()) return false;
  // The assignment replaces the whole matrix, so the translation has to be set after it.
  m_SystemMatrix = m_Rotation;
  m_SystemMatrix.setTranslateVec(m_Position);
  return true;
}

// ---- setters -----------------------------------------------------------------------------------------

void ParticleSystemEntity::setLifeSpan(float life) {
  // Like the colours below, this reaches only particles emitted later, because emitParticle copies
  // the prototype; live ones keep their values. Without a prototype the call does nothing.
  if (m_PrototypeParticle) m_PrototypeParticle->setLifeSpan(life);
}

void ParticleSystemEntity::setColorBegin(const ZColor& colour) {
  if (m_PrototypeParticle) m_PrototypeParticle->setColorBegin(colour);
}

void ParticleSystemEntity::setColorEnd(const ZColor& colour) {
  if (m_PrototypeParticle) m_PrototypeParticle->setColorEnd(colour);
}

// Searches from the head, where addForce inserts, so the linear force added last is the one
// changed. The dampening list is not searched.
bool ParticleSystemEntity::setCurrentForce(ZVec3& force) {
  for (ZSListIterator<ParticleForce*> it(m_ForceList); !it.isDone(); it.next()) {
    if (it.currentItem()->getType() == ParticleForce::eParticleForceLinear) {
      static_cast<ParticleForceLinear*>(it.currentItem())->setForce(force);
      return true;
    }
  }
  return false;
}

void ParticleSystemEntity::setConeAngle(float degrees) {
  // The angle is held by the emitter alone: with none set it is dropped, and a later setEmitter
  // brings its own.
  if (m_pEmitter) m_pEmitter->setConeAngle(degrees);
}

// The trigger holds until the end of the next evolve, so the particles see it for one step.
void ParticleSystemEntity::triggerEvent() {
  for (ZSListIterator<ParticleForce*> it(m_ForceList); !it.isDone(); it.next())
    if (it.currentItem()->getType() == ParticleForce::eParticleForceExplosion) it.currentItem()->setTrigger(true);
}

void ParticleSystemEntity::setExplosionPosition(ZVec3& centre) {
  for (ZSListIterator<ParticleForce*> it(m_ForceList); !it.isDone(); it.next())
    if (it.currentItem()->getType() == ParticleForce::eParticleForceExplosion)
      static_cast<ParticleForceExplosion*>(it.currentItem())->setPosition(centre);
}

void ParticleSystemEntity::updateSystemPositions(ZVec3& position, ZMatrix4& rotation) {
  for (ZSListIterator<ParticleForce*> it(m_ForceList); !it.isDone(); it.next()) {
    if (it.currentItem()->getType() != ParticleForce::eParticleForceExplosion) continue;
    ParticleForceExplosion* explosion = static_cast<ParticleForceExplosion*>(it.currentItem());
    // The offset needs the old position, so this loop has to run before the system itself is moved
    // below. With no turn, a centre at x 110 of a system at x 100 lands at x 10 when the system
    // moves to x 0.
    const ZVec3 offset = explosion->getPosition() - m_Position;
    ZVec3 turned;
    rotation.rotatePoint(offset, turned);
    ZVec3 centre = position + turned;
    explosion->setPosition(centre);
  }
#if defined(QUIMBLES_VARIANT_EARLY)
  SceneEntity::setPosition(position);
  SceneEntity::setRotation(rotation);
#else
  ParticleSystemInterface::updateSystemPositions(position, rotation);
#endif
}

void ParticleSystemEntity::setEmitter(ParticleEmitter* emitter) {
  // Without this test, setting the same emitter again would delete it and keep the dangling
  // pointer. A null emitter is accepted and stops emission.
  if (emitter == m_pEmitter) return;
  delete m_pEmitter;
  m_pEmitter = emitter;
}

void ParticleSystemEntity::addForce(ParticleForce* force, bool dampening) {
  // The destructor deletes what both lists hold, so a force may be added only once and to only one
  // list.
  if (!force) return;
  if (dampening)
    m_ForceListDampening.insertItem(force);
  else
    m_ForceList.insertItem(force);
}

// The base assignment copies only the Particle part, so a kind whose particles have more fields
// needs its own form.
void ParticleSystemEntity::CopyParticle(Particle& from, Particle& into) { into = from; }

// ---- emission and steps --------------------------------------------------------------------------

Particle* ParticleSystemEntity::emitParticle(Particle* particle) {
  // The copy comes first because it overwrites the particle, including the position and velocity
  // filled in below.
  if (m_PrototypeParticle) CopyParticle(*m_PrototypeParticle, *particle);
  ZVec3& position = particle->getPosition();
  ZVec3& velocity = particle->getVelocity();
  if (m_pEmitter) m_pEmitter->createInitialState(position, velocity);
  if (!m_PositionLocal) {
    // The input is copied because the result is written over it. The position is turned and moved,
    // while the velocity, being a direction, is only turned.
    const ZVec3 local = position;
    m_SystemMatrix.transformPoint(local, position);
    const ZVec3 direction = velocity;
    m_SystemMatrix.rotatePoint(direction, velocity);
  }
  const int r = ZRandInt() % 1024;
  const double v = static_cast<double>(r) / 1024.0 - 0.5;
  // The variance is a fraction of the speed: with speed 100, variance 0.2 and r = 768, v is 0.25
  // and the result is 100 + 2 x (0.2 x 100 x 0.25) = 110. At r = 0 it is 80.
  const double speed = static_cast<double>(m_InitialSpeed) +
                       2.0 * (static_cast<double>(m_InitialSpeedVariance) * (static_cast<double>(m_InitialSpeed) * v));
  velocity *= static_cast<float>(speed);
  return particle;
}

bool ParticleSystemEntity::evolve(const GameTimer& timer) {
  if (!SceneEntity::evolve(timer)) return false;
  float dt = timer.getDeltaSeconds();
  if (m_IsFirstEvolve) {
    dt = 0.0f;
    m_IsFirstEvolve = 0;
  }
  // The zeroed or shortened step governs only emission and the stagger; the particles are handed
  // the timer itself further down.
  if (dt > kLongestStep) dt = kLongestStep;

  // A system without an emitter has nowhere to put a particle: it emits
  // nothing.
  if (isEmitting() && m_pEmitter) {
    // Refreshed before emitting because the system may have moved since the last step, and
    // emitParticle places particles through this matrix.
    m_SystemMatrix = m_Rotation;
    m_SystemMatrix.setTranslateVec(m_Position);
    // At rate 50, scale 1 and a step of 0.05, 2.5 particles are owed: two are emitted and 0.5 is
    // carried over.
    m_nParticlesToShoot += m_EmissionRateScale * (m_EmissionRate * dt);
    // An infinite rate times the first frame's zero step is no number:
    // nothing is owed then.
    if (std::isnan(m_nParticlesToShoot)) m_nParticlesToShoot = 0.0f;
    const int due = wholeParticles(m_nParticlesToShoot);
    // A count so large that subtracting 1 no longer changes it still ends the loop, because the
    // free list runs out.
    while (!m_AvailableList.isEmpty() && m_nParticlesToShoot >= 1.0f) {
      Particle* particle = nullptr;
      m_AvailableList.removeFromHead(&particle);
      emitParticle(particle);
      const int left = wholeParticles(m_nParticlesToShoot);
      // Spreads the particles of one frame along their path instead of starting them in one spot.
      // With four due, the shares are 0, 0.25, 0.5 and 0.75.
      const float share = due > 0 ? 1.0f - static_cast<float>(left) / static_cast<float>(due) : 0.0f;
      particle->staggerStartPos(dt * share);
#if defined(QUIMBLES_OLDER)
      particle->setLifeStartTime(timer.getSeconds());
#else
      particle->setLifeStartTime();
#endif
      particle->initialize();
      m_ActiveList.insertItem(particle);
      m_nParticlesToShoot -= 1.0f;
    }
  }

  // Cleared before the particles move, so afterwards it tells whether this step widened the
  // bounds.
  m_bBoxGrew = 0;
  ZSListIterator<Particle*> it(m_ActiveList);
  while (!it.isDone()) {
    Particle* particle = it.currentItem();
    if (particle->evolve(timer)) {
      it.next();
    } else {
      // Removing the entry already moves the iterator on, so next() is called only for survivors;
      // calling both would skip a particle.
      it.removeCurrent();
      m_AvailableList.insertItem(particle);
    }
  }
  if (!m_ActiveList.isEmpty()) m_bHadActiveParticle = 1;

  // Has to follow the particle loop, or an explosion would be switched off before the particles
  // could react to it.
  for (ZSListIterator<ParticleForce*> force(m_ForceList); !force.isDone(); force.next())
    if (force.currentItem()->getType() == ParticleForce::eParticleForceExplosion)
      force.currentItem()->setTrigger(false);

  // m_bHadActiveParticle is not cleared again here, so once a particle has lived, a moment without
  // live ones is enough for removal, even while still emitting.
  if (m_bDestroyWhenDone && !hasActiveParticles() && (m_bHadActiveParticle || !isEmitting()))
    Level::instance()->removeEntityFromGameDelayed(this);
  return true;
}

// ---- bounds and drawing ----------------------------------------------------------------------------

bool ParticleSystemEntity::getSystemSphere(float& radius, ZVec3& centre) {
  // A box holding a single point has no extent but does have a position, so it takes the other
  // branch.
  if (m_Box.isEmpty() && !m_Box.hasPosition()) {
    centre = m_Position;
    radius = kSphereWithoutParticles;
  } else {
    const ZVec3 low = m_Box.getMin();
    const ZVec3 high = m_Box.getMax();
    centre = (high + low) * 0.5f;
    // The box holds particle positions only, so half its diagonal is widened by the particle size:
    // corners (0, 0, 0) and (30, 40, 0) with an extent of 5 give 25 + 5 = 30.
    radius = (high - low).length() / 2.0f + getParticleMaxDim();
  }
  if (m_pSystemAtomic) {
    RwSphere* sphere = RpAtomicGetBoundingSphere(m_pSystemAtomic);
    if (sphere) {
      sphere->radius = radius;
      // The sphere is relative to the atomic's frame, and the frame is moved to the centre below;
      // a centre here as well would count twice.
      sphere->center = RwV3d{0.0f, 0.0f, 0.0f};
    }
    RwFrame* frame = RpAtomicGetFrame(m_pSystemAtomic);
    if (frame) {
      const RwV3d at{centre.x, centre.y, centre.z};
      RwFrameTranslate(frame, &at, rwCOMBINEREPLACE);
      RwFrameUpdateObjects(frame);
    }
  }
  return true;
}

RwCamera* ParticleSystemEntity::sceneCamera() {
  RWWrapper* renderer = RWWrapper::existingInstance();
  RWScene* scene = renderer ? renderer->getRWScene(0) : nullptr;
  return scene ? scene->getCamera() : nullptr;
}

bool ParticleSystemEntity::render() {
  float radius = 0.0f;
  ZVec3 centre(0.0f, 0.0f, 0.0f);
  getSystemSphere(radius, centre);
  if (m_PositionLocal) centre += m_Position;

  RwCamera* camera = sceneCamera();
  RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
  if (!frame) {  // nothing to measure from or draw for
    // The flag records whether this call got as far as drawing. Without a camera the emission
    // scale also keeps its last value.
    m_bEvolveNextFrame = 0;
    return false;
  }
  const RwV3d* eye = RwMatrixGetPos(RwFrameGetMatrix(frame));
  const ZVec3 offset(m_Position.x - eye->x, m_Position.y - eye->y, m_Position.z - eye->z);
  const float distance = offset.length();
  if (distance > m_LODRadiusFar) {
    m_EmissionRateScale = 0.0f;
  } else if (distance < m_LODRadiusNear) {
    m_EmissionRateScale = 1.0f;
  } else {
    // With radii 700 and 4000, a distance of 2350 gives a share of 0.5 and half the emission rate.
    // This precedes the view test, so a system out of view is scaled too.
    const float share = (distance - m_LODRadiusNear) / (m_LODRadiusFar - m_LODRadiusNear);
    m_EmissionRateScale = static_cast<float>(1.0 - static_cast<double>(share));
  }

  RwSphere sphere;
  sphere.center = RwV3d{centre.x, centre.y, centre.z};
  sphere.radius = radius;
  if (RwCameraFrustumTestSphere(camera, &sphere) == rwSPHEREOUTSIDE) {
    m_bEvolveNextFrame = 0;
    return false;
  }
  m_bEvolveNextFrame = 1;
  for (ZSListIterator<Particle*> it(m_ActiveList); !it.isDone(); it.next()) it.currentItem()->render();
  return true;
}

// ---- cloning -----------------------------------------------------------------------------------------

void ParticleSystemEntity::cloneInto(ParticleSystemEntity* copy, bool geometryKind) {
  if (geometryKind) copy->setName(getName());
  copy->setRotation(m_Rotation);
  copy->setPosition(m_Position);
  copy->setType(getType());
  copy->setProperties(getProperties());
  // Must follow setProperties, which would otherwise bring the source's control bit back.
  copy->setControl(false);
  if (geometryKind) copy->setActive(true);
  copy->setScale(m_Scale);
  copy->m_bCollidable = m_bCollidable;
  copy->setResourceReference(getResourceReference());
  copy->setEmitting(isEmitting());
  copy->setEmissionRate(m_EmissionRate);
  copy->setMaxParticleCount(m_MaxParticleCount);
  copy->setInitialSpeed(m_InitialSpeed, m_InitialSpeedVariance);
#if !defined(QUIMBLES_VARIANT_EARLY)
  copy->setLifeSpan(m_LifeSpan);
#endif
  if (m_PrototypeParticle && copy->m_PrototypeParticle) {
    copy->CopyParticle(*m_PrototypeParticle, *copy->m_PrototypeParticle);
    // Set after the copy, so that the new prototype refers to its own system whatever the
    // assignment brought over.
    copy->m_PrototypeParticle->setSystem(copy);
  }
  for (ZSListIterator<ParticleForce*> it(m_ForceList); !it.isDone(); it.next())
    copy->addForce(it.currentItem()->clone(), false);
  // Each system deletes its own emitter and forces, so the copy gets clones; sharing them would
  // delete them twice.
  if (m_pEmitter) copy->setEmitter(m_pEmitter->clone());
}
