// A conversation of the demo level with the game's sound and the HUD: the
// first speech plays speech event 0 (AUDIO_ID 1) on the dialogue channel
// for nubo over the music, which ducks while the line plays; pushing the
// prompt stops the line and the next speech plays torvo's.
#include <memory>
#include <string>

#include "FreshPad.h"
#include "SoundLevelFixture.h"
#include "Level.h"
#include "SceneEntity.h"
#include "eepad.h"
#include "ZInputManager.h"

namespace soundtest {
namespace {

class ConversationSound : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    prepareLevelSound();
    host::traceClear();
    harness::plugFreshPad0();
    harness::Options options = harness::demoOptions(m_demo);
    options.seed = 7;
    options.sound = true;
    options.hud = true;
    m_level = std::make_unique<harness::LevelHarness>(options);
    iopAudioAddSink(&sink);
    AsyncFileSystem::instance();
    testing::internal::CaptureStdout();
    m_loaded = m_level->load();
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    testing::internal::CaptureStdout();
    m_level.reset();
    testing::internal::GetCapturedStdout();
    iopAudioRemoveSink(&sink);
    ZCore::setPlatform(nullptr);
    host::faultClear();
  }
  void frames(int n, uint16_t buttons = 0) {
    eePadSetButtons(0, buttons);
    testing::internal::CaptureStdout();
    m_level->runFrames(n);
    testing::internal::GetCapturedStdout();
  }
  SceneEntity* find(const char* name) { return m_level->level()->findSceneEntity(ZSizedString<24>(name)); }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_level;
  bool m_loaded = false;
  CaptureSink sink;
};

TEST_F(ConversationSound, TheSpeechesPlayOnTheDialogueChannelAndThePromptStopsThem) {
  ASSERT_TRUE(m_loaded);
  ASSERT_TRUE(m_level->soundStarted());
  CAIManager* ai = CAIManager::instance();
  QuimblesTROV* trov = QuimblesTROV::instance();
  ASSERT_GT(trov->engine().getNumSamples(), 1);
  SceneEntity* torvo = find("torvo");
  SceneEntity* nubo = find("nubo");
  ASSERT_TRUE(torvo && nubo);
  frames(40);
  // nubo off its patrol (code 7), standing where the level places it,
  // facing -x: the conversation, not the patrol, is under test.
  ai->m_CurrentObject = static_cast<int>(nubo->IndexOfObjectBlock);
  uint8_t row[STATE_TABLE::kSize] = {};
  ai->DoFunction(7, 0, STATE_TABLE{row});
  nubo->setPosition(ZVec3(-160.0f, nubo->getPosition().y, -600.0f));
  ZVec3 west(-1.0f, 0.0f, 0.0f);
  nubo->setDirection(west);
  ai->StartMusicFile("music/dreskflr.zs", 100);
  frames(10);

  // USE within 200 of nubo: nubo's line (event 0) on the dialogue channel.
  torvo->setPosition(ZVec3(-300.0f, torvo->getPosition().y, -600.0f));
  frames(2);
  frames(1, EE_PAD_TRIANGLE);
  ASSERT_EQ(ai->m_DialogState, 1);
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), nubo);
  frames(3);
  EXPECT_TRUE(trov->isPlaying(QuimblesTROV::DIALOG));
  // The music ducks under the line.
  EXPECT_FLOAT_EQ(ai->m_musicFade.m_destPercent, 0.25f);

  // The prompt (JUMP held, then released): the line stops, torvo's starts.
  frames(1, EE_PAD_X);
  frames(3);
  ASSERT_EQ(ai->m_DialogInfo.cur_speech, 2);
  EXPECT_EQ(trov->speaker(QuimblesTROV::DIALOG), torvo);
  EXPECT_FALSE(CoreCapture::reported("sampleID")) << CoreCapture::text();
}

}  // namespace
}  // namespace soundtest
