// The demo level's particle systems end to end through the headless level
// harness: every system of dreskflr built by its record (with its texture or
// model from the level's data), the prototypes in the level's factory and
// placed nowhere, and an effect made the way the AI makes one: cloned by
// name, moved, put in a zone and marked destroy-when-done, then emitting,
// living and removed after its last particle. The debris prototype's clone
// breaks its own copy of the crate.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "Level.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ParticleSystemAtmospheric.h"
#include "ParticleSystemFactory.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "ParticleSystemSpriteSpark.h"
#include "ZMath.h"
#include "Zone.h"
#include "rwframe.h"
#include "rwtexture.h"
#include "rwworld.h"
#include "support/LevelHarness.h"

namespace {

// The modelling positions of a model's parts, in the kit's order.
std::vector<RwV3d> partPositions(RpClump* clump) {
  std::vector<RwV3d> out;
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* atomic, void* data) {
        static_cast<std::vector<RwV3d>*>(data)->push_back(RwFrameGetMatrix(RpAtomicGetFrame(atomic))->pos);
        return atomic;
      },
      &out);
  return out;
}

class DemoParticles : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    ZSetRandSeed(1);
    harness::Options options = harness::demoOptions(m_demo);
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << m_printed;
    m_level = m_harness->level();
  }
  void TearDown() override { m_harness.reset(); }

  template <class T>
  T* find(const char* name) {
    return dynamic_cast<T*>(m_level->findSceneEntity(ZSizedString<32>(name)));
  }
  Zone* zone(const char* name) { return m_level->findZone(ZSizedString<32>(name)); }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  static bool holds(Zone* zone, SceneEntity* entity) {
    for (ZSListIterator<SceneEntity*> it(zone->getEntityList()->getList()); !it.isDone(); it.next())
      if (it.currentItem() == entity) return true;
    return false;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  std::string m_printed;
  Level* m_level = nullptr;
};

TEST_F(DemoParticles, EverySystemIsBuiltByItsRecord) {
  EXPECT_EQ(m_printed.find("particle system"), std::string::npos) << m_printed;  // no refusal
  auto* sparks = find<ParticleSystemSparkEntity>("door_sparks");
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->getZone(), zone("hall"));
  EXPECT_EQ(sparks->getPosition(), ZVec3(940.0f, 190.0f, 60.0f));
  EXPECT_EQ(sparks->getAvailableList().getNumItems(), 60);

  struct Sprite {
    const char* name;
    const char* texture;
    int mode;
    bool mask;
  };
  for (const Sprite& s : {Sprite{"smoke01", "smoke", PARTICLE_ALPHA_MODE_COMBINE, true},
                          Sprite{"fire01", "fire", PARTICLE_ALPHA_MODE_ADD, false},
                          Sprite{"trails01", "streak", PARTICLE_ALPHA_MODE_ADD, false},
                          Sprite{"drizzle", "raindrop", PARTICLE_ALPHA_MODE_COMBINE, false}}) {
    auto* sprite = find<ParticleSystemSpriteEntity>(s.name);
    ASSERT_NE(sprite, nullptr) << s.name;
    EXPECT_EQ(sprite->getAlphaMode(), s.mode) << s.name;
    EXPECT_EQ(sprite->usesMask(), s.mask) << s.name;
    ASSERT_NE(sprite->getTexture(), nullptr) << s.name;
    EXPECT_STREQ(RwTextureGetName(sprite->getTexture()), s.texture);
    // Found in the level's dictionary from now on.
    EXPECT_EQ(RwTexDictionaryFindNamedTexture(RwTexDictionaryGetCurrent(), s.texture), sprite->getTexture());
  }
  EXPECT_EQ(typeid(*find<ParticleSystemEntity>("trails01")), typeid(ParticleSystemSpriteSpark));
  auto* drizzle = find<ParticleSystemAtmospheric>("drizzle");
  ASSERT_NE(drizzle, nullptr);
  EXPECT_TRUE(drizzle->isUsable());
  EXPECT_EQ(drizzle->getActiveList().getNumItems(), 400);
  EXPECT_EQ(drizzle->getBox().getMax(), ZVec3(500.0f, 500.0f, 500.0f));

  auto* burst = find<ParticleSystemGeometryEntity>("crate_burst");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->getZone(), zone("office"));
  ASSERT_NE(burst->getClump(), nullptr);
  EXPECT_EQ(RpClumpGetNumAtomics(burst->getClump()), 5);
  EXPECT_EQ(burst->getActiveList().getNumItems(), 5);  // one particle a part
  EXPECT_EQ(burst->getGroundY(), 0.0f);

  // Prototypes: in the factory, placed nowhere.
  ParticleSystemFactory* factory = m_level->getParticleSystemFactory();
  EXPECT_EQ(factory->getNumSystems(), 3);
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<32>("fx_sparks")), nullptr);
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<32>("fx_debris")), nullptr);
}

TEST_F(DemoParticles, AnEffectClonedByNameEmitsLivesAndIsRemovedWhenDone) {
  ParticleSystemFactory* factory = m_level->getParticleSystemFactory();
  EXPECT_EQ(factory->create(ZSizedString<32>("FX_SPARKS")), nullptr);  // letter case matters
  auto* effect = dynamic_cast<ParticleSystemSparkEntity*>(factory->create(ZSizedString<32>("fx_sparks")));
  ASSERT_NE(effect, nullptr);
  // The second file's prototype: the one added last.
  EXPECT_EQ(effect->getMaxParticleCount(), 30);
  EXPECT_EQ(effect->getEmissionRate(), 50.0f);
  EXPECT_FALSE(effect->isControl());
  EXPECT_TRUE(effect->isActive());
  EXPECT_FALSE(effect->isStatic());
  EXPECT_EQ(effect->getLODRadiusNear(), 700.0f);
  EXPECT_EQ(effect->getLODRadiusFar(), 4000.0f);
  EXPECT_FALSE(effect->getDestroyWhenDone());
  EXPECT_FALSE(effect->isLocal());
  // Its forces in reverse order: the prototype read the linear force first
  // (so the explosion is at its head); the clone's head is the linear one.
  ASSERT_EQ(effect->getForceList().getNumItems(), 2);
  ZSListIterator<ParticleForce*> forces(effect->getForceList());
  EXPECT_EQ(forces.currentItem()->getType(), ParticleForce::eParticleForceLinear);
  forces.next();
  ASSERT_EQ(forces.currentItem()->getType(), ParticleForce::eParticleForceExplosion);
  auto* blast = static_cast<ParticleForceExplosion*>(forces.currentItem());
  auto* emitter = dynamic_cast<ParticleEmitterPointDirection*>(effect->getEmitter());
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->getDirection(), ZVec3(0.0f, 0.0f, 1.0f));

  // As the AI places it: at an entity, in its zone, done when done.
  ZVec3 at(-300.0f, 50.0f, -300.0f);
  ZMatrix4 turn = ZMatrix4::Identity;
  effect->updateSystemPositions(at, turn);
  EXPECT_EQ(effect->getPosition(), at);
  EXPECT_EQ(blast->getPosition(), ZVec3(-300.0f, 70.0f, -300.0f));
  Zone* hall = zone("hall");
  effect->setZone(hall);
  effect->setDestroyWhenDone(true);
  ASSERT_TRUE(holds(hall, effect));

  frames(1);  // its zero first step: nothing emitted, not removed
  EXPECT_TRUE(holds(hall, effect));
  EXPECT_FALSE(effect->hasActiveParticles());
  frames(4);
  EXPECT_TRUE(holds(hall, effect));
  EXPECT_TRUE(effect->hasActiveParticles());
  effect->setEmitting(false);
  // Life 0.4 s: within 15 frames of 1/30 s every particle has died.
  int frame = 0;
  while (holds(hall, effect) && frame < 20) {
    frames(1);
    ++frame;
  }
  EXPECT_FALSE(holds(hall, effect));  // removed (and deleted) by the level
  EXPECT_GT(frame, 5);
}

TEST_F(DemoParticles, TheDebrisCloneBreaksItsOwnCopyOfTheCrate) {
  ParticleSystemFactory* factory = m_level->getParticleSystemFactory();
  auto* prototype = [&]() -> ParticleSystemGeometryEntity* {
    for (ZSListIterator<ParticleSystemInterface*> it(factory->getSystemList()); !it.isDone(); it.next())
      if (it.currentItem()->getName() == "fx_debris") return dynamic_cast<ParticleSystemGeometryEntity*>(it.currentItem());
    return nullptr;
  }();
  ASSERT_NE(prototype, nullptr);
  ASSERT_NE(prototype->getClump(), nullptr);
  auto* debris = dynamic_cast<ParticleSystemGeometryEntity*>(factory->create(ZSizedString<32>("fx_debris")));
  ASSERT_NE(debris, nullptr);
  EXPECT_STREQ(debris->getName().getAsChar(), "fx_debris");  // the geometry kind keeps the name
  EXPECT_TRUE(debris->usesGroundY());
  ASSERT_NE(debris->getClump(), nullptr);
  EXPECT_NE(debris->getClump(), prototype->getClump());
  EXPECT_EQ(debris->getActiveList().getNumItems(), 5);
  auto* combiner = dynamic_cast<ParticleEmitterCombiner*>(debris->getEmitter());
  ASSERT_NE(combiner, nullptr);
  ASSERT_EQ(combiner->getNumEmitters(), 2);
  // The mix the reader weighed, a point (size 1) and a box 2 x 1 x 2 (size
  // 4): one part in five leaves from the point.
  EXPECT_FLOAT_EQ(combiner->getWeight(0), 1.0f / 5.0f);
  EXPECT_FLOAT_EQ(combiner->getWeight(1), 1.0f);

  // The prototype's parts, where its model put them.
  const std::vector<RwV3d> model = partPositions(prototype->getClump());
  ASSERT_EQ(model.size(), 5u);
  EXPECT_EQ(partPositions(debris->getClump()).size(), 5u);

  ZVec3 at(-200.0f, 0.0f, -100.0f);
  ZMatrix4 turn = ZMatrix4::Identity;
  debris->updateSystemPositions(at, turn);
  debris->setZone(zone("hall"));
  frames(10);
  // The clone's parts flew off their places in the model; the prototype's
  // stayed.
  const std::vector<RwV3d> flown = partPositions(debris->getClump());
  const std::vector<RwV3d> kept = partPositions(prototype->getClump());
  ASSERT_EQ(flown.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(flown[i].x != model[i].x || flown[i].y != model[i].y || flown[i].z != model[i].z) << i;
    EXPECT_EQ(kept[i].x, model[i].x);
    EXPECT_EQ(kept[i].y, model[i].y);
    EXPECT_EQ(kept[i].z, model[i].z);
  }
  // The ground holds them: none below it by more than one slow step.
  for (ZSListIterator<Particle*> it(debris->getActiveList()); !it.isDone(); it.next())
    EXPECT_GT(it.currentItem()->getPosition().y, -30.0f);
}

}  // namespace
