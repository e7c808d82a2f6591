// Backgrounds: the base's activity, the framed panel's shape, steps, alphas,
// sound and the fader's depth mode, and the pause and dialog wrappers.
#include <cmath>
#include <string>
#include <vector>

#include "FEBackground.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "PauseMenuBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesDialogBackground.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFlexibleBackground.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "rw2d.h"
#include "rwtexture.h"

namespace {

// Steps the front end's backgrounds frame by frame and checks them in three ways: through their
// getters, through the points of the panel's outline path, and through what one draw2d pass
// records. A panel's state moves in Step and shows in Render, so the tests set a direction with
// Show, run a known number of steps and then draw. The panel is tested alone first, then inside
// the pause and dialog wrappers, which step and draw it themselves. The expected numbers rest on
// the panel moving its activity by 5 a step between 0 and 100.
class Background : public FrontEndTest {
 protected:
  // Whether the panel's outline passes through (x, y), screen units about
  // the screen centre.
  static bool passesThrough(QuimblesFlexibleBackground& panel, float x, float y) {
    int n = 0;
    const Rt2dPoint* points = rwhost::rt2dPathPoints(panel.get_BorderPath(), &n);
    for (int i = 0; i < n; ++i) {
      // Path points are in window units, so they are scaled back to 640 x 480 and the expected
      // values hold for any window size. Only a stored point counts as a match, not a place on the
      // line between two points.
      const float px = points[i].x * 640.0f / g_winBBox.w, py = points[i].y * 480.0f / g_winBBox.h;
      if (std::fabs(px - x) < 0.01f && std::fabs(py - y) < 0.01f) return true;
    }
    return false;
  }
  static void steps(QuimblesFlexibleBackground& panel, int n) {
    int word = 0;
    for (int i = 0; i < n; ++i) panel.Step(word);
  }
  // For the wrappers. A call with a panel fits both overloads equally well, and the plain function
  // then wins over the template.
  template <class B>
  static void steps(B& background, int n) {
    int word = 0;
    for (int i = 0; i < n; ++i) background.Step(word);
  }
};

TEST_F(Background, TheBaseShowsAtOnceAndDrawsNothing) {
  FEBackground background;
  EXPECT_FALSE(background.onScreen());
  background.Show(true);
  EXPECT_EQ(background.get_Activity(), 100.0f);
  // Non-zero, so that a Step that cleared or used up bits would be noticed.
  int word = 0x1ff;
  EXPECT_EQ(background.Step(word), 0);
  EXPECT_EQ(word, 0x1ff);
  EXPECT_TRUE(draw2d([&] { background.Render(); }).paths.empty());
  background.Show(false);
  EXPECT_FALSE(background.onScreen());
}

// The corners follow the activity A: W = 170 sx + (100 - A), H = 100 sy +
// (100 - A); the outline starts at (-0.8 W, -0.8 H - 20) and passes the
// corner ends (-W - 20, 0.9 H), (W, H + 20), (W + 20, H) and (0.8 W, -H - 20).
TEST_F(Background, ThePanelsCornersFollowItsActivityAndScale) {
  // For example the dialog, hidden: A = 0 gives W = 170 x 1.3 + 100 = 321 and H = 100 x 1.25 + 100
  // = 225. Shown, A = 100 and the added part is gone, which leaves 221 and 125.
  const struct {
    const char* what;
    float sx, sy;
    bool shown;
    float W, H;
  } cases[] = {
      {"pause, shown", 1.0f, 1.0f, true, 170.0f, 100.0f},
      {"dialog, shown", 1.3f, 1.25f, true, 221.0f, 125.0f},
      {"pause, hidden", 1.0f, 1.0f, false, 270.0f, 200.0f},
      {"dialog, hidden", 1.3f, 1.25f, false, 321.0f, 225.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QuimblesFlexibleBackground panel;
    panel.set_Scale(ZVec2(c.sx, c.sy));
    if (c.shown) {
      panel.Show(true);
      steps(panel, 20);
      EXPECT_EQ(panel.get_Activity(), 100.0f);
    } else {
      // No step runs in this case, so the path is rebuilt by hand to take in the scale just set;
      // the activity is still 0.
      panel.ResetPath();
    }
    int n = 0;
    const Rt2dPoint* points = rwhost::rt2dPathPoints(panel.get_BorderPath(), &n);
    // Stops the test here if the path is too short, before points[0] is read.
    ASSERT_GT(n, 8);
    EXPECT_NEAR(points[0].x * 640.0f / g_winBBox.w, -0.8f * c.W, 0.01f);
    EXPECT_NEAR(points[0].y * 480.0f / g_winBBox.h, -0.8f * c.H - 20.0f, 0.01f);
    EXPECT_TRUE(passesThrough(panel, -0.8f * c.W - 20.0f, -0.8f * c.H));
    EXPECT_TRUE(passesThrough(panel, -c.W - 20.0f, 0.9f * c.H));
    EXPECT_TRUE(passesThrough(panel, -c.W, 0.9f * c.H + 20.0f));
    EXPECT_TRUE(passesThrough(panel, c.W, c.H + 20.0f));
    EXPECT_TRUE(passesThrough(panel, c.W + 20.0f, c.H));
    EXPECT_TRUE(passesThrough(panel, 0.8f * c.W + 20.0f, -c.H));
    EXPECT_TRUE(passesThrough(panel, 0.8f * c.W, -c.H - 20.0f));
    EXPECT_EQ(rwhost::rt2dPathSubPaths(panel.get_BorderPath()), 1);
    EXPECT_TRUE(rwhost::rt2dPathSubPathClosed(panel.get_BorderPath(), 0));
  }
}

TEST_F(Background, ThePanelShowsInTwentyStepsWhileItsEdgesChaseOnASpring) {
  QuimblesFlexibleBackground panel;
  panel.Show(true);
  for (int i = 1; i <= 20; ++i) {
    steps(panel, 1);
    // Multiples of 5 are exact in a float, so plain equality is enough.
    EXPECT_EQ(panel.get_Activity(), 5.0f * static_cast<float>(i));
  }
  // The direction outlives the arrival: step 20 reaches 100 with the direction still 5, and only
  // step 21 sets it to 0.
  EXPECT_EQ(panel.get_ActivityDir(), 5.0f);
  steps(panel, 1);
  EXPECT_EQ(panel.get_ActivityDir(), 0.0f);
  // Hand-worked first spring steps: d = 5 - 0 -> v = 0.2 x 0.94 = 0.188.
  QuimblesFlexibleBackground fresh;
  fresh.Show(true);
  steps(fresh, 1);
  EXPECT_NEAR(fresh.get_ActivityVelocity(), 0.188f, 1e-6f);
  // The edges start at 0, so after one step their position equals the velocity just gained.
  EXPECT_NEAR(fresh.get_SecondaryActivity(), 0.188f, 1e-6f);
  // The edges overshoot the activity and settle back.
  float highest = 0.0f;
  for (int i = 0; i < 400; ++i) {
    steps(panel, 1);
    // The peak is kept because the final value alone could not show an overshoot.
    highest = std::max(highest, panel.get_SecondaryActivity());
  }
  EXPECT_GT(highest, 100.0f);
  EXPECT_NEAR(panel.get_SecondaryActivity(), 100.0f, 0.5f);
}

TEST_F(Background, FillAndOutlineAlphasFollowTheActivity) {
  // The fill's alpha is 2.25 x activity, cut to a whole number: 7 steps give 35, so 78.75 becomes
  // 78. The outline's is 7 x activity, held at 255: 35 gives 245, while 40 would give 280.
  const struct {
    int showSteps;
    int fillAlpha, outlineAlpha;
  } cases[] = {{20, 225, 255}, {2, 22, 70}, {7, 78, 245}, {8, 90, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.showSteps);
    QuimblesFlexibleBackground panel;
    panel.Show(true);
    steps(panel, c.showSteps);
    const Pass pass = draw2d([&] { panel.Render(); });
    ASSERT_EQ(pass.paths.size(), 2u);
    const fetest::Drawn& fill = pass.paths[0];
    const fetest::Drawn& outline = pass.paths[1];
    EXPECT_TRUE(fill.fill);
    EXPECT_EQ(fill.colours[0].red, 92);
    EXPECT_EQ(fill.colours[0].alpha, c.fillAlpha);
    ASSERT_NE(panel.get_Texture(), nullptr);
    // The recorder keeps the raster that was drawn with, so the panel's texture is compared
    // through its raster.
    EXPECT_EQ(fill.texture, RwTextureGetRaster(panel.get_Texture()));
    EXPECT_NEAR(fill.depth, 0.005f, 1e-5f);
    EXPECT_FALSE(outline.fill);
    EXPECT_NEAR(outline.width, 0.012f, 1e-6f);
    EXPECT_EQ(outline.colours[0].green, 50);
    EXPECT_EQ(outline.colours[1].green, 50);
    EXPECT_EQ(outline.colours[2].green, 130);
    EXPECT_EQ(outline.colours[3].blue, 255);
    EXPECT_EQ(outline.colours[0].alpha, c.outlineAlpha);
    EXPECT_EQ(outline.texture, nullptr);
    // Centred on the screen's centre.
    EXPECT_NEAR((fill.minX + fill.maxX) / 2.0f, 320.0f, 25.0f);
  }
  EXPECT_STREQ(RwTextureGetName(QuimblesFlexibleBackground().get_Texture()), "pausebg1");
}

TEST_F(Background, TheFaderGoesBehindThePanelWhileItShowsMoreThanFive) {
  QuimblesFlexibleBackground panel;
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  panel.Show(true);
  steps(panel, 1);
  // The fader's mode changes while the panel draws, so each check needs a draw after the step.
  draw2d([&] { panel.Render(); });
  EXPECT_EQ(fader->get_iZMode(), 0);  // activity 5
  steps(panel, 1);
  draw2d([&] { panel.Render(); });
  EXPECT_EQ(fader->get_iZMode(), 1);
  // Far more than needed to reach 100, so the first step after hiding gives 95.
  steps(panel, 30);
  panel.Show(false);
  std::vector<int> modes;
  for (int i = 0; i < 20; ++i) {
    steps(panel, 1);
    draw2d([&] { panel.Render(); });
    modes.push_back(fader->get_iZMode());
  }
  // Activity 95, 90, ..., 10 behind; 5 and 0 in front.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(modes[static_cast<size_t>(i)], 1) << i;
  // Entry i is taken at activity 100 - 5 (i + 1): entry 17 is 10 and entry 18 is 5, which is not
  // more than five.
  EXPECT_EQ(modes[18], 0);
  EXPECT_EQ(modes[19], 0);
  // Hidden, it is still entered while the spring is above 0 (it tells the
  // fader its depth mode), but nothing shows.
  for (int i = 0; i < 200 && !(panel.get_SecondaryActivity() > 0.0f); ++i) steps(panel, 1);
  // The spring can be at or below 0 when the activity arrives there, so the loop above waits for a
  // positive value. Without one the checks below would not reach the case they are for.
  ASSERT_GT(panel.get_SecondaryActivity(), 0.0f);
  EXPECT_EQ(panel.get_Activity(), 0.0f);
  // The mode is already 0 here; setting it to 1 first makes the 0 read below proof that Render set
  // it.
  fader->set_iZMode(1);
  const Pass pass = draw2d([&] { panel.Render(); });
  EXPECT_EQ(fader->get_iZMode(), 0);
  EXPECT_TRUE(pass.paths.empty());
}

TEST_F(Background, ShowingTwiceSoundsOnceAndASecondShowAtRestSoundsAgain) {
  useRecordingAudio();
  QuimblesFlexibleBackground panel;
  panel.Show(true);
  panel.Show(true);
  // The second Show finds the panel already moving and stays silent. Reading the patches also
  // empties the list, so each later check sees just the new sounds.
  EXPECT_EQ(patches(), (std::vector<int>{2}));
  // One step more than the way to 100 takes, since the direction returns to 0 only on that step.
  steps(panel, 21);
  panel.Show(true);  // at rest: direction 0
  EXPECT_EQ(patches(), (std::vector<int>{2}));
  EXPECT_EQ(panel.get_Activity(), 100.0f);
  QuimblesFlexibleBackground never;
  never.Show(false);
  never.Show(false);
  EXPECT_EQ(patches(), (std::vector<int>{2}));
}

TEST_F(Background, ThePauseBackgroundMovesWithItsPanelAndCarriesTheTitle) {
  PauseMenuBackground background;
  background.setTitle("PAUSED");
  background.Show(true);
  steps(background, 20);
  EXPECT_EQ(background.get_Activity(), 100.0f);
  EXPECT_EQ(background.get_Panel()->get_Activity(), 100.0f);
  EXPECT_TRUE(background.onScreen());
  const Pass pass = draw2d([&] { background.Render(); });
  // Fill, outline, the title plate, then the title.
  ASSERT_EQ(pass.paths.size(), 3u);
  EXPECT_STREQ(RwTextureGetName(background.get_Panel()->get_TitleBgr()->get_Texture()), "pause");
  // Each layer has a smaller depth than the one under it: fill 0.005, plate 0.0045, title 0.004.
  EXPECT_NEAR(pass.paths[2].depth, 0.0045f, 1e-6f);
  EXPECT_EQ(pass.paths[2].colours[0].alpha, 255);
  ASSERT_EQ(pass.texts.size(), 1u);
  // Centred on 330: the demo's big font (0.07 high, 18 of 24 pixels a
  // character) at the scales (0.16, 0.24) and size 1 stands 0.07 x 2 x 0.24
  // = 0.0336 high, and "PAUSED" 640 x 0.14 x 6 x 18 / 24 x 0.16 = 64.512
  // units wide, as measured at 0.16 (64): from 330 - 32.
  EXPECT_EQ(pass.texts[0].text, "PAUSED");
  EXPECT_EQ(pass.texts[0].x, 298);
  EXPECT_EQ(pass.texts[0].y, 348);
  EXPECT_NEAR(pass.texts[0].drawnHeight, 0.0336f, 1e-6f);
  EXPECT_NEAR(pass.texts[0].drawnWidth, 64.512f, 1e-3f);
  EXPECT_NEAR(pass.texts[0].depth, 0.004f, 1e-6f);
  EXPECT_EQ(pass.texts[0].colour.red, 200);
  background.Show(false);
  steps(background, 20);
  EXPECT_EQ(background.get_Activity(), 0.0f);
  EXPECT_FALSE(background.onScreen());
  EXPECT_TRUE(draw2d([&] { background.Render(); }).paths.empty());
}

TEST_F(Background, TheDialogBackgroundLeavesTheScreenWithItsPanelButDrawsOnLonger) {
  QuimblesDialogBackground background;
  EXPECT_EQ(background.get_Panel()->get_Scale().x, 1.3f);
  EXPECT_EQ(background.get_Panel()->get_Scale().y, 1.25f);
  background.Show(true);
  steps(background, 20);
  EXPECT_EQ(background.get_Panel()->get_Activity(), 100.0f);
  // The wrapper's own activity moves by 1 a step against the panel's 5, so it needs 100 steps each
  // way.
  EXPECT_EQ(background.get_Activity(), 20.0f);
  steps(background, 80);
  EXPECT_EQ(background.get_Activity(), 100.0f);
  background.Show(false);
  steps(background, 20);
  EXPECT_EQ(background.get_Panel()->get_Activity(), 0.0f);
  // The wrapper's activity is still 80 at this point, so onScreen cannot be going by it.
  EXPECT_FALSE(background.onScreen());
  EXPECT_EQ(background.get_Activity(), 80.0f);
  // It still enters the panel's drawing, which shows nothing visible.
  int word = 0;
  for (int i = 0; i < 10; ++i) background.Step(word);
  const Pass pass = draw2d([&] { background.Render(); });
  // Also holds when no path is recorded; a path may be drawn as long as its alpha is 0.
  for (const fetest::Drawn& d : pass.paths) EXPECT_EQ(d.colours[0].alpha, 0);
}

TEST_F(Background, WithoutItsFillPictureThePanelFillsPlainly) {
  RwTexDictionary* hud = RWWrapper::instance()->getTextureDictionary(2);
  RwTexture* fill = RwTexDictionaryFindNamedTexture(hud, "pausebg1");
  // Makes sure the picture was there to begin with, or the test would prove nothing about its
  // removal.
  ASSERT_NE(fill, nullptr);
  // RwTextureDestroy only drops a reference, so the texture is first taken out of the dictionary
  // to make a search by name fail. Both must come before the panel is built, which already has its
  // texture, or none, on construction.
  RwTexDictionaryRemoveTexture(fill);
  RwTextureDestroy(fill);
  QuimblesFlexibleBackground panel;
  EXPECT_EQ(panel.get_Texture(), nullptr);
  panel.Show(true);
  steps(panel, 20);
  const Pass pass = draw2d([&] { panel.Render(); });
  ASSERT_EQ(pass.paths.size(), 2u);
  EXPECT_EQ(pass.paths[0].texture, nullptr);
  // The same alpha as with the picture at full activity: only the texture is missing.
  EXPECT_EQ(pass.paths[0].colours[0].alpha, 225);
}

}  // namespace
