// One conversation on the demo level through the level harness, with the
// HUD: the TALK sign within 200 of nubo, USE, the story camera, torvo 300
// in front of nubo, the speech box's text and prompt, the speeches one
// after another as the prompt is pushed, the end by speech action 5 (place,
// facing and camera back), and the pass in which it ended. Every expected
// value comes from the demo tables (tools/ai/DemoAIDatabase.cpp,
// tools/ai/DialogueDatabase.cpp) worked by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CAIManager.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDSpeechSystem.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesGame.h"
#include "Zone.h"
#include "QuimblesHUDActionPlate.h"
#include "RWObjectEntity.h"
#include "RwLightEntity.h"
#include "QuimblesHudSpeechText.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "StoryCamera.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

class AIConversation : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options = harness::demoOptions(m_demo);
    options.hud = true;
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(options);
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    m_loadOutput = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ai = CAIManager::instance();
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    m_harness.reset();
    FE_GameInterface.setEndGameType(eEndGameNone);
  }
  // The row of ACTIONS.txt of that name (0: none).
  int action(const char* name) {
    for (int i = 1; i < ai->m_ActionsCount; ++i)
      if (std::strcmp(ai->m_Actions.row(i).Name().c_str(), name) == 0) return i;
    return 0;
  }
  // Runs a demo action by name for torvo's object; answers what it printed.
  std::string run(const char* name) {
    const int a = action(name);
    EXPECT_NE(a, 0) << name;
    uint8_t row[STATE_TABLE::kSize] = {};
    row[8] = static_cast<uint8_t>(a & 0xFF);
    row[9] = static_cast<uint8_t>(a >> 8);
    ai->m_CurrentObject = static_cast<int>(find("torvo")->IndexOfObjectBlock);
    testing::internal::CaptureStdout();
    ai->DoAction(STATE_TABLE{row});
    return testing::internal::GetCapturedStdout();
  }
  // Takes nubo off its patrol (code 7) and stands it where the level
  // places it, x -160 and z -600 (at the height its patrol gave it, its
  // soles on the floor), facing -x: the conversation, not the patrol, is
  // under test here.
  void holdNuboAtItsStart() {
    SceneEntity* nubo = find("nubo");
    ASSERT_NE(nubo, nullptr);
    ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
    uint8_t row[STATE_TABLE::kSize] = {};
    ai->DoFunction(7, 0, STATE_TABLE{row});
    nubo->setPosition(ZVec3(-160.0f, nubo->getPosition().y, -600.0f));
    ZVec3 west(-1.0f, 0.0f, 0.0f);
    nubo->setDirection(west);
  }
  bool ran(eFrameStep step) {
    const std::vector<eFrameStep>& steps = m_harness->lastFrameSteps();
    return std::find(steps.begin(), steps.end(), step) != steps.end();
  }
  SceneEntity* find(const char* name) { return m_harness->level()->findSceneEntity(ZSizedString<32>(name)); }
  std::string frame(uint16_t buttons = 0) {
    eePadSetButtons(0, buttons);
    testing::internal::CaptureStdout();
    m_harness->runFrames(1);
    return testing::internal::GetCapturedStdout();
  }
  int sign(int plate) { return HUDManager::existingInstance()->getPlate(plate)->get_CurrentStatus(); }
  SorbelCamera* current() { return SorbelCameraManager::instance()->getpCurrentCamera(); }
  std::string boxText() {
    const char* t = HUDManager::existingInstance()->get_HUDSpeech()->get_Text().get_pText();
    return t ? t : "";
  }
  // Pushes the speech box's button (its plate's button, JUMP): held one
  // frame, then released.
  void pushPrompt() {
    frame(EE_PAD_X);
    frame();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
  std::string m_loadOutput;
  CAIManager* ai = nullptr;
};

TEST_F(AIConversation, TalkToNuboFromTheSignToTheEnd) {
  EXPECT_EQ(m_loadOutput.find("speech database"), std::string::npos) << m_loadOutput;
  ASSERT_EQ(ai->m_SpeechConversationEntries, 2);
  SceneEntity* torvo = find("torvo");
  SceneEntity* nubo = find("nubo");
  ASSERT_NE(torvo, nullptr);
  ASSERT_NE(nubo, nullptr);
  // The level fades in for its first frames; torvo starts more than 200
  // from nubo, who walks its patrol: no TALK sign. Then nubo is held.
  for (int i = 0; i < 40; ++i) frame();
  holdNuboAtItsStart();
  EXPECT_NE(sign(0), 0);
  SorbelCamera* follow = current();

  // 140 from nubo: the TALK sign (plate 0, sign 0).
  torvo->setPosition(ZVec3(-300.0f, torvo->getPosition().y, -600.0f));
  const ZVec3 place = torvo->getPosition();
  const ZVec3 facing = torvo->getDirection();
  frame();
  frame();
  EXPECT_EQ(sign(0), 0);
  EXPECT_EQ(ai->m_DialogState, 0);

  // USE there: the conversation starts with nubo's first speech.
  frame(EE_PAD_TRIANGLE);
  ASSERT_EQ(ai->m_DialogState, 1);
  const StoryCamera* story = SorbelCameraManager::instance()->getStoryCamera();
  EXPECT_EQ(current(), story);
  // Nubo faces -x: 300 in front of it is x = -460, at torvo's height,
  // facing nubo (+x).
  EXPECT_NEAR(torvo->getPosition().x, -460.0f, 1e-3f);
  EXPECT_NEAR(torvo->getPosition().z, -600.0f, 1e-3f);
  EXPECT_NEAR(torvo->getDirection().x, 1.0f, 1e-4f);
  EXPECT_EQ(ai->m_DialogInfo.speakingEntity, nubo);
  EXPECT_EQ(story->getSubject(), nubo);
  EXPECT_EQ(boxText(), "Who goes there?");
  EXPECT_TRUE(ai->objectOf(torvo)->inDialog);

  // The next pass shows the scroll sign (NEXT) on the box's plate.
  frame();
  EXPECT_EQ(ai->m_DialogInfo.prompt_state, 1);
  EXPECT_EQ(sign(3), 0);

  // Each push moves on: torvo's speech, then nubo's last with the stop
  // sign (FINISH).
  struct Step {
    short speech;
    const char* text;
    const char* speaker;
    int sign;
  };
  const Step steps[] = {{2, "Only me.", "torvo", 0}, {3, "Then off you go.", "nubo", 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.speech);
    pushPrompt();
    for (int i = 0; i < 3 && ai->m_DialogInfo.cur_speech != s.speech; ++i) frame();
    ASSERT_EQ(ai->m_DialogInfo.cur_speech, s.speech);
    EXPECT_EQ(ai->m_DialogInfo.speakingEntity, find(s.speaker));
    EXPECT_EQ(boxText(), s.text);
    frame();
    EXPECT_EQ(sign(3), s.sign);
  }

  // The last push: speech action 5 ends it; torvo back where and as it
  // stood, the follow camera current again, the end seen by that pass.
  pushPrompt();
  for (int i = 0; i < 3 && ai->m_DialogState; ++i) frame();
  ASSERT_EQ(ai->m_DialogState, 0);
  EXPECT_TRUE(dialogJustEnded);
  EXPECT_NEAR(torvo->getPosition().x, place.x, 1e-3f);
  EXPECT_NEAR(torvo->getPosition().z, place.z, 1e-3f);
  EXPECT_NEAR(torvo->getDirection().x, facing.x, 1e-4f);
  EXPECT_NEAR(torvo->getDirection().z, facing.z, 1e-4f);
  EXPECT_EQ(current(), follow);
  EXPECT_FALSE(ai->objectOf(torvo)->inDialog);
  frame();
  EXPECT_FALSE(dialogJustEnded);
  EXPECT_EQ(ai->m_DialogState, 0);
}

}  // namespace

namespace {

// The demo's function-code rows, each run by name on the loaded level:
// counts, the office zone, the ambient light, then the exit, after which
// the harness's closing fade runs the AI's fade-out step only.
TEST_F(AIConversation, TheDemoFunctionRowsAndTheExit) {
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(run("coin"), "");
  EXPECT_EQ(ai->m_HUD.Screams, 1);
  run("canister");
  EXPECT_EQ(ai->m_HUD.Canisters, 1);
  run("hurt");
  EXPECT_EQ(ai->m_HUD.Health, 4);
  run("full health");
  EXPECT_EQ(ai->m_HUD.Health, 5);
  run("scare start");
  EXPECT_TRUE(scare_challenge_started);
  EXPECT_EQ(HUDManager::existingInstance()->get_HUDTimer()->getSeconds(), 30.5f);
  run("scare");
  EXPECT_EQ(ai->m_HUD.Scares, 1);
  run("scare end");
  EXPECT_FALSE(scare_challenge_started);
  run("grey ambient");
  EXPECT_EQ(FlagChangeAmbient, 1);
  EXPECT_FLOAT_EQ(AmbientChangeRed, 0.5f);

  Zone* office = m_harness->level()->findZone(ZSizedString<16>("office"));
  ASSERT_NE(office, nullptr);
  run("office hidden");
  EXPECT_FALSE(office->isRenderingEnabled());
  run("office shown");
  EXPECT_TRUE(office->isRenderingEnabled());
  // Torvo is a character: the lamp rows, which need an object, do nothing.
  EXPECT_EQ(run("lamp on"), "");
  EXPECT_EQ(run("hold coin"), "");
  run("drop held");
  EXPECT_EQ(ai->m_HUD.Inventory, -1);

  // The exit: type 5; the next frame hides the HUD and starts the closing
  // fade, in which the AI runs its fade-out step only.
  run("exit");
  EXPECT_EQ(FE_GameInterface.getEndGameType(), eEndGameNextLevel);
  frame();
  EXPECT_TRUE(ran(eFrameStep::EndGameFadeOut));
  EXPECT_EQ(m_harness->game()->getFadeMode(), 2);
  const unsigned counter = VEXFrameCounter;
  frame();
  EXPECT_TRUE(ran(eFrameStep::AIEvolveFadeOut));
  EXPECT_FALSE(ran(eFrameStep::AIEvolve));
  EXPECT_EQ(VEXFrameCounter, counter);
}

}  // namespace

namespace {

// Codes 107, 108 and 110 on the level's follow camera (the default camera):
// first-person mode asked, taken at the next pass, left again.
TEST_F(AIConversation, TheFollowCameraCodes) {
  for (int i = 0; i < 40; ++i) frame();
  StandardCamera* follow = dynamic_cast<StandardCamera*>(SorbelCameraManager::instance()->getpDefaultCamera());
  ASSERT_NE(follow, nullptr);
  ai->m_CurrentObject = static_cast<int>(find("torvo")->IndexOfObjectBlock);
  const uint8_t none[STATE_TABLE::kSize] = {};
  auto code = [&](int c) {
    testing::internal::CaptureStdout();
    ai->DoFunction(static_cast<short>(c), 0, STATE_TABLE{none});
    return testing::internal::GetCapturedStdout();
  };
  code(107);
  EXPECT_EQ(StandardCamera::getCameraMode(), StandardCamera::kFirstPersonMode);
  EXPECT_TRUE(turn_firstpersoncamera);
  frame();
  EXPECT_TRUE(firstpersoncamera);
  EXPECT_FALSE(turn_firstpersoncamera);
  code(108);
  EXPECT_EQ(StandardCamera::getCameraMode(), StandardCamera::kAutoMode);
  EXPECT_FALSE(firstpersoncamera);
  // Not in first person: 108 leaves the mode alone.
  follow->setCameraMode(StandardCamera::kUserMode);
  code(108);
  EXPECT_EQ(StandardCamera::getCameraMode(), StandardCamera::kUserMode);
  follow->setCameraMode(StandardCamera::kAutoMode);
  EXPECT_EQ(code(110), "");
}

}  // namespace

namespace {

// Whether an object links a light (the object's own test, read by the test).
struct LightLinks : RWObjectEntity {
  static bool of(const RWObjectEntity* object, const RwLightEntity* light) {
    return (object->*(&LightLinks::linksLight))(light);
  }
};

// The light codes on the demo's own entities: the crate uses and drops the
// hall's lamp (52, 53, the demo's "lamp on" and "lamp off" rows), and the
// lamp lights models and the world by the parameter's bits (63) and is
// marked changed (62). An object's slot is lent to each entity in turn.
TEST_F(AIConversation, TheLightCodesOnTheDemosCrateAndLamp) {
  for (int i = 0; i < 3; ++i) frame();
  auto* crate = dynamic_cast<RWObjectEntity*>(find("crate01"));
  auto* lamp = dynamic_cast<RwLightEntity*>(find("hall_lamp"));
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(lamp, nullptr);
  OBJECT_BLOCK* slot = ai->objectOf(find("nubo"));
  ASSERT_NE(slot, nullptr);
  SceneEntity* const own = slot->ENTITY_PTR;
  ai->m_CurrentObject = static_cast<int>(slot - ai->m_ObjectList);
  auto runAs = [&](SceneEntity* e, const char* name) {
    slot->ENTITY_PTR = e;
    const int a = action(name);
    uint8_t row[STATE_TABLE::kSize] = {};
    row[8] = static_cast<uint8_t>(a & 0xFF);
    row[9] = static_cast<uint8_t>(a >> 8);
    testing::internal::CaptureStdout();
    ai->DoFunction(ai->m_Actions.row(a).Function_To_Execute(), ai->m_Actions.row(a).Function_Parameter(),
                   STATE_TABLE{row});
    return testing::internal::GetCapturedStdout();
  };
  const bool linked = LightLinks::of(crate, lamp);
  const int target = lamp->getTargetType();
  EXPECT_EQ(runAs(crate, "lamp on"), "");
  EXPECT_TRUE(LightLinks::of(crate, lamp));
  // Off takes back the link "on" added (a link the crate made for itself
  // at its start stays).
  runAs(crate, "lamp off");
  EXPECT_EQ(LightLinks::of(crate, lamp), linked);
  if (linked) {
    runAs(crate, "lamp off");
    EXPECT_FALSE(LightLinks::of(crate, lamp));
    runAs(crate, "lamp on");
  }

  slot->ENTITY_PTR = lamp;
  const uint8_t none[STATE_TABLE::kSize] = {};
  for (const auto& [parameter, bits] : {std::pair<int, int>{1, 1}, {2, 2}, {3, 3}, {0, 0}}) {
    ai->DoFunction(63, static_cast<short>(parameter), STATE_TABLE{none});
    EXPECT_EQ(lamp->getTargetType() & 3, bits) << parameter;
  }
  lamp->setActiveAtomics((target & 1) != 0);
  lamp->setActiveWorld((target & 2) != 0);
  lamp->setDirty(false);
  ai->DoFunction(62, 0, STATE_TABLE{none});
  EXPECT_TRUE(lamp->isDirty());
  slot->ENTITY_PTR = own;
}

}  // namespace
