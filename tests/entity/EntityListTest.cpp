// The entity list: membership, ownership, the per-level default culls and
// the evolve, collision and render passes with their distance and
// view-cone culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CollisionPrimitive.h"
#include "EntityList.h"
#include "MovementResolver.h"
#include "support/EntityDoubles.h"

namespace {

using doubles::CallLog;
using doubles::ProbeEntity;
using doubles::ProbeParticleSystem;
using doubles::ScriptedCamera;

// Probes are owned by m_probes while m_list holds plain pointers to them. Members are destroyed in
// reverse order of declaration, so the list goes first, then the probes, and the log they write to
// outlives both. Keep that order when adding fields.
class EntityListTest : public testing::Test {
 protected:
  // The level number is static and so shared by all tests in the program. It is zeroed before and
  // after each one, so that a test which picks level 3 or 30 leaves no default culls behind for
  // the next.
  void SetUp() override { EntityList::m_LevelNumber = 0; }
  void TearDown() override { EntityList::m_LevelNumber = 0; }

  // A non-owning list of probes that the fixture deletes.
  ProbeEntity* add(const char* name, const ZVec3& at = ZVec3(0.0f, 0.0f, 0.0f)) {
    // m_probes keeps the order of addition, oldest at index 0, which is the reverse of the order
    // in which the list walks its members.
    m_probes.emplace_back(new ProbeEntity(name, &m_log));
    ProbeEntity* probe = m_probes.back().get();
    probe->setPosition(at);
    m_list.addSceneEntity(probe);
    return probe;
  }

  doubles::FrameTimer m_timer;
  CallLog m_log;
  std::vector<std::unique_ptr<ProbeEntity>> m_probes;
  EntityList m_list;
};

// The Part's table of rows in use; every other row of 0..24 is unused and
// zero.
TEST_F(EntityListTest, ProcessSettingsRows) {
  struct Row {
    int level;
    float render;
    float evolve;
  };
  // The culls are squared distances. In row 3, 36000000 is 6000 squared and 144000000 is 12000
  // squared, so that level evolves members twice as far away as it draws them.
  const Row used[] = {{1, 20250000.0f, 20250000.0f},   {3, 36000000.0f, 144000000.0f},
                      {5, 16000000.0f, 16000000.0f},   {8, 9000000.0f, 9000000.0f},
                      {11, 36000000.0f, 36000000.0f},  {12, 100000000.0f, 100000000.0f},
                      {13, 100000000.0f, 100000000.0f}, {19, 36000000.0f, 25000000.0f}};
  for (int level = 0; level < kProcessSettingsRows; ++level) {
    const process_management_settings& row = process_settings[level];
    // Stays null for a level missing from the table above, which sends the row to the checks for
    // unused rows.
    const Row* expected = nullptr;
    for (const Row& r : used)
      if (r.level == level) expected = &r;
    SCOPED_TRACE(level);
    if (expected) {
      EXPECT_EQ(row.use, 1);
      EXPECT_EQ(row.rendercull, expected->render);
      EXPECT_EQ(row.evolvecull, expected->evolve);
    } else {
      // An unused row is only required not to hold 1, the one value that marks a row as in use.
      EXPECT_NE(row.use, 1);
      EXPECT_EQ(row.rendercull, 0.0f);
      EXPECT_EQ(row.evolvecull, 0.0f);
    }
  }
}

// Additions go in at the head and each pass walks from there, so the log shows the reverse of the
// order of addition. The log is filtered by prefix, so this checks the order within each pass and
// not between passes.
TEST_F(EntityListTest, NewestMemberIsEvolvedCollidedAndDrawnFirst) {
  add("first")->moving();
  add("second")->moving();
  add("third")->moving();
  m_list.evolveCollision(m_timer.get());
  m_list.evolve(m_timer.get());
  m_list.render();
  EXPECT_EQ(m_log.with("collide "), (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(m_log.with("evolve "), (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(m_log.with("render "), (std::vector<std::string>{"third", "second", "first"}));
}

// Sleeping: drawn only. Static: collided and drawn. Inactive: collided
// only. Hidden: evolved and collided, never drawn.
TEST_F(EntityListTest, FlagsDecideWhichPassesReachAMember) {
  // Every expected list below is the walk order ghost, idle, statue, sleeper with the members that
  // the pass skips left out.
  add("sleeper")->moving()->setSleeping(true);
  add("statue");  // static from construction
  add("idle")->moving()->setActive(false);
  add("ghost")->moving()->setRenderable(false);
  m_list.evolveCollision(m_timer.get());
  m_list.evolve(m_timer.get());
  m_list.render();
  EXPECT_EQ(m_log.with("collide "), (std::vector<std::string>{"ghost", "idle", "statue"}));
  EXPECT_EQ(m_log.with("evolve "), (std::vector<std::string>{"ghost"}));
  EXPECT_EQ(m_log.with("render "), (std::vector<std::string>{"statue", "sleeper"}));
}

TEST_F(EntityListTest, CollisionPassAnswersTheLastCall) {
  // With no members there is no last call, and the pass answers true.
  EXPECT_TRUE(m_list.evolveCollision(m_timer.get()));
  add("older")->setCollisionAnswer(false);
  add("newer")->setCollisionAnswer(true);
  // The two rounds together pin the rule down. Here the answers are true then false, which an
  // "any" rule would turn into true; in the second round they are false then true, which an "all"
  // rule would turn into false.
  EXPECT_FALSE(m_list.evolveCollision(m_timer.get()));  // "older" is called last
  m_probes[0]->setCollisionAnswer(true);
  m_probes[1]->setCollisionAnswer(false);
  EXPECT_TRUE(m_list.evolveCollision(m_timer.get()));
}

// The updated flag lives in the entity and not in the list. The first evolve sets it, the second
// list's call finds it set and skips the step, and a reset through either list makes the entity
// ready for the next frame.
TEST_F(EntityListTest, AnEntityInTwoListsIsEvolvedOncePerFrame) {
  ProbeEntity* shared = add("shared")->moving();
  EntityList other;
  other.addSceneEntity(shared);
  m_list.evolve(m_timer.get());
  other.evolve(m_timer.get());
  EXPECT_EQ(m_log.with("evolve ").size(), 2u);  // both lists call it,
  EXPECT_EQ(m_log.with("step ").size(), 1u);    // the step runs once
  EXPECT_TRUE(shared->getbUpdatedFlag());
  other.resetUpdated(m_timer.get());
  EXPECT_FALSE(shared->getbUpdatedFlag());
  // removeFromHead answers false once the list is empty, which ends the loop. The probe itself
  // stays with m_probes.
  while (other.removeFromHead()) {
  }
}

TEST_F(EntityListTest, DuplicateIsReportedAndRemovalOfAStrangerFails) {
  ProbeEntity* probe = add("once");
  bool result = false;
  const std::string out = doubles::printed([&] { result = m_list.addSceneEntity(probe); });
  // A duplicate still counts as success; only the printed line and the unchanged item count tell
  // it from a real addition.
  EXPECT_TRUE(result);
  EXPECT_EQ(out, "Error..EntityList has been requested to add included object\n");
  EXPECT_EQ(m_list.getList().getNumItems(), 1);

  ProbeEntity stranger("stranger");
  EXPECT_FALSE(m_list.removeSceneEntity(&stranger));
  EXPECT_TRUE(m_list.removeSceneEntity(probe));
  EXPECT_TRUE(m_list.getList().isEmpty());
  // Taking a member out of a non-owning list must not delete it, since the fixture still holds it.
  EXPECT_TRUE(m_log.with("delete ").empty());
}

// Membership follows every way in and out of the list: a member taken out
// (by name of entity or from the head) joins again at the head without a
// report, a member added again is reported and stays where it is, and the
// list's order is the order of the additions that took.
TEST_F(EntityListTest, MembershipFollowsAdditionsAndRemovals) {
  ProbeEntity* a = add("a");
  ProbeEntity* b = add("b");
  ProbeEntity* c = add("c");
  // The model is a plain vector that receives the same operations as the list. After each step,
  // order, return values and contains() must agree with it.
  std::vector<ProbeEntity*> model = {c, b, a};  // head first
  // The cast down is valid because only ProbeEntity objects are ever added in this test.
  auto order = [this] {
    std::vector<ProbeEntity*> out;
    for (ZSListIterator<SceneEntity*> it(m_list.getList()); !it.isDone(); it.next())
      out.push_back(static_cast<ProbeEntity*>(it.currentItem()));
    return out;
  };
  struct Step {
    const char* what;
    char op;  // '+' add, '-' removeSceneEntity, 'h' removeFromHead
    ProbeEntity* entity;
  };
  // Head first, the list starts as c b a and goes: c a, c a, b c a, b c a, c a, b c a, b c, a b c,
  // a b c. The steps cover removal from the middle, head and tail, and both operations that change
  // nothing.
  const Step steps[] = {
      {"b taken out of the middle", '-', b}, {"b taken out again", '-', b},  {"b back, at the head", '+', b},
      {"a added again", '+', a},             {"the head (b) taken", 'h', nullptr}, {"b back", '+', b},
      {"the tail (a) taken out", '-', a},    {"a back", '+', a},           {"c added again", '+', c},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Taken before the step runs, because the branches below change the model and the expected
    // result depends on the state before.
    const bool wasMember = std::find(model.begin(), model.end(), step.entity) != model.end();
    if (step.op == '+') {
      const std::string out = doubles::printed([&] { EXPECT_TRUE(m_list.addSceneEntity(step.entity)); });
      // Something is printed exactly when the entity was already a member.
      EXPECT_EQ(out.empty(), !wasMember);
      if (!wasMember) model.insert(model.begin(), step.entity);
    } else if (step.op == '-') {
      EXPECT_EQ(m_list.removeSceneEntity(step.entity), wasMember);
      if (wasMember) model.erase(std::find(model.begin(), model.end(), step.entity));
    } else {
      // The removed member comes back through the pointer argument, while the return value only
      // says whether there was one.
      SceneEntity* head = nullptr;
      EXPECT_TRUE(m_list.removeFromHead(&head));
      EXPECT_EQ(head, model.front());
      model.erase(model.begin());
    }
    EXPECT_EQ(order(), model);
    // All three are asked after every step, so a membership mark left stale by an earlier removal
    // or a repeated addition would show up here.
    for (ProbeEntity* e : {a, b, c})
      EXPECT_EQ(m_list.contains(e), std::find(model.begin(), model.end(), e) != model.end()) << e->getName().getAsChar();
  }
  while (m_list.removeFromHead()) {
  }
  EXPECT_FALSE(m_list.contains(a));
  EXPECT_FALSE(m_list.removeFromHead());
}

// The search meets the newest member first, so of two with the same name the later addition wins
// and the older is found only once that one is gone. Case matters.
TEST_F(EntityListTest, FindsTheNewestMemberOfThatExactName) {
  ProbeEntity* older = add("twin");
  ProbeEntity* newer = add("twin");
  EXPECT_EQ(m_list.findSceneEntity(ZSizedString<24>("twin")), newer);
  EXPECT_EQ(m_list.findSceneEntity(ZSizedString<24>("TWIN")), nullptr);
  m_list.removeSceneEntity(newer);
  EXPECT_EQ(m_list.findSceneEntity(ZSizedString<24>("twin")), older);
}

TEST_F(EntityListTest, OwningListDestroysBeforeDeletingAndPlainListLeavesMembersAlive) {
  CallLog log;
  {
    EntityList owner(true);
    owner.addSceneEntity(new ProbeEntity("a", &log));
    owner.addSceneEntity(new ProbeEntity("b", &log));
  }
  // Each member is destroyed and deleted before the next one is touched, starting from the head.
  // The log is declared outside the block so that it can still take these lines.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"destroy b", "delete b", "destroy a", "delete a"}));

  ProbeEntity survivor("survivor", &log);
  // Drops the lines of the owning list, so that anything found afterwards comes from the plain
  // list's destructor.
  log.lines.clear();
  {
    EntityList plain;
    plain.addSceneEntity(&survivor);
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(EntityListTest, ActivateAndDeactivateReachEveryMember) {
  add("a");
  add("b");
  m_list.deactivate();
  EXPECT_FALSE(m_probes[0]->isActive());
  EXPECT_FALSE(m_probes[1]->isActive());
  m_list.activate();
  // The calls go from the head, so b is reached before a in both directions.
  EXPECT_EQ(m_log.with("deactivate "), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(m_log.with("activate "), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(m_probes[0]->isActive());
}

TEST_F(EntityListTest, ResetClearsFlagsAndTheResolversContacts) {
  ProbeEntity* probe = add("mover")->moving();
  MovementResolver* resolver = new MovementResolver();
  probe->setMovementResolver(resolver);
  resolver->addEntityCollider(new EntityCollisionResolve());
  resolver->addPlanarCollider(new PlanarCollisionResolve());
  // Set by hand because this test runs no collision pass; otherwise the check that the reset
  // clears it would prove nothing.
  probe->setbCollisionEvolvedFlag(true);
  m_list.evolve(m_timer.get());
  // Makes sure that evolve really raised the flag, so the reset has something to clear.
  ASSERT_TRUE(probe->getbUpdatedFlag());

  m_list.resetUpdated(m_timer.get());
  EXPECT_FALSE(probe->getbUpdatedFlag());
  EXPECT_FALSE(probe->getbCollisionEvolvedFlag());
  // The reset empties the resolver's contacts but keeps the resolver, which is still queried here.
  EXPECT_EQ(resolver->getNumEntityColliders(), 0);
  EXPECT_EQ(resolver->getNumPlanarColliders(), 0);
}

// ---- culling against a scripted camera ----

class EntityListCulling : public EntityListTest {
 protected:
  // The camera stands at the origin facing along +z, so a member's z is its distance ahead and a
  // negative z puts it behind.
  void SetUp() override {
    EntityListTest::SetUp();
    m_camera.reset(new ScriptedCamera());
    m_camera->place(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  }
  void TearDown() override {
    // Dropped before the base class tears down. The test without a camera asserts that none is
    // current, so one must not outlive its own test.
    m_camera.reset();
    EntityListTest::TearDown();
  }
  // Plays one frame without the collision pass. The log and the updated flags are cleared first,
  // so a test may call this twice and the second result owes nothing to the first. Only probes in
  // m_probes have their flag cleared.
  void runFrame() {
    m_log.lines.clear();
    for (auto& probe : m_probes) probe->setbUpdatedFlag(false);
    m_list.evolve(m_timer.get());
    m_list.render();
  }
  // Looks for a call to evolve, logged under the full name; whether the step then ran is a
  // separate line in the log.
  bool evolved(const char* name) const {
    for (const std::string& n : m_log.with("evolve "))
      if (n == name) return true;
    return false;
  }
  bool drawn(const char* name) const {
    for (const std::string& n : m_log.with("render "))
      if (n == name) return true;
    return false;
  }

  std::unique_ptr<ScriptedCamera> m_camera;
};

// In squares, 7000 gives 49000000, which lies between the render cull of 36000000 and the evolve
// cull of 144000000. 5000 gives 25000000 and passes both, 13000 gives 169000000 and fails both.
TEST_F(EntityListCulling, LevelThreeEvolvesAt7000ButDrawsOnlyWithin6000) {
  EntityList::m_LevelNumber = 3;
  add("far", ZVec3(0.0f, 0.0f, 7000.0f))->moving();
  add("near", ZVec3(0.0f, 0.0f, 5000.0f))->moving();
  add("beyond", ZVec3(0.0f, 0.0f, 13000.0f))->moving();
  runFrame();
  EXPECT_TRUE(evolved("far"));
  EXPECT_FALSE(drawn("far"));
  EXPECT_TRUE(evolved("near"));
  EXPECT_TRUE(drawn("near"));
  EXPECT_FALSE(evolved("beyond"));
  EXPECT_FALSE(drawn("beyond"));
}

TEST_F(EntityListCulling, LevelZeroHasNoDefaultCulling) {
  EntityList::m_LevelNumber = 0;
  add("far", ZVec3(0.0f, 0.0f, 90000.0f))->moving();
  runFrame();
  EXPECT_TRUE(evolved("far"));
  EXPECT_TRUE(drawn("far"));
  // A number outside the table behaves the same.
  EntityList::m_LevelNumber = 30;
  // The log is emptied by this second frame, so the checks after it cannot be met by lines from
  // level 0.
  runFrame();
  EXPECT_TRUE(evolved("far"));
  EXPECT_TRUE(drawn("far"));
}

TEST_F(EntityListCulling, GlobalRailCameraAndParticleSystemAreEvolvedAtAnyDistance) {
  // The level's evolve limit is 12000, so at 50000 each of these three would be skipped without
  // its exemption.
  EntityList::m_LevelNumber = 3;
  add("global", ZVec3(0.0f, 0.0f, 50000.0f))->moving()->setGlobal(true);
  ProbeEntity* rail = add("rail", ZVec3(0.0f, 0.0f, 50000.0f))->moving();
  // The type alone grants the exemption; the object is the same kind of probe as the others.
  rail->setType(SceneEntity::ENTITY_RAILCAM);
  ProbeEntity* particles = add("sparks", ZVec3(0.0f, 0.0f, 50000.0f))->moving();
  particles->setType(SceneEntity::ENTITY_PARTICLESYSTEM);
  runFrame();
  EXPECT_TRUE(evolved("global"));
  EXPECT_TRUE(evolved("rail"));
  EXPECT_TRUE(evolved("sparks"));
  // The render culls still apply.
  EXPECT_FALSE(drawn("global"));
  EXPECT_FALSE(drawn("rail"));
}

TEST_F(EntityListCulling, OwnDistancesReplaceTheLevelsDefaults) {
  EntityList::m_LevelNumber = 3;
  // No setter is called for this one: its evolve distance comes with the name. 50000 is past the
  // level's 12000 but within its own 100000.
  add("eagle01", ZVec3(0.0f, 0.0f, 50000.0f))->moving();   // evolve cull 100000
  ProbeEntity* near = add("near", ZVec3(0.0f, 0.0f, 200.0f))->moving();
  // An entity's own distance is given as a plain length, unlike the squares in the level table. At
  // 200 this probe would pass the level's 6000, so only its own 100 can hide it.
  near->setRenderCullDistance(100.0f);
  ProbeEntity* long_sighted = add("long", ZVec3(0.0f, 0.0f, 7000.0f))->moving();
  long_sighted->setRenderCullDistance(8000.0f);
  runFrame();
  EXPECT_TRUE(evolved("eagle01"));
  EXPECT_FALSE(drawn("near"));  // its own 100 wins over the level's 6000
  EXPECT_TRUE(drawn("long"));   // its own 8000 wins over the level's 6000
}

// From 150 behind the camera the view cone is pi - 2.0 rad (65.4 degrees)
// about the forward axis. Seen from the eye (0, 0, -150), (x, 0, 850) lies
// atan(x / 1000) off the axis: 65.3 degrees for 2170, 65.6 for 2200.
TEST_F(EntityListCulling, ViewConeFrom150BehindTheCamera) {
  // The level is 0 here, so no default distance interferes and the angle alone decides.
  add("inside", ZVec3(2170.0f, 0.0f, 850.0f))->moving();
  add("outside", ZVec3(2200.0f, 0.0f, 850.0f))->moving();
  add("behind", ZVec3(0.0f, 0.0f, -500.0f))->moving();
  // Seen from the eye 150 further back, the camera's own position lies straight ahead, so a member
  // standing there is inside the cone.
  add("at camera", ZVec3(0.0f, 0.0f, 0.0f))->moving();
  ProbeEntity* uncullable = add("torvo", ZVec3(0.0f, 0.0f, -500.0f))->moving();
  // The exemption comes with the name. If that changed, the test would stop here rather than fail
  // later with a puzzling result.
  ASSERT_FALSE(uncullable->cullMe());
  runFrame();
  EXPECT_TRUE(drawn("inside"));
  EXPECT_FALSE(drawn("outside"));
  EXPECT_FALSE(drawn("behind"));
  EXPECT_TRUE(drawn("at camera"));
  EXPECT_TRUE(drawn("torvo"));
  // Evolving has no view cone.
  EXPECT_TRUE(evolved("outside"));
  EXPECT_TRUE(evolved("behind"));
}

TEST_F(EntityListCulling, BehindTheCameraAnUncullableMemberStillMeetsItsDistance) {
  EntityList::m_LevelNumber = 3;
  // Being uncullable only lifts the view cone. The distance of 7000 still exceeds the level's
  // render limit of 6000.
  add("torvo", ZVec3(0.0f, 0.0f, -7000.0f))->moving();
  runFrame();
  EXPECT_FALSE(drawn("torvo"));
}

TEST_F(EntityListCulling, AtmosphericSystemsAreDrawnOutsideTheConeAndTheDefaultDistance) {
  EntityList::m_LevelNumber = 3;
  // These systems belong to this function and not to the fixture, so they are deleted when the
  // test body ends, before m_list is destroyed.
  std::vector<std::unique_ptr<ProbeParticleSystem>> systems;
  // Hands back the raw pointer so that a caller can set a cull distance on the system it has just
  // added.
  auto system = [&](const char* name, ParticleSystemInterface::eParticleSystemType type, const ZVec3& at) {
    systems.emplace_back(new ProbeParticleSystem(name, type, &m_log));
    systems.back()->setPosition(at);
    m_list.addSceneEntity(systems.back().get());
    return systems.back().get();
  };
  // One case for each rule: behind but within 6000, ahead but past 6000, a spark system behind
  // that gets no exemption, and an atmospheric one at 3000 whose own limit of 2000 still holds.
  system("snow behind", ParticleSystemInterface::ePSAtmospheric, ZVec3(0.0f, 0.0f, -500.0f));
  system("snow far", ParticleSystemInterface::ePSAtmospheric, ZVec3(0.0f, 0.0f, 9000.0f));
  system("sparks behind", ParticleSystemInterface::ePSSpark, ZVec3(0.0f, 0.0f, -500.0f));
  system("rain limited", ParticleSystemInterface::ePSAtmospheric, ZVec3(0.0f, 0.0f, 3000.0f))
      ->setRenderCullDistance(2000.0f);
  m_list.render();
  EXPECT_TRUE(drawn("snow behind"));
  EXPECT_TRUE(drawn("snow far"));
  EXPECT_FALSE(drawn("sparks behind"));
  EXPECT_FALSE(drawn("rain limited"));
  // Empties the list while the systems are alive; otherwise it would be left holding pointers to
  // deleted objects.
  while (m_list.removeFromHead()) {
  }
}

// Uses the plain fixture, which creates no camera. Both probes lie far outside level 3's limits
// and one is behind the origin, so they get through only because there is no viewpoint to cull
// from.
TEST_F(EntityListTest, WithoutACameraEveryEligibleMemberIsEvolvedAndDrawn) {
  EntityList::m_LevelNumber = 3;
  ASSERT_EQ(SorbelCameraManager::instance()->getpCurrentCamera(), nullptr);
  add("far", ZVec3(0.0f, 0.0f, 50000.0f))->moving();
  add("behind", ZVec3(0.0f, 0.0f, -50000.0f))->moving();
  m_list.evolve(m_timer.get());
  m_list.render();
  EXPECT_EQ(m_log.with("evolve ").size(), 2u);
  EXPECT_EQ(m_log.with("render ").size(), 2u);
}

}  // namespace
