// The older builds' entity messages: the handler every entity owns, what it
// forwards to the entity's talk script and state machine, the talk bit and
// the game mode, and the entity's evolve that feeds it (the older build on
// the first evolve of a frame, the oldest on every evolve).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FiniteStateMachine.h"
#include "GameTimer.h"
#include "InlineScript.h"
#include "SRBGameMode.h"
#include "SceneEntity.h"
#include "SceneEntityMessageHandler.h"
#include "ZBuildVariant.h"

namespace {

constexpr uint32_t kTalkBit = 0x2000;

// A script that records what reaches it and the game mode it saw.
class RecordingScript : public InlineScript {
 public:
  void onBeginTalk(SceneEntity* talker) override {
    calls.push_back("begin");
    modeAtBegin = SRBGameMode::m_Mode;
    InlineScript::onBeginTalk(talker);
  }
  void onEndTalk() override { calls.push_back("end"); }
  void evolve(const GameTimer& timer) override {
    calls.push_back("evolve");
    InlineScript::evolve(timer);
  }
  void onDeflectStick() override { calls.push_back("slot"); }
  std::vector<std::string> calls;
  int modeAtBegin = -1;
};

// An entity whose script and machine the test sets.
class Talker : public SceneEntity {
 public:
  void setScript(InlineScript* script) { m_pInlineScript = script; }
  void setMachine(FiniteStateMachine* machine) { m_pFSM = machine; }
};

// A two-state machine: "idle" (initial) goes to "done" on event 1.
std::vector<uint8_t> twoStateTable() {
  FSMData data = {};
  data.numStates = 2;
  std::snprintf(data.a.name, sizeof data.a.name, "idle");
  data.a.properties = FiniteStateMachine::kInitialState;
  std::snprintf(data.b.name, sizeof data.b.name, "done");
  data.numTransitions = 1;
  data.trans.event = 1;
  std::snprintf(data.trans.from, sizeof data.trans.from, "idle");
  std::snprintf(data.trans.to, sizeof data.trans.to, "done");
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&data);
  return std::vector<uint8_t>(bytes, bytes + sizeof data);
}

class EntityMessages : public testing::Test {
 protected:
  void SetUp() override {
    SRBGameMode::reset();
    const std::vector<uint8_t> table = twoStateTable();
    testing::internal::CaptureStdout();
    machine.construct(ZSizedString<16>("m"), table.data(), table.size());
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override { SRBGameMode::reset(); }
  std::string state() { return machine.getCurrentState() ? machine.getCurrentState()->getName().getAsChar() : ""; }

  Talker entity;
  Talker player;
  RecordingScript script;
  FiniteStateMachine machine;
  GameTimer timer{0};
};

TEST_F(EntityMessages, EveryEntityOwnsAHandlerBoundToItAndNothingElse) {
  ASSERT_NE(entity.getMessageHandler(), nullptr);
  EXPECT_EQ(entity.getMessageHandler()->getSceneEntity(), &entity);
  EXPECT_EQ(entity.getInlineScript(), nullptr);
  EXPECT_EQ(entity.getFSM(), nullptr);
  EXPECT_NE(entity.getMessageHandler(), player.getMessageHandler());
}

TEST_F(EntityMessages, BeginTalkWithoutScriptLeavesTheBitSetAndTheModeNormal) {
  SRBGameMode::m_Mode = 1;
  entity.getMessageHandler()->onBeginTalk(&player);
  EXPECT_EQ(entity.getProperties() & kTalkBit, kTalkBit);
  EXPECT_EQ(SRBGameMode::m_Mode, 0);
  EXPECT_EQ(player.getProperties() & kTalkBit, 0u);
  // A later end of the talk clears it.
  entity.getMessageHandler()->onEndTalk();
  EXPECT_EQ(entity.getProperties() & kTalkBit, 0u);
}

TEST_F(EntityMessages, BeginTalkWithScriptHandsTheTalkerOverInStoryCameraMode) {
  entity.setScript(&script);
  entity.getMessageHandler()->onBeginTalk(&player);
  EXPECT_EQ(script.calls, std::vector<std::string>{"begin"});
  EXPECT_EQ(script.modeAtBegin, SRBGameMode::eStoryCameraTakeover);
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eStoryCameraTakeover);
  EXPECT_TRUE(script.isTalking());
  EXPECT_EQ(script.getTalker(), &player);
  EXPECT_EQ(entity.getProperties() & kTalkBit, kTalkBit);
  // The pause toggle keeps the takeover mode and gives it back.
  EXPECT_TRUE(SRBGameMode::togglePause());
  EXPECT_FALSE(SRBGameMode::togglePause());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eStoryCameraTakeover);
  entity.setScript(nullptr);
}

TEST_F(EntityMessages, EndTalkWithNothingInstalledClearsTheBitAndSetsNormalMode) {
  entity.setProperties(entity.getProperties() | kTalkBit);
  SRBGameMode::m_Mode = SRBGameMode::eStoryCameraTakeover;
  entity.getMessageHandler()->onEndTalk();
  EXPECT_EQ(entity.getProperties() & kTalkBit, 0u);
  EXPECT_EQ(SRBGameMode::m_Mode, 0);
  // Even with no talk running.
  SRBGameMode::m_Mode = 1;
  entity.getMessageHandler()->onEndTalk();
  EXPECT_EQ(SRBGameMode::m_Mode, 0);
}

TEST_F(EntityMessages, EndTalkReachesTheScriptAndTheMachine) {
  entity.setScript(&script);
  entity.setMachine(&machine);
  testing::internal::CaptureStdout();
  entity.getMessageHandler()->onEndTalk();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "State Change to : done\n");
  EXPECT_EQ(script.calls, std::vector<std::string>{"end"});
  EXPECT_EQ(state(), "done");
  // "done" has no transition on event 1: the machine stays and prints nothing.
  testing::internal::CaptureStdout();
  entity.getMessageHandler()->onEndTalk();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(state(), "done");
  entity.setScript(nullptr);
  entity.setMachine(nullptr);
}

TEST_F(EntityMessages, TheFourteenOtherMessagesChangeNothing) {
  entity.setScript(&script);
  entity.setMachine(&machine);
  const uint32_t before = entity.getProperties();
  SRBGameMode::m_Mode = SRBGameMode::eStoryCameraTakeover;
  for (AIMessageInterface* receiver : {static_cast<AIMessageInterface*>(entity.getMessageHandler()),
                                       static_cast<AIMessageInterface*>(&machine)}) {
    receiver->onDeflectStick();
    receiver->onEndDeflectStick();
    receiver->onJumpPressed();
    receiver->onInteractPressed();
    receiver->onBeginAnimation();
    receiver->onEndAnimation();
    receiver->onReachWayPoint();
    receiver->onReachPathEnd();
    receiver->onObstruction();
    receiver->onBeginFall();
    receiver->onSight();
    receiver->onHear();
    receiver->onHitWall(1.0f);
    receiver->onHitWallWhilstAirborne(2.0f);
  }
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(entity.getProperties(), before);
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eStoryCameraTakeover);
  EXPECT_EQ(state(), "idle");
  entity.setScript(nullptr);
  entity.setMachine(nullptr);
}

TEST_F(EntityMessages, EvolveReachesTheScriptOnlyAndThroughTheEntitysEvolve) {
  entity.setScript(&script);
  entity.setMachine(&machine);
  entity.getMessageHandler()->onEvolve(timer);
  EXPECT_EQ(script.calls, std::vector<std::string>{"evolve"});
  EXPECT_EQ(state(), "idle");
  script.calls.clear();
  // One frame, evolved twice: the older build hands on the first evolve of
  // the frame only, the oldest every evolve.
  entity.setbUpdatedFlag(false);
  entity.evolve(timer);
  entity.evolve(timer);
  EXPECT_EQ(script.calls.size(), ZBuildVariant::kEarly ? 2u : 1u);
  entity.setScript(nullptr);
  entity.setMachine(nullptr);
}

TEST_F(EntityMessages, ADestroyedEntityLeavesItsScriptAndMachineAlone) {
  {
    Talker doomed;
    doomed.setScript(&script);
    doomed.setMachine(&machine);
  }
  // Both still whole: they answer as before.
  EXPECT_EQ(state(), "idle");
  script.onEndTalk();
  EXPECT_EQ(script.calls, std::vector<std::string>{"end"});
}

}  // namespace
