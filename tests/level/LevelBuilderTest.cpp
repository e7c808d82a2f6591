// The level builder: nesting of zone sections, placing entities, lights and
// geometry, portals resolved by name at the end of the pass, and the
// factories that make the level's objects.
#include <gtest/gtest.h>

#include "AIObjectEntity.h"
#include "CollisionOctree.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "QuimblesLevel.h"
#include "QuimblesLevelBuilder.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "SceneGeometry.h"
#include "SentryEntity.h"
#include "SoundAmbientEntity.h"
#include "SoundEntity.h"
#include "SpawnPointEntity.h"
#include "TriggerEntity.h"
#include "UndefinedEntity.h"
#include "WayPointEntity.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::ProbeEntity;

// A fresh Level is the global instance for each test, and the builder works on it directly with no
// loader in between. The builder keeps a stack of open zones: open() pushes one, endZone() pops
// it, and whatever is added goes to the innermost zone. Portal targets stay as names until
// endLevel().
class LevelBuilderTest : public testing::Test {
 protected:
  void SetUp() override {
    m_level = new Level();
    Level::setInstance(m_level);
    m_builder.setLevel(m_level);
  }
  // No delete stands here: the level made in SetUp ends through killInstance(), so a test must not
  // delete it or what its zones have taken in.
  void TearDown() override { Level::killInstance(); }

  // Leaves the zone open, so a second call without endZone() between nests the new zone in the
  // first.
  Zone* open(const char* name) {
    Zone* zone = m_factory.newZone();
    zone->setName(name);
    EXPECT_TRUE(m_builder.addZone(zone));
    return zone;
  }
  // The result of addConnection() is not checked here, because whether the target exists only
  // shows at endLevel(). The portal's from zone is the one open at the call.
  ZoneConnection* portal(const char* to) {
    ZoneConnection* connection = m_factory.newZoneConnection();
    m_builder.addConnection(connection, ZSizedString<32>(to));
    return connection;
  }

  QuimblesLevelLoaderComponentFactory m_factory;
  LevelBuilder m_builder;
  Level* m_level = nullptr;
};

TEST_F(LevelBuilderTest, NestingAContainsBContainsC) {
  Zone* a = open("a");
  Zone* b = open("b");
  Zone* c = open("c");
  EXPECT_EQ(m_builder.getCurrentZone(), c);
  EXPECT_TRUE(m_builder.endZone());
  EXPECT_TRUE(m_builder.endZone());
  EXPECT_TRUE(m_builder.endZone());
  EXPECT_FALSE(m_builder.endZone());  // nothing open
  EXPECT_EQ(c->getParentZone(), b);
  EXPECT_EQ(b->getParentZone(), a);
  EXPECT_EQ(a->getParentZone(), nullptr);
  for (Zone* z : {a, b, c}) EXPECT_EQ(z->getGroupParentZone(), a);
  // Only "a" is in the level's own list; "b" and "c" hang below it, yet findZone() reaches "c" two
  // levels down.
  EXPECT_EQ(m_level->getZoneList().getNumItems(), 1);
  EXPECT_EQ(m_level->findZone(ZSizedString<32>("c")), c);

  // Two top-level zones in a row are each their own group parent.
  Zone* d = open("d");
  m_builder.endZone();
  Zone* e = open("e");
  m_builder.endZone();
  EXPECT_EQ(d->getGroupParentZone(), d);
  EXPECT_EQ(e->getGroupParentZone(), e);
  // Counts "a", "d" and "e"; the nested zones add nothing.
  EXPECT_EQ(m_level->getZoneList().getNumItems(), 3);
}

TEST_F(LevelBuilderTest, EntitiesLightsAndGlobalsAreFiledWhereTheyBelong) {
  Zone* hall = open("hall");
  ProbeEntity* light = new ProbeEntity("lamp");
  light->setType(SceneEntity::ENTITY_LIGHT);
  EXPECT_TRUE(m_builder.addSceneEntity(light));
  EXPECT_EQ(hall->getEntityList()->findSceneEntity(ZSizedString<24>("lamp")), light);
  // A light is filed twice, in its zone's list and in the level's light registry.
  EXPECT_EQ(m_level->getLightRegistry()->findSceneEntity(ZSizedString<24>("lamp")), light);

  ProbeEntity* global = new ProbeEntity("sky");
  global->setGlobal(true);
  EXPECT_TRUE(m_builder.addSceneEntity(global));
  // A global entity still remembers the zone it was read in, though only the level's list holds
  // it.
  EXPECT_EQ(global->getZone(), hall);
  EXPECT_EQ(hall->getEntityList()->findSceneEntity(ZSizedString<24>("sky")), nullptr);
  EXPECT_EQ(m_level->getEntityList()->findSceneEntity(ZSizedString<24>("sky")), global);

  SceneGeometry* geometry = m_factory.newSceneGeometry();
  EXPECT_TRUE(m_builder.addSceneGeometry(geometry));
  EXPECT_EQ(hall->getSceneGeometryContainer().getList().getNumItems(), 1);
  CollisionOctree* octree = new CollisionOctree();
  EXPECT_TRUE(m_builder.addCollisionOctree(octree));
  EXPECT_EQ(hall->getCollisionOctree(), octree);
  m_builder.endZone();

  // With no zone open nothing is placed; the caller keeps the objects.
  ProbeEntity stray("stray");
  // Starts as true so that the false below can only come from the call.
  bool placed = true;
  const std::string out = doubles::printed([&] { placed = m_builder.addSceneEntity(&stray); });
  EXPECT_FALSE(placed);
  EXPECT_EQ(out, "Global Entity List no longer supported.\n");
  EXPECT_EQ(stray.getZone(), nullptr);
  SceneGeometry loose;
  EXPECT_FALSE(m_builder.addSceneGeometry(&loose));
  EXPECT_FALSE(m_builder.addCollisionOctree(nullptr));
}

TEST_F(LevelBuilderTest, WithoutALevelNothingIsAdded) {
  LevelBuilder builder;
  Zone zone;
  ProbeEntity entity("e");
  EXPECT_FALSE(builder.addZone(&zone));
  EXPECT_FALSE(builder.endZone());
  EXPECT_FALSE(builder.addSceneEntity(&entity));
  builder.setLevelName(ZSizedString<32>("nowhere"));
  // With no portals pending there is nothing to fail, so the end succeeds even without a level.
  EXPECT_TRUE(builder.endLevel());
}

TEST_F(LevelBuilderTest, PortalsAreResolvedAtTheEndAndEveryMissingTargetFailsTheResult) {
  open("hall");
  ZoneConnection* p1 = portal("office");  // defined later in the file
  ZoneConnection* p2 = portal("cellar");  // never defined
  ZoneConnection* p3 = portal("alcove");
  open("alcove");
  m_builder.endZone();
  m_builder.endZone();
  open("office");
  m_builder.endZone();
  EXPECT_EQ(p1->getFromZone(), m_level->findZone(ZSizedString<32>("hall")));
  // Nothing is resolved early, not even "office" and "alcove", which exist by now.
  EXPECT_EQ(m_builder.getNumPendingConnections(), 3);

  // "cellar" alone makes the result false. The pass does not stop there: p3, queued after it,
  // still gets its zone, and the queue is emptied.
  EXPECT_FALSE(m_builder.endLevel());
  EXPECT_EQ(m_builder.getNumPendingConnections(), 0);
  EXPECT_EQ(p1->getToZone(), m_level->findZone(ZSizedString<32>("office")));
  EXPECT_EQ(p2->getToZone(), nullptr);
  EXPECT_EQ(p3->getToZone(), m_level->findZone(ZSizedString<32>("alcove")));
}

TEST_F(LevelBuilderTest, EmptyTargetAndPortalsOutsideAZone) {
  ZoneConnection* outside = m_factory.newZoneConnection();
  // False here means that no zone took the portal, not that it was dropped: it is queued all the
  // same. It must therefore live until endLevel(), and the caller deletes it afterwards.
  EXPECT_FALSE(m_builder.addConnection(outside, ZSizedString<32>("hall")));  // still resolved
  open("hall");
  ZoneConnection* empty = portal("");
  m_builder.endZone();
  // The empty target is what fails; the portal to "hall" resolves.
  EXPECT_FALSE(m_builder.endLevel());
  EXPECT_EQ(empty->getToZone(), nullptr);
  EXPECT_EQ(outside->getToZone(), m_level->findZone(ZSizedString<32>("hall")));
  delete outside;

  open("cellar");
  ZoneConnection* far = m_factory.newZoneConnection();
  // The name has 32 characters, one over the limit, and needs the wider string type to arrive
  // uncut. Unlike the portal outside a zone, this one is not queued, so it can be deleted at once.
  std::string out = doubles::printed(
      [&] { EXPECT_FALSE(m_builder.addConnection(far, ZSizedString<40>("a_zone_name_of_thirty_two_chars_"))); });
  EXPECT_NE(out.find("longer than 31"), std::string::npos);
  EXPECT_EQ(m_builder.getNumPendingConnections(), 0);
  delete far;
  m_builder.endZone();
}

TEST_F(LevelBuilderTest, SixtyFifthOpenZoneIsRefused) {
  std::vector<Zone*> zones;
  for (int i = 0; i < LevelBuilder::kMaxOpenZones; ++i) zones.push_back(open(("z" + std::to_string(i)).c_str()));
  // The refused zone stays with the caller, hence the delete below.
  Zone* extra = new Zone();
  bool opened = true;
  const std::string out = doubles::printed([&] { opened = m_builder.addZone(extra); });
  EXPECT_FALSE(opened);
  EXPECT_NE(out.find("64"), std::string::npos);
  delete extra;
  // Exactly 64 closes succeed, so the refused zone took no place on the stack.
  for (int i = 0; i < LevelBuilder::kMaxOpenZones; ++i) EXPECT_TRUE(m_builder.endZone());
  // The group parent is the outermost zone, here 63 levels up, not the direct parent.
  EXPECT_EQ(zones[63]->getGroupParentZone(), zones[0]);
}

TEST_F(LevelBuilderTest, LevelNameGoesToTheLevelLowerCased) {
  m_builder.setLevelName(ZSizedString<32>("DRESKFLR"));
  EXPECT_EQ(m_level->getName(), "dreskflr");
}

TEST(ComponentFactory, EngineFactoryCannotMakeALevelTheGamesCan) {
  LevelLoaderComponentFactory engine;
  EXPECT_EQ(engine.newLevel(1), nullptr);
  EXPECT_EQ(engine.newLevelBuilder(), nullptr);

  QuimblesLevelLoaderComponentFactory game;
  // Calls through the base reference show that the game's versions are reached by virtual
  // dispatch, which is how code knowing only the engine's factory gets them.
  const LevelLoaderComponentFactory& factory = game;
  Level* level = factory.newLevel(1);
  LevelBuilder* builder = factory.newLevelBuilder();
  EXPECT_NE(dynamic_cast<QuimblesLevel*>(level), nullptr);
  EXPECT_NE(dynamic_cast<QuimblesLevelBuilder*>(builder), nullptr);
  delete builder;
  delete level;

  Zone* a = factory.newZone();
  Zone* b = factory.newZone();
  EXPECT_NE(a, b);
  delete a;
  delete b;
  SceneEntity* kinds[] = {factory.newUndefinedEntity(), factory.newSentryEntity(),    factory.newSoundEntity(),
                          factory.newSpawnPointEntity(), factory.newTriggerEntity(), factory.newWayPointEntity(),
                          factory.newAIObjectEntity(),   factory.newSoundAmbientEntity()};
  // All eight kinds must leave the factory with the same starting properties. The ASSERT ends the
  // test on a null before the next line would dereference it.
  for (SceneEntity* kind : kinds) {
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->getProperties(), 0x18u);
    delete kind;
  }
}

}  // namespace
