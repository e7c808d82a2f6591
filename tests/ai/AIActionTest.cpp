// The action dispatcher, variable modification, timers, scripts, cut scenes,
// speech actions and the function codes on the manager's own state.
#include <cstring>

#include "AIFixture.h"
#include "ScriptVM.h"

using namespace aitest;

namespace {

// Builds one VARMOD.txt row. The ids used below map by offset: 3 and 4 are object variables 1 and
// 2 (id minus 2), while 7, 9 and 104 are globals 2, 4 and 99 (id minus 5).
aiwriter::Row varmod(int variable, int add, int setFlag, int set) {
  return {{"variable", variable}, {"add", add}, {"set_flag", setFlag}, {"set", set}};
}

}  // namespace

// Entities: 1 "self" (slot 0), 2 "hit" (slot 1), 3 "plain" (no object).
class AIActionTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    self = addProbe("self");
    hit = addProbe("hit");
    plain = addProbe("plain");
  }
  // Loads a level built from db plus the three entities and makes "self" the current object.
  // ASSERT_EQ only leaves this helper when the load fails; the calling test body still goes on.
  void loadWith(aiwriter::Database db) {
    db.table("Entities.txt").row({{"Internal_Name", "self"}}).row({{"Internal_Name", "hit"}}).row(
        {{"Internal_Name", "plain"}});
    // State rows exist for entities 1 and 2 but not for 3, which the tests use as the entity
    // without an object.
    db.table("STATES.txt").row(stateRow(1, 0, 0, 0, 0)).row(stateRow(2, 0, 0, 0, 0));
    ASSERT_EQ(load(db), 0);
    ai().m_CurrentObject = static_cast<int>(self->IndexOfObjectBlock);
    // All log bits are on, so tests that expect "AI LOG" lines see them. A test that checks
    // silence has to clear the mask itself.
    me().loginfo = 0xffffffffu;
  }
  OBJECT_BLOCK& me() { return *object(self); }
  // Runs action `action` for the current object; answers what it printed.
  std::string act(int action, bool* result = nullptr) {
    // DoAction runs inside the capture, so its answer can only leave through the optional pointer.
    return printed([&] {
      const bool r = ai().DoAction(ActionRow(action).view());
      if (result) *result = r;
    });
  }
  // Calls the function code directly with action row 0, so none of the dispatcher's other parts
  // run and the captured text comes from the code alone.
  std::string function(int code, int parameter) {
    return printed([&] { ai().DoFunction(static_cast<short>(code), static_cast<short>(parameter), ActionRow(0).view()); });
  }

  Probe* self = nullptr;
  Probe* hit = nullptr;
  Probe* plain = nullptr;
};

TEST_F(AIActionTest, RowsOutsideTheActionTableAndEmptyActions) {
  aiwriter::Database db = emptyDatabase();
  db.table("ACTIONS.txt").row({{"Name", "nothing"}});
  loadWith(db);
  bool result = true;
  // Rows 0 and below are refused silently, while a row past the end is reported. The one row added
  // here is number 1, so 2 is the first number outside the table.
  EXPECT_EQ(act(0, &result), "");
  EXPECT_FALSE(result);
  EXPECT_EQ(act(-4, &result), "");
  EXPECT_FALSE(result);
  EXPECT_EQ(act(2, &result), "*** Invalid Action\n");
  EXPECT_FALSE(result);
  const OBJECT_BLOCK before = me();
  EXPECT_EQ(act(1, &result), "");
  EXPECT_TRUE(result);
  EXPECT_EQ(me().EVENT, before.EVENT);
  EXPECT_EQ(me().timer, before.timer);
}

TEST_F(AIActionTest, TheTimerPart) {
  aiwriter::Database db = emptyDatabase();
  db.table("ACTIONS.txt").row({{"Timer_Value", 0}}).row({{"Timer_Value", -3}}).row({{"Timer_Value", 1}});
  loadWith(db);
  me().timer = 5;
  me().EVENT |= eOBJECT_EVENT_TIMER_EXPIRED;
  // Timer values 0 and -3 leave both the running timer and the expired bit alone; only the
  // positive value of action 3 loads the timer and clears the bit.
  act(1);
  act(2);
  EXPECT_EQ(me().timer, 5);
  EXPECT_TRUE(me().EVENT & eOBJECT_EVENT_TIMER_EXPIRED);
  act(3);
  EXPECT_EQ(me().timer, 1);
  EXPECT_FALSE(me().EVENT & eOBJECT_EVENT_TIMER_EXPIRED);
}

TEST_F(AIActionTest, VariableModifications) {
  aiwriter::Database db = emptyDatabase();
  db.table("VARMOD.txt")
      .row(varmod(3, 2, 0, 0))     // 1: object variable 1 += 2
      .row(varmod(7, -1, 0, 0))    // 2: global 2 -= 1
      .row(varmod(3, 2, 1, 300))   // 3: += 2, then 44 into the collided entity's object
      .row(varmod(9, 0, 1, 260))   // 4: global 4 = 4
      .row(varmod(1, 5, 1, 9))     // 5: id 1: nothing
      .row(varmod(0, 5, 1, 9))     // 6: id 0: nothing
      .row(varmod(105, 5, 1, 9))   // 7: beyond the globals: nothing
      .row(varmod(104, 1, 1, 256))  // 8: global 99 = 256
      .row(varmod(4, 32767, 0, 0));  // 9: 16-bit addition
  // Action i uses VARMOD row i, so act(n) below runs the row numbered n above. Action 10 points
  // one past the last row, as row 0 counts too: rows 0 to 9 make the 10 in the message.
  for (int i = 1; i <= 9; ++i) db.table("ACTIONS.txt").row({{"variable_Modification", i}});
  db.table("ACTIONS.txt").row({{"variable_Modification", 10}});
  loadWith(db);
  OBJECT_BLOCK& other = *object(hit);

  act(1);
  EXPECT_EQ(me().entity_variable[1], 2);
  act(2);
  EXPECT_EQ(globalAIVariable[2], -1);
  // 300 with a collided entity: its object gets 44; ours only the addition.
  me().LastCollide = hit;
  // The addition goes to our own object, 2 + 2 = 4. The set value is above 256, so 300 - 256 = 44
  // is stored in the collided entity's object instead.
  act(3);
  EXPECT_EQ(me().entity_variable[1], 4);
  EXPECT_EQ(other.entity_variable[1], 44);
  // The same without a collided entity: ours becomes 44.
  me().LastCollide = nullptr;
  // Both steps now hit the same variable: 4 + 2 = 6, then the set overwrites it with 44.
  act(3);
  EXPECT_EQ(me().entity_variable[1], 44);
  // A collided entity without an object of its own counts as none.
  me().entity_variable[1] = 0;
  me().LastCollide = plain;
  // The variable was cleared beforehand, so the 44 cannot be left over from the previous call.
  act(3);
  EXPECT_EQ(me().entity_variable[1], 44);
  act(4);
  EXPECT_EQ(globalAIVariable[4], 4);
  // Copies taken after rows 1 to 4 have done their work, so the comparisons below show a write by
  // rows 5 to 7 to any global or object variable.
  const OBJECT_BLOCK before = me();
  short globals[MAX_GLOBAL_AI_VARIABLES];
  std::memcpy(globals, globalAIVariable, sizeof globals);
  act(5);
  act(6);
  EXPECT_EQ(act(7), "AI: VARMOD.txt row 7: variable 105 addresses nothing\n");
  EXPECT_EQ(std::memcmp(globals, globalAIVariable, sizeof globals), 0);
  EXPECT_EQ(std::memcmp(before.entity_variable, me().entity_variable, sizeof before.entity_variable), 0);
  // 256 itself is stored whole; only larger values lose 256, as 260 became 4 in row 4. The set
  // comes after the addition, so the added 1 leaves no trace.
  act(8);
  EXPECT_EQ(globalAIVariable[99], 256);
  me().entity_variable[2] = 1;
  // 1 + 32767 = 32768 does not fit in 16 signed bits and wraps to -32768.
  act(9);
  EXPECT_EQ(me().entity_variable[2], -32768);
  EXPECT_EQ(act(10), "AI: ACTIONS.txt: variable_Modification 10 is not a row of VARMOD.txt (10 rows)\n");
}

TEST_F(AIActionTest, ScriptsAndCutScenesAreCheckedAndRunNothing) {
  aiwriter::Database db = emptyDatabase();
  // In both tables the empty row takes index 0, so index 1 is the filled row and index 2 is the
  // first invalid one.
  db.table("SCRIPT.txt").row({}).row({{"Script_File", 0}, {"Routine", "main"}});
  db.table("CUTSCENE.txt").row({}).row({{"Cut_Scene", "intro"}});
  db.table("ACTIONS.txt")
      .row({{"Script_List", 1}})
      .row({{"Script_List", 2}})
      .row({{"Cut_Scene_Index", 1}})
      .row({{"Cut_Scene_Index", 2}});
  loadWith(db);
  EXPECT_EQ(ai().m_LevelScripts, nullptr);
  EXPECT_EQ(act(1), "");
  EXPECT_EQ(act(2), "*** Action- Invalid Script.\n");
  EXPECT_EQ(act(3), "");
  EXPECT_EQ(act(4), "*** Action- Invalid Cut Scene.\n");
}

TEST(AIScriptMachine, TheEmptyShell) {
  __vm vm{};
  // Starts at 7 so that the 0 expected below proves the call wrote the result, even though it
  // answers 9.
  cell result = 7;
  EXPECT_EQ(vm_Exec(&vm, &result, -1, 0), 9);
  EXPECT_EQ(result, 0);
  vm.callback = [](__vm*, cell, cell*, cell*) { return 0; };
  EXPECT_EQ(vm_Exec(&vm, &result, 0, 2, 1, 2), 22);
  CScript script;
  EXPECT_EQ(script.Execute(), 0);
  CScript* owned = new CScript;
  owned->m_FileLoc = new unsigned char[16];
  delete owned;  // frees its image
}

TEST_F(AIActionTest, SpeechActions) {
  loadWith(emptyDatabase());
  bool r = true;
  std::string out = printed([&] { r = ai().DoSpeechAction(4, 0); });
  EXPECT_FALSE(r);
  EXPECT_EQ(out, "AI LOG >> Invalid action : 4\n");
  // Any non-zero mask logs the 0xffff lines.
  me().loginfo = 0x40;
  out = printed([&] { ai().DoSpeechAction(9, 0); });
  EXPECT_EQ(out, "AI LOG >> Invalid action : 9\n");
  me().loginfo = 0;
  out = printed([&] { ai().DoSpeechAction(9, 0); });
  EXPECT_EQ(out, "");
  // With a dialog marked as running, action 5 resets the state to 0. Repeating it prints a
  // complaint but still answers true, so the return value does not tell the two cases apart.
  ai().m_DialogState = 1;
  out = printed([&] { r = ai().DoSpeechAction(5, 0); });
  EXPECT_TRUE(r);
  EXPECT_EQ(ai().m_DialogState, 0);
  out = printed([&] { r = ai().DoSpeechAction(5, 0); });
  EXPECT_TRUE(r);
  EXPECT_EQ(out, "***Cannot stop a Dialog when none is running\n");
}

TEST_F(AIActionTest, InvalidAndEmptyFunctionCodes) {
  loadWith(emptyDatabase());
  for (int code : {44, 84, 114, 116, 500})
    EXPECT_EQ(function(code, 0), "AI LOG >> Invalid action : " + std::to_string(code) + "\n") << code;
  // Whole copies of the object and the HUD data, so that a write to any of their fields by the
  // codes below fails the test.
  const OBJECT_BLOCK before = me();
  const HUD_DATA hud = ai().m_HUD;
  for (int code : {0, -5, 1, 6, 32, 37, 38, 57, 72, 79, 80}) EXPECT_EQ(function(code, 9), "") << code;
  EXPECT_EQ(std::memcmp(&before, &me(), sizeof before), 0);
  EXPECT_EQ(std::memcmp(&hud, &ai().m_HUD, sizeof hud), 0);
}

TEST_F(AIActionTest, SignBitsSirenAndObjectCodes) {
  loadWith(emptyDatabase());
  struct Case {
    int code;
    uint16_t bit;
  };
  // Each code sets one bit of the 16-bit status word. Bits 0x40 and 0x80 have no code in this
  // table.
  const Case signs[] = {{8, 0x1},     {9, 0x2},     {104, 0x4},   {31, 0x8},    {10, 0x10},
                        {34, 0x20},   {54, 0x100},  {55, 0x200},  {56, 0x400},  {64, 0x800},
                        {69, 0x1000}, {33, 0x2000}, {86, 0x4000}, {89, 0x8000}};
  for (const Case& c : signs) {
    // Cleared for each case, so the equality check also catches a code that sets further bits.
    ai().m_HUD.HUDStatus = 0;
    function(c.code, 0);
    EXPECT_EQ(ai().m_HUD.HUDStatus, c.bit) << c.code;
  }
  function(35, 3);
  EXPECT_EQ(ai().m_HUD.Siren, 3);
  // A rejected parameter leaves the siren at 3; turning it off takes code 36.
  EXPECT_EQ(function(35, 0), "AI: function code 35: parameter 0 fails param > 0\n");
  EXPECT_EQ(ai().m_HUD.Siren, 3);
  function(36, 0);
  EXPECT_EQ(ai().m_HUD.Siren, 0);

  // This replaces the full log mask set by loadWith, so the mask stays at 5 for the rest of the
  // test.
  function(23, 5);
  EXPECT_EQ(me().loginfo, 5u);
  function(28, 1);
  EXPECT_EQ(ai().m_RumbleLevel, 1);
  // 115: the row's surface sound (none here), then the vibration level.
  function(115, 2);
  EXPECT_EQ(ai().m_RumbleLevel, 2);
  me().EVENT = 0;
  function(2, 0);
  EXPECT_EQ(me().EVENT, eOBJECT_EVENT_REMOVE);
  me().EVENT = 0;
  function(46, 0);
  EXPECT_EQ(me().EVENT, eOBJECT_EVENT_REMOVE | eOBJECT_EVENT_DECOMMISSION);
}

TEST_F(AIActionTest, JoystickRequestsAndSpeedStepsThatSurviveLevels) {
  loadWith(emptyDatabase());
  me().EVENT = 0;
  function(15, 0);
  EXPECT_EQ(me().EVENT, eOBJECT_EVENT_APPLY_JOYSTICK_NORMAL);
  // EVENT is not cleared between these requests, so from here on only the single bit is tested,
  // not the whole word.
  function(17, 0);
  EXPECT_TRUE(me().EVENT & eOBJECT_EVENT_APPLY_JOYSTICK_WALL);
  function(16, 0);
  EXPECT_TRUE(me().EVENT & eOBJECT_EVENT_APPLY_JOYSTICK_SLOW);
  EXPECT_EQ(SLOW_MOVEMENT, 0.16f);
  EXPECT_EQ(MEDIUM_MOVEMENT, 0.16f);
  EXPECT_EQ(FAST_MOVEMENT, 0.16f);
  // A new level keeps them.
  loadWith(emptyDatabase());
  EXPECT_EQ(FAST_MOVEMENT, 0.16f);
  // Code 18 gives the three steps separate values again, replacing the shared 0.16 that the second
  // load left in place.
  function(18, 0);
  EXPECT_EQ(SLOW_MOVEMENT, 0.07f);
  EXPECT_EQ(MEDIUM_MOVEMENT, 0.175f);
  EXPECT_EQ(FAST_MOVEMENT, 0.7f);
}

TEST_F(AIActionTest, TheFrameLockedTimer) {
  loadWith(emptyDatabase());
  struct Case {
    unsigned counter;
    int parameter;
    int timer;
  };
  // The expected timer is parameter - counter % parameter + 1, or 1 when the remainder is 0. For
  // counter 10 and parameter 4 the remainder is 2, giving 4 - 2 + 1 = 3; for 13 it is 1, giving 4;
  // for 12 it is 0, giving 1. Parameter 0 also gives 1.
  const Case cases[] = {{10, 4, 3}, {12, 4, 1}, {13, 4, 4}, {7, 0, 1}, {5, 1, 1}, {99, 100, 2}};
  for (const Case& c : cases) {
    VEXFrameCounter = c.counter;
    // No case expects -1, so a code that failed to load the timer would be noticed.
    me().timer = -1;
    function(49, c.parameter);
    EXPECT_EQ(me().timer, c.timer) << c.counter << " % " << c.parameter;
  }
  // A negative parameter loads nothing.
  me().timer = -1;
  VEXFrameCounter = 10;
  function(49, -4);
  EXPECT_EQ(me().timer, -1);
}

TEST_F(AIActionTest, TheDispatchOrderAndTheAttachmentExceptions) {
  // The other parts check their rows against empty tables: their messages
  // give the order in which the dispatcher runs them.
  aiwriter::Database db = emptyDatabase();
  // Each index lies outside its table or, for function 44, names an invalid code, so every part
  // named in the first row prints one message. Row 2 repeats the bad attachment and movement under
  // code 99, where the attachment message must be missing.
  db.table("ACTIONS.txt")
      .row({{"Object_Generator", 1},
            {"Animation_Description", 1},
            {"Camera_Description", 1},
            {"Script_List", 1},
            {"Function_To_Execute", 44},
            {"Attachment_Entity", 9},
            {"Movement_Description", 1},
            {"Dialog_Index", 1},
            {"Cut_Scene_Index", 1},
            {"variable_Modification", 4},
            {"Particle_ID", 1}})
      .row({{"Function_To_Execute", 99}, {"Attachment_Entity", 9}, {"Movement_Description", 1}});
  loadWith(db);
  // The text is compared as one string, so the order counts. It also shows that a part that fails
  // does not stop the parts after it, and that the attachment is handled before the animation
  // although the row lists it later.
  EXPECT_EQ(act(1),
            "*** Action- Invalid Object Generator.\n"
            "AI: ACTIONS.txt: Attachment_Entity 9 is not a row of Entities.txt (4 rows)\n"
            "*** Action- Invalid Animation.\n"
            "*** Action- Invalid Camera.\n"
            "*** Action- Invalid Script.\n"
            "AI LOG >> Invalid action : 44\n"
            "*** Action- Invalid Movement.\n"
            "***Non existing Conversation called for\n"
            "*** Action- Invalid Cut Scene.\n"
            "AI: ACTIONS.txt: variable_Modification 4 is not a row of VARMOD.txt (1 rows)\n"
            "AI: ACTIONS.txt: Particle_ID 1 is not a row of PARTICLE.txt (0 rows)\n");
  // Code 99: no attachment and no movement part; the code itself checks
  // the movement record it launches with.
  EXPECT_EQ(act(2), "AI: ACTIONS.txt row 2: Movement_Description 1 is not a row of MOVEMENT.txt (0 rows)\n");
}
