// The particle-system core: emission with its carry-over and pool limit,
// the first step, colours over life, level of detail, the bounding sphere,
// the speed draw, forces and triggers, emitters replaced, cloning and the
// factory, removal when done. Expected values come from the rules the
// system is built to (emission rate x step, the life fraction, the LOD
// line) worked by hand, and expected random values from the same seeded
// sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Level.h"
#include "Particle.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "game/RWLayerFixture.h"
#include "support/ParticleTestSupport.h"

namespace {

using particletest::drawsAfter;
using particletest::kStep25ms;
using particletest::kStep30th;
using particletest::StepTimer;

// A spark system at the origin emitting straight along +z at speed 100
// (no spread), with a long life and a pool of `pool`.
std::unique_ptr<ParticleSystemSparkEntity> makeSystem(int pool, float rate, float life) {
  auto system = std::make_unique<ParticleSystemSparkEntity>();
  system->setProperties(SceneEntity::PROPERTY_ACTIVE);
  system->setMaxParticleCount(pool);
  system->setEmissionRate(rate);
  system->setLifeSpan(life);
  system->setInitialSpeed(100.0f, 0.0f);
  auto* emitter = new ParticleEmitterPointDirection();
  emitter->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  system->setEmitter(emitter);
  system->initialize();
  return system;
}

// One frame: the updated marks cleared, then the system's step.
void frame(ParticleSystemEntity& system, const GameTimer& timer) {
  system.setbUpdatedFlag(false);
  system.evolve(timer);
}

class ParticleCore : public testing::Test {
 protected:
  void SetUp() override { ZSetRandSeed(1); }
  void TearDown() override { Level::killInstance(); }
  StepTimer m_clock;
};

TEST_F(ParticleCore, TheTimerStepsExactly) {
  EXPECT_EQ(m_clock.step(kStep25ms).getDeltaSeconds(), 0.025f);
  EXPECT_EQ(m_clock.step(kStep25ms).getDeltaSeconds(), 0.025f);
  EXPECT_EQ(m_clock.step(kStep30th).getDeltaSeconds(), 0.0333f);
}

TEST_F(ParticleCore, RateTwentyAtQuarterHundredthStepsEmitsEverySecondFrame) {
  auto system = makeSystem(100, 20.0f, 10.0f);
  // The first evolve has a zero step; then 0.5 particle a frame is due.
  const int expected[] = {0, 0, 1, 1, 2, 2, 3, 3};
  const float carried[] = {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f};
  for (int f = 0; f < 8; ++f) {
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_EQ(system->getActiveList().getNumItems(), expected[f]) << "frame " << f;
    EXPECT_EQ(system->getParticlesToShoot(), carried[f]) << "frame " << f;
  }
}

TEST_F(ParticleCore, APoolOfFiveNeverHoldsMoreAndRefillsAsSoonAsParticlesDie) {
  auto system = makeSystem(5, 100.0f, 1.0f);
  int most = 0;
  float owed = 0.0f;
  bool refilled = false;
  int previous = 0;
  for (int f = 0; f < 60; ++f) {
    frame(*system, m_clock.step(kStep30th));
    const int live = system->getActiveList().getNumItems();
    most = std::max(most, live);
    EXPECT_EQ(live + system->getAvailableList().getNumItems(), 5);
    // The count the pool could not serve keeps growing.
    if (f > 1) {
      EXPECT_GT(system->getParticlesToShoot(), owed) << f;
    }
    owed = system->getParticlesToShoot();
    // A frame that lost particles is followed by a full pool again.
    if (previous < 5 && f > 2 && live == 5) refilled = true;
    if (previous < 5 && f > 35) {
      EXPECT_EQ(live, 5) << f;
    }
    previous = live;
  }
  EXPECT_EQ(most, 5);
  EXPECT_TRUE(refilled);
}

TEST_F(ParticleCore, ARateNoFloatHoldsEmitsThePoolAndOwesANumber) {
  // A level file's rate beyond a float's range reads as infinite: the first
  // frame's zero step owes nothing (not "no number"), every later frame
  // owes more than the pool holds, whose whole count stays in an int.
  for (const float rate : {std::numeric_limits<float>::infinity(), 1e30f}) {
    auto system = makeSystem(5, rate, 10.0f);
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_EQ(system->getParticlesToShoot(), 0.0f) << rate;
    EXPECT_EQ(system->getActiveList().getNumItems(), 0) << rate;
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_EQ(system->getActiveList().getNumItems(), 5) << rate;
    EXPECT_GT(system->getParticlesToShoot(), 1e27f) << rate;
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_EQ(system->getActiveList().getNumItems(), 5) << rate;
  }
}

TEST_F(ParticleCore, TheFirstEvolveEmitsNothingButMovesLiveParticles) {
  auto system = makeSystem(10, 1000.0f, 10.0f);
  Particle* p = nullptr;
  system->getAvailableList().removeFromHead(&p);
  system->emitParticle(p);
  system->getActiveList().insertItem(p);
  const ZVec3 before = p->getPosition();
  const ZVec3 velocity = p->getVelocity();
  ASSERT_NE(velocity.z, 0.0f);
  frame(*system, m_clock.step(kStep25ms));
  EXPECT_EQ(system->getActiveList().getNumItems(), 1);
  EXPECT_EQ(system->getParticlesToShoot(), 0.0f);
  EXPECT_FLOAT_EQ(p->getPosition().z, before.z + velocity.z * 0.025f);
}

TEST_F(ParticleCore, ColoursFollowTheLifeFraction) {
  struct Case {
    float life, lived;
    ZColor expected;
  };
  const Case cases[] = {
      {2.0f, 1.0f, ZColor(127, 0, 127, 127)},  // t 0.5
      {0.0f, 0.7f, ZColor(127, 0, 127, 127)},  // life 0: t 0.5, never dies
      {1.0f, 0.25f, ZColor(191, 0, 63, 191)},  // 255 - 63.75, 63.75
  };
  for (const Case& c : cases) {
    Particle p;
    ParticleSystemSparkEntity system;
    p.setSystem(&system);
    p.setColorBegin(ZColor(255, 0, 0, 255));
    p.setColorEnd(ZColor(0, 0, 255, 0));
    p.setLifeSpan(c.life);
    EXPECT_TRUE(p.evolveStep(c.lived));
    EXPECT_EQ(p.getColorCurrent().m_rgba.asU32, c.expected.m_rgba.asU32) << c.life << " " << c.lived;
  }
  // Past the end the particle dies; its colour stays within the two.
  Particle last;
  ParticleSystemSparkEntity system;
  last.setSystem(&system);
  last.setColorBegin(ZColor(255, 0, 0, 255));
  last.setColorEnd(ZColor(0, 0, 255, 0));
  last.setLifeSpan(1.0f);
  EXPECT_FALSE(last.evolveStep(1.5f));
  EXPECT_EQ(last.getColorCurrent().m_rgba.asU32, ZColor(0, 0, 255, 0).m_rgba.asU32);
  // Without a system a particle dies at once.
  Particle lonely;
  lonely.setLifeSpan(0.0f);
  EXPECT_FALSE(lonely.evolveStep(0.01f));
}

TEST_F(ParticleCore, AStepThatLeavesTheFractionUnchangedKeepsTheColour) {
  ParticleSystemSparkEntity system;
  Particle p;
  p.setSystem(&system);
  p.setLifeSpan(1.0f);
  p.setColorBegin(ZColor(100, 100, 100, 100));
  p.setColorEnd(ZColor(200, 200, 200, 200));
  ASSERT_TRUE(p.evolveStep(0.5f));
  EXPECT_EQ(p.getColorCurrent().m_rgba.asAU8[0], 150);
  p.setColorBegin(ZColor(0, 0, 0, 0));
  ASSERT_TRUE(p.evolveStep(0.0f));
  EXPECT_EQ(p.getColorCurrent().m_rgba.asAU8[0], 150);
}

TEST_F(ParticleCore, ASystemWithoutParticlesUsesASphereOfOneHundred) {
  auto system = makeSystem(10, 0.0f, 1.0f);
  system->setPosition(ZVec3(5.0f, 6.0f, 7.0f));
  float radius = 0.0f;
  ZVec3 centre(0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(system->getSystemSphere(radius, centre));
  EXPECT_EQ(radius, 100.0f);
  EXPECT_EQ(centre, ZVec3(5.0f, 6.0f, 7.0f));
  // The atomic carries it.
  EXPECT_EQ(RpAtomicGetBoundingSphere(system->getSystemAtomic())->radius, 100.0f);
  // Grown by moves: the box's own sphere.
  system->growBox(ZVec3(0.0f, 0.0f, 0.0f));
  system->growBox(ZVec3(6.0f, 8.0f, 0.0f));
  system->getSystemSphere(radius, centre);
  EXPECT_FLOAT_EQ(radius, 5.0f);
  EXPECT_EQ(centre, ZVec3(3.0f, 4.0f, 0.0f));
  EXPECT_EQ(RpAtomicGetBoundingSphere(system->getSystemAtomic())->radius, 5.0f);
}

TEST_F(ParticleCore, TheSpeedDrawSpreadsTheInitialSpeed) {
  auto system = makeSystem(10, 0.0f, 1.0f);
  system->setInitialSpeed(200.0f, 0.5f);
  // The emitter draws twice (cone), then the speed once.
  for (unsigned seed : {3u, 11u, 12345u}) {
    const std::vector<int> draws = drawsAfter(seed, 3);
    const double v = static_cast<double>(draws[2] % 1024) / 1024.0 - 0.5;
    const float speed = static_cast<float>(200.0 + 2.0 * (0.5 * (200.0 * v)));
    Particle* p = nullptr;
    system->getAvailableList().removeFromHead(&p);
    system->emitParticle(p);
    EXPECT_EQ(p->getVelocity(), ZVec3(0.0f, 0.0f, speed)) << seed;
    EXPECT_GE(speed, 100.0f);
    EXPECT_LT(speed, 300.0f);
    system->getAvailableList().insertItem(p);
  }
}

TEST_F(ParticleCore, EmissionTurnsTheEmitterIntoWorldAxesUnlessLocal) {
  auto system = makeSystem(10, 0.0f, 1.0f);
  ZMatrix4 turn = ZMatrix4::Identity;
  turn.setSideVec(0.0f, 0.0f, -1.0f);
  turn.setForwardVec(1.0f, 0.0f, 0.0f);  // +z of the system is world +x
  system->setRotation(turn);
  system->setPosition(ZVec3(10.0f, 20.0f, 30.0f));
  // The emission step takes the system matrix from the placement (the
  // first step emits nothing).
  frame(*system, m_clock.step(kStep25ms));
  EXPECT_EQ(system->getSystemMatrix().getTranslateVec(), ZVec3(10.0f, 20.0f, 30.0f));
  Particle* p = nullptr;
  system->getAvailableList().removeFromHead(&p);
  system->emitParticle(p);
  EXPECT_EQ(p->getPosition(), ZVec3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(p->getVelocity(), ZVec3(100.0f, 0.0f, 0.0f));
  system->setLocal(true);
  system->emitParticle(p);
  EXPECT_EQ(p->getPosition(), ZVec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(p->getVelocity(), ZVec3(0.0f, 0.0f, 100.0f));
  system->getAvailableList().insertItem(p);
}

TEST_F(ParticleCore, ExplosionsActInTheOnePassAfterTheirTrigger) {
  auto system = makeSystem(10, 0.0f, 10.0f);
  auto* blast = new ParticleForceExplosion();
  ZVec3 centre(0.0f, 0.0f, -250.0f);
  blast->setPosition(centre);
  blast->setRadius(5.0f);
  blast->setMaxVelocity(2.0f);
  system->addForce(blast, false);
  Particle* p = nullptr;
  system->getAvailableList().removeFromHead(&p);
  system->emitParticle(p);
  p->setVelocity(ZVec3(0.0f, 0.0f, 0.0f));
  system->getActiveList().insertItem(p);

  frame(*system, m_clock.step(kStep25ms));  // not triggered
  EXPECT_EQ(p->getVelocity(), ZVec3(0.0f, 0.0f, 0.0f));
  system->triggerEvent();
  system->triggerEvent();  // twice: still one pass
  EXPECT_TRUE(blast->isTriggered());
  frame(*system, m_clock.step(kStep25ms));
  EXPECT_FLOAT_EQ(p->getVelocity().z, 3000.0f * 0.025f);
  EXPECT_FALSE(blast->isTriggered());
  const ZVec3 after = p->getVelocity();
  frame(*system, m_clock.step(kStep25ms));
  EXPECT_EQ(p->getVelocity(), after);
}

TEST_F(ParticleCore, ForcesEmittersAndExplosionCentresFollowTheirSetters) {
  auto system = makeSystem(4, 0.0f, 1.0f);
  ZVec3 wind(1.0f, 2.0f, 3.0f);
  EXPECT_FALSE(system->setCurrentForce(wind));  // no linear force yet
  auto* gravity = new ParticleForceLinear();
  auto* blast = new ParticleForceExplosion();
  auto* drag = new ParticleForceLinear();
  system->addForce(gravity, false);
  system->addForce(blast, false);
  system->addForce(drag, true);  // the dampening list is not searched
  EXPECT_TRUE(system->setCurrentForce(wind));
  EXPECT_EQ(gravity->getForce(), wind);
  EXPECT_EQ(drag->getForce(), ZVec3(0.0f, 0.0f, 0.0f));
  // Both lists add their forces, newest at the head.
  EXPECT_EQ(system->getForceList().getNumItems(), 2);
  EXPECT_EQ(system->getDampeningForceList().getNumItems(), 1);

  // Moving the system takes the explosion centres along, turned.
  system->setPosition(ZVec3(10.0f, 0.0f, 0.0f));
  ZVec3 centre(10.0f, 0.0f, 5.0f);
  system->setExplosionPosition(centre);
  ZMatrix4 quarter;
  quarter.buildRotY(1.57079632679f);
  ZVec3 to(100.0f, 0.0f, 0.0f);
  system->updateSystemPositions(to, quarter);
  ZVec3 expected;
  quarter.rotatePoint(ZVec3(0.0f, 0.0f, 5.0f), expected);
  EXPECT_EQ(blast->getPosition(), to + expected);
  EXPECT_EQ(system->getPosition(), to);

  // Replacing the emitter deletes the old one; setting the same one keeps it.
  struct Counting : ParticleEmitterPointDirection {
    explicit Counting(int* gone) : m_gone(gone) {}
    ~Counting() override { ++*m_gone; }
    int* m_gone;
  };
  int gone = 0;
  auto* first = new Counting(&gone);
  system->setEmitter(first);
  system->setEmitter(first);
  EXPECT_EQ(gone, 0);
  system->setEmitter(new Counting(&gone));
  EXPECT_EQ(gone, 1);
  system->setConeAngle(180.0f);
  EXPECT_EQ(static_cast<ParticleEmitterPointDirection*>(system->getEmitter())->getConeAngle(), 3.14159f);
  system.reset();
  EXPECT_EQ(gone, 2);
}

TEST_F(ParticleCore, EmissionRateAndLifeSpanKeepThePoolEnough) {
  ParticleSystemSparkEntity system;
  ParticleSystemInterface& face = system;
  face.setMaxParticleCount(10);
  // The interface's own life span: lowered to pool / rate.
  face.ParticleSystemInterface::setLifeSpan(4.0f);
  face.setEmissionRate(5.0f);
  EXPECT_EQ(system.getInterfaceLifeSpan(), 2.0f);
  face.ParticleSystemInterface::setLifeSpan(3.0f);
  EXPECT_EQ(system.getInterfaceLifeSpan(), 2.0f);
  // A rate of 0 or less lowers nothing (and divides by nothing).
  face.setEmissionRate(0.0f);
  face.ParticleSystemInterface::setLifeSpan(9.0f);
  EXPECT_EQ(system.getInterfaceLifeSpan(), 9.0f);
  face.setEmissionRate(-1.0f);
  EXPECT_EQ(system.getInterfaceLifeSpan(), 9.0f);
  // The system's own slot sets the prototype's life span.
  face.setLifeSpan(0.75f);
  EXPECT_EQ(system.getPrototypeParticle()->getLifeSpan(), 0.75f);
  EXPECT_EQ(system.getInterfaceLifeSpan(), 9.0f);
}

TEST_F(ParticleCore, AClonedSystemCarriesTheSettingsButNotTheTemplateState) {
  auto proto = makeSystem(8, 30.0f, 0.5f);
  proto->setName("fx_sparks");
  proto->setProperties(SceneEntity::PROPERTY_CONTROL | SceneEntity::PROPERTY_ACTIVE);
  proto->setPosition(ZVec3(1.0f, 2.0f, 3.0f));
  proto->setColorBegin(ZColor(1, 2, 3, 4));
  proto->setLODRadiusFar(9000.0f);
  proto->setLODRadiusNear(10.0f);
  proto->setDestroyWhenDone(true);
  proto->setLocal(true);
  auto* a = new ParticleForceLinear();
  auto* b = new ParticleForceExplosion();
  auto* c = new ParticleForceLinear();
  proto->addForce(a, false);
  proto->addForce(b, false);
  proto->addForce(c, true);
  std::unique_ptr<ParticleSystemInterface> made(proto->clone());
  auto* copy = dynamic_cast<ParticleSystemSparkEntity*>(made.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isControl());
  EXPECT_TRUE(copy->isActive());
  EXPECT_STREQ(copy->getName().getAsChar(), "unknown");  // only the geometry kind takes the name
  EXPECT_EQ(copy->getPosition(), ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(copy->getEmissionRate(), 30.0f);
  EXPECT_EQ(copy->getMaxParticleCount(), 8);
  EXPECT_EQ(copy->getAvailableList().getNumItems(), 8);  // initialised
  EXPECT_EQ(copy->getPrototypeParticle()->getLifeSpan(), 0.5f);
  EXPECT_EQ(copy->getPrototypeParticle()->getColorBegin().m_rgba.asU32, ZColor(1, 2, 3, 4).m_rgba.asU32);
  EXPECT_EQ(copy->getPrototypeParticle()->getSystem(), copy);
  // Constructor values for the rest.
  EXPECT_EQ(copy->getLODRadiusFar(), 4000.0f);
  EXPECT_EQ(copy->getLODRadiusNear(), 700.0f);
  EXPECT_FALSE(copy->getDestroyWhenDone());
  EXPECT_FALSE(copy->isLocal());
  // Forces: clones of the force list in reverse order; no dampening forces.
  ASSERT_EQ(copy->getForceList().getNumItems(), 2);
  ZSListIterator<ParticleForce*> it(copy->getForceList());
  EXPECT_EQ(it.currentItem()->getType(), ParticleForce::eParticleForceLinear);
  EXPECT_NE(it.currentItem(), a);
  it.next();
  EXPECT_EQ(it.currentItem()->getType(), ParticleForce::eParticleForceExplosion);
  EXPECT_EQ(copy->getDampeningForceList().getNumItems(), 0);
  // The emitter is a copy.
  ASSERT_NE(copy->getEmitter(), nullptr);
  EXPECT_NE(copy->getEmitter(), proto->getEmitter());
  EXPECT_EQ(static_cast<ParticleEmitterPointDirection*>(copy->getEmitter())->getDirection(), ZVec3(0.0f, 0.0f, 1.0f));
}

TEST_F(ParticleCore, TheFactoryClonesTheNewestPrototypeOfTheExactName) {
  ParticleSystemFactory factory;
  auto* older = makeSystem(2, 1.0f, 1.0f).release();
  older->setName("fx_sparks");
  auto* newer = makeSystem(3, 1.0f, 1.0f).release();
  newer->setName("fx_sparks");
  factory.addSystem(older);
  factory.addSystem(newer);
  EXPECT_EQ(factory.getNumSystems(), 2);
  std::unique_ptr<ParticleSystemInterface> made(factory.create(ZSizedString<32>("fx_sparks")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getMaxParticleCount(), 3);
  EXPECT_EQ(factory.create(ZSizedString<32>("FX_SPARKS")), nullptr);
  EXPECT_EQ(factory.create(ZSizedString<32>("fx_spark")), nullptr);
  EXPECT_EQ(factory.getNumSystems(), 2);  // prototypes stay
}

TEST_F(ParticleCore, ADoneSystemIsQueuedOnlyAfterItHadParticlesOrStoppedEmitting) {
  Level* level = Level::instance();
  auto system = makeSystem(3, 100.0f, 0.05f);
  system->setDestroyWhenDone(true);
  frame(*system, m_clock.step(kStep25ms));  // zero first step: nothing yet, not removed
  EXPECT_EQ(level->getEntitiesRemoved().getList().getNumItems(), 0);
  frame(*system, m_clock.step(kStep25ms));
  EXPECT_TRUE(system->hasActiveParticles());
  system->setEmitting(false);
  int frames = 0;
  while (system->hasActiveParticles() && frames < 10) {
    EXPECT_EQ(level->getEntitiesRemoved().getList().getNumItems(), 0);
    frame(*system, m_clock.step(kStep25ms));
    ++frames;
  }
  EXPECT_FALSE(system->hasActiveParticles());
  EXPECT_EQ(level->getEntitiesRemoved().getList().getNumItems(), 1);
  Level::killInstance();

  // Stopped before it ever emitted: queued at once.
  level = Level::instance();
  auto idle = makeSystem(3, 100.0f, 0.05f);
  idle->setDestroyWhenDone(true);
  idle->setEmitting(false);
  frame(*idle, m_clock.step(kStep25ms));
  EXPECT_EQ(level->getEntitiesRemoved().getList().getNumItems(), 1);
  Level::killInstance();
}

// ---- level of detail (needs scene 0's camera) -------------------------------------------------------

class ParticleLevelOfDetail : public RWLayer {
 protected:
  void TearDown() override {
    Level::killInstance();
    RWLayer::TearDown();
  }
};

TEST_F(ParticleLevelOfDetail, TheEmissionScaleFollowsTheCameraDistance) {
  start();
  struct Case {
    float distance, scale;
  };
  const Case cases[] = {{2350.0f, 0.5f}, {4001.0f, 0.0f}, {699.0f, 1.0f}, {700.0f, 1.0f}, {4000.0f, 0.0f}};
  for (const Case& c : cases) {
    auto system = makeSystem(4, 10.0f, 1.0f);
    system->setPosition(ZVec3(0.0f, 0.0f, c.distance));
    particletest::placeSceneCamera(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
    system->ParticleSystemEntity::render();
    EXPECT_NEAR(system->getEmissionRateScale(), c.scale, 1e-6f) << c.distance;
  }
  // Behind the camera: the scale is still set, and nothing is drawn.
  auto behind = makeSystem(4, 10.0f, 1.0f);
  behind->setPosition(ZVec3(0.0f, 0.0f, -2350.0f));
  EXPECT_FALSE(behind->ParticleSystemEntity::render());
  EXPECT_FALSE(behind->getEvolveNextFrame());
  EXPECT_NEAR(behind->getEmissionRateScale(), 0.5f, 1e-6f);
}

TEST_F(ParticleLevelOfDetail, HalfScaleHalvesTheEmission) {
  start();
  StepTimer clock;
  auto system = makeSystem(100, 40.0f, 10.0f);
  system->setPosition(ZVec3(0.0f, 0.0f, 2350.0f));
  particletest::placeSceneCamera(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  system->ParticleSystemEntity::render();
  for (int f = 0; f < 5; ++f) frame(*system, clock.step(kStep25ms));
  // 4 steps of 0.025 s at 40 a second, halved: 2 particles.
  EXPECT_EQ(system->getActiveList().getNumItems(), 2);
}

}  // namespace
