// Zones: the octree fall-back, the per-zone switches, camera heights, the
// order of opening and closing, look-ups and the collider gathering.
#include <gtest/gtest.h>

#include "CollisionOctree.h"
#include "Level.h"
#include "SceneGeometry.h"
#include "Zone.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::CallLog;
using doubles::ProbeEntity;

// The zones in the tests are mostly locals with their sub-zones handed to them, so they are gone
// by the time TearDown kills the level.
class ZoneTest : public testing::Test {
 protected:
  // Opening a zone loads its octree, which asks the level for its name.
  void TearDown() override { Level::killInstance(); }
  // A new entity filed in the zone (the zone owns it).
  ProbeEntity* place(Zone& zone, const char* name) {
    // The probe writes its calls to the shared log; entities made without the log, such as the
    // control ones below, leave no lines there.
    ProbeEntity* probe = new ProbeEntity(name, &m_log);
    probe->moving();
    probe->setZone(&zone);
    return probe;
  }
  // Links `child` under `parent` as the builder does.
  static void nest(Zone& parent, Zone* child, Zone* group) {
    // Three links are needed: the list is for walks down the tree, the parent for look-ups going
    // up, and the group parent for opening and closing. The group stays the topmost zone even for
    // a zone two levels down.
    parent.addZone(child);
    child->setParentZone(&parent);
    child->setGroupParentZone(group);
  }

  doubles::FrameTimer m_timer;
  CallLog m_log;
};

// The search goes up and stops at the first octree. With one on top only, inner passes middle and
// gets top's; once middle has its own, inner gets that, while top's answer does not change.
TEST_F(ZoneTest, OctreeComesFromTheNearestZoneThatHasOne) {
  Zone top;
  Zone* middle = new Zone();
  Zone* inner = new Zone();
  nest(top, middle, &top);
  nest(*middle, inner, &top);
  EXPECT_EQ(inner->getCollisionOctree(), nullptr);
  CollisionOctree* octree = new CollisionOctree();
  top.setCollisionOctree(octree);
  EXPECT_EQ(inner->getCollisionOctree(), octree);
  CollisionOctree* own = new CollisionOctree();
  middle->setCollisionOctree(own);
  EXPECT_EQ(inner->getCollisionOctree(), own);
  EXPECT_EQ(top.getCollisionOctree(), octree);
}

TEST_F(ZoneTest, SwitchedOffZoneStopsItsSubtreeButNotCollisionOrReset) {
  Zone top;
  Zone* off = new Zone();
  Zone* below = new Zone();
  nest(top, off, &top);
  nest(*off, below, &top);
  place(top, "top");
  ProbeEntity* a = place(*off, "off");
  ProbeEntity* b = place(*below, "below");
  // Only this zone is switched off. The one below keeps its switches on and is still silent,
  // because the walk for evolving and rendering does not go past a zone that is off.
  off->setEvolving(false);
  off->setRendering(false);

  top.evolveCollision(m_timer.get());
  top.evolve(m_timer.get());
  top.render();
  // Collision reaches all three zones, and a zone's own entities come before those of its
  // sub-zones.
  EXPECT_EQ(m_log.with("collide "), (std::vector<std::string>{"top", "off", "below"}));
  EXPECT_EQ(m_log.with("evolve "), (std::vector<std::string>{"top"}));
  EXPECT_EQ(m_log.with("render "), (std::vector<std::string>{"top"}));

  // One flag of each kind is set, on entities in and under the switched-off zone, to show that the
  // reset clears both kinds and goes through the whole subtree.
  a->setbUpdatedFlag(true);
  b->setbCollisionEvolvedFlag(true);
  top.resetUpdated(m_timer.get());
  EXPECT_FALSE(a->getbUpdatedFlag());
  EXPECT_FALSE(b->getbCollisionEvolvedFlag());
}

TEST_F(ZoneTest, FailedCollisionPassOfAListSkipsTheSubZones) {
  Zone top;
  Zone* below = new Zone();
  nest(top, below, &top);
  // The entity is still asked, so "top" is in the log. Its false answer makes the zone return
  // false before the sub-zone gets its turn.
  place(top, "top")->setCollisionAnswer(false);
  place(*below, "below");
  EXPECT_FALSE(top.evolveCollision(m_timer.get()));
  EXPECT_EQ(m_log.with("collide "), (std::vector<std::string>{"top"}));
}

// -100000 means "not set": a zone takes the values of the nearest zone
// above that has its own.
TEST_F(ZoneTest, CameraHeightsArePassedDownWhereAZoneHasNone) {
  Zone top;
  Zone* unset = new Zone();
  Zone* own = new Zone();
  Zone* belowOwn = new Zone();
  nest(top, unset, &top);
  nest(top, own, &top);
  nest(*own, belowOwn, &top);
  top.setCameraAbsoluteHeight(250.0f, true);
  top.setCameraRelativeHeight(80.0f, true);
  own->setCameraAbsoluteHeight(300.0f, true);
  // Setting a height on a zone changes that zone alone; the zones below see nothing until the
  // values are passed down.
  EXPECT_EQ(unset->getCameraAbsoluteHeight(), Zone::kCameraHeightUnset);

  // The two heights are settled separately. The zone with 300 of its own keeps it and takes only
  // the relative 80, and then hands on 300 and 80, so the zone below it never sees the 250 from
  // the top.
  top.passDownCameraInfo(top.getCameraAbsoluteHeight(), top.getCameraRelativeHeight());
  EXPECT_EQ(unset->getCameraAbsoluteHeight(), 250.0f);
  EXPECT_EQ(unset->getCameraRelativeHeight(), 80.0f);
  EXPECT_EQ(own->getCameraAbsoluteHeight(), 300.0f);
  EXPECT_EQ(own->getCameraRelativeHeight(), 80.0f);
  EXPECT_EQ(belowOwn->getCameraAbsoluteHeight(), 300.0f);
  EXPECT_EQ(belowOwn->getCameraRelativeHeight(), 80.0f);

  // Without force a set value stays; with force it is replaced.
  own->setCameraAbsoluteHeight(10.0f, false);
  EXPECT_EQ(own->getCameraAbsoluteHeight(), 300.0f);
  own->setCameraAbsoluteHeight(10.0f, true);
  EXPECT_EQ(own->getCameraAbsoluteHeight(), 10.0f);
}

// A piece of geometry and an entity that note, when the zone acts on them,
// whether the zone's octree is loaded and whether the sub-zone is open.
class OrderGeometry : public SceneGeometry {
 public:
  OrderGeometry(CallLog* log, const Zone* sub) : m_pLog(log), m_pSub(sub) {}
  bool load() override {
    // The sub-zone's state is read at the moment of the call, which turns the order of the steps
    // into text that can be compared.
    m_pLog->add(std::string("geometry load, sub ") + (m_pSub->isOpen() ? "open" : "closed"));
    return true;
  }
  bool unload() override {
    m_pLog->add(std::string("geometry unload, sub ") + (m_pSub->isOpen() ? "open" : "closed"));
    return true;
  }

 private:
  CallLog* m_pLog;
  const Zone* m_pSub;
};

class OrderEntity : public SceneEntity {
 public:
  OrderEntity(CallLog* log, CollisionOctree* octree) : m_pLog(log), m_pOctree(octree) {}
  bool activate() override {
    m_pLog->add(std::string("activate, octree ") + (loaded() ? "loaded" : "empty"));
    // The base call follows the note, so the entity really does change state and the zone goes on
    // as with an ordinary one.
    return SceneEntity::activate();
  }
  bool deactivate() override {
    m_pLog->add(std::string("deactivate, octree ") + (loaded() ? "loaded" : "empty"));
    return SceneEntity::deactivate();
  }

 private:
  // A vertex array stands for loaded collision: it is there once a vertex count is set and null
  // again after the octree is unloaded.
  bool loaded() const { return m_pOctree->getVertexArray() != nullptr; }
  CallLog* m_pLog;
  CollisionOctree* m_pOctree;
};

TEST_F(ZoneTest, CloseUnloadsTheOctreeBeforeDeactivatingAndTheGeometryLast) {
  Zone top;
  Zone* sub = new Zone();
  nest(top, sub, &top);
  CollisionOctree* octree = new CollisionOctree();
  top.setCollisionOctree(octree);
  top.addSceneGeometry(new OrderGeometry(&m_log, sub));
  OrderEntity* entity = new OrderEntity(&m_log, octree);
  entity->setZone(&top);

  // Opening: the octree has no file here, so it stays empty; the order of
  // geometry, entities and sub-zones shows.
  EXPECT_TRUE(top.open());
  // Opening the top zone opened the sub-zone too, so asking either again returns false: there is
  // nothing left to open.
  EXPECT_TRUE(sub->isOpen());
  EXPECT_FALSE(top.open());
  EXPECT_FALSE(sub->open());

  octree->setVertexCount(1);  // stands for loaded collision
  // The lines from opening are dropped, so the comparison below holds those of closing alone.
  m_log.lines.clear();
  EXPECT_TRUE(top.close());
  EXPECT_FALSE(sub->isOpen());
  // "octree empty" shows that the vertex set above was already unloaded when the entity was
  // deactivated, and "sub closed" that the sub-zone was shut before the geometry went. Swapping
  // either pair of steps changes the text.
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"deactivate, octree empty", "geometry unload, sub closed"}));
  EXPECT_FALSE(top.close());
}

TEST_F(ZoneTest, OpenLoadsGeometryBeforeActivatingAndSubZonesAfter) {
  Zone top;
  Zone* sub = new Zone();
  nest(top, sub, &top);
  CollisionOctree* octree = new CollisionOctree();
  sub->setCollisionOctree(octree);
  top.addSceneGeometry(new OrderGeometry(&m_log, sub));
  OrderEntity* entity = new OrderEntity(&m_log, octree);
  entity->setZone(&top);
  // The call is made on the sub-zone but opens the head of its group, so the whole group opens
  // from any of its zones.
  EXPECT_TRUE(sub->openGroupParent());
  EXPECT_TRUE(top.isOpen());
  // The geometry finds the sub-zone still closed, and the entity is activated only after the
  // geometry is there.
  EXPECT_EQ(m_log.lines, (std::vector<std::string>{"geometry load, sub closed", "activate, octree empty"}));
  EXPECT_TRUE(sub->closeGroupParent());
  EXPECT_FALSE(top.isOpen());
  EXPECT_TRUE(sub->closeGroupParent());  // true whatever close reported
}

TEST_F(ZoneTest, LookUpsAreExactAndDepthFirst) {
  Zone top;
  // Names are stored in lower case but the name looked for is not changed, so "Hall" is found as
  // "hall", while "NICHE" finds nothing.
  top.setName(ZSizedString<32>("Hall"));
  Zone* alcove = new Zone();
  alcove->setName("alcove");
  Zone* niche = new Zone();
  niche->setName("niche");
  nest(top, alcove, &top);
  nest(*alcove, niche, &top);
  EXPECT_EQ(top.getName(), "hall");
  EXPECT_EQ(top.findZone(ZSizedString<32>("hall")), &top);
  EXPECT_EQ(top.findZone(ZSizedString<32>("niche")), niche);
  EXPECT_EQ(top.findZone(ZSizedString<32>("NICHE")), nullptr);

  // Three entities get the same name, each in a place that is searched earlier than the last: the
  // deepest sub-zone, then the top zone's control list, then its active list. Each new one hides
  // the one before.
  ProbeEntity* inNiche = place(*niche, "lamp");
  EXPECT_EQ(top.findSceneEntity(ZSizedString<24>("lamp")), inNiche);
  ProbeEntity* control = new ProbeEntity("lamp");
  // The control flag is set before the entity is filed in the zone, here and in the test below.
  control->setControl(true);
  control->setZone(&top);
  EXPECT_EQ(top.findSceneEntity(ZSizedString<24>("lamp")), control);  // the zone's own lists first
  ProbeEntity* active = place(top, "lamp");
  EXPECT_EQ(top.findSceneEntity(ZSizedString<24>("lamp")), active);

  // This name has 32 characters, one more than the 31 allowed. It is refused whole and not cut
  // short, so the old name stays.
  const std::string out = doubles::printed([&] { top.setName("a_zone_name_of_thirty_two_chars_"); });
  EXPECT_NE(out.find("longer than 31"), std::string::npos);
  EXPECT_EQ(top.getName(), "hall");
}

// Each entity differs from a plain solid in one respect, so its presence or absence in a list
// shows one rule. The mover is passed in as the one asking and is never in its own results.
TEST_F(ZoneTest, CollidersAndPathObstaclesAreGatheredFromTheWholeSubtree) {
  Zone top;
  Zone* sub = new Zone();
  nest(top, sub, &top);
  ProbeEntity* mover = place(top, "mover");
  mover->setBoundingVolume(new CollisionSphere(), false);
  ProbeEntity* solid = place(top, "solid");
  solid->setBoundingVolume(new CollisionSphere(), false);
  ProbeEntity* ghost = place(*sub, "ghost");
  ghost->setBoundingVolume(new CollisionSphere(), false);
  ghost->setCollidable(false);
  ProbeEntity* trigger = place(*sub, "trigger");
  // This one has only a trigger volume and no bounding volume, so it is found only when the last
  // argument is true.
  trigger->setTriggerVolume(new CollisionSphere(), false);
  ProbeEntity* coin = place(*sub, "coin");
  coin->setBoundingVolume(new CollisionSphere(), false);
  coin->setType(SceneEntity::ENTITY_TOKEN1);
  ProbeEntity* asleep = place(*sub, "asleep");
  asleep->setBoundingVolume(new CollisionSphere(), false);
  asleep->setActive(false);
  ProbeEntity* control = new ProbeEntity("template");
  // A control entity with a volume counts as a collider, though not as a path obstacle.
  control->setControl(true);
  control->setBoundingVolume(new CollisionSphere(), false);
  control->setZone(&top);

  // The names keep the order of the list, so the comparisons below fix the order as well: entities
  // of the sub-zone first, then those of the top zone.
  auto names = [](ZSList<SceneEntity*>& list) {
    std::vector<std::string> out;
    ZSListIterator<SceneEntity*> it(list);
    for (it.first(); !it.isDone(); it.next()) out.push_back(it.currentItem()->getName().getAsChar());
    return out;
  };
  ZSList<SceneEntity*> solids;
  // With false, the entity that is not collidable and the trigger are left out; with true, below,
  // both join. The inactive one is missing either way.
  top.getAllEntityColliders(solids, mover, false);
  EXPECT_EQ(names(solids), (std::vector<std::string>{"coin", "template", "solid"}));
  ZSList<SceneEntity*> all;
  top.getAllEntityColliders(all, mover, true);
  EXPECT_EQ(names(all), (std::vector<std::string>{"ghost", "trigger", "coin", "template", "solid"}));
  ZSList<SceneEntity*> obstacles;
  top.getAllEntityPathColliders(obstacles, mover);
  // The zone's path test does not look at activity (asleep is listed) nor
  // at the control list; coins are never obstacles.
  EXPECT_EQ(names(obstacles), (std::vector<std::string>{"asleep", "solid"}));
}

}  // namespace
