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

#include "CAIManager.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "Level.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHudSpeechText.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "support/LevelHarness.h"

namespace {

class AIConversation : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::Options options;
    options.dataRoot = m_demo.dataRoot();
    options.writeRoot = m_demo.writeRoot();
    options.hud = true;
    eePadSetButtons(0, 0);
    eePadSetSticks(0, 128, 128, 128, 128);
    testing::internal::CaptureStdout();
    eePadPlug(0, EePadKind::None);
    ZInputManager::instance()->update();
    eePadPlug(0, EePadKind::Digital);
    for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
    testing::internal::GetCapturedStdout();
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
  // The level fades in for its first frames; torvo starts 240 from nubo:
  // no TALK sign.
  for (int i = 0; i < 40; ++i) frame();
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
