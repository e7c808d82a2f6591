// The concept-art build's loading screen and texts: Start without a text
// argument (progress 0, the text kept), Finish's full bar stored without the
// end sound and its fade of 50 frames at alpha 6 with no sound frame, the title's flying
// lines at alpha = their opacity in rows 200 + 14 x line, and a credits line
// moving by 1 a step and fading out (-10 a step) once past 394.
#include <cmath>
#include <string>
#include <vector>

#include "FECreditsTextLine.h"
#include "FrontEndFixture.h"
#include "RecordingSound.h"
#include "HostTrace.h"
#include "QuimblesFlyingText.h"
#include "QuimblesLoadingScreen.h"
#include "RWWrapper.h"
#include "rwdevice.h"

namespace {

class ScreensAndTexts : public FrontEndTest {};

// The game's sound on the recording interface that marks sound frames.
class LoadingScreen : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    bool ok = false;
    m_sound = hudtest::startRecordingSound(&ok);
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    hudtest::stopRecordingSound(m_sound);
    HudTest::TearDown();
  }
  hudtest::RecordingSound* m_sound = nullptr;
};

// Start keeps whatever loading text the screen holds and stores progress 0
// without the end sound's bookkeeping; Finish with a picture shows its two
// frames and 50 fade frames, each a full-screen black fill at alpha 6, and
// runs no sound frame; the bar is full without the end sound.
TEST_F(LoadingScreen, TheLoadingScreenFadesFiftyFramesAtAlphaSixWithoutSound) {
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  screen->set_LoadingText("KEPT");
  screen->Start();
  EXPECT_STREQ(screen->get_LoadingText(), "KEPT");
  EXPECT_EQ(screen->get_ProgressValue(), 0.0f);
  EXPECT_TRUE(screen->get_isActive());
  EXPECT_NE(screen->get_ProgressBar(), nullptr);
  screen->setTexture(1);
  ASSERT_EQ(screen->get_textureID(), 1);
  rwhost::recorder().reset();
  host::traceClear();
  host::traceEnable(true);
  screen->Finish();
  host::traceEnable(false);
  EXPECT_EQ(rwhost::recorder().framesShown(), 52u);
  EXPECT_EQ(screen->get_ProgressValue(), 100.0f);
  EXPECT_FALSE(screen->get_isActive());
  EXPECT_EQ(screen->get_ProgressBar(), nullptr);
  EXPECT_TRUE(m_sound->plays.empty()) << "the full bar is stored without the end sound";
  // After the two ordinary frames: one black fill at alpha 6 a frame, no
  // sound frame anywhere.
  std::vector<int> alphas;
  int shown = 0, soundFrames = 0;
  for (const std::string& line : host::traceLines()) {
    if (line.rfind("GameSound::gameFrame", 0) == 0) ++soundFrames;
    if (line.rfind("RwCameraShowRaster(", 0) == 0) ++shown;
    if (shown >= 2 && line.rfind("Rt2dBrushSetRGBA(", 0) == 0) {
      EXPECT_NE(line.find("0, 0, 0, "), std::string::npos) << line;
      alphas.push_back(std::stoi(line.substr(line.rfind(", ") + 2)));
    }
  }
  EXPECT_EQ(soundFrames, 0);
  EXPECT_EQ(alphas, std::vector<int>(50, 6));
}

// A flying line prints in white at x = its position (whole units), in row
// 200 + 14 x line, at alpha = its opacity cut to a whole number, whatever
// the background's activity.
TEST_F(ScreensAndTexts, AFlyingLineShowsAtItsOwnOpacityInItsRow) {
  for (const int line : {0, 3, 9}) {
    SCOPED_TRACE(line);
    QuimblesFlyingText text;
    text.setText("QUIMBLES");
    const Pass pass = draw2d([&] { text.Render(line); });
    ASSERT_EQ(pass.texts.size(), 1u);
    const fetest::Printed& p = pass.texts[0];
    EXPECT_EQ(p.text, "QUIMBLES");
    EXPECT_EQ(p.x, static_cast<int>(text.get_Position().x));
    EXPECT_EQ(p.y, 200 + 14 * line);
    EXPECT_EQ(p.colour.red, 255);
    EXPECT_EQ(p.colour.green, 255);
    EXPECT_EQ(p.colour.blue, 255);
    EXPECT_EQ(p.colour.alpha, static_cast<int>(std::floor(text.get_Opacity())));
  }
}

// A credits line fed at y 144 comes in by 10 a step and moves by exactly 1
// a step (its fade rests once a step would take it past 100); it passes 394
// on the 251st step, which turns its fade to -10.
TEST_F(ScreensAndTexts, ACreditsLineMovesOneAStepAndFadesOutPast394) {
  FECreditsTextLine line;
  ASSERT_NE(line.feedLine("FIRST LINE\n"), nullptr);
  struct Expect {
    int step;
    float y, activity, dir;
  };
  const Expect table[] = {{1, 145.0f, 10.0f, 10.0f},   {10, 154.0f, 100.0f, 10.0f}, {11, 155.0f, 100.0f, 0.0f},
                          {250, 394.0f, 100.0f, 0.0f}, {251, 395.0f, 100.0f, -10.0f},
                          {252, 396.0f, 90.0f, -10.0f}, {261, 405.0f, 0.0f, -10.0f}};
  int done = 0;
  for (const Expect& e : table) {
    SCOPED_TRACE(e.step);
    for (; done < e.step; ++done) line.Step();
    EXPECT_FLOAT_EQ(line.get_Position().y, e.y);
    EXPECT_FLOAT_EQ(line.get_Position().x, FECreditsTextLine::kFeedX);
    EXPECT_FLOAT_EQ(line.get_Activity(), e.activity);
    EXPECT_FLOAT_EQ(line.get_ActivityDir(), e.dir);
  }
}

}  // namespace
