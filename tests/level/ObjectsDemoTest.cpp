// The demo level's objects and lights end to end: the package built by the
// level-package builder, the level loaded by the game's loader and run
// through the headless harness in whole frames of a thirtieth of a second.
// Kinds, volumes and distances come from the tables; the coin turns, the
// health pickup pulses, the water's weights oscillate and it draws from the
// alpha list only, the explosion runs once, the level lights sit in the
// main world and every activated object links the lamp. A second session,
// which reads the dictionary the first one wrote, shows the monitor bank's
// swaps (the first session builds the dictionary: no swaps then).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CollisionBoxAxisAligned.h"
#include "CollisionSphere.h"
#include "EntityList.h"
#include "Level.h"
#include "RWObjectEntity.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RwLightEntity.h"
#include "RwObjectAnimator.h"
#include "SceneEntityLight.h"
#include "Zone.h"
#include "rwanim.h"
#include "rwdevice.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"
#include "support/LevelHarness.h"

namespace {

RpAtomic* firstAtomic(RpClump* clump) {
  RpAtomic* out = nullptr;
  RpClumpForAllAtomics(clump, [](RpAtomic* a, void* data) -> RpAtomic* {
    *static_cast<RpAtomic**>(data) = a;
    return nullptr;
  }, &out);
  return out;
}

class DemoObjects : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    start();
  }
  void TearDown() override { m_harness.reset(); }
  void start() {
    m_harness.reset();
    harness::Options options = harness::demoOptions(m_demo);
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    m_level = m_harness->level();
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  template <class T = RWObjectEntity>
  T* find(const char* name) {
    return dynamic_cast<T*>(m_level->findSceneEntity(ZSizedString<32>(name)));
  }
  static RwReal* weights(RWObjectEntity* o) { return RpDMorphAtomicGetDMorphValues(firstAtomic(o->getClump())); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  Level* m_level = nullptr;
};

TEST_F(DemoObjects, KindsVolumesAndDistancesComeFromTheTables) {
  struct Case {
    const char* name;
    SceneEntity::e_EntityType kind;
    float renderDistance;  // 0: none of its own
  };
  const Case cases[] = {
      {"coin01", SceneEntity::ENTITY_TOKEN1, 4000},   {"smash01", SceneEntity::ENTITY_TOKEN1, 4000},
      {"health01", SceneEntity::ENTITY_TOKEN2, 0},    {"water01", SceneEntity::ENTITY_UNKNOWN, 8000},
      {"ladder01", SceneEntity::ENTITY_LADDER_BOT, 0}, {"forklift3", SceneEntity::ENTITY_UNKNOWN, 8000},
      {"bank01", SceneEntity::ENTITY_UNKNOWN, 0},     {"explode01", SceneEntity::ENTITY_UNKNOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RWObjectEntity* o = find(c.name);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->getClump(), nullptr);
    EXPECT_EQ(o->getType(), c.kind);
    EXPECT_EQ(o->hasRenderCullDistance(), c.renderDistance > 0);
    if (c.renderDistance > 0) {
      EXPECT_EQ(o->getRenderCullDistance(), c.renderDistance * c.renderDistance);
    }
  }
  EXPECT_EQ(find("smash01")->getVelRot().y, 8.0f);
  EXPECT_EQ(dynamic_cast<CollisionSphere*>(find("coin01")->getBoundingVolume())->getRadius(), 50.0f);
  EXPECT_NE(dynamic_cast<CollisionBoxAxisAligned*>(find("ladder01")->getBoundingVolume()), nullptr);
  EXPECT_NE(find("conveyor01")->getProperties() & SceneEntity::PROPERTY_CONVEYOR, 0u);
  EXPECT_TRUE(find("water01")->hasAlpha());
  // The second pass's crate takes the package's volume of its resource.
  RWObjectEntity* crate02 = find("crate02");
  ASSERT_NE(crate02->getBoundingVolume(), nullptr);
  EXPECT_EQ(crate02->getBoundingVolume(),
            m_harness->renderer()->getEntityCollision(ZSizedString<16>("crate")));
  EXPECT_EQ(find("crate01")->getBoundingVolume(), nullptr);
}

TEST_F(DemoObjects, TheCoinTurnsTheHealthPulsesAndTheWaterOscillates) {
  RWObjectEntity* coin = find("coin01");
  RWObjectEntity* health = find("health01");
  RWObjectEntity* water = find("water01");
  const float pulse[] = {0.96f, 0.92f, 0.88f, 0.84f, 0.84f, 0.88f};
  for (int n = 1; n <= 6; ++n) {
    frames(1);
    const ZVec3& forward = coin->getRotation().getForwardVec();
    const double angle = std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z)) * 180.0 /
                         3.14159265358979323846;
    EXPECT_NEAR(std::fabs(angle), 8.0 * n, 1e-3) << n;
    EXPECT_NEAR(health->getScale().x, pulse[n - 1], 1e-5f) << n;
    // The weight written in an update is the value before its step.
    EXPECT_NEAR(weights(water)[0], 0.001f * static_cast<float>(n - 1), 1e-6f) << n;
    EXPECT_NEAR(weights(water)[1], 0.02f * static_cast<float>(n - 1), 1e-6f) << n;
  }
}

TEST_F(DemoObjects, TheWaterDrawsOnlyFromTheAlphaListWithDitheringOff) {
  RWObjectEntity* water = find("water01");
  RWObjectEntity* coin = find("coin01");
  m_harness->placeCamera(ZVec3(-250.0f, 300.0f, -700.0f), ZVec3(-250.0f, 50.0f, 150.0f));
  frames(2);
  const auto& frame = rwhost::recorder().last();
  int waterDraws = 0, coinDraws = 0;
  for (const auto& record : frame.records) {
    if (record.op != rwhost::RecorderDevice::Op::Mesh) continue;
    const RpAtomic* atomic = frame.meshes[record.first].atomic;
    const RwUInt32 dither = frame.states[record.states].sky[rpSKYRENDERSTATEDITHER];
    if (atomic == firstAtomic(water->getClump())) {
      ++waterDraws;
      EXPECT_EQ(dither, 0u);
    }
    if (atomic == firstAtomic(coin->getClump())) {
      ++coinDraws;
      EXPECT_EQ(dither, 1u);
    }
  }
  EXPECT_EQ(waterDraws, 1);
  EXPECT_EQ(coinDraws, 1);
  RwUInt32 dither = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
  EXPECT_EQ(dither, 1u);
}

TEST_F(DemoObjects, TheExplosionRunsOnceWhenStarted) {
  RWObjectEntity* boom = find("explode01");
  frames(2);
  EXPECT_FALSE(boom->getAnimator()->isAnimating());
  boom->startTextureAnim(1.0f);
  std::vector<float> written;
  for (int n = 0; n < 11; ++n) {
    frames(1);
    written.push_back(weights(boom)[0]);
  }
  for (int n = 0; n < 9; ++n) EXPECT_NEAR(written[static_cast<size_t>(n)], 0.1f * static_cast<float>(n), 1e-6f) << n;
  EXPECT_EQ(written[9], 0.0f);
  EXPECT_EQ(written[10], 0.0f);
  EXPECT_FALSE(boom->getAnimator()->isAnimating());
}

TEST_F(DemoObjects, TheLampSitsInTheMainWorldAndEveryActivatedObjectLinksIt) {
  auto* lamp = find<RwLightEntity>("hall_lamp");
  ASSERT_NE(lamp, nullptr);
  RpWorld* world = m_harness->renderer()->getRWScene(0)->getWorld();
  EXPECT_EQ(RpLightGetWorld(lamp->getLight()), world);
  EXPECT_EQ(RpLightGetFlags(lamp->getLight()), 1u);
  EXPECT_EQ(RpLightGetType(lamp->getLight()), rpLIGHTPOINT);
  auto* spot = find<RwLightEntity>("hall_spot");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(RpLightGetType(spot->getLight()), rpLIGHTSPOT);
  EXPECT_EQ(RpLightGetConeAngle(spot->getLight()), 0.6f);

  auto linksLamp = [&](RWObjectEntity* o) {
    int n = 0;
    for (int i = 0; i < o->getNumLights(); ++i) n += o->getLight(i)->isLight(lamp);
    return n;
  };
  int objects = 0;
  for (const char* zoneName : {"hall", "alcove"}) {
    Zone* zone = m_level->findZone(ZSizedString<32>(zoneName));
    for (ZSListIterator<SceneEntity*> it(zone->getEntityList()->getList()); !it.isDone(); it.next()) {
      auto* o = dynamic_cast<RWObjectEntity*>(it.currentItem());
      if (!o) continue;
      ++objects;
      EXPECT_EQ(linksLamp(o), 1) << o->getName().getAsChar();
      EXPECT_EQ(RpClumpGetWorld(o->getClump()), world) << o->getName().getAsChar();
    }
  }
  EXPECT_GE(objects, 12);

  lamp->setActive(false);
  EXPECT_EQ(RpLightGetFlags(lamp->getLight()), 0u);
  frames(1);
  EXPECT_EQ(RpLightGetFlags(lamp->getLight()), 0u);

  // Out of the world and back: the clump returns, the lamp is linked once.
  RWObjectEntity* coin = find("coin01");
  coin->deactivate();
  EXPECT_EQ(RpClumpGetWorld(coin->getClump()), nullptr);
  coin->activate();
  EXPECT_EQ(RpClumpGetWorld(coin->getClump()), world);
  EXPECT_EQ(linksLamp(coin), 1);
}

TEST_F(DemoObjects, AFadeOutLeavesTheObjectTransparentOnTheNextUpdate) {
  RWObjectEntity* health = find("health01");
  health->fadeOut(2.0f);
  frames(1);
  RpGeometry* g = RpAtomicGetGeometry(firstAtomic(health->getClump()));
  for (int i = 0; i < RpGeometryGetNumVertices(g); ++i) EXPECT_EQ(RpGeometryGetPreLightColors(g)[i].alpha, 0) << i;
  EXPECT_EQ(health->getFade(), 0);
}

TEST_F(DemoObjects, TheSecondSessionSwapsTheBanksPanelsEverySecondUpdate) {
  RWObjectEntity* bank = find("bank01");
  frames(4);  // this session builds the dictionary: nothing swaps
  EXPECT_TRUE(buildingDic);
  RpMaterial* left = RpGeometryGetMaterial(RpAtomicGetGeometry(firstAtomic(bank->getClump())), 0);
  EXPECT_EQ(RpMaterialGetTexture(left), nullptr);  // its image is not with the objects' textures

  start();  // the next session reads the dictionary the first one wrote
  EXPECT_FALSE(buildingDic);
  bank = find("bank01");
  RpGeometry* g = RpAtomicGetGeometry(firstAtomic(bank->getClump()));
  auto shown = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < RpGeometryGetNumMaterials(g); ++i) {
      RwTexture* t = RpMaterialGetTexture(RpGeometryGetMaterial(g, i));
      names.push_back(t ? RwTextureGetName(t) : "-");
    }
    return names;
  };
  std::vector<std::vector<std::string>> seen;
  for (int n = 0; n < 6; ++n) {
    frames(1);
    seen.push_back(shown());
  }
  using Names = std::vector<std::string>;
  const Names modelOwn = {"companel1_1", "companel1_2"};  // the model's own, from the dictionary now
  const Names second = {"companel1_4", "companel1_1"}, third = {"companel1_3", "companel1_4"};
  EXPECT_EQ(seen, (std::vector<Names>{modelOwn, modelOwn, modelOwn, second, second, third}));
}

}  // namespace

// The two physical crates are dropped from 150 above the hall floor, each
// with a sphere of radius 50 round its centre: they fall, bounce and come
// to rest on the floor with their centre 50 above it (within the resolver's
// push-out), reporting a floor collision every frame once at rest (the
// centre more than 30 above the contact). crate04 starts with its sphere 30
// into the east wall (x 1000) and is pushed out at once, never to come
// closer than the radius.
TEST_F(DemoObjects, ThePhysicalCratesLandAndRestAndTheWallCrateIsPushedOut) {
  RWObjectEntity* crates[] = {find("crate03"), find("crate04")};
  ASSERT_NE(crates[0], nullptr);
  ASSERT_NE(crates[1], nullptr);
  frames(1);
  EXPECT_LE(crates[1]->getPosition().x, 950.0f);
  frames(44);  // 1.5 s: long enough to land and settle
  for (int frame = 45; frame < 90; ++frame) {
    SCOPED_TRACE(frame);
    frames(1);
    for (RWObjectEntity* crate : crates) {
      SCOPED_TRACE(crate->getName().getAsChar());
      EXPECT_TRUE(crate->getbCollisionResult());
      EXPECT_GE(crate->getPosition().y, 49.9f);
      EXPECT_LE(crate->getPosition().y, 50.5f);
    }
    EXPECT_EQ(crates[0]->getPosition().x, -700.0f);
    EXPECT_EQ(crates[0]->getPosition().z, 300.0f);
    EXPECT_LE(crates[1]->getPosition().x, 950.0f);
    EXPECT_GT(crates[1]->getPosition().x, 900.0f);
    EXPECT_EQ(crates[1]->getPosition().z, -600.0f);
  }
}
