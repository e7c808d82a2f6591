// The oldest build's talks on the work floor, played in "dreskflr" through
// the level harness with the HUD: torvo presses USE beside "male01" and
// holds the whole of its first act (the story camera, torvo placed 300 in
// front and facing it, eight lines each waiting for its push, the play and
// stop signs, the hand-back to the default camera, the player's machine
// moving to "state2"), then its second act twice, and a talk with the child
// "zib1", which leaves torvo where he stood. The characters are the
// overlay level's, nubo's clones. The camera and speech-box calls
// of act 1 are compared with the shots of the script's table, written out
// here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FiniteStateDictionary.h"
#include "FiniteStateMachine.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "HostTrace.h"
#include "InlineScript.h"
#include "InlineScriptManager.h"
#include "InlineScripts.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDSpeechButton.h"
#include "QuimblesHudSpeechText.h"
#include "SRBGameMode.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SceneEntityAIInterface.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "FreshPad.h"
#include "Golden.h"
#include "LevelHarness.h"

namespace {

constexpr uint32_t kTalkBit = 0x2000;

const char* const kNames[] = {"zib1",   "Gostelmere", "nubo1", "female01", "marnop", "male01",
                              "male02", "muscle",     "wimbrus", "vorp",   "selvra"};

class TalkDemo : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    FiniteStateDictionary::killInstance();
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = true;
    options.rasterise = rasterise();
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << out;
    torvo = find("torvo");
    ASSERT_NE(torvo, nullptr);
    m_start = torvo->getPosition();
    placeCharacters();
    if (HasFatalFailure()) return;
    // torvo settles on the floor.
    for (int i = 0; i < 30; ++i) frame();
  }
  void TearDown() override {
    host::traceEnable(false);
    host::traceClear();
    eePadSetButtons(0, 0);
    m_harness.reset();
    FiniteStateDictionary::killInstance();
    FE_GameInterface.setEndGameType(eEndGameNone);
  }

  virtual bool rasterise() const { return false; }

  // The eleven characters stand in the overlay's hall, in a row at z -950
  // (beyond USE's 200 from torvo's start), their scripts installed by the
  // level's start.
  void placeCharacters() {
    for (const char* name : kNames) ASSERT_NE(find(name), nullptr) << name;
  }
  // Stands `name` 150 from torvo along +x, facing -x (towards him).
  SceneEntity* standBesideTorvo(const char* name) {
    SceneEntity* character = find(name);
    character->setPosition(torvo->getPosition() + ZVec3(150.0f, 20.0f, 0.0f));
    ZVec3 west(-1.0f, 0.0f, 0.0f);
    character->setDirection(west);
    return character;
  }
  // The level keeps names in lower case.
  SceneEntity* find(const char* name) {
    ZGString lower(name);
    lower.makeLowercase();
    return m_harness->level()->findSceneEntity(lower);
  }
  InlineScript* script(const char* name) { return find(name)->getInlineScript(); }
  std::string frame(uint16_t buttons = 0) {
    eePadSetButtons(0, buttons);
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    m_output += out;
    return out;
  }
  HUDSpeechSystem* box() { return HUDManager::existingInstance()->get_HUDSpeech(); }
  std::string boxText() {
    const char* t = box()->get_Text().get_pText();
    return t ? t : "";
  }
  int sign() { return HUDManager::existingInstance()->getPlate(HUDSpeechSystem::kButtonPlate)->get_CurrentStatus(); }
  // Frames until the line is typed out (bounded).
  void waitForText() {
    for (int i = 0; i < 400 && !box()->is_TextOnScreen(); ++i) frame();
    ASSERT_TRUE(box()->is_TextOnScreen());
    frame();  // the script sees it and shows its sign
  }
  void push() {
    frame(EE_PAD_X);
    frame();
  }
  // Starts a talk with USE (the first controller setup's triangle) pressed
  // for one frame.
  void use() {
    frame(EE_PAD_TRIANGLE);
    frame();
  }
  // A whole talk from USE on: the lines it showed, in order.
  // torvo first walks up to the character again (a talk leaves him 300
  // away, beyond the 200 of USE).
  std::vector<std::string> talk(const char* name) {
    std::vector<std::string> lines;
    standBesideTorvo(name);
    use();
    InlineScript* s = script(name);
    for (int guard = 0; guard < 20 && s->isTalking(); ++guard) {
      lines.push_back(boxText());
      waitForText();
      push();
    }
    EXPECT_FALSE(s->isTalking());
    return lines;
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  SceneEntity* torvo = nullptr;
  ZVec3 m_start;
  std::string m_output;
};

TEST_F(TalkDemo, AllElevenScriptsAreInstalledInTableOrder) {
  const ZSList<InlineScript*>& list = InlineScriptManager::instance()->getScriptList();
  ASSERT_EQ(list.getNumItems(), 11);
  std::vector<std::string> owners;
  for (ZSListIterator<InlineScript*> it(list); !it.isDone(); it.next())
    owners.push_back(it.currentItem()->getEntityInterface()->getSceneEntity()->getName().getAsChar());
  // The last installed at the head: selvra first, zib1 last.
  EXPECT_EQ(owners.front(), "selvra");
  EXPECT_EQ(owners.back(), "zib1");
  for (const char* name : kNames) EXPECT_NE(script(name), nullptr) << name;
  // The wimbrus script found the player under "Torvo".
  EXPECT_EQ(static_cast<WimbrusLevel1*>(script("wimbrus"))->torvo, torvo);
}

TEST_F(TalkDemo, Male01HoldsItsFirstActThenItsSecondOnEveryLaterTalk) {
  SceneEntity* male = standBesideTorvo("male01");
  // Held still for the placement's check: the frame's physics would move
  // him on from where the script put him.
  torvo->setActive(false);
  const float torvoHeight = torvo->getPosition().y;
  FiniteStateMachine* machine = torvo->getFSM();
  ASSERT_NE(machine, nullptr);
  EXPECT_STREQ(machine->getCurrentState()->getName().getAsChar(), "state1");

  // USE beside male01: the talk begins and its opening step runs in the
  // same frame.
  frame(EE_PAD_TRIANGLE);
  InlineScript* s = script("male01");
  ASSERT_TRUE(s->isTalking());
  EXPECT_EQ(s->getTalker(), torvo);
  EXPECT_EQ(male->getProperties() & kTalkBit, kTalkBit);
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eStoryCameraTakeover);
  EXPECT_TRUE(SorbelCameraManager::instance()->isInStoryMode());
  // 300 in front of male01 (its forward is -x), at his own height, facing
  // it.
  EXPECT_FLOAT_EQ(torvo->getPosition().x, male->getPosition().x - 300.0f);
  EXPECT_FLOAT_EQ(torvo->getPosition().z, male->getPosition().z);
  EXPECT_FLOAT_EQ(torvo->getPosition().y, torvoHeight);
  EXPECT_NEAR(torvo->getDirection().x, 1.0f, 1e-5f);
  EXPECT_NEAR(torvo->getDirection().z, 0.0f, 1e-5f);
  EXPECT_EQ(boxText(), "HELLO THERE, LITTLE ONE. YOU LOOK LOST ON MY WORK FLOOR.");
  torvo->setActive(true);
  frame();

  // Line 1 typing: a push now is not counted.
  ASSERT_FALSE(box()->is_TextOnScreen());
  push();
  EXPECT_EQ(s->getTalkStage(), 2u);
  std::vector<std::string> lines = {boxText()};
  for (int line = 1; line <= 8; ++line) {
    waitForText();
    // The play sign after lines 1 to 7, the stop sign after the last.
    EXPECT_EQ(sign(), line < 8 ? 0 : 1) << line;
    EXPECT_EQ(s->getTalkStage(), static_cast<uint32_t>(line + 1)) << line;
    push();
    if (line < 8) {
      lines.push_back(boxText());
      // The sign hidden again with the new line.
      EXPECT_EQ(sign(), -1) << line;
    }
  }
  EXPECT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines.back(), "OFF YOU GO THEN.");
  // Closed: the sign hidden, the box closing, the camera handed back in a
  // one-second transition that locks the pad, the talk over on both sides.
  EXPECT_FALSE(s->isTalking());
  EXPECT_EQ(sign(), -1);
  EXPECT_EQ(s->getTalkAct(), 2u);
  EXPECT_EQ(s->getTalkStage(), 1u);
  EXPECT_EQ(male->getProperties() & kTalkBit, 0u);
  EXPECT_EQ(torvo->getProperties() & kTalkBit, 0u);
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
  EXPECT_FALSE(SorbelCameraManager::instance()->isInStoryMode());
  EXPECT_EQ(ZInputManager::instance()->getController(0)->getControllerStatus(), 2);
  EXPECT_STREQ(machine->getCurrentState()->getName().getAsChar(), "state2");
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_NE(ZInputManager::instance()->getController(0)->getControllerStatus(), 2);

  // Act 2 on the second talk and again on the third; the machine stays.
  const std::vector<std::string> second = talk("male01");
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(second.front(), "STILL HERE?");
  const std::vector<std::string> third = talk("male01");
  EXPECT_EQ(third, second);
  EXPECT_STREQ(machine->getCurrentState()->getName().getAsChar(), "state2");
  size_t changes = 0;
  for (size_t at = m_output.find("State Change to : state2"); at != std::string::npos;
       at = m_output.find("State Change to : state2", at + 1))
    ++changes;
  EXPECT_EQ(changes, 1u);
}

TEST_F(TalkDemo, TheChildSaysItsTwoLinesAndLeavesTorvoWhereHeStood) {
  standBesideTorvo("zib1");
  torvo->setActive(false);
  const ZVec3 stood = torvo->getPosition();
  const std::vector<std::string> lines = talk("zib1");
  torvo->setActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"HELLO LITTLE ZIB", "GURGLE"}));
  EXPECT_FLOAT_EQ(torvo->getPosition().x, stood.x);
  EXPECT_FLOAT_EQ(torvo->getPosition().z, stood.z);
  // The same two lines on every talk.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(talk("zib1"), lines);
}

TEST_F(TalkDemo, OnlyLevelOneHasScriptsAndAMissingCharacterGetsNone) {
  InlineScriptManager::instance()->deleteAllScripts();
  InlineScriptManager::killInstance();
  for (unsigned level : {0u, 2u, 11u}) {
    InstallInlineScripts(level);
    EXPECT_TRUE(InlineScriptManager::instance()->getScriptList().isEmpty()) << level;
  }
  // "marnop" renamed: its row is skipped, the other ten installed.
  find("marnop")->setName("someone");
  InstallInlineScripts(1);
  EXPECT_EQ(InlineScriptManager::instance()->getScriptList().getNumItems(), 10);
  for (ZSListIterator<InlineScript*> it(InlineScriptManager::instance()->getScriptList()); !it.isDone(); it.next())
    EXPECT_NE(it.currentItem()->getEntityInterface()->getSceneEntity(), find("someone"));
  EXPECT_NE(script("male02"), nullptr);
}

TEST_F(TalkDemo, NuboShowsTwelveElevenThreeAndThreeLines) {
  std::vector<size_t> counts;
  for (int i = 0; i < 4; ++i) {
    counts.push_back(talk("nubo1").size());
    for (int f = 0; f < 40; ++f) frame();
  }
  EXPECT_EQ(counts, (std::vector<size_t>{12, 11, 3, 3}));
}

TEST_F(TalkDemo, ThePlayersMachineKeepsState2OnTheNextLevel) {
  talk("zib1");
  FiniteStateMachine* machine = torvo->getFSM();
  ASSERT_NE(machine, nullptr);
  EXPECT_STREQ(machine->getCurrentState()->getName().getAsChar(), "state2");
  testing::internal::CaptureStdout();
  m_harness->unload();
  EXPECT_EQ(InlineScriptManager::existingInstance(), nullptr);
  const bool loaded = m_harness->load();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(loaded);
  // The same machine, from the dictionary, in the state it was left in.
  EXPECT_NE(out.find("FSM already exists\n"), std::string::npos);
  torvo = find("torvo");
  EXPECT_EQ(torvo->getFSM(), machine);
  EXPECT_STREQ(machine->getCurrentState()->getName().getAsChar(), "state2");
}

TEST_F(TalkDemo, NoTalkStartsFarAwayOrWhileAnotherRuns) {
  // Nobody within 200: USE starts nothing.
  use();
  for (const char* name : kNames) EXPECT_FALSE(script(name)->isTalking()) << name;
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
  // male01 talking, then zib1 beside torvo too: USE leaves zib1 idle.
  standBesideTorvo("male01");
  use();
  ASSERT_TRUE(script("male01")->isTalking());
  find("zib1")->setPosition(torvo->getPosition() + ZVec3(0.0f, 0.0f, 50.0f));
  use();
  EXPECT_FALSE(script("zib1")->isTalking());
  EXPECT_EQ(find("zib1")->getProperties() & kTalkBit, 0u);
}

// male01 removed from the game after a talk, its script living on in the
// manager: the next USE walks the scripts again (without the entity's
// destructor telling them, it reads the freed male01 through its script)
// and zib1 talks.
TEST_F(TalkDemo, ACharacterRemovedFromTheGameIsNotReachedThroughItsScript) {
  ASSERT_EQ(talk("male01").size(), 8u);
  InlineScript* orphan = script("male01");
  ASSERT_TRUE(find("male01")->removeFromGame());
  EXPECT_EQ(find("male01"), nullptr);
  EXPECT_EQ(orphan->getEntityInterface()->getSceneEntity(), nullptr);
  // Still the manager's: the game's end deletes it with the others.
  EXPECT_EQ(InlineScriptManager::instance()->getScriptList().getNumItems(), 11);

  for (int i = 0; i < 60; ++i) frame();
  const std::vector<std::string> child = talk("zib1");
  EXPECT_EQ(child, (std::vector<std::string>{"HELLO LITTLE ZIB", "GURGLE"}));
  EXPECT_EQ(orphan->getTalkAct(), 2u);
}

// male01 removed from the game in the middle of its talk, while the story
// camera is turned on it (line 2's shot): the talk ends, the story camera
// lets go of male01 and turns back to torvo, the box closes with its sign,
// the default camera comes back after its one-second transition and the
// player's machine hears the end of the talk. The next talk, with zib1,
// runs as ever. (Were the camera left aimed at male01, it would read the
// freed entity on its next update.)
TEST_F(TalkDemo, ACharacterRemovedMidTalkGivesTheCamerasBackToTorvo) {
  SceneEntity* male01 = standBesideTorvo("male01");
  use();
  InlineScript* orphan = script("male01");
  ASSERT_TRUE(orphan->isTalking());
  waitForText();
  push();
  waitForText();
  ASSERT_EQ(orphan->getTalkStage(), 3u);
  ASSERT_TRUE(box()->get_SpeechButton().is_Active());
  ASSERT_STREQ(torvo->getFSM()->getCurrentState()->getName().getAsChar(), "state1");
  SorbelCameraManager* cameras = SorbelCameraManager::instance();
  StoryCamera* story = cameras->getStoryCamera();
  ASSERT_EQ(cameras->getCurrentCameraRole(), story);
  ASSERT_EQ(story->getSubject(), male01);

  ASSERT_TRUE(male01->removeFromGame());
  EXPECT_FALSE(orphan->isTalking());
  EXPECT_EQ(orphan->getTalkStage(), 1u);
  EXPECT_EQ(story->getSubject(), torvo);
  EXPECT_FALSE(box()->get_SpeechButton().is_Active());
  EXPECT_EQ(SRBGameMode::m_Mode, SRBGameMode::eNormal);
  EXPECT_TRUE(cameras->isInTransition());
  EXPECT_EQ(cameras->getCurrentCameraRole(), cameras->getpDefaultCamera());
  EXPECT_STREQ(torvo->getFSM()->getCurrentState()->getName().getAsChar(), "state2");

  for (int i = 0; i < 90; ++i) frame();
  EXPECT_FALSE(cameras->isInTransition());
  EXPECT_EQ(cameras->getCurrentCameraRole(), cameras->getpDefaultCamera());
  EXPECT_FALSE(box()->is_OnScreen());
  const std::vector<std::string> child = talk("zib1");
  EXPECT_EQ(child, (std::vector<std::string>{"HELLO LITTLE ZIB", "GURGLE"}));
}

// The camera and speech-box calls of male01's act 1, one line per call (a
// sign shown on several frames while its push is awaited counts once),
// against the shots of the table: speaker, turn, offset and move per line.
TEST_F(TalkDemo, Male01ActOneMakesTheCallsOfItsTable) {
  standBesideTorvo("male01");
  host::traceClear();
  host::traceEnable(true);
  const std::vector<std::string> lines = talk("male01");
  host::traceEnable(false);
  ASSERT_EQ(lines.size(), 8u);
  const std::set<std::string> names = {"useStoryCamera", "moveToTarget",     "moveToRelativePosition",
                                       "addText",        "Show",             "ShowScrollButton",
                                       "ShowStopButton", "HideButton",       "ResetDefaultCamera",
                                       "useDefaultCamera", "sendEndTalkMessage", "onEndTalk"};
  std::vector<std::string> calls;
  for (const std::string& call : host::traceLines()) {
    const std::string name = call.substr(0, call.find('('));
    if (!names.count(name)) continue;
    if (!calls.empty() && calls.back() == call) continue;
    calls.push_back(call);
  }
  host::traceClear();
  const auto say = [&](int i) { return "addText(" + lines[static_cast<size_t>(i)] + ")"; };
  const std::vector<std::string> expected = {
      "useStoryCamera()",
      say(0), "Show(1)", "moveToTarget(talker, 0.0)", "moveToRelativePosition(25.0, 45.0, 250.0, 0.0)",
      "ShowScrollButton()", "HideButton()",
      say(1), "moveToTarget(character, 0.0)", "moveToRelativePosition(40.0, 75.0, 150.0, 0.0)",
      "ShowScrollButton()", "HideButton()",
      say(2), "moveToTarget(character, 0.0)", "moveToRelativePosition(-25.0, 90.0, 175.0, 3.0)",
      "ShowScrollButton()", "HideButton()",
      say(3), "moveToTarget(talker, 0.0)", "moveToRelativePosition(40.0, 45.0, 250.0, 0.0)",
      "ShowScrollButton()", "HideButton()",
      say(4), "moveToTarget(character, 0.0)", "moveToRelativePosition(-25.0, 75.0, 150.0, 0.0)",
      "ShowScrollButton()", "HideButton()",
      say(5), "moveToTarget(character, 0.0)", "moveToRelativePosition(45.0, 100.0, 175.0, 4.0)",
      "ShowScrollButton()", "HideButton()",
      say(6), "moveToTarget(talker, 0.0)", "moveToRelativePosition(40.0, 45.0, 250.0, 0.0)",
      "ShowScrollButton()", "HideButton()",
      say(7), "moveToTarget(talker, 0.0)", "moveToRelativePosition(-40.0, 100.0, 300.0, 4.0)",
      "ShowStopButton()", "HideButton()", "Show(0)",
      "moveToTarget(talker, 10.0)", "ResetDefaultCamera(0)", "useDefaultCamera(1, 1.0)",
      "sendEndTalkMessage()", "onEndTalk(talker)",
  };
  EXPECT_EQ(calls, expected);
}

// The speech box as the talk shows it, drawn: the first line typed out with
// the play sign, the last with the stop sign, each sign spinning at the
// bottom middle of the screen over the box's lower edge.
class TalkPictures : public TalkDemo {
 protected:
  bool rasterise() const override { return true; }
  testing::AssertionResult lastFrameIs(const char* golden) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!m_harness->lastFrame(&rgba, &width, &height)) return testing::AssertionFailure() << "no frame";
    return rastertest::matchesGolden(golden, rgba.data(), width, height);
  }
};

TEST_F(TalkPictures, TheBoxWithThePlaySignAndWithTheStopSign) {
  standBesideTorvo("male01");
  use();
  InlineScript* s = script("male01");
  ASSERT_TRUE(s->isTalking());
  waitForText();
  // The plate unfolds and the sign turns a little.
  for (int i = 0; i < 12; ++i) frame();
  ASSERT_EQ(sign(), 0);
  EXPECT_TRUE(lastFrameIs("talk_box_play_sign"));
  for (int line = 1; line < 8; ++line) {
    push();
    waitForText();
  }
  // The plate flips over to its other face; the sign turns on until it
  // shows at least half its width (at most half a turn).
  for (int i = 0; i < 40; ++i) frame();
  const QuimblesHUDSpeechButton& spinning = box()->get_SpeechButton();
  for (int i = 0; i < 135 && std::fabs(spinning.get_Rotation().getForwardVec().z) < 0.5f; ++i) frame();
  EXPECT_GE(std::fabs(spinning.get_Rotation().getForwardVec().z), 0.5f);
  ASSERT_EQ(sign(), 1);
  EXPECT_EQ(boxText(), "OFF YOU GO THEN.");
  EXPECT_TRUE(lastFrameIs("talk_box_stop_sign"));
}

}  // namespace
