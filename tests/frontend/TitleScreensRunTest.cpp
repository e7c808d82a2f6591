// The title's elements and the start-up screens' edges in the front-end
// harness: the loading bar's progress, the timing element, the intro at
// its fastest, and the title without a pad.
#include <gtest/gtest.h>

#include "FrontEndRunFixture.h"
#include "LoadingBar.h"
#include "QuimblesIntroScreen.h"
#include "QuimblesTitleScreen.h"
#include "RWWrapper.h"
#include "TitleButton.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rw2d.h"

namespace {

using runtest::FrontEndRun;

TEST_F(FrontEndRun, TheLoadingBarKeepsItsProgressWithinItsRangeAndFillsByIt) {
  start();
  LoadingBar bar;
  const struct {
    float value, stored, width;
  } kCases[] = {{150.0f, 100.0f, 0.63f}, {-5.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 0.315f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    bar.setProgressValue(c.value);
    EXPECT_EQ(bar.get_ProgressValue(), c.stored);
    ASSERT_NE(bar.get_ProgressPath(), nullptr);
    Rt2dBBox box{};
    ASSERT_NE(Rt2dPathGetBBox(bar.get_ProgressPath(), &box), nullptr);
    EXPECT_NEAR(box.w, c.width, 1e-6);
    EXPECT_NEAR(box.x, -0.31f, 1e-6);
    EXPECT_NEAR(box.h, 0.05f, 1e-6);
  }
}

TEST_F(FrontEndRun, TheTitleButtonIsInOnTheUpdateAfterItsDirectionWhateverTheFrameTime) {
  start();
  TitleButton button;
  button.set_FadeDirection(4.0f);
  button.update();  // the clock just restarted: no time has passed
  EXPECT_EQ(button.get_Activity(), 100.0f);
  EXPECT_EQ(button.get_FadeDirection(), 0.0f);
}

// Fade speed 100 and no hold: the picture is fully shown on the first
// frame, the hold ends at once and the next frame's fade-out ends the
// screen without drawing; without a picture the screen does nothing.
TEST_F(FrontEndRun, TheIntroAtItsFastestDrawsOneFrameAndWithoutAPictureNone) {
  start();
  const uint64_t before = m_run->blank();
  {
    QuimblesIntroScreen intro;
    intro.set_iTextDictionaryID(-1);
    intro.setBgrPicture("Davi");
    intro.set_fLifeTime(0.0f);
    intro.set_fFadeSpeed(100.0f);
    intro.ShowScreen();
  }
  EXPECT_EQ(m_run->blank() - before, 1u);
  const uint64_t afterFirst = m_run->blank();
  {
    QuimblesIntroScreen empty;
    empty.ShowScreen();
  }
  EXPECT_EQ(m_run->blank(), afterFirst);
}

TEST_F(FrontEndRun, WithoutAPadTheTitleReturnsAtOnceSilentlyAndLeavesSlot1Alone) {
  start();
  // As a program started with nothing in port 0: the pad object of no
  // known kind.
  eePadPlug(0, EePadKind::None);
  ZInputManager::instance()->getController(0)->initialize(0);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
  ASSERT_EQ(ZInputManager::instance()->getController(0)->getType(), TYPE_UNKNOWNCONTROLLER);
  const uint64_t before = m_run->blank();
  m_run->title();
  EXPECT_TRUE(framesOf("QuimblesTitleScreen", 1).empty());
  EXPECT_TRUE(patchesOf("QuimblesTitleScreen", 1).empty());
  EXPECT_LE(m_run->blank() - before, 1u);
  EXPECT_EQ(m_run->renderer()->getTextureDictionary(1), nullptr);
}

// At 30 frames a second each element moves twice as far a frame (k = 2):
// the title is ready after about the same time as at 60 (about 180
// vertical blanks), in half the frames; only the one-frame hand-overs
// between the five elements take a blank longer each.
TEST_F(FrontEndRun, AtThirtyFramesASecondTheTitleTakesTheSameTime) {
  start();
  m_run->renderer()->set_ToKeep30fps(true);
  script({{"QuimblesTitleScreen", 1, 170, EE_PAD_START, 100}});
  int ready = 0;
  onFrame([&](const runtest::Frame& f) {
    QuimblesTitleScreen* title = QuimblesTitleScreen::existingInstance();
    if (!ready && title && title->get_Status() == 1) ready = f.at;
  });
  testing::internal::CaptureStdout();
  m_run->title();
  testing::internal::GetCapturedStdout();
  m_run->renderer()->set_ToKeep30fps(false);
  EXPECT_GE(ready, 176);
  EXPECT_LE(ready, 192);
  EXPECT_EQ(patchesOf("QuimblesTitleScreen", 1), (std::vector<int>{2, 3}));
}

}  // namespace
