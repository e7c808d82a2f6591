// The level: instance management, initialisation, the frame's order with
// its queued zone changes, group passages and removals, look-ups, the
// collider filter and the depth-sorted alpha pass.
#include <gtest/gtest.h>

#include "Level.h"
#include "Zone.h"
#include "ZoneConnection.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::CallLog;
using doubles::ProbeEntity;
using doubles::ScriptedCamera;

// Each test runs against a fresh Level installed as the singleton. The helpers build zones and
// probes with plain new and hand them over, so no test deletes them itself. The log is a member of
// the fixture, and gtest runs TearDown before it destroys members, so probes that go down with the
// level can still write to it.
class LevelTest : public testing::Test {
 protected:
  void SetUp() override {
    m_level = new Level();
    // From here the level belongs to the singleton: m_level is only a borrowed pointer, and
    // TearDown frees the object through killInstance.
    Level::setInstance(m_level);
  }
  void TearDown() override { Level::killInstance(); }

  // A top-level zone (its own group parent), as the builder links it.
  Zone* topZone(const char* name) {
    Zone* zone = new Zone();
    zone->setName(name);
    zone->setGroupParentZone(zone);
    m_level->addZone(zone);
    return zone;
  }
  // A sub-zone is added to its parent, not to the level, and copies the parent's group parent
  // instead of taking the parent itself. At any depth it therefore shares the top zone's group:
  // alcove under hall gets hall. The parent must already have its own group parent set, as topZone
  // does before it returns.
  Zone* subZone(Zone* parent, const char* name) {
    Zone* zone = new Zone();
    zone->setName(name);
    parent->addZone(zone);
    zone->setParentZone(parent);
    zone->setGroupParentZone(parent->getGroupParentZone());
    return zone;
  }
  // Setting the zone also enters the probe in that zone's entity list. Lists are walked newest
  // first, so the order of place calls decides the order the log expectations see.
  ProbeEntity* place(Zone* zone, const char* name) {
    ProbeEntity* probe = new ProbeEntity(name, &m_log);
    probe->moving();
    probe->setZone(zone);
    return probe;
  }

  doubles::FrameTimer m_timer;
  CallLog m_log;
  Level* m_level = nullptr;
};

// A plain TEST without the fixture, because the first expectation needs a state in which no level
// exists yet.
TEST(LevelInstance, InstanceIsMadeOnDemandAndKilledOnce) {
  EXPECT_FALSE(Level::killInstance());
  Level* made = Level::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Level::instance(), made);
  Level* next = new Level();
  Level::setInstance(next);  // deletes the plain one
  EXPECT_EQ(Level::instance(), next);
  // Installing the current instance again must not delete it, or the singleton would point at
  // freed memory.
  Level::setInstance(next);  // itself: kept
  EXPECT_EQ(Level::instance(), next);
  EXPECT_TRUE(Level::killInstance());
  // Asked through existingInstance, since instance() would make a new level and hide the result of
  // the kill.
  EXPECT_EQ(Level::existingInstance(), nullptr);
}

TEST_F(LevelTest, NameIsLowerCasedAndBoundedTo31) {
  m_level->setName("DresKflr");
  EXPECT_EQ(m_level->getName(), "dreskflr");
  // The name has 32 characters, one over the limit. It is refused whole, not cut to 31, so the
  // earlier name still stands below.
  const std::string out = doubles::printed([&] { m_level->setName("a_level_name_of_thirty_two_char_"); });
  EXPECT_NE(out.find("longer than 31"), std::string::npos);
  EXPECT_EQ(m_level->getName(), "dreskflr");
}

TEST_F(LevelTest, InitializeOpensOnlyTheFirstGroupAndPassesHeightsDown) {
  // With no zone there is no first group to open, so initialisation reports failure. The same
  // level can still be initialised once zones have been added.
  EXPECT_FALSE(m_level->initialize());  // no zones

  Zone* hall = topZone("hall");       // first in the file: added first
  Zone* alcove = subZone(hall, "alcove");
  Zone* office = topZone("office");
  // Set on hall alone and before initialize, which is what carries the 250 down to alcove.
  hall->setCameraAbsoluteHeight(250.0f, true);
  ProbeEntity* global = new ProbeEntity("global", &m_log);
  global->setGlobal(true);
  global->setActive(false);
  m_level->addSceneEntity(global);
  ProbeEntity* sleeper = place(office, "sleeper");
  // Both probes start inactive so that the wake-up shows: initialize activates the global one,
  // while the sleeper stays inactive because its group is not opened.
  sleeper->setActive(false);

  EXPECT_TRUE(m_level->initialize());
  EXPECT_TRUE(hall->isOpen());
  EXPECT_TRUE(alcove->isOpen());
  EXPECT_FALSE(office->isOpen());
  EXPECT_TRUE(global->isActive());
  EXPECT_FALSE(sleeper->isActive());
  EXPECT_EQ(alcove->getCameraAbsoluteHeight(), 250.0f);
}

TEST_F(LevelTest, FrameOrderZoneMovesAfterEveryZoneThenRemovals) {
  Zone* hall = topZone("hall");
  Zone* alcove = subZone(hall, "alcove");
  ProbeEntity* walker = place(hall, "walker");
  ProbeEntity* other = place(hall, "other");
  ProbeEntity* doomed = place(alcove, "doomed");
  ProbeEntity* doomedToo = place(hall, "doomedtoo");
  ProbeEntity* global = new ProbeEntity("global", &m_log);
  global->moving()->setGlobal(true);
  m_level->addSceneEntity(global);

  walker->moveZone(alcove);
  // The refused second request leaves the first one standing: walker still ends the frame in
  // alcove.
  const std::string out = doubles::printed([&] { walker->moveZone(hall); });  // refused as a whole
  EXPECT_EQ(out, "Error..EntityList has been requested to add included object\n");
  other->moveZone(alcove);
  m_level->removeEntityFromGameDelayed(doomed);
  m_level->removeEntityFromGameDelayed(doomedToo);
  // Still in the old list during the frame.
  EXPECT_EQ(hall->getEntityList()->findSceneEntity(ZSizedString<24>("walker")), walker);

  m_level->evolve(m_timer.get());
  // Globals evolve first, then hall's own list from newest to oldest, then its sub-zone. Walker
  // and other appear once each, in hall's turn, although alcove evolves after hall: a move carried
  // out at once could have let them evolve again there.
  EXPECT_EQ(m_log.with("evolve "), (std::vector<std::string>{"global", "doomedtoo", "other", "walker", "doomed"}));
  EXPECT_EQ(walker->getZone(), alcove);
  EXPECT_EQ(other->getZone(), alcove);
  // Alcove held doomed, gains walker and other and loses doomed: 1 + 2 - 1 = 2. Hall held three,
  // of which two move out and one is removed, leaving 0.
  EXPECT_EQ(alcove->getEntityList()->getList().getNumItems(), 2);
  EXPECT_EQ(hall->getEntityList()->getList().getNumItems(), 0);
  // Removals walk the queue from its head: the one queued last goes first.
  EXPECT_EQ(m_log.with("destroy "), (std::vector<std::string>{"doomedtoo", "doomed"}));
  EXPECT_EQ(m_log.with("delete "), (std::vector<std::string>{"doomedtoo", "doomed"}));

  // The queues are empty afterwards.
  m_log.lines.clear();
  // The removed probes are already deleted, so an entry left in the queue would make this second
  // frame touch freed memory.
  m_level->evolve(m_timer.get());
  EXPECT_TRUE(m_log.with("destroy ").empty());
}

TEST_F(LevelTest, EvolvingSwitchAndCollisionPassOverEveryZone) {
  Zone* hall = topZone("hall");
  Zone* office = topZone("office");
  place(hall, "a");
  place(office, "b");
  // The switch stops only evolve: office's probe still collides below but is missing from the
  // evolve lines.
  office->setEvolving(false);
  m_level->evolveCollision(m_timer.get());
  m_level->evolve(m_timer.get());
  EXPECT_EQ(m_log.with("collide "), (std::vector<std::string>{"b", "a"}));  // newest zone first
  EXPECT_EQ(m_log.with("evolve "), (std::vector<std::string>{"a"}));
}

TEST_F(LevelTest, GlobalEntityIsFoundBeforeAZoneEntityOfTheSameName) {
  Zone* hall = topZone("hall");
  ProbeEntity* zoneOne = place(hall, "lamp");
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<24>("lamp")), zoneOne);
  ProbeEntity* global = new ProbeEntity("lamp");
  global->setGlobal(true);
  m_level->addSceneEntity(global);
  // Both lamps exist at this point, so the result depends purely on the search order: the level's
  // global list comes before the zones.
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<24>("lamp")), global);
  EXPECT_EQ(m_level->findSceneEntity(ZSizedString<24>("nothing")), nullptr);
  EXPECT_EQ(m_level->findZone(ZSizedString<32>("hall")), hall);
  // Zone names are compared with letter case, unlike the level's own name, which is lower-cased
  // when it is set.
  EXPECT_EQ(m_level->findZone(ZSizedString<32>("Hall")), nullptr);
}

// Without triggers: never an entity without a bounding volume, never one
// with bit 0x20000; with triggers both come back.
TEST_F(LevelTest, CollidersOfTheGlobalList) {
  auto global = [&](const char* name) {
    ProbeEntity* e = new ProbeEntity(name);
    e->setGlobal(true);
    m_level->addSceneEntity(e);
    return e;
  };
  ProbeEntity* mover = global("mover");
  // The mover has a volume of its own but is the entity the query is made for, so it is left out
  // of both results.
  mover->setBoundingVolume(new CollisionSphere(), false);
  global("solid")->setBoundingVolume(new CollisionSphere(), false);
  ProbeEntity* excluded = global("excluded");
  excluded->setBoundingVolume(new CollisionSphere(), false);
  excluded->setProperties(excluded->getProperties() | SceneEntity::PROPERTY_NOT_GATHERED);
  global("trigger")->setTriggerVolume(new CollisionSphere(), false);
  ProbeEntity* moved = global("moved");
  moved->setBoundingVolume(new CollisionSphere(), false);
  // An entity whose collision has already evolved is passed over, with or without triggers. The
  // same holds for npconly below.
  moved->setbCollisionEvolvedFlag(true);
  ProbeEntity* npcOnly = global("npconly");
  npcOnly->setBoundingVolume(new CollisionSphere(), false);
  npcOnly->setNPCOnlyCollision(true);
  global("bare");

  auto names = [](ZSList<SceneEntity*>& list) {
    std::vector<std::string> out;
    ZSListIterator<SceneEntity*> it(list);
    for (it.first(); !it.isDone(); it.next()) out.push_back(it.currentItem()->getName().getAsChar());
    return out;
  };
  ZSList<SceneEntity*> solids;
  m_level->getAllEntityColliders(solids, mover, false);
  EXPECT_EQ(names(solids), (std::vector<std::string>{"solid"}));
  ZSList<SceneEntity*> all;
  m_level->getAllEntityColliders(all, mover, true);
  // The names come back in the order the entities were added. Moved, npconly and bare are still
  // missing, so asking for triggers lifts only some of the exclusions.
  EXPECT_EQ(names(all), (std::vector<std::string>{"solid", "excluded", "trigger"}));
}

// ---- passage between zone groups ----

TEST_F(LevelTest, PassageIntoAnotherGroupSwitchesGroupsAtTheFramesEnd) {
  Zone* hall = topZone("hall");
  Zone* office = topZone("office");
  m_level->initialize();  // office was added last: hall is the first group
  ASSERT_TRUE(hall->isOpen());
  ASSERT_FALSE(office->isOpen());
  ProbeEntity* walker = place(hall, "walker");
  ProbeEntity* worker = place(office, "worker");
  // Put to sleep first, so that finding it active after the frame proves that opening office woke
  // it.
  worker->setActive(false);

  ZoneConnection portal;
  portal.setFromZone(hall);
  portal.setToZone(office);
  // The passage succeeds even though it prints an error line. Capturing the output lets the test
  // pin that exact text.
  const std::string out = doubles::printed([&] { EXPECT_TRUE(portal.goThrough(*walker)); });
  EXPECT_EQ(out, "Error : ZoneConnection - we have not coded the unload old/load new zone group yet!\n");
  EXPECT_TRUE(hall->isOpen());  // nothing changes during the frame
  EXPECT_EQ(walker->getZone(), hall);

  m_level->evolve(m_timer.get());
  EXPECT_FALSE(hall->isOpen());
  EXPECT_TRUE(office->isOpen());
  EXPECT_EQ(walker->getZone(), office);
  EXPECT_TRUE(walker->isActive());
  EXPECT_TRUE(worker->isActive());
  // Walker is deactivated exactly once during the switch, yet ends the frame active and in office.
  // Worker was never deactivated through the switch and so has no line.
  EXPECT_EQ(m_log.with("deactivate "), (std::vector<std::string>{"walker"}));
}

// ---- the alpha pass ----

class AlphaPass : public LevelTest {
 protected:
  ProbeEntity* translucent(Zone* zone, const char* name, const ZVec3& at) {
    ProbeEntity* probe = place(zone, name);
    probe->setTranslucent(true);
    probe->setPosition(at);
    return probe;
  }
};

// Depths along the default camera's forward axis: 50, 10 and 30 queued in
// that order with the player's entry among them give the player, then 50,
// 30, 10.
TEST_F(AlphaPass, PlayerFirstThenDeepestToNearest) {
  ScriptedCamera camera;
  camera.place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(1.0f, 0.0f, 0.0f));
  Zone* hall = topZone("hall");
  // The zone list draws newest first, so place them in reverse.
  translucent(hall, "d30", ZVec3(30.0f, 5.0f, 0.0f));
  // At depth 20 the player would fall between d30 and d10 if it were sorted. Its name is what
  // brings it to the front.
  translucent(hall, "torvo", ZVec3(20.0f, 0.0f, 0.0f));
  // Only the distance along the forward axis counts: the offset of 9 to the side leaves this depth
  // at 10.
  translucent(hall, "d10", ZVec3(10.0f, 0.0f, 9.0f));
  translucent(hall, "d50", ZVec3(50.0f, -3.0f, 0.0f));
  m_level->tempRender();
  EXPECT_EQ(m_log.with("alpha "), (std::vector<std::string>{"torvo", "d50", "d30", "d10"}));
  EXPECT_TRUE(m_level->getAlphaRenderList().isEmpty());

  // A frame without a translucent entity does nothing.
  m_log.lines.clear();
  // With the zone's rendering off nothing is drawn or queued, so the pass meets an empty list and
  // the log stays empty.
  hall->setRendering(false);
  m_level->tempRender();
  EXPECT_TRUE(m_log.lines.empty());
}

TEST_F(AlphaPass, EqualDepthsKeepQueueOrderAndOnlyOnePlayerEntryIsHeldOut) {
  ScriptedCamera camera;
  camera.place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  ProbeEntity first("first", &m_log);
  ProbeEntity second("second", &m_log);
  ProbeEntity playerA("torvo", &m_log);
  ProbeEntity playerB("torvo", &m_log);
  ProbeEntity deep("deep", &m_log);
  first.setPosition(ZVec3(0.0f, 0.0f, 40.0f));
  // Moved 7 to the side but still at depth 40, the same as first, so only their queue order can
  // separate the two.
  second.setPosition(ZVec3(7.0f, 0.0f, 40.0f));
  playerA.setPosition(ZVec3(0.0f, 0.0f, 5.0f));
  playerB.setPosition(ZVec3(0.0f, 0.0f, 90.0f));
  deep.setPosition(ZVec3(0.0f, 0.0f, 70.0f));
  for (ProbeEntity* e : {&first, &second, &playerA, &deep, &playerB}) e->setTranslucent(true);
  for (ProbeEntity* e : {&first, &second, &playerA, &deep, &playerB}) m_level->addEntityToAlphaList(e);
  m_level->renderAlphaList();
  // The tail holds the oldest entry: playerA is the torvo entry nearest the
  // tail and is held out; playerB (depth 90) is sorted with the others.
  std::vector<std::string> order = m_log.with("alpha ");
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(order.size(), 5u);
  // After the held-out playerA at depth 5 the rest go by depth: playerB 90, deep 70, then first
  // and second at 40 in the order they were queued.
  EXPECT_EQ(order[0], "torvo");
  EXPECT_EQ(order[1], "torvo");
  EXPECT_EQ(order[2], "deep");
  EXPECT_EQ(order[3], "first");
  EXPECT_EQ(order[4], "second");
}

TEST_F(AlphaPass, WithoutACameraEveryDepthIsZeroAndQueueOrderStands) {
  // The test rests on there being no default camera, so it stops here if one is set.
  ASSERT_EQ(SorbelCameraManager::instance()->getpDefaultCamera(), nullptr);
  ProbeEntity a("a", &m_log), b("b", &m_log), c("c", &m_log);
  // With a camera looking along z, c would be the deepest and be drawn first. Its last place below
  // shows that position plays no part here.
  c.setPosition(ZVec3(0.0f, 0.0f, 500.0f));
  for (ProbeEntity* e : {&a, &b, &c}) {
    e->setTranslucent(true);
    m_level->addEntityToAlphaList(e);
  }
  ZDListIterator<AlphaListNode*> it(m_level->getAlphaRenderList());
  // The depth is stored in the entry when it is queued, so it can be checked before the list is
  // rendered.
  for (it.first(); !it.isDone(); it.next()) EXPECT_EQ(it.currentItem()->m_ZDepth, 0.0f);
  m_level->renderAlphaList();
  EXPECT_EQ(m_log.with("alpha "), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AlphaPass, EntriesLeftQueuedAreFreedWithTheLevel) {
  ProbeEntity* a = new ProbeEntity("a", &m_log);
  a->setGlobal(true);
  m_level->addSceneEntity(a);
  m_level->addEntityToAlphaList(a);
  // Queuing does not look for duplicates: the same entity gets a second entry, and both must be
  // freed.
  m_level->addEntityToAlphaList(a);
  EXPECT_EQ(m_level->getAlphaRenderList().getNumItems(), 2);
  // TearDown kills the level; the sanitizer build reports a leak otherwise.
}

}  // namespace
