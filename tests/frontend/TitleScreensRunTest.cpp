// The title's elements and the start-up screens' edges in the front-end
// harness: the loading bar's progress, the timing element, the intro at
// its fastest, the title without a pad and without the front end's
// dictionary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Base.h"
#include "FrontEndRunFixture.h"
#include "ZCore.h"
#include "LoadingBar.h"
#include "QuimblesIntroScreen.h"
#include "QuimblesTitleScreen.h"
#include "RWWrapper.h"
#include "TitleButton.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rw2d.h"
#include "rwtexture.h"

namespace {

// The debug text of a run, collected (the platform's form set by a test;
// the fixture's tear-down restores the console's).
std::string g_debugText;
void collectDebugText(const char* text) { g_debugText += text ? text : ""; }
const ZCore::Platform kCollectDebugText = {nullptr, collectDebugText};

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

// The front end's dictionary missing from the data base (item (3, 0) of
// size 0): the title prints the warning and installs an empty dictionary
// in slot 1, and still runs to its end.
TEST_F(FrontEndRun, WithoutTheFrontEndDictionaryTheTitleWarnsAndInstallsAnEmptyOne) {
  start();
  // Sub-base 3's header: its item 0's size (at 268) set to 0.
  const std::string base = m_demo.dataRoot() + "/QUIMBLES.BSE";
  std::FILE* f = std::fopen(base.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  uint32_t subBase = 0;
  ASSERT_EQ(std::fseek(f, 12 + 3 * 4, SEEK_SET), 0);
  ASSERT_EQ(std::fread(&subBase, 4, 1, f), 1u);
  const uint32_t zero = 0;
  ASSERT_EQ(std::fseek(f, static_cast<long>(subBase) + 268, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(&zero, 4, 1, f), 1u);
  ASSERT_EQ(std::fclose(f), 0);
  ASSERT_EQ(BASE_GetDataSize(3, 0), 0u);
  script({{"QuimblesTitleScreen", 1, 200, EE_PAD_START, 100}});
  g_debugText.clear();
  ZCore::setPlatform(&kCollectDebugText);
  testing::internal::CaptureStdout();
  m_run->title();
  const std::string log = testing::internal::GetCapturedStdout() + g_debugText;
  EXPECT_NE(log.find("Warning: where is no texture dictionary to load, creating new.\n"), std::string::npos);
  RwTexDictionary* slot1 = m_run->renderer()->getTextureDictionary(1);
  ASSERT_NE(slot1, nullptr);
  int textures = 0;
  RwTexDictionaryForAllTextures(
      slot1, [](RwTexture* t, void* n) { return ++*static_cast<int*>(n), t; }, &textures);
  EXPECT_EQ(textures, 0);
  EXPECT_EQ(patchesOf("QuimblesTitleScreen", 1), (std::vector<int>{2, 3}));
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
