// The older builds' backgrounds: the front-end background (monitor picture
// or gradient) and the breathing pause panel with its 3-D title, against
// values worked from their rules by hand, and drawn by the rasterising
// device against golden images.
#include <cmath>
#include <string>
#include <vector>

#include "FEMainBackground.h"
#include "FrontEndFixture.h"
#include "HostFiles.h"
#include "Golden.h"
#include "GoldenFrames.h"
#include "PauseMenuBackground.h"
#include "PauseMenuTitle.h"
#include "RWWrapper.h"
#include "ZBuildVariant.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwworld.h"
#include "rwtexture.h"

namespace {

// The oldest build's tuning.
constexpr float kStep = ZBuildVariant::kEarly ? 4.0f : 5.0f;
constexpr float kOutlineFactor = ZBuildVariant::kEarly ? 6.0f : 7.0f;  // (10 or 12) - step

class OlderBackgrounds : public FrontEndTest {
 protected:
  // Each test has a RenderWare layer of its own: the shared pictures are
  // looked up again in its dictionaries.
  void SetUp() override {
    FrontEndTest::SetUp();
    FEMainBackground::forgetTextureForTest();
    PauseMenuBackground::forgetTextureForTest();
  }
  void TearDown() override {
    FEMainBackground::forgetTextureForTest();
    PauseMenuBackground::forgetTextureForTest();
    BGR_ShowBGR = false;
    bgr_picture_scale_x = bgr_picture_scale_y = 1.0f;
    pause_bgr_step = kStep;
    host::filesSetDataOverlay(nullptr);
    FrontEndTest::TearDown();
  }
  template <class B>
  static void steps(B& background, int n) {
    int word = 0;
    for (int i = 0; i < n; ++i) background.Step(word);
  }
  // The outline's points in screen units about the centre.
  static std::vector<RwV2d> outline(PauseMenuBackground& panel) {
    int n = 0;
    const Rt2dPoint* points = rwhost::rt2dPathPoints(panel.get_Border2dPath(), &n);
    std::vector<RwV2d> out;
    for (int i = 0; i < n; ++i)
      out.push_back(RwV2d{points[i].x * 640.0f / g_winBBox.w, points[i].y * 480.0f / g_winBBox.h});
    return out;
  }
  static bool passesThrough(const std::vector<RwV2d>& points, float x, float y) {
    for (const RwV2d& p : points)
      if (std::fabs(p.x - x) < 0.01f && std::fabs(p.y - y) < 0.01f) return true;
    return false;
  }
  // Steps a new panel, shown, to activity `a` by steps of 1, then puts the
  // step back, so that its outline alpha is that of the tuning.
  static void showTo(PauseMenuBackground& panel, int a) {
    pause_bgr_step = 1.0f;
    panel.Show(true);
    steps(panel, a);
    pause_bgr_step = kStep;
  }
};

// ---- FEMainBackground ---------------------------------------------------------------------------------------

TEST_F(OlderBackgrounds, TheFrontEndBackgroundIsAGradientUnlessThePictureIsAskedFor) {
  // The demo data alone, without the build's overlay, hold no front-end
  // picture.
  host::filesSetDataOverlay(QUIMBLES_DEMO_DATA);
  FEMainBackground background;
  // Show and onScreen are the base's; Render does not read the activity.
  EXPECT_FALSE(background.onScreen());
  int word = 0;
  EXPECT_EQ(background.Step(word), 0);
  struct Case {
    const char* what;
    bool show;
    float sx, sy;
    float minX, minY, maxX, maxY;  // screen units
  } cases[] = {
      {"gradient, whatever the scale", false, 0.5f, 0.25f, 0.0f, 0.0f, 640.0f, 480.0f},
      {"picture at scale 1", true, 1.0f, 1.0f, 0.0f, 0.0f, 640.0f, 480.0f},
      {"picture at scale 0.5", true, 0.5f, 0.5f, 160.0f, 120.0f, 480.0f, 360.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BGR_ShowBGR = c.show;
    bgr_picture_scale_x = c.sx;
    bgr_picture_scale_y = c.sy;
    const Pass pass = draw2d([&] { background.Render(); });
    ASSERT_EQ(pass.paths.size(), 1u);
    const fetest::Drawn& d = pass.paths[0];
    EXPECT_TRUE(d.fill);
    EXPECT_NEAR(d.minX, c.minX, 0.01f);
    EXPECT_NEAR(d.minY, c.minY, 0.01f);
    EXPECT_NEAR(d.maxX, c.maxX, 0.01f);
    EXPECT_NEAR(d.maxY, c.maxY, 0.01f);
    EXPECT_NEAR(d.depth, 0.9999f, 1e-5f);
    if (c.show) {
      for (const RwRGBA& colour : d.colours) EXPECT_EQ(colour.red + colour.green + colour.blue + colour.alpha, 4 * 255);
    } else {
      // Bottom left, bottom right, top right, top left.
      EXPECT_EQ(d.colours[0].blue, 40);
      EXPECT_EQ(d.colours[1].blue, 40);
      EXPECT_EQ(d.colours[2].blue, 155);
      EXPECT_EQ(d.colours[3].red, 30);
      EXPECT_EQ(d.texture, nullptr);
    }
  }
  // Without the picture the rectangle fills untextured.
  EXPECT_EQ(FEMainBackground::get_Texture(), nullptr);
  EXPECT_STREQ(FEMainBackground::kPictureName, ZBuildVariant::kEarly ? "MainMenu" : "Monitor");
}

// ---- PauseMenuBackground ------------------------------------------------------------------------------------

TEST_F(OlderBackgrounds, ThePanelOpensInStepsOfItsTuningWhileItsEdgesFollowOnASpring) {
  PauseMenuBackground panel;
  EXPECT_EQ(panel.get_Border2dPath(), nullptr);  // built by the first step that changes anything
  panel.Show(true);
  const int opening = static_cast<int>(100.0f / kStep);  // 20 steps (25 in the oldest build)
  for (int i = 1; i <= opening; ++i) {
    steps(panel, 1);
    EXPECT_FLOAT_EQ(panel.get_Activity(), kStep * static_cast<float>(i));
  }
  EXPECT_EQ(panel.get_ActivityDir(), kStep);
  steps(panel, 1);
  EXPECT_EQ(panel.get_ActivityDir(), 0.0f);
  EXPECT_TRUE(panel.onScreen());

  // By hand: d = step - 0, v = d x accel x resist.
  PauseMenuBackground fresh;
  fresh.Show(true);
  steps(fresh, 1);
  const float v = kStep * pause_bgr_accel * pause_bgr_resist;
  EXPECT_NEAR(fresh.get_ActivityVelocity(), v, 1e-6f);
  EXPECT_NEAR(fresh.get_SecondaryActivity(), v, 1e-6f);

  // The second activity overshoots and settles at 100.
  float highest = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    steps(panel, 1);
    highest = std::max(highest, panel.get_SecondaryActivity());
  }
  EXPECT_GT(highest, 110.0f);
  EXPECT_NEAR(panel.get_SecondaryActivity(), 100.0f, 0.011f);
}

TEST_F(OlderBackgrounds, OpenAndAtRestTheOutlinePassesItsEndPoints) {
  PauseMenuBackground panel;
  panel.Show(true);
  steps(panel, 3000);
  // The spring's dead band leaves the edges within 0.01 of the activity.
  ASSERT_NEAR(panel.get_SecondaryActivity(), 100.0f, 0.011f);
  panel.ResetPath();
  const std::vector<RwV2d> points = outline(panel);
  ASSERT_GT(points.size(), 8u);
  // a = s = 100: WA = 170, HA = 100.
  EXPECT_NEAR(points[0].x, -136.0f, 0.01f);
  EXPECT_NEAR(points[0].y, -100.0f, 0.01f);
  const float ends[][2] = {{-156, -80}, {-190, 90}, {-170, 110}, {170, 120},
                           {190, 100},  {156, -100}, {136, -120}, {-136, -100}};
  for (const auto& e : ends) EXPECT_TRUE(passesThrough(points, e[0], e[1])) << e[0] << ", " << e[1];
  EXPECT_EQ(rwhost::rt2dPathSubPaths(panel.get_Border2dPath()), 1);
  EXPECT_TRUE(rwhost::rt2dPathSubPathClosed(panel.get_Border2dPath(), 0));

  // Closed (a = 0) the corners stand out at WA = 270, HA = 200.
  PauseMenuBackground closed;
  closed.ResetPath();
  const std::vector<RwV2d> far = outline(closed);
  EXPECT_NEAR(far[0].x, -216.0f, 0.01f);
  EXPECT_NEAR(far[0].y, -180.0f, 0.01f);
  EXPECT_TRUE(passesThrough(far, 270.0f, 220.0f));
}

TEST_F(OlderBackgrounds, FillAndOutlineAlphasFollowTheActivity) {
  // The outline is opaque from activity 37 (43 in the oldest build); the fill
  // reaches 225 at 100.
  const int opaqueFrom = ZBuildVariant::kEarly ? 43 : 37;
  const struct {
    int activity;
    int fillAlpha, outlineAlpha;
  } cases[] = {{opaqueFrom - 1, static_cast<int>((opaqueFrom - 1) * 2.25f),
                static_cast<int>((opaqueFrom - 1) * kOutlineFactor)},
               {opaqueFrom, static_cast<int>(opaqueFrom * 2.25f), 255},
               {100, 225, 255},
               {1, 2, static_cast<int>(kOutlineFactor)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.activity);
    PauseMenuBackground panel;
    showTo(panel, c.activity);
    ASSERT_FLOAT_EQ(panel.get_Activity(), static_cast<float>(c.activity));
    const Pass pass = draw2d([&] { panel.Render(); });
    ASSERT_EQ(pass.paths.size(), 2u);
    const fetest::Drawn& fill = pass.paths[0];
    const fetest::Drawn& rim = pass.paths[1];
    EXPECT_TRUE(fill.fill);
    EXPECT_EQ(fill.colours[0].red, 92);
    EXPECT_EQ(fill.colours[0].alpha, c.fillAlpha);
    ASSERT_NE(PauseMenuBackground::get_Texture(), nullptr);
    EXPECT_EQ(fill.texture, RwTextureGetRaster(PauseMenuBackground::get_Texture()));
    EXPECT_NEAR(fill.depth, 0.025f, 1e-5f);
    EXPECT_FALSE(rim.fill);
    EXPECT_NEAR(rim.width, 0.012f, 1e-6f);
    EXPECT_EQ(rim.colours[0].green, 50);
    EXPECT_EQ(rim.colours[2].green, 130);
    EXPECT_EQ(rim.colours[3].blue, 255);
    EXPECT_EQ(rim.colours[0].alpha, c.outlineAlpha);
    EXPECT_EQ(rim.texture, nullptr);
  }
}

TEST_F(OlderBackgrounds, ShownThenHiddenItDrawsUntilItsEdgesAreBack) {
  PauseMenuBackground panel;
  panel.Show(true);
  steps(panel, 1);
  EXPECT_FLOAT_EQ(panel.get_Activity(), kStep);
  panel.Show(false);
  steps(panel, 1);
  EXPECT_EQ(panel.get_Activity(), 0.0f);
  EXPECT_FALSE(panel.onScreen());
  // The spring still carries the edges: the panel draws on (no fill and no
  // outline at activity 0, but the pass runs) until the second activity is
  // back at 0 or below.
  int drawn = 0;
  for (int i = 0; i < 200 && panel.get_SecondaryActivity() > 0.0f; ++i) {
    EXPECT_FALSE(draw2d([&] { panel.Render(); }).paths.empty() && panel.get_Activity() > 0.0f);
    steps(panel, 1);
    EXPECT_NE(panel.get_Border2dPath(), nullptr);
    ++drawn;
  }
  EXPECT_GT(drawn, 1);
  EXPECT_LE(panel.get_SecondaryActivity(), 0.0f);
  const Pass after = draw2d([&] { panel.Render(); });
  EXPECT_TRUE(after.paths.empty());
}

TEST_F(OlderBackgrounds, ThePanelCarriesItsStillTitle) {
  PauseMenuBackground panel;
  PauseMenuTitle* title = panel.get_MenuTitle();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->Step());
  const ZVec3 at = title->get_Position();
  EXPECT_EQ(at.x, 21.0f);
  EXPECT_EQ(at.y, 27.5f);
  EXPECT_EQ(at.z, -50.0f);
  EXPECT_EQ(title->get_Scale().x, 0.85f);
  EXPECT_EQ(title->get_Scale().z, 0.85f);
}

// The build's own overlay holds the pictures and the title model: the
// front-end picture (256 x 128) read from "textures/" under its name and
// mask, the pause title "PAUSE" of five letter atomics.
TEST_F(OlderBackgrounds, FromTheBuildsOverlayThePictureAndTheTitleAreRead) {
  host::filesSetDataOverlay(QUIMBLES_VARIANT_DATA);
  {
    FEMainBackground background;
    RwTexture* picture = FEMainBackground::get_Texture();
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(RwTextureGetName(picture), ZBuildVariant::kEarly ? "MainMenu" : "Monitor");
    EXPECT_STREQ(RwTextureGetMaskName(picture), ZBuildVariant::kEarly ? "" : "MonitorX");
    EXPECT_EQ(RwTextureGetFilterMode(picture), rwFILTERLINEAR);
    EXPECT_EQ(RwTextureGetAddressing(picture), rwTEXTUREADDRESSWRAP);
    EXPECT_EQ(RwRasterGetWidth(RwTextureGetRaster(picture)), 256);
    EXPECT_EQ(RwRasterGetHeight(RwTextureGetRaster(picture)), 128);
    // Held twice: by the background and by the front end's dictionary, in
    // which the read left it.
    EXPECT_EQ(RwTextureGetDictionary(picture), RWWrapper::instance()->getTextureDictionary(1));
    EXPECT_EQ(RwTextureGetRefCount(picture), 2);
    // Asked for, the picture fills the window box with that texture.
    BGR_ShowBGR = true;
    const Pass pass = draw2d([&] { background.Render(); });
    ASSERT_EQ(pass.paths.size(), 1u);
    EXPECT_EQ(pass.paths[0].texture, RwTextureGetRaster(picture));

    PauseMenuBackground panel;
    ASSERT_NE(panel.get_MenuTitle(), nullptr);
    RpClump* title = panel.get_MenuTitle()->get_Model();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(RpClumpGetNumAtomics(title), 5);
  }
}

// ---- goldens ------------------------------------------------------------------------------------------------

class OlderBackgroundGoldens : public GoldenFrames<OlderBackgrounds> {
};

// The blue gradient of the front-end menus, over the whole screen.
TEST_F(OlderBackgroundGoldens, TheFrontEndGradient) {
  FEMainBackground background;
  frame([&] { background.Render(); });
  EXPECT_TRUE(lastFrameIs("older_fe_gradient"));
}

// Asked for, the build's own picture over the whole screen: the old build's
// monitor, the oldest build's menu panel.
TEST_F(OlderBackgroundGoldens, TheFrontEndPicture) {
  host::filesSetDataOverlay(QUIMBLES_VARIANT_DATA);
  FEMainBackground background;
  ASSERT_NE(FEMainBackground::get_Texture(), nullptr);
  BGR_ShowBGR = true;
  frame([&] { background.Render(); });
  EXPECT_TRUE(lastFrameIs("older_fe_picture"));
}

// The pause panel open and at rest over the cleared screen.
TEST_F(OlderBackgroundGoldens, ThePausePanelAtRest) {
  PauseMenuBackground panel;
  panel.Show(true);
  steps(panel, 3000);
  panel.ResetPath();
  frame([&] { panel.Render(); });
  EXPECT_TRUE(lastFrameIs("older_pause_panel_at_rest"));
}

}  // namespace
