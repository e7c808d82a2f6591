// The oldest build's particle system holds its emission settings itself: it
// is a scene actor with no settings base, the settings' setters are plain
// member functions, and its own virtual operations CopyParticle,
// setEmitter and getParticleMaxDim follow the scene entity's. The factory
// and the clones hand out the system itself.
//
// Worked by hand: a spark system emitting along +z from a point emitter;
// steps of exactly 0.025 s (the first evolve's step is 0). Rate 40 owes
// 40 x 0.025 = 1 particle a frame, rate 80 two; a pool of 3 never holds
// more than 3 live. The speed is speed + 2 x (variance x speed x v) with v
// = (draw % 1024) / 1024 - 0.5, the draw being the third of the random
// sequence (the emitter's cone takes the first two).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Level.h"
#include "Particle.h"
#include "ParticleEmitter.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "ParticleSystemSpriteSpark.h"
#include "RWParticleSystemEntity.h"
#include "SceneActorEntity.h"
#include "ZString.h"
#include "support/ParticleTestSupport.h"

namespace {

using particletest::drawsAfter;
using particletest::kStep25ms;
using particletest::StepTimer;

static_assert(std::is_base_of<SceneActorEntity, ParticleSystemEntity>::value, "a particle system is a scene actor");
static_assert(std::is_base_of<SceneActorEntity, RWParticleSystemEntity>::value, "so is a kit-drawn one");
static_assert(!std::is_base_of<ParticleSystemEntity, RWParticleSystemEntity>::value,
              "a kit-drawn system is not an engine particle system");
static_assert(std::is_base_of<ParticleSystemEntity, ParticleSystemSparkEntity>::value &&
                  std::is_base_of<ParticleSystemEntity, ParticleSystemSpriteEntity>::value &&
                  std::is_base_of<ParticleSystemEntity, ParticleSystemGeometryEntity>::value,
              "the kinds are particle systems");
// What the factory and the clones hand out is the system itself.
static_assert(std::is_same<decltype(std::declval<ParticleSystemFactory&>().create(std::declval<const ZString&>())),
                           ParticleSystemEntity*>::value,
              "the factory hands out particle systems");
static_assert(std::is_same<decltype(std::declval<ParticleSystemSparkEntity&>().clone()), ParticleSystemEntity*>::value &&
                  std::is_same<decltype(std::declval<ParticleSystemSpriteEntity&>().clone()), ParticleSystemEntity*>::value &&
                  std::is_same<decltype(std::declval<ParticleSystemSpriteSpark&>().clone()), ParticleSystemEntity*>::value &&
                  std::is_same<decltype(std::declval<ParticleSystemGeometryEntity&>().clone()), ParticleSystemEntity*>::value,
              "every kind's clone is a particle system");

// The virtual-table slot of a member function, or -1 for a plain one. Under
// the Itanium C++ ABI (both our compilers) a pointer to a virtual member
// function holds 1 + the slot's byte offset in the table, a pointer to a
// plain one the function's (even) address.
template <class F>
long slotOf(F function) {
  struct Representation {
    uintptr_t ptr;
    ptrdiff_t adjustment;
  } representation{};
  static_assert(sizeof(F) == sizeof(Representation), "an Itanium member-function pointer");
  std::memcpy(&representation, &function, sizeof representation);
  if ((representation.ptr & 1u) == 0) return -1;
  return static_cast<long>((representation.ptr - 1) / sizeof(void*));
}

// A spark system at the origin emitting along +z (cone 0) with a long life.
std::unique_ptr<ParticleSystemSparkEntity> sparks(int pool, float rate, float speed, float variance) {
  auto system = std::make_unique<ParticleSystemSparkEntity>();
  system->setProperties(SceneEntity::PROPERTY_ACTIVE);
  system->setMaxParticleCount(pool);
  system->setEmissionRate(rate);
  system->setLifeSpan(100.0f);
  system->setInitialSpeed(speed, variance);
  auto* emitter = new ParticleEmitterPointDirection();
  emitter->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  system->setEmitter(emitter);
  system->initialize();
  return system;
}

void frame(ParticleSystemEntity& system, const GameTimer& timer) {
  system.setbUpdatedFlag(false);
  system.evolve(timer);
}

class EarlyParticleSettings : public testing::Test {
 protected:
  void SetUp() override { ZSetRandSeed(1); }
  void TearDown() override { Level::killInstance(); }
  StepTimer m_clock;
};

TEST(EarlyParticleSettingsSlots, TheSystemsOwnVirtualsFollowTheSceneEntitysAndTheSettersArePlain) {
  const long last = slotOf(&SceneEntity::setProperties);
  ASSERT_GT(last, 0);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::CopyParticle), last + 1);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::setEmitter), last + 2);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::getParticleMaxDim), last + 3);
  // The kinds' own forms come after those three.
  for (long slot : {slotOf(&ParticleSystemEntity::setSizeBegin), slotOf(&ParticleSystemEntity::setSizeEnd),
                    slotOf(&ParticleSystemEntity::clone), slotOf(&ParticleSystemEntity::updateSystemPositions)})
    EXPECT_GT(slot, last + 3);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::setMaxParticleCount), -1);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::setEmissionRate), -1);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::setInitialSpeed), -1);
  EXPECT_EQ(slotOf(&ParticleSystemEntity::setEmitting), -1);
}

TEST_F(EarlyParticleSettings, ASystemStartsOfKindParticleSystemEmittingWithNoRatePoolOrSpeed) {
  ParticleSystemSparkEntity system;
  EXPECT_EQ(system.getType(), SceneEntity::ENTITY_PARTICLESYSTEM);
  EXPECT_EQ(system.getSystemType(), ParticleSystemEntity::ePSSpark);
  EXPECT_TRUE(system.isEmitting());
  EXPECT_EQ(system.getEmissionRate(), 0.0f);
  EXPECT_EQ(system.getMaxParticleCount(), 0);
  EXPECT_EQ(system.getInitialSpeed(), 0.0f);
  EXPECT_EQ(system.getInitialSpeedVariance(), 0.0f);
  EXPECT_EQ(system.getLODRadiusNear(), 700.0f);
  EXPECT_EQ(system.getLODRadiusFar(), 4000.0f);
  EXPECT_EQ(system.getEmissionRateScale(), 1.0f);
  EXPECT_FALSE(system.getDestroyWhenDone());
}

TEST_F(EarlyParticleSettings, TheRateSetsTheParticlesOwedEachFrame) {
  auto system = sparks(100, 40.0f, 100.0f, 0.0f);
  EXPECT_EQ(system->getEmissionRate(), 40.0f);
  frame(*system, m_clock.step(kStep25ms));  // the first evolve: a step of 0
  ASSERT_EQ(m_clock.get().getDeltaSeconds(), 0.025f);
  EXPECT_EQ(system->getActiveList().getNumItems(), 0);
  for (int f = 1; f <= 4; ++f) {
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_EQ(system->getActiveList().getNumItems(), f) << "frame " << f;
  }
  system->setEmissionRate(80.0f);
  for (int f = 1; f <= 3; ++f) {
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_EQ(system->getActiveList().getNumItems(), 4 + 2 * f) << "frame " << f;
  }
  // Not emitting: nothing more, the live ones stay.
  system->setEmitting(false);
  frame(*system, m_clock.step(kStep25ms));
  EXPECT_EQ(system->getActiveList().getNumItems(), 10);
}

TEST_F(EarlyParticleSettings, TheMaxCountSizesThePool) {
  auto system = sparks(3, 80.0f, 100.0f, 0.0f);
  EXPECT_EQ(system->getMaxParticleCount(), 3);
  EXPECT_EQ(system->getAvailableList().getNumItems(), 3);
  for (int f = 0; f < 6; ++f) {
    frame(*system, m_clock.step(kStep25ms));
    EXPECT_LE(system->getActiveList().getNumItems(), 3);
    EXPECT_EQ(system->getActiveList().getNumItems() + system->getAvailableList().getNumItems(), 3);
  }
  EXPECT_EQ(system->getActiveList().getNumItems(), 3);
}

TEST_F(EarlyParticleSettings, TheInitialSpeedAndItsVarianceSetEachParticlesSpeed) {
  struct Case {
    float speed, variance;
  };
  for (const Case c : {Case{100.0f, 0.0f}, Case{200.0f, 0.5f}, Case{50.0f, 1.0f}}) {
    auto system = sparks(4, 0.0f, 1.0f, 0.0f);
    system->setInitialSpeed(c.speed, c.variance);
    EXPECT_EQ(system->getInitialSpeed(), c.speed);
    EXPECT_EQ(system->getInitialSpeedVariance(), c.variance);
    for (unsigned seed : {3u, 12345u}) {
      const std::vector<int> draws = drawsAfter(seed, 3);
      const double v = static_cast<double>(draws[2] % 1024) / 1024.0 - 0.5;
      const float expected = static_cast<float>(c.speed + 2.0 * (c.variance * (c.speed * v)));
      Particle* p = nullptr;
      system->getAvailableList().removeFromHead(&p);
      system->emitParticle(p);
      EXPECT_EQ(p->getVelocity(), ZVec3(0.0f, 0.0f, expected)) << c.speed << " " << c.variance << " " << seed;
      system->getAvailableList().insertItem(p);
    }
  }
}

TEST_F(EarlyParticleSettings, TheFactorysCloneCarriesTheSettings) {
  ParticleSystemFactory factory;
  auto* proto = sparks(7, 12.0f, 150.0f, 0.25f).release();
  proto->setName("fx_puff");
  proto->setEmitting(false);
  factory.addSystem(proto);
  std::unique_ptr<ParticleSystemEntity> made(factory.create(ZSizedString<32>("fx_puff")));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<ParticleSystemSparkEntity*>(made.get()), nullptr);
  EXPECT_EQ(made->getType(), SceneEntity::ENTITY_PARTICLESYSTEM);
  EXPECT_FALSE(made->isEmitting());
  EXPECT_EQ(made->getEmissionRate(), 12.0f);
  EXPECT_EQ(made->getMaxParticleCount(), 7);
  EXPECT_EQ(made->getAvailableList().getNumItems(), 7);
  EXPECT_EQ(made->getInitialSpeed(), 150.0f);
  EXPECT_EQ(made->getInitialSpeedVariance(), 0.25f);
  EXPECT_EQ(made->getPrototypeParticle()->getLifeSpan(), 100.0f);
  EXPECT_EQ(factory.create(ZSizedString<32>("fx_puf")), nullptr);
}

}  // namespace
