// A pad press in the old build's "dreskflr", through the game's own session
// (the level harness): the overlay's row for torvo counts each fresh press
// of pad bit 0x4 (the attack button, circle in the first controller set-up)
// into global variable 1 (code 38), once per press however long it is held.
//
// The level fades in first, and while the program's fader runs it swallows
// every press (QuimblesFadingScreen::update resets the buttons after the
// input update), as in the program: a press reaches the AI's event mask
// only once the fade-in has ended.
#include <gtest/gtest.h>

#include <memory>

#include "CAIManager.h"
#include "QuimblesFadingScreen.h"
#include "SorbelCameraManager.h"
#include "eepad.h"
#include "support/FreshPad.h"
#include "support/LevelHarness.h"

namespace {

class OldPadPress : public testing::Test {
 protected:
  void SetUp() override {
    if (!m_demo.available()) GTEST_SKIP() << m_demo.why();
    harness::plugFreshPad0();
    m_harness = std::make_unique<harness::LevelHarness>(harness::demoOptions(m_demo));
    testing::internal::CaptureStdout();
    const bool loaded = m_harness->load();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    eePadSetButtons(0, 0);
    m_harness.reset();
    SorbelCameraManager::destroyInstanceForTest();
  }
  void frames(int n) {
    testing::internal::CaptureStdout();
    m_harness->runFrames(n);
    testing::internal::GetCapturedStdout();
  }

  harness::DemoData m_demo;
  std::unique_ptr<harness::LevelHarness> m_harness;
};

TEST_F(OldPadPress, EachFreshPressOfBit4CountsOnceAfterTheFadeIn) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::existingInstance();
  ASSERT_NE(fader, nullptr);
  // During the fade-in a press is swallowed: the mask never holds it.
  const short start = globalAIVariable[1];
  ASSERT_TRUE(fader->get_isProcessing());
  eePadSetButtons(0, EE_PAD_CIRCLE);
  frames(2);
  EXPECT_EQ(CAIManager::instance()->m_GlobalEvents & eGLOBAL_EVENT_ATTACK, 0u);
  EXPECT_EQ(globalAIVariable[1], start);
  eePadSetButtons(0, 0);
  int waited = 0;
  while (fader->get_isProcessing() && waited < 300) {
    frames(1);
    ++waited;
  }
  ASSERT_FALSE(fader->get_isProcessing());
  frames(2);
  const short before = globalAIVariable[1];
  EXPECT_EQ(before, start);

  // Frame by frame: what is held, and the count after the frame.
  struct Step {
    uint16_t buttons;
    bool held;
    short count;
  } steps[] = {
      {EE_PAD_CIRCLE, true, 1}, {EE_PAD_CIRCLE, true, 1}, {EE_PAD_CIRCLE, true, 1},  // held: one press
      {0, false, 1},           {0, false, 1},                                        // released
      {EE_PAD_CIRCLE, true, 2},                                                      // pressed again
      {0, false, 2},           {EE_PAD_X, false, 2},                             // another button
      {EE_PAD_CIRCLE | EE_PAD_X, true, 3},                                       // with it
  };
  int frame = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "frame " << frame++);
    eePadSetButtons(0, s.buttons);
    frames(1);
    EXPECT_EQ((CAIManager::instance()->m_GlobalEvents & eGLOBAL_EVENT_ATTACK) != 0, s.held);
    EXPECT_EQ(globalAIVariable[1], before + s.count);
  }
}

}  // namespace
