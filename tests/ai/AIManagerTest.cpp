// The AI manager: objects, the walk, the state machine of the object pass.
#include "AIFixture.h"
#include "EntityList.h"
#include "Game_SndInterface.h"
#include "Level.h"

using namespace aitest;

namespace {

// Triggers: 1 every pass (all-mode, no test), 2 INITIALIZE (code 46),
// 3 never (any-mode, no test), 4 the object's timer (code 54).
void addTriggers(aiwriter::Database& db) {
  db.table("TRIGGER.txt")
      .row({{"Name", "always"}, {"Animation_Frame", -1}, {"Check_All", 1}})
      .row({{"Name", "init"}, {"Event", 46}, {"Animation_Frame", -1}})
      .row({{"Name", "never"}, {"Animation_Frame", -1}})
      .row({{"Name", "timer"}, {"Event", 54}, {"Animation_Frame", -1}});
}

constexpr int kAlways = 1, kInit = 2, kNever = 3, kTimer = 4;

}  // namespace

class AIManagerTest : public AITest {
 protected:
  // The object of `e` logs every level from now on.
  void logAll(SceneEntity* e) {
    ASSERT_NE(object(e), nullptr);
    object(e)->loginfo = 0xffffffffu;
  }
};

TEST_F(AIManagerTest, ObjectsAreMadeForEntitiesWithStateRowsAndHoldersForTypes4And5) {
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt")
      .row({{"Internal_Name", "torvo"}, {"type", 11}})
      .row({{"Internal_Name", "quiet"}})
      .row({{"Internal_Name", "absent"}})
      .row({{"Internal_Name", "x"}, {"type", 4}})
      .row({{"Internal_Name", "musicentity"}, {"type", 5}});
  db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(3, 0, 0, 0, 0)).row(stateRow(1, 0, 0, 0, 0));
  Probe* torvo = addProbe("torvo");
  Probe* quiet = addProbe("quiet");
  Probe* music = addProbe("musicentity");
  ASSERT_EQ(load(db), 0);
  EXPECT_EQ(p_Torvey, torvo);

  // torvo: one object (its first row found), in slot 0.
  ASSERT_NE(object(torvo), nullptr);
  EXPECT_EQ(torvo->IndexOfObjectBlock, 0u);
  EXPECT_EQ(EntityLookUp[1].objectBlockIndex, 0);
  EXPECT_EQ(EntityLookUp[1].sceneEntity, torvo);
  // quiet: no state rows, no object, but its look-up entry.
  EXPECT_EQ(object(quiet), nullptr);
  EXPECT_EQ(EntityLookUp[2].sceneEntity, quiet);
  // absent: nothing.
  EXPECT_EQ(EntityLookUp[3].sceneEntity, nullptr);
  // Type 4 with no "ambentity" in the level: one is made, hidden and static,
  // in the level's list, with an object.
  SceneEntity* amb = level().findSceneEntity(ZSizedString<16>("ambentity"));
  ASSERT_NE(amb, nullptr);
  EXPECT_TRUE(amb->getProperties() & SceneEntity::PROPERTY_HIDDEN);
  EXPECT_TRUE(amb->getProperties() & SceneEntity::PROPERTY_STATIC);
  EXPECT_NE(object(amb), nullptr);
  // Type 5 takes the level's "musicentity".
  EXPECT_NE(object(music), nullptr);
  EXPECT_EQ(ai().objectCount(), 3);

  const OBJECT_BLOCK& o = *object(torvo);
  EXPECT_EQ(o.STATUS, 1);
  EXPECT_EQ(o.ENTITY, 1);
  EXPECT_EQ(o.CUR_STATE, 0);
  EXPECT_EQ(o.timer, -1);
  EXPECT_EQ(o.EVENT, eOBJECT_EVENT_INITIALIZE);
  EXPECT_EQ(o.loginfo, 0u);
}

TEST_F(AIManagerTest, AParentRowExitingToTheCurrentStateChangesNothingAnOwnRowReEnters) {
  // States: 0 start (row 1), 1 parent (row 2), 2 child of 1 (row 3), 3 own
  // (row 4). alpha goes to 2, beta to 3.
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}}).row({{"Internal_Name", "beta"}});
  db.table("STDES.TXT")
      .row({{"firstIndex", 1}, {"lastIndex", 2}, {"Name", "start"}})
      .row({{"firstIndex", 3}, {"lastIndex", 3}, {"Name", "parent"}})
      .row({{"Parent", 1}, {"firstIndex", 4}, {"lastIndex", 4}, {"Name", "child"}})
      .row({{"firstIndex", 5}, {"lastIndex", 5}, {"Name", "own"}});
  addTriggers(db);
  db.table("STATES.txt")
      .row(stateRow(1, 0, 2, kInit, 0))
      .row(stateRow(2, 0, 3, kInit, 0))
      .row(stateRow(1, 1, 2, kInit, 0))   // parent row: exit = the current state
      .row(stateRow(1, 2, 0, kNever, 0))
      .row(stateRow(2, 3, 3, kInit, 0));  // own row re-entering its state
  Probe* alpha = addProbe("alpha");
  Probe* beta = addProbe("beta");
  ASSERT_EQ(load(db), 0);
  logAll(alpha);
  logAll(beta);
  EXPECT_EQ(frame(),
            "AI LOG >> Trigger Description init true\n"
            "AI LOG >> State change 0 - start to 2 - child\n"
            "AI LOG >> Trigger Description init true\n"
            "AI LOG >> State change 0 - start to 3 - own\n");
  // alpha: its parent row fires (consuming INITIALIZE) and changes nothing;
  // beta re-enters its state and raises INITIALIZE again, every pass.
  EXPECT_EQ(frame(),
            "AI LOG >> Trigger Description init true\n"
            "AI LOG >> Trigger Description init true\n"
            "AI LOG >> State change 3 - own to 3 - own\n");
  EXPECT_EQ(frame(),
            "AI LOG >> Trigger Description init true\n"
            "AI LOG >> State change 3 - own to 3 - own\n");
  EXPECT_EQ(object(alpha)->CUR_STATE, 2);
  EXPECT_EQ(object(alpha)->EVENT & eOBJECT_EVENT_INITIALIZE, 0u);
  EXPECT_EQ(object(beta)->EVENT & eOBJECT_EVENT_INITIALIZE, eOBJECT_EVENT_INITIALIZE);
}

TEST_F(AIManagerTest, TwoFiringExitsRunBothActionsAndTheLaterWins) {
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}});
  db.table("STDES.TXT")
      .row({{"firstIndex", 1}, {"lastIndex", 2}, {"Name", "start"}})
      .row({{"Name", "two"}})
      .row({{"Name", "three"}});
  addTriggers(db);
  db.table("ACTIONS.txt").row({{"variable_Modification", 1}}).row({{"variable_Modification", 2}});
  db.table("VARMOD.txt").row({{"variable", 5}, {"add", 1}}).row({{"variable", 6}, {"add", 10}});
  db.table("STATES.txt").row(stateRow(1, 0, 1, kAlways, 1)).row(stateRow(1, 0, 2, kAlways, 2));
  Probe* alpha = addProbe("alpha");
  ASSERT_EQ(load(db), 0);
  object(alpha)->loginfo = 1;
  const std::string out = frame();
  EXPECT_EQ(out,
            "AI LOG >> State change 0 - start to 1 - two\n"
            "AI LOG >> Multiple state changes. 1 - two  and 2 - three\n"
            "AI LOG >> State change 0 - start to 2 - three\n");
  EXPECT_EQ(globalAIVariable[0], 1);
  EXPECT_EQ(globalAIVariable[1], 10);
  EXPECT_EQ(object(alpha)->CUR_STATE, 2);
  EXPECT_EQ(object(alpha)->LAST_TRIG, kAlways);
  EXPECT_EQ(object(alpha)->LAST_ACT, 2);
}

TEST_F(AIManagerTest, ATimerOfOneExpiresInTheNextPassOnlyAndMinusOneNever) {
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}}).row({{"Internal_Name", "beta"}});
  db.table("STDES.TXT")
      .row({{"firstIndex", 1}, {"lastIndex", 2}, {"Name", "start"}})
      .row({{"firstIndex", 3}, {"lastIndex", 4}, {"Name", "wait"}});
  addTriggers(db);
  db.table("ACTIONS.txt")
      .row({{"Timer_Value", 1}})
      .row({{"variable_Modification", 1}})
      .row({{"variable_Modification", 2}});
  db.table("VARMOD.txt").row({{"variable", 5}, {"add", 1}}).row({{"variable", 6}, {"add", 1}});
  db.table("STATES.txt")
      .row(stateRow(1, 0, 1, kInit, 1))   // alpha: timer 1
      .row(stateRow(2, 0, 1, kInit, 0))   // beta: no timer (-1)
      .row(stateRow(1, 1, 0, kTimer, 2))
      .row(stateRow(2, 1, 0, kTimer, 3));
  addProbe("alpha");
  addProbe("beta");
  ASSERT_EQ(load(db), 0);
  frame();
  EXPECT_EQ(globalAIVariable[0], 0);
  frame();
  EXPECT_EQ(globalAIVariable[0], 1);
  frames(10);
  EXPECT_EQ(globalAIVariable[0], 1);
  EXPECT_EQ(globalAIVariable[1], 0);
}

TEST_F(AIManagerTest, CollisionBitAndCount) {
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}}).row({{"Internal_Name", "plain"}});
  db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0));
  Probe* alpha = addProbe("alpha");
  Probe* plain = addProbe("plain");
  Probe* other = addProbe("other");
  alpha->giveResolver();
  ASSERT_EQ(load(db), 0);
  frames(100);
  EXPECT_EQ(object(alpha)->collisionCount, 60);
  EXPECT_EQ(object(alpha)->EVENT & eOBJECT_EVENT_COLLISION, 0u);
  alpha->touch(other);
  alpha->setbCollisionResult(true);
  frame();
  EXPECT_EQ(object(alpha)->collisionCount, 0);
  EXPECT_EQ(object(alpha)->EVENT & eOBJECT_EVENT_COLLISION, eOBJECT_EVENT_COLLISION);
  alpha->clearContacts();
  alpha->touchPolygon(ZVec3(0.0f, 1.0f, 0.0f), ZVec3(0.0f, 0.0f, 0.0f));
  alpha->setbCollisionResult(false);
  frame();
  EXPECT_EQ(object(alpha)->collisionCount, 1);
  EXPECT_EQ(object(alpha)->EVENT & eOBJECT_EVENT_COLLISION, eOBJECT_EVENT_COLLISION);
  alpha->clearContacts();
  frame();
  EXPECT_EQ(object(alpha)->EVENT & eOBJECT_EVENT_COLLISION, 0u);
  // Without a movement resolver the bit keeps its value.
  object(plain)->EVENT |= eOBJECT_EVENT_COLLISION;
  frame();
  EXPECT_EQ(object(plain)->EVENT & eOBJECT_EVENT_COLLISION, eOBJECT_EVENT_COLLISION);
}

class AIWalkTest : public AIManagerTest {
 protected:
  // Four entities a, b, c, d (rows 1-4); a, b and c have objects (slots 0,
  // 1, 2). Each object logs its trigger line every pass ("Trigger
  // Description <name> true"), so the printed lines give the walk's order.
  // Action 1 removes the object (code 2); the states named below choose
  // which object removes itself on its first pass: state 1 "stay", 2
  // "leave".
  void SetUp() override {
    AIManagerTest::SetUp();
    m_db = emptyDatabase();
    m_db.table("Entities.txt")
        .row({{"Internal_Name", "a"}})
        .row({{"Internal_Name", "b"}})
        .row({{"Internal_Name", "c"}})
        .row({{"Internal_Name", "d"}});
    m_db.table("TRIGGER.txt")
        .row({{"Name", "a"}, {"Animation_Frame", -1}, {"Check_All", 1}})
        .row({{"Name", "b"}, {"Animation_Frame", -1}, {"Check_All", 1}})
        .row({{"Name", "c"}, {"Animation_Frame", -1}, {"Check_All", 1}})
        .row({{"Name", "d"}, {"Animation_Frame", -1}, {"Check_All", 1}});
    m_db.table("ACTIONS.txt").row({{"Function_To_Execute", 2}});
    a = addProbe("a");
    b = addProbe("b");
    c = addProbe("c");
  }
  // Loads the rows: object `leaving` (1..3, or 0 for none) removes itself
  // in its first pass; d has a row so it can be added later.
  void loadWith(int leaving) {
    m_db.table("STDES.TXT").row({{"firstIndex", 1}, {"lastIndex", 4}, {"Name", "start"}});
    for (int e = 1; e <= 4; ++e) m_db.table("STATES.txt").row(stateRow(e, 0, 0, e, e == leaving ? 1 : 0));
    ASSERT_EQ(load(m_db), 0);
    for (SceneEntity* e : {a, b, c})
      if (object(e)) object(e)->loginfo = 4;
  }
  // d comes into the level after the load.
  void addD() {
    if (!d) d = addProbe("d");
    ai().AddObject(4, d);
    object(d)->loginfo = 4;
  }
  static std::string line(const char* name) { return std::string("AI LOG >> Trigger Description ") + name + " true\n"; }

  aiwriter::Database m_db;
  Probe *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(AIWalkTest, AnObjectThatRemovesItselfHandsTheWalkToItsSuccessor) {
  loadWith(2);
  EXPECT_EQ(frame(), line("a") + line("b") + line("c"));
  EXPECT_EQ(frame(), line("a") + line("c"));
  EXPECT_EQ(b->deactivations, 1);
  EXPECT_EQ(ai().m_ObjectList[1].STATUS, 0);
  EXPECT_EQ(ai().objectCount(), 2);
}

TEST_F(AIWalkTest, RemovingTheLastThenAddingPutsTheNewObjectAtTheEnd) {
  loadWith(3);
  EXPECT_EQ(frame(), line("a") + line("b") + line("c"));
  EXPECT_EQ(ai().m_ObjectLastIndex, 1);
  addD();
  EXPECT_EQ(d->IndexOfObjectBlock, 2u);
  EXPECT_EQ(ai().m_ObjectLastIndex, 2);
  EXPECT_EQ(frame(), line("a") + line("b") + line("d"));
}

TEST_F(AIWalkTest, SlotZeroStaysTheAnchorOfTheWalk) {
  loadWith(1);
  EXPECT_EQ(frame(), line("a") + line("b") + line("c"));
  EXPECT_EQ(ai().m_ObjectList[0].STATUS, 0);
  EXPECT_EQ(frame(), line("b") + line("c"));
  // Slot 0 is not handed out while other objects are in use.
  addD();
  EXPECT_EQ(d->IndexOfObjectBlock, 3u);
  EXPECT_EQ(frame(), line("b") + line("c") + line("d"));
}

TEST_F(AIWalkTest, RemovingSlotZeroAfterTheLastStaysCompleteAndFinite) {
  // c (the last) goes first; then a (slot 0), whose predecessor link now
  // names b: the walk must still reach b and end.
  loadWith(3);
  frame();
  ai().m_ObjectList[0].EVENT |= eOBJECT_EVENT_REMOVE;
  EXPECT_EQ(frame(), line("a") + line("b"));
  EXPECT_EQ(frame(), line("b"));
  EXPECT_EQ(frame(), line("b"));
  // Once every object is gone, slot 0 starts a new walk.
  ai().m_ObjectList[1].EVENT |= eOBJECT_EVENT_REMOVE;
  frame();
  EXPECT_EQ(ai().objectCount(), 0);
  EXPECT_EQ(frame(), "");
  addD();
  EXPECT_EQ(d->IndexOfObjectBlock, 0u);
  EXPECT_EQ(frame(), line("d"));
}

TEST_F(AIWalkTest, AFullArrayReportsAndWritesNothing) {
  loadWith(0);
  addD();
  std::string out = printed([this] {
    for (int i = ai().objectCount(); i < MAX_OBJECTS; ++i) ai().AddObject(4, d);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS);
  Probe* extra = addProbe("extra");
  extra->IndexOfObjectBlock = 77777;
  out = printed([this, extra] { ai().AddObject(4, extra); });
  EXPECT_EQ(out, "*** Ran out of Object space.\n");
  EXPECT_EQ(extra->IndexOfObjectBlock, 77777u);
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS);
  // One slot short of full, but the free one is slot 0, which is not handed
  // out while others are linked: still no room.
  ai().RemoveObject(0);
  ASSERT_EQ(ai().objectCount(), MAX_OBJECTS - 1);
  out = printed([this, extra] { ai().AddObject(4, extra); });
  EXPECT_EQ(out, "*** Ran out of Object space.\n");
  EXPECT_EQ(extra->IndexOfObjectBlock, 77777u);
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS - 1);
  // A slot freed elsewhere is taken.
  ai().RemoveObject(500);
  EXPECT_EQ(printed([this, extra] { ai().AddObject(4, extra); }), "");
  EXPECT_EQ(extra->IndexOfObjectBlock, 500u);
  EXPECT_EQ(ai().objectCount(), MAX_OBJECTS - 1);
}

// The level's end stops and frees the level's sound through the game's
// audio interface; where the game has none, it makes none (the interface
// would stay behind the level, never started).
TEST_F(AIManagerTest, TheLevelsEndMakesNoAudioInterface) {
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"type", 5}, {"Internal_Name", "music"}});
  ASSERT_EQ(load(db), 0);
  frame();
  Game_SndInterface::allowInstanceForTest();
  ASSERT_EQ(ZAudio::SndInterface_Base::instance(), nullptr);
  printed([this] {
    ai().FreeAI();
    ai().FreeAI();
  });
  EXPECT_EQ(ZAudio::SndInterface_Base::instance(), nullptr);
  EXPECT_EQ(ai().m_BankHandle, nullptr);
  EXPECT_EQ(ai().m_ObjectList, nullptr);
  Game_SndInterface::refuseInstance();
}

TEST_F(AIManagerTest, RumbleIsSentOnlyInPassesThatAskForIt) {
  aiwriter::Database db = emptyDatabase();
  db.table("Entities.txt").row({{"Internal_Name", "alpha"}});
  db.table("STDES.TXT").row({{"firstIndex", 1}, {"lastIndex", 1}, {"Name", "start"}}).row({{"Name", "idle"}});
  addTriggers(db);
  db.table("ACTIONS.txt").row({{"Function_To_Execute", 28}, {"Function_Parameter", 1}});
  db.table("STATES.txt").row(stateRow(1, 0, 1, kInit, 1));
  addProbe("alpha");
  ASSERT_EQ(load(db), 0);
  const int before = eePadMotorState(0).directCount;
  frame();
  EXPECT_EQ(eePadMotorState(0).directCount, before + 1);
  EXPECT_EQ(eePadMotorState(0).direct[1], 255);
  frames(3);
  EXPECT_EQ(eePadMotorState(0).directCount, before + 1);
}

TEST_F(AIManagerTest, TheResetsHUDValues) {
  ai().m_HUD.Inventory = 3;
  ai().m_HUD.Screams = 40;
  ai().InitAI();
  const HUD_DATA& h = ai().m_HUD;
  EXPECT_EQ(h.Health, 5);
  EXPECT_EQ(h.Lives, 8);  // the saved game's default record
  EXPECT_EQ(h.Screams, 0);
  EXPECT_EQ(h.Canisters, 0);
  EXPECT_EQ(h.Scares, 0);
  EXPECT_EQ(h.Siren, 0);
  EXPECT_EQ(h.Timer, -1);
  EXPECT_EQ(h.FastestTime, -1);
  EXPECT_EQ(h.Inventory, 3);  // kept
  EXPECT_EQ(ai().m_DebugTimer, 2.0f);
  EXPECT_STREQ(ai().m_SpawnName.getAsChar(), "spawn00");
  EXPECT_EQ(VXD_FD_WARN, 722500.0f);
  EXPECT_TRUE(firstTimeHack);
}

TEST_F(AIManagerTest, TheTestResetPutsEveryProcessWideValueBack) {
  // What a level leaves behind (speed steps and cheat_level survive levels)
  // is gone after the reset, so no test sees another's.
  ASSERT_EQ(load(emptyDatabase()), 0);
  frame();
  cheat_level = 3;
  SLOW_MOVEMENT = MEDIUM_MOVEMENT = FAST_MOVEMENT = 0.16f;
  VXD_FD = VXD_MD = VXD_ND = VXD_FD_WARN = 1.0f;
  globalAIVariable[7] = 12;
  EntityLookUp[5].sceneEntity = reinterpret_cast<SceneEntity*>(&cheat_level);
  OldGlobalEvents = eGLOBAL_EVENT_JUMP;
  overrideJoystick = firstpersoncamera = true;
  firstTimeHack = false;
  overall_anim_spped_percent = 50.0f;
  printed([] { CAIManager::destroyInstanceForTest(); });
  EXPECT_EQ(VEXFrameCounter, 0u);
  EXPECT_EQ(cheat_level, 0);
  EXPECT_EQ(SLOW_MOVEMENT, 0.07f);
  EXPECT_EQ(MEDIUM_MOVEMENT, 0.175f);
  EXPECT_EQ(FAST_MOVEMENT, 0.7f);
  EXPECT_EQ(VXD_FD_WARN, 722500.0f);
  EXPECT_EQ(VXD_FD, 640000.0f);
  EXPECT_EQ(VXD_MD, 250000.0f);
  EXPECT_EQ(VXD_ND, 90000.0f);
  EXPECT_EQ(globalAIVariable[7], 0);
  EXPECT_EQ(EntityLookUp[5].sceneEntity, nullptr);
  EXPECT_EQ(OldGlobalEvents, 0u);
  EXPECT_FALSE(overrideJoystick);
  EXPECT_FALSE(firstpersoncamera);
  EXPECT_TRUE(firstTimeHack);
  EXPECT_EQ(overall_anim_spped_percent, 100.0f);
  EXPECT_EQ(p_Torvey, nullptr);
  printed([] { CAIManager::instance(); });
}

TEST_F(AIManagerTest, EvolveCountsFramesAndCarriesTheSignBits) {
  ASSERT_EQ(load(emptyDatabase()), 0);
  const unsigned start = VEXFrameCounter;
  ai().m_HUD.HUDStatus = 0x42;
  frame();
  EXPECT_EQ(VEXFrameCounter, start + 1);
  EXPECT_EQ(ai().m_HUD.HUDStatusOld, 0x42);
  EXPECT_EQ(ai().m_HUD.HUDStatus, 0);
}

TEST_F(AIManagerTest, StateRowsOutsideTheirTablesMeanNone) {
  // A state whose first row is 0 never tests row 0; a last row past the
  // table is clipped; a current state outside STDES.TXT tests nothing; an
  // exit state outside it is reported and not entered.
  aiwriter::Database db;
  for (const aiwriter::Schema& s : aiwriter::aiSchemas()) db.table(s.tag);
  db.table("Entities.txt").row({}).row({{"Internal_Name", "alpha"}}).row({{"Internal_Name", "beta"}});
  db.table("STDES.TXT").row({{"firstIndex", 0}, {"lastIndex", 500}, {"Name", "start"}});
  db.table("TRIGGER.txt").row({}).row({{"Name", "always"}, {"Animation_Frame", -1}, {"Check_All", 1}});
  db.table("ACTIONS.txt").row({}).row({{"variable_Modification", 1}});
  db.table("VARMOD.txt").row({}).row({{"variable", 5}, {"add", 1}});
  // Row 0 is alpha's and would count if it were tested.
  db.table("STATES.txt")
      .row(stateRow(1, 0, 0, 1, 1))
      .row(stateRow(1, 0, 40, 1, 1))
      .row(stateRow(2, 0, 0, 1, 1));
  addProbe("alpha");
  Probe* beta = addProbe("beta");
  ASSERT_EQ(load(db), 0);
  const std::string out = frame();
  EXPECT_EQ(globalAIVariable[0], 2);
  EXPECT_EQ(count(out, "AI: STATES.txt row 1: Exit_State 40 is not a row of STDES.TXT (1 rows)\n"), 1) << out;
  EXPECT_EQ(object(beta)->CUR_STATE, 0);
  object(beta)->CUR_STATE = 9;
  frame();
  EXPECT_EQ(globalAIVariable[0], 3);
}
