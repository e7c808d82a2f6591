// The demo level end to end through the headless level harness: its
// package read, the game's loader and factory loading dreskflr.lvl and
// .lv2 (there is no .lv3) and the level initialised. The printed trace of
// the passes is compared with tests/level/golden/dreskflr-load.txt, whose
// lines follow from the loader's print rules applied to the demo files
// (banners without a line break, names and resource names on their own
// line, the collision reader's "Read Collision Sphere" and "End Depth").
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "AIObjectEntity.h"
#include "CollisionBoxOriented.h"
#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "DoorTriggerEntity.h"
#include "HUDManager.h"
#include "Level.h"
#include "ObjectEntity.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWObjectEntity.h"
#include "RWPathSplineEntity.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RwLightEntity.h"
#include "SoundAmbientEntity.h"
#include "SpawnPointEntity.h"
#include "TriggerEntity.h"
#include "WayPointEntity.h"
#include "ZInputManager.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "rwworld.h"
#include "support/LevelHarness.h"

namespace {

std::string goldenText(const char* name) {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind('/')) + "/golden/" + name;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> names(const EntityList& list) {
  std::vector<std::string> out;
  for (ZSListIterator<SceneEntity*> it(list.getList()); !it.isDone(); it.next())
    out.push_back(it.currentItem()->getName().getAsChar());
  return out;
}

int count(const std::vector<std::string>& all, const std::string& name) {
  int n = 0;
  for (const std::string& s : all) n += s == name;
  return n;
}

class LoadedDemoLevel : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_trace = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    m_level = m_harness->level();
    m_hall = m_level->findZone(ZSizedString<32>("hall"));
    m_alcove = m_level->findZone(ZSizedString<32>("alcove"));
    m_office = m_level->findZone(ZSizedString<32>("office"));
    ASSERT_NE(m_hall, nullptr);
    ASSERT_NE(m_alcove, nullptr);
    ASSERT_NE(m_office, nullptr);
  }
  void TearDown() override { m_harness.reset(); }

  SceneEntity* find(const char* name) { return m_level->findSceneEntity(ZSizedString<32>(name)); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  std::string m_trace;
  Level* m_level = nullptr;
  Zone* m_hall = nullptr;
  Zone* m_alcove = nullptr;
  Zone* m_office = nullptr;
};

// The three passes print their trace as one block of what the session's
// start printed (the package's read before it, the level's start after).
TEST_F(LoadedDemoLevel, ThePassesPrintTheirTrace) {
  const std::string golden = goldenText("dreskflr-load.txt");
  // Without the loading screen's echo of each step.
  std::string printed;
  for (size_t at = 0; at < m_trace.size();) {
    size_t end = m_trace.find('\n', at);
    end = end == std::string::npos ? m_trace.size() : end + 1;
    const std::string line = m_trace.substr(at, end - at);
    if (line.rfind("==============INFO: Loading screen echo = ", 0) != 0) printed += line;
    at = end;
  }
  EXPECT_NE(printed.find(golden), std::string::npos) << printed;
}

TEST_F(LoadedDemoLevel, ZonesNestAndTheirPortalsAreResolved) {
  EXPECT_STREQ(m_level->getName().getAsChar(), "dreskflr");
  EXPECT_EQ(m_level->getZoneList().getNumItems(), 2);
  EXPECT_EQ(m_alcove->getParentZone(), m_hall);
  EXPECT_EQ(m_alcove->getGroupParentZone(), m_hall);
  EXPECT_EQ(m_hall->getParentZone(), nullptr);
  EXPECT_EQ(m_office->getGroupParentZone(), m_office);
  EXPECT_EQ(m_hall->getSubZoneList().getNumItems(), 2);
  Zone* storeroom = m_level->findZone(ZSizedString<32>("storeroom"));
  ASSERT_NE(storeroom, nullptr);
  EXPECT_EQ(storeroom->getParentZone(), m_hall);
  EXPECT_EQ(storeroom->getGroupParentZone(), m_hall);
  // Every portal leads where its TO said (names matched in lower case).
  auto targets = [](Zone* zone) {
    std::vector<std::string> out;
    for (ZSListIterator<ZoneConnection*> it(*zone->getConnectionList()); !it.isDone(); it.next()) {
      EXPECT_EQ(it.currentItem()->getFromZone(), zone);
      Zone* to = it.currentItem()->getToZone();
      out.push_back(to ? to->getName().getAsChar() : "(none)");
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(targets(m_hall), (std::vector<std::string>{"alcove", "office", "storeroom"}));
  EXPECT_EQ(targets(storeroom), (std::vector<std::string>{"hall"}));
  EXPECT_EQ(targets(m_alcove), (std::vector<std::string>{"hall"}));
  EXPECT_EQ(targets(m_office), (std::vector<std::string>{"hall"}));
  // ABSOLUTEHEIGHT of the second pass replaced the first's.
  EXPECT_EQ(m_hall->getCameraAbsoluteHeight(), 420.0f);
}

TEST_F(LoadedDemoLevel, EachRecordIsItsGameClass) {
  struct Case {
    const char* name;
    const std::type_info& kind;
  };
  const Case cases[] = {
      {"torvo", typeid(QuimblesPlayerCharacterActorEntity)}, {"quimble01", typeid(RWCharacterActorEntity)},
      {"nubo", typeid(RWCharacterActorEntity)},   {"door_alcove", typeid(DoorTriggerEntity)},
      {"crate01", typeid(RWObjectEntity)},        {"lamp01", typeid(RWObjectEntity)},
      {"kjq_block", typeid(ObjectEntity)},        {"watcher", typeid(AIObjectEntity)},
      {"trig_ramp", typeid(TriggerEntity)},       {"door_office", typeid(DoorTriggerEntity)},
      {"zip_start", typeid(WayPointEntity)},      {"start01", typeid(SpawnPointEntity)},
      {"patrol01", typeid(RWPathSplineEntity)},   {"ledge01", typeid(RWPathSplineEntity)},
      {"hall_ambient", typeid(RwLightEntity)},    {"shadow_light", typeid(RwLightEntity)},
      {"hum", typeid(SoundEntity)},               {"rain", typeid(SoundAmbientEntity)},
      {"crate02", typeid(RWObjectEntity)},        {"kj", typeid(ObjectEntity)},
      {"uentity0", typeid(WayPointEntity)},       {"uentity1", typeid(WayPointEntity)},
  };
  for (const Case& c : cases) {
    SceneEntity* entity = find(c.name);
    ASSERT_NE(entity, nullptr) << c.name;
    EXPECT_EQ(typeid(*entity), c.kind) << c.name;
  }
  EXPECT_EQ(find("torvo")->getType(), SceneEntity::ENTITY_CHARACTER);
  EXPECT_EQ(find("shadow_light")->getType(), SceneEntity::ENTITY_LIGHT);
  EXPECT_EQ(static_cast<LightEntity*>(find("shadow_light"))->geteType(), LightEntity::eDirectional);
  EXPECT_EQ(static_cast<LightEntity*>(find("hall_lamp"))->getRadius(), 600.0f);
  EXPECT_STREQ(static_cast<ObjectEntity*>(find("crate01"))->getResourceReference().getAsChar(), "crate");
  EXPECT_EQ(static_cast<SoundEntity*>(find("hum"))->getVolume(), 100);  // the first pass's, kept
  auto* spawn = static_cast<SpawnPointEntity*>(find("start01"));
  EXPECT_TRUE(spawn->isForPlayerUse() && spawn->isStart() && spawn->isReSpawn() && !spawn->isForNPCUse());
  EXPECT_EQ(static_cast<DoorTriggerEntity*>(find("door_office"))->getControlPoint(1).x, 1200.0f);
  // TRANSFORM: the fourth row is the position, the rotation keeps the rest.
  SceneEntity* lamp = find("lamp01");
  EXPECT_EQ(lamp->getPosition(), ZVec3(300.0f, 0.0f, -500.0f));
  EXPECT_EQ(lamp->getRotation().getSideVec(), ZVec3(0.0f, 0.0f, -1.0f));
}

TEST_F(LoadedDemoLevel, EntitiesLandInTheirZonesByPass) {
  const std::vector<std::string> hall = names(*m_hall->getEntityList());
  const std::vector<std::string> office = names(*m_office->getEntityList());
  const std::vector<std::string> alcove = names(*m_alcove->getEntityList());
  // The repeated SOUND of the second pass was dropped.
  EXPECT_EQ(count(hall, "hum"), 1);
  EXPECT_EQ(count(hall, "crate02"), 1);
  EXPECT_EQ(count(hall, "uentity0"), 1);
  EXPECT_EQ(count(alcove, "crate_alcove"), 1);
  EXPECT_EQ(count(office, "crate_office"), 1);
  EXPECT_EQ(count(office, "uentity1"), 1);  // the numbering goes on in the second pass
  // A global entity is in the level's lists, not its zone's.
  EXPECT_EQ(count(hall, "rain"), 0);
  EXPECT_EQ(count(names(*m_level->getEntityList()), "rain"), 1);
  EXPECT_EQ(find("rain")->getZone(), m_hall);
  // Objects carry bit 0x1000 by pass, whatever PROPERTIES said.
  EXPECT_EQ(find("crate01")->getProperties() & 0x1000u, 0u);
  EXPECT_EQ(find("kjq_block")->getProperties() & 0x1000u, 0u);
  EXPECT_NE(find("crate02")->getProperties() & 0x1000u, 0u);
  EXPECT_NE(find("kj")->getProperties() & 0x1000u, 0u);
  EXPECT_TRUE(find("kjq_block")->isNPCOnlyCollision());
  EXPECT_FALSE(find("kj")->isNPCOnlyCollision());
  EXPECT_FALSE(find("kjq_block")->isRenderable());
  EXPECT_TRUE(find("crate01")->isRenderable());
  // Lights are registered with the level, the office's too.
  EXPECT_EQ(m_level->getLightRegistry()->getList().getNumItems(), 5);
}

TEST_F(LoadedDemoLevel, PathsAndInlineCollisionAreBuilt) {
  auto* patrol = static_cast<RWPathSplineEntity*>(find("patrol01"));
  EXPECT_EQ(patrol->getPointCount(), 6);
  EXPECT_NE(patrol->getSpline(), nullptr);
  auto* loop = static_cast<RWPathSplineEntity*>(find("loop01"));
  EXPECT_EQ(loop->getPathType(), PathEntity::ePathClosed);
  EXPECT_EQ(loop->getPointCount(), 5);
  SceneEntity* ledge = find("ledge01");
  EXPECT_EQ(ledge->getType(), SceneEntity::ENTITY_LEDGE);
  ASSERT_NE(dynamic_cast<CollisionBoxOriented*>(ledge->getBoundingVolume()), nullptr);
  // The trigger's inline sphere with its triangle over the block's vertices.
  auto* sphere = dynamic_cast<CollisionSphere*>(find("trig_ramp")->getBoundingVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 150.0f);
  ASSERT_NE(sphere->getPrimitiveList(), nullptr);
  EXPECT_EQ(sphere->getPrimitiveList()->getNumItems(), 1);
  ASSERT_NE(sphere->getAdoptedVertexArray(), nullptr);
  EXPECT_EQ(sphere->getAdoptedVertexArray()->size(), 3);
}

TEST_F(LoadedDemoLevel, TheHallsGroupIsOpenWithItsWorldAndOctree) {
  EXPECT_TRUE(m_hall->isOpen());
  EXPECT_TRUE(m_alcove->isOpen());
  EXPECT_FALSE(m_office->isOpen());
  ASSERT_NE(m_hall->getCollisionOctree(), nullptr);
  EXPECT_NE(m_hall->getCollisionOctree()->getVertexArray(), nullptr);
  EXPECT_EQ(m_alcove->getCollisionOctree(), m_hall->getCollisionOctree());
  // The storeroom opens with the hall's group, on an octree of its own.
  Zone* storeroom = m_level->findZone(ZSizedString<32>("storeroom"));
  ASSERT_NE(storeroom, nullptr);
  EXPECT_TRUE(storeroom->isOpen());
  ASSERT_NE(storeroom->getCollisionOctree(), nullptr);
  EXPECT_NE(storeroom->getCollisionOctree(), m_hall->getCollisionOctree());
  EXPECT_NE(storeroom->getCollisionOctree()->getVertexArray(), nullptr);
  EXPECT_EQ(m_office->getCollisionOctree()->getVertexArray(), nullptr);
  RpWorld* world = RWWrapper::instance()->getRWScene(0)->getWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(RpWorldGetNumWorldSectors(world), 2);  // dreskflr_z1's
  EXPECT_TRUE(find("crate01")->isActive());
}

TEST_F(LoadedDemoLevel, FramesRunInTheGamesOrder) {
  m_harness->runFrames(3);
  std::vector<eFrameStep> expected;
  for (int i = 0; i < kInGameFrameSteps; ++i) {
    switch (kInGameFrame[i]) {
      // Every step but those whose condition does not hold in the third
      // frame of play: no pause, no speech box, no end, fading in.
      case eFrameStep::StoreFrameRate:
      case eFrameStep::InputUpdate:
      case eFrameStep::PauseChecks:
      case eFrameStep::DebugMenuStep:
      case eFrameStep::HUDUpdate:  // with the application's HUD only
        if (kInGameFrame[i] != eFrameStep::HUDUpdate || HUDManager::existingInstance()) expected.push_back(kInGameFrame[i]);
        break;
      case eFrameStep::LevelResetUpdated:
      case eFrameStep::DoFade:  // the level fades in for its first frames
      case eFrameStep::LevelEvolveCollision:
      case eFrameStep::AIEvolve:
      case eFrameStep::CameraUpdate:
      case eFrameStep::LevelEvolve:
      case eFrameStep::BeginRenderUpdate:
      case eFrameStep::RenderEntireWorld:
      case eFrameStep::LevelTempRender:
      case eFrameStep::EndRenderUpdate:
      case eFrameStep::ParallelRender:
      case eFrameStep::Render2d:
      case eFrameStep::DoRender:
      case eFrameStep::GameSoundFrame:
      case eFrameStep::ClockTick:
        expected.push_back(kInGameFrame[i]);
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(m_harness->lastFrameSteps(), expected);
  // Three frames at 30 a second on the virtual clock.
  EXPECT_NEAR(m_harness->timer().getSeconds(), 0.1f, 0.02f);
}

}  // namespace
